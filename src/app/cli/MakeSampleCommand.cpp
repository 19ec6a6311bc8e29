// kestrelon-cli make-sample OUT: writes the demonstration competition (data/sample/sample.wdb is
// made by it), the same file every time.
#include <cstdio>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "core/document/SampleCompetition.h"

namespace kestrelon::cli {
namespace {

int runMakeSample(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: kestrelon-cli make-sample OUT\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!buildSampleCompetition(*competition)) return 1;
    return saveCompetition(args[0], *competition, op) ? 0 : 1;
}

const CliRegistration registration{{"make-sample", "make-sample OUT",
                                    "write the sample competition (categories, clubs, 60 runners, a "
                                    "finish list, readouts) to OUT",
                                    runMakeSample}};

}  // namespace
}  // namespace kestrelon::cli
