/*
 * Returns the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
 */
#include "platform/SystemLocale.h"

#include <cstdlib>

namespace kestrelon::platform {

std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace kestrelon::platform
