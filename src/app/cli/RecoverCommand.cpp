// kestrelon-cli recover FILE: replays the change journal beside FILE into it and saves, as
// opening it would. Exit status 0 when no journal is left behind, 1 when one stays (of another
// file, unreadable, still written by another program) or FILE cannot be loaded or saved.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "core/tables/Competition.h"

namespace kestrelon::cli {
namespace {

int runRecover(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: kestrelon-cli recover FILE\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    // Loading replays the journal and saves what it recovered.
    if (!loadCompetition(args[0], *competition, op)) return 1;
    std::error_code error;
    return std::filesystem::exists(journalPathFor(args[0]), error) ? 1 : 0;
}

const CliRegistration registration{
    {"recover", "recover FILE", "replay the change journal of FILE into it and save", runRecover}};

}  // namespace
}  // namespace kestrelon::cli
