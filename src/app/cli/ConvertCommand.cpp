// kestrelon-cli convert IN OUT: any .wdb version the reader accepts, saved as version 21.
#include <cstdio>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"

namespace kestrelon::cli {
namespace {

// Needs exactly the two words IN and OUT; anything else prints the usage and exits with 2. The
// loaded competition is saved unchanged, and a failed load or save exits with 1.
int runConvert(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage: kestrelon-cli convert IN OUT\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(args[0], *competition, op)) return 1;
    return saveCompetition(args[1], *competition, op) ? 0 : 1;
}

const CliRegistration registration{{"convert", "convert IN OUT",
                                    "load IN (.wdb, any known version) and save it as version 21",
                                    runConvert}};

}  // namespace
}  // namespace kestrelon::cli
