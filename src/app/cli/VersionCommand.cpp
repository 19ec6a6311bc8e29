/*
 * Registers a version command that prints the fixed program version line and always returns status
 * 0.
 */
#include <cstdio>

#include "app/cli/CliCommand.h"

namespace kestrelon::cli {
namespace {

int runVersion(const std::vector<std::string>&) {
    std::printf("kestrelon-cli 0.1.0\n");
    return 0;
}

const CliRegistration registration{{"version", "version", "print the program version", runVersion}};

}  // namespace
}  // namespace kestrelon::cli
