// kestrelon-cli dump FILE: the competition as JSON on standard output.
#include <cstdio>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/CompetitionJson.h"
#include "app/cli/Json.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"

namespace kestrelon::cli {
namespace {

// Exit codes: 2 when the words are not exactly FILE, 1 when FILE cannot be loaded (the
// StderrOperator reports why) or the output cannot be written, 0 otherwise.
int runDump(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: kestrelon-cli dump FILE\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(args[0], *competition, op)) return 1;
    JsonWriter json(stdout);
    writeCompetitionJson(json, *competition);
    // The destructor flushes too but drops the result, so the final flush is checked here so that
    // a failed write to standard output ends with status 1.
    if (!json.flush()) {
        std::fprintf(stderr, "kestrelon-cli: cannot write the output\n");
        return 1;
    }
    return 0;
}

const CliRegistration registration{
    {"dump", "dump FILE", "print the competition in FILE (.wdb) as JSON", runDump}};

}  // namespace
}  // namespace kestrelon::cli
