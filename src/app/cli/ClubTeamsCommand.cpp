// kestrelon-cli club-teams FILE --html OUT [options]: the club-team results. Runs the result
// refresh, gives points per category (formula or points file) and adds up each club's best
// runners; writes the HTML table and prints one JSON line per club with its score. FILE is only
// read.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/ListArgs.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"
#include "reports/ClubTeamResults.h"

namespace kestrelon::cli {
namespace {

// Shared by the help entry and the usage failure, so both show the same text.
constexpr const char* kUsage =
    "club-teams FILE --html OUT [--max N] [--kind 0|1|2] [--marked] [--counts] [--points 0|1|2]\n"
    "                          [--formula A:B:C] [--points-file FILE] [--six-mean] [--all-categories]\n"
    "                          [--representative]";

// html and pointsFile stay empty until their options appear. parse rejects the words when html is
// still empty.
struct Args {
    std::string file;
    std::optional<std::string> html, pointsFile;
    ClubTeamOptions options;
};

// Maps each switch word to the option bool it sets and passes the suffix split off by
// parseListArgs to bareSwitch. Every other name answers NotSwitch.
SwitchWord takeSwitch(Args& a, std::string_view name, const std::string& suffix) {
    ClubTeamOptions& o = a.options;
    const std::pair<const char*, bool*> switches[] = {
        {"--marked", &o.onlyMarked},           {"--counts", &o.showCounts},
        {"--six-mean", &o.winnerMeanOfSix},    {"--all-categories", &o.acrossCategories},
        {"--representative", &o.representative}};
    for (const auto& [word, field] : switches) {
        if (name == word) return bareSwitch(suffix, *field);
    }
    return SwitchWord::NotSwitch;
}

// Returns false for an unknown name or a value out of range, and that fails the parse. --max takes
// 0..30000, while --kind and --points take 0..2, cast straight to their enums. --formula sets all
// three coefficients at once or none of them. A second --html skips the first branch, matches no
// other branch and fails, whereas a repeated --points-file keeps the last value.
bool takeValue(Args& a, std::string_view name, const std::string& value) {
    ClubTeamOptions& o = a.options;
    if (name == "--html" && !a.html) {
        a.html = value;
    } else if (name == "--max") {
        const auto n = numberIn(value, 0, 30000);
        if (!n) return false;
        o.maxCounted = *n;
    } else if (name == "--kind") {
        const auto n = numberIn(value, 0, 2);
        if (!n) return false;
        o.kind = static_cast<ListKind>(*n);
    } else if (name == "--points") {
        const auto n = numberIn(value, 0, 2);
        if (!n) return false;
        o.pointsMode = static_cast<PointsMode>(*n);
    } else if (name == "--formula") {
        const auto f = formulaValue(value);
        if (!f) return false;
        o.formulaA = f->a;
        o.formulaB = f->b;
        o.formulaC = f->c;
    } else if (name == "--points-file") {
        a.pointsFile = value;
    } else {
        return false;
    }
    return true;
}

// Both FILE and --html are required. Missing either one gives nullopt, which leads to the usage
// failure.
std::optional<Args> parse(const std::vector<std::string>& args) {
    Args a;
    const auto file = parseListArgs(
        args, [&a](const std::string& name, const std::string& suffix) { return takeSwitch(a, name, suffix); },
        [&a](const std::string& name, const std::string& value) { return takeValue(a, name, value); });
    if (!file || !a.html) return std::nullopt;
    a.file = *file;
    return a;
}

// Writes name, totalTenths and counted, then a categories object with only the cells that have
// runners. Cell i is named by table.categories[i], and first puts commas between entries only. Two
// such cells could give {"club":"X","totalTenths":123,"counted":3,"categories":{"A":60,"B":63}}.
std::string clubLine(const ClubRecord& club, const ClubTeamRow& row, const ClubScoreTable& table) {
    std::string line = "{\"club\":" + JsonWriter::quotedCp1251(fieldText(club.name));
    line += ",\"totalTenths\":" + std::to_string(row.totalTenths) + ",\"counted\":" + std::to_string(row.counted);
    line += ",\"categories\":{";
    bool first = true;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (!row.cells[i].hasRunners) continue;
        line += (first ? "" : ",") + JsonWriter::quotedCp1251(table.categories[i].name) + ":" +
                std::to_string(row.cells[i].pointsTenths);
        first = false;
    }
    return line + "}}";
}

int runClubTeams(const std::vector<std::string>& args) {
    const auto parsed = parse(args);
    if (!parsed) return usageFailure(kUsage);
    StderrOperator op;
    std::optional<PointsTable> table;
    // The points are read before the competition is loaded, so a bad points file ends the command
    // before FILE is opened. A nonzero result from readListPoints is returned as the exit status.
    const bool pointsFromFile = parsed->options.pointsMode == PointsMode::File;
    if (const int failed = readListPoints("club-teams", pointsFromFile, parsed->pointsFile, op, table)) return failed;
    const auto competition = loadListCompetition(parsed->file, op);
    if (!competition) return 1;
    Competition& c = *competition;
    // Results are refreshed in memory with no bonus legs before scoring. FILE is never saved.
    refreshResults(c, BonusLegs{});
    const ClubScoreTable scores = clubScoreTable(c, parsed->options, table ? &*table : nullptr);
    // The HTML is written before any JSON line. If that save fails, the exit is 1 and nothing is
    // printed.
    if (!saveListHtml(clubTeamResultsHtml(c, scores, parsed->options), *parsed->html, op)) return 1;
    // Rows are paired with clubs by position: the i-th club visited goes with scores.rows[i].
    // Clubs beyond the number of rows print nothing.
    std::size_t i = 0;
    for (const ClubRecord& club : c.clubs) {
        if (i < scores.rows.size()) std::printf("%s\n", clubLine(club, scores.rows[i], scores).c_str());
        ++i;
    }
    return 0;
}

const CliRegistration registration{
    {"club-teams", kUsage, "the club-team results: points of each club's best runners per category, as HTML",
     runClubTeams}};

}  // namespace
}  // namespace kestrelon::cli
