// kestrelon-cli finish-export FILE OUT: writes the finish list of FILE as a finish text file
// ("%4d %11s %d" lines). FILE is only read.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "timing/FinishFile.h"

namespace kestrelon::cli {
namespace {

int runFinishExport(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
        std::fprintf(stderr, "usage: kestrelon-cli finish-export FILE OUT\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(args[0], *competition, op)) return 1;
    return writeFinishFile(*competition, args[1], op) ? 0 : 1;
}

const CliRegistration registration{
    {"finish-export", "finish-export FILE OUT", "write the finish list as a text file", runFinishExport}};

}  // namespace
}  // namespace kestrelon::cli
