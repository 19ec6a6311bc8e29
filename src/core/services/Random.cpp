/*
 * The generator is created on the first call, and every caller then draws from its one state.
 */
#include "core/services/Random.h"

namespace kestrelon {

RandomGenerator& RandomGenerator::shared() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace kestrelon
