// kestrelon-cli finish-warnings FILE: the finish lines the finish view shades, one JSON line
// each: a number that belongs to no runner, or a runner's repeated crossing. FILE is only read.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "timing/FinishWarnings.h"

namespace kestrelon::cli {
namespace {

int runFinishWarnings(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].starts_with("--")) {
        std::fprintf(stderr, "usage: kestrelon-cli finish-warnings FILE\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(args[0], *competition, op)) return 1;
    for (int row = 0; row < competition->finish.count(); ++row) {
        const FinishWarning w = finishWarningAt(*competition, row);
        if (w.kind == FinishWarning::Kind::None) continue;
        const bool noRunner = w.kind == FinishWarning::Kind::NoRunner;
        std::printf("{\"row\":%d,\"bib\":%d,\"warning\":\"%s\"", row, w.bib,
                    noRunner ? "noRunner" : "repeatedCrossing");
        if (!noRunner) std::printf(",\"crossing\":%d", w.crossing);
        std::printf("}\n");
    }
    return 0;
}

const CliRegistration registration{{"finish-warnings", "finish-warnings FILE",
                                    "list finish lines without runner or with a repeated crossing",
                                    runFinishWarnings}};

}  // namespace
}  // namespace kestrelon::cli
