#pragma once
// Subcommands of kestrelon-cli. Each lives in its own file and registers itself:
//   static const CliRegistration reg{{"dump", "dump FILE", "print the competition as JSON", run}};

#include <functional>
#include <string>
#include <vector>

namespace kestrelon::cli {

struct CliCommand {
    std::string name;
    std::string usage;    // "dump FILE"
    std::string summary;  // one line for --help
    // args: the words after the command name. Returns the exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<CliCommand>& cliCommands();

struct CliRegistration {
    explicit CliRegistration(CliCommand command) { cliCommands().push_back(std::move(command)); }
};

}  // namespace kestrelon::cli
