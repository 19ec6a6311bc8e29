// kestrelon-cli score FILE [--data DIR]: the points of a score event (rogaine, adventure) for
// every runner with a card, one JSON line each in the order of the computation (nothing when a
// points table is missing). The points tables "tablN.txt" are read from DIR, else from the data
// folder. The file is only read.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/ExchangeCli.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "evaluation/ScorePoints.h"

namespace kestrelon::cli {
namespace {

int runScore(const std::vector<std::string>& args) {
    std::string data;
    const auto file =
        parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
            if (name != "--data") return false;
            data = value;
            return true;
        });
    if (!file) {
        std::fprintf(stderr, "usage: kestrelon-cli score FILE [--data DIR]\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(*file, *competition, op)) return 1;
    FolderPointsTables tables(dataFolderFor(data));
    // A runner with two cards is scored twice; the last scoring stands, printed once.
    std::vector<const RunnerRecord*> order;
    std::map<const RunnerRecord*, int> collected;
    const ScoreRun run =
        computeScores(*competition, BonusLegs{}, tables, [&](const ScoredRunner& s) {
            if (collected.emplace(&s.runner, s.score.total).second) order.push_back(&s.runner);
            collected[&s.runner] = s.score.total;
        });
    if (run.missingTableCode) {
        op.message(run.message(), {}, MessageIcon::Error);
        return 1;
    }
    for (const RunnerRecord* r : order) {
        std::printf(
            "{\"bib\":%u,\"points\":%u,\"penaltyPoints\":%u,\"result\":%u,\"collected\":%d}\n",
            r->bib, r->scorePoints, r->penaltyPoints, r->result, collected[r]);
    }
    return 0;
}

const CliRegistration registration{
    {"score", "score FILE [--data DIR]",
     "print the score-event points of every runner with a card as JSON lines", runScore}};

}  // namespace
}  // namespace kestrelon::cli
