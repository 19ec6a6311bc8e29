// kestrelon-cli: the competition tools for scripts, without a display.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "core/settings/SetupSettings.h"
#include "platform/IniSettings.h"
#include "platform/SystemLocale.h"

namespace kestrelon::cli {

// A function-local static is built on first use. Registrations in other files, made during static
// initialisation in any order, therefore always find the vector ready.
std::vector<CliCommand>& cliCommands() {
    static std::vector<CliCommand> commands;
    return commands;
}

namespace {

void printHelp(std::FILE* out) {
    // Sorts a copy, so the help is alphabetical while the registry that main searches keeps its
    // order.
    auto commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    std::fprintf(out, "Usage: kestrelon-cli COMMAND [ARGS...]\n\n"
                      "Competition tools for scripts; no display needed.\n\nCommands:\n");
    for (const auto& c : commands) {
        // The usage is padded to 44 columns so the summaries line up in one column.
        std::fprintf(out, "  %-44s %s\n", c.usage.c_str(), c.summary.c_str());
    }
    std::fprintf(out, "  %-44s %s\n", "--help", "show this help");
}

}  // namespace
}  // namespace kestrelon::cli

// Exits with 2 when no command is given or it is unknown, and 0 for help. Otherwise it returns
// whatever the command's run returns.
int main(int argc, char** argv) {
    using namespace kestrelon::cli;
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return 0;
    }
    // Messages in the user's language: the stored one, or the locale's before the first start.
    kestrelon::LanguageTable::current().apply(
        kestrelon::startLanguage(kestrelon::platform::IniSettings(), kestrelon::platform::messagesLocale()));
    // The words after the command name. For example, "kestrelon-cli check a.wdb --mode 3" gives
    // {"a.wdb", "--mode", "3"}.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // The first registered command with a matching name runs. A later duplicate name is never
    // reached.
    for (const auto& c : cliCommands()) {
        if (c.name == name) return c.run(args);
    }
    std::fprintf(stderr, "kestrelon-cli: unknown command '%s' (see --help)\n", name.c_str());
    return 2;
}
