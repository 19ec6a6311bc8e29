// kestrelon-cli club-teams FILE --html OUT [options]: the club-team results. Runs the result
// refresh, gives points per category (formula or points file) and adds up each club's best
// runners; writes the HTML table and prints one JSON line per club with its score. FILE is only
// read.

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"
#include "reports/ClubTeamResults.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage =
    "club-teams FILE --html OUT [--max N] [--kind 0|1|2] [--marked] [--counts] [--points 0|1|2]\n"
    "                          [--formula A:B:C] [--points-file FILE] [--six-mean] [--all-categories]\n"
    "                          [--representative]";

struct Args {
    std::string file;
    std::optional<std::string> html, pointsFile;
    ClubTeamOptions options;
};

std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

bool takeSwitch(Args& a, std::string_view word) {
    ClubTeamOptions& o = a.options;
    const std::pair<const char*, bool*> switches[] = {
        {"--marked", &o.onlyMarked},           {"--counts", &o.showCounts},
        {"--six-mean", &o.winnerMeanOfSix},    {"--all-categories", &o.acrossCategories},
        {"--representative", &o.representative}};
    for (const auto& [name, field] : switches) {
        if (word == name) {
            *field = true;
            return true;
        }
    }
    return false;
}

bool takeValue(Args& a, std::string_view name, const std::string& value) {
    ClubTeamOptions& o = a.options;
    if (name == "--html" && !a.html) {
        a.html = value;
    } else if (name == "--max") {
        const auto n = number(value, 0, 30000);
        if (!n) return false;
        o.maxCounted = *n;
    } else if (name == "--kind") {
        const auto n = number(value, 0, 2);
        if (!n) return false;
        o.kind = static_cast<ListKind>(*n);
    } else if (name == "--points") {
        const auto n = number(value, 0, 2);
        if (!n) return false;
        o.pointsMode = static_cast<PointsMode>(*n);
    } else if (name == "--formula") {
        int x = 0, y = 0, z = 0;
        if (std::sscanf(value.c_str(), "%d:%d:%d", &x, &y, &z) != 3 || z == 0) return false;
        o.formulaA = x;
        o.formulaB = y;
        o.formulaC = z;
    } else if (name == "--points-file") {
        a.pointsFile = value;
    } else {
        return false;
    }
    return true;
}

std::optional<Args> parse(const std::vector<std::string>& args) {
    Args a;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            if (haveFile) return std::nullopt;
            a.file = word;
            haveFile = true;
        } else if (!takeSwitch(a, word)) {
            if (i + 1 >= args.size() || !takeValue(a, word, args[i + 1])) return std::nullopt;
            ++i;
        }
    }
    if (!haveFile || !a.html) return std::nullopt;
    return a;
}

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
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", kUsage);
        return 2;
    }
    StderrOperator op;
    std::optional<PointsTable> table;
    if (parsed->options.pointsMode == PointsMode::File) {
        if (!parsed->pointsFile) {
            std::fprintf(stderr, "kestrelon-cli club-teams: --points 2 needs --points-file FILE\n");
            return 2;
        }
        table = readPointsTable(*parsed->pointsFile, op);
        if (!table) return 1;
    }
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->file, *competition, op)) return 1;
    Competition& c = *competition;
    Document::rebuildIndexes(c);
    refreshResults(c, BonusLegs{});
    const ClubScoreTable scores = clubScoreTable(c, parsed->options, table ? &*table : nullptr);
    LeaveReportInPlace leave;  // no desktop to open it on
    if (!saveHtmlReport(clubTeamResultsHtml(c, scores, parsed->options), *parsed->html, op, leave)) return 1;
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
