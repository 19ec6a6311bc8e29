// kestrelon-cli rank FILE [options]: the result list as data. Runs the result refresh, ranks
// every category (or course) and prints, per section, one JSON line per listed runner. The
// options start from the result-list options stored in the file; the file is only read.

#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/ListArgs.h"
#include "app/cli/RankOutput.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "evaluation/ResultSections.h"

namespace kestrelon::cli {
namespace {

// Printed to standard error with status 2 when the arguments do not parse.
constexpr const char* kUsage =
    "usage: kestrelon-cli rank FILE [--by-course] [--marked] [--kind 0|1|2] [--first N] [--laps] [--dns]\n"
    "                          [--qual] [--lag] [--six-mean] [--points 0|1|2|3] [--points-file FILE]\n"
    "                          [--formula A:B:C] [--pdf OUT.pdf [--landscape]] [--html OUT.htm [--table]]\n"
    "  switches take =0 to turn off an option stored in the file (--laps=0)\n";

// Options are kept as changes because the stored options are known only after the file is loaded.
// They are applied in command-line order, so "--laps --laps=0" ends with laps off.
struct RankArgs {
    std::string path;
    std::optional<std::string> pointsFile;
    std::vector<std::function<void(RankOptions&)>> changes;  // applied over the stored options
    ListOutput output;
};

// A switch such as --laps or --laps=0, kept as a change over the stored options.
SwitchWord takeSwitch(const std::string& name, const std::string& suffix, RankArgs& parsed) {
    // Maps each plain switch to the RankOptions flag it sets.
    static const std::pair<const char*, bool RankOptions::*> switches[] = {
        {"--by-course", &RankOptions::byCourse}, {"--marked", &RankOptions::onlyMarked},
        {"--laps", &RankOptions::laps},          {"--dns", &RankOptions::nonStarters},
        {"--qual", &RankOptions::qualification}, {"--lag", &RankOptions::timeLag},
        {"--six-mean", &RankOptions::winnerMeanOfSix}};
    // --landscape and --table are output settings, not stored options, so they are set directly.
    if (name == "--landscape") return bareSwitch(suffix, parsed.output.landscape);
    if (name == "--table") return bareSwitch(suffix, parsed.output.htmlTable);
    for (const auto& [word, field] : switches) {
        if (name != word) continue;
        // switchState reads the suffix as on or off (--laps=0 records false); a suffix it cannot
        // read makes the switch bad.
        const std::optional<bool> on = switchState(suffix);
        if (!on) return SwitchWord::Bad;
        parsed.changes.push_back([field, value = *on](RankOptions& o) { o.*field = value; });
        return SwitchWord::Taken;
    }
    return SwitchWord::NotSwitch;
}

bool takeValue(const std::string& name, const std::string& value, RankArgs& parsed) {
    if (name == "--kind") {
        // Each number is range-checked before it is cast to its enum or stored: kind 0..2, first
        // 0..255, points 0..3.
        const auto kind = numberIn(value, 0, 2);
        if (!kind) return false;
        parsed.changes.push_back([k = *kind](RankOptions& o) { o.kind = static_cast<ListKind>(k); });
    } else if (name == "--first") {
        const auto n = numberIn(value, 0, 255);
        if (!n) return false;
        parsed.changes.push_back([n = *n](RankOptions& o) { o.firstN = n; });
    } else if (name == "--points") {
        const auto mode = numberIn(value, 0, 3);
        if (!mode) return false;
        parsed.changes.push_back([m = *mode](RankOptions& o) { o.pointsMode = static_cast<PointsMode>(m); });
    } else if (name == "--formula") {
        // formulaValue reads "A:B:C"; all three formula values are replaced together.
        const auto f = formulaValue(value);
        if (!f) return false;
        parsed.changes.push_back([f = *f](RankOptions& o) {
            o.formulaA = f.a;
            o.formulaB = f.b;
            o.formulaC = f.c;
        });
    } else if (name == "--points-file") {
        // For --points-file, --pdf and --html the last value given wins.
        parsed.pointsFile = value;
    } else if (name == "--pdf") {
        parsed.output.pdf = value;
    } else if (name == "--html") {
        parsed.output.html = value;
    } else {
        return false;
    }
    return true;
}

std::optional<RankArgs> parseArgs(const std::vector<std::string>& args) {
    RankArgs parsed;
    const auto file = parseListArgs(
        args, [&parsed](const std::string& name, const std::string& suffix) { return takeSwitch(name, suffix, parsed); },
        [&parsed](const std::string& name, const std::string& value) { return takeValue(name, value, parsed); });
    if (!file) return std::nullopt;
    parsed.path = *file;
    return parsed;
}

// Texts taken from the competition are converted from CP1251 to UTF-8; placeText, rankText,
// titleMark and pointsText have their padding spaces trimmed.
std::string jsonLine(const Competition& c, const ResultSection& section, const SectionRunner& runner) {
    const RunnerRecord& r = c.runners[runner.placed.slot];
    JsonWriter json;
    json.beginObject();
    json.key("section").value(cp1251ToUtf8(section.name));
    json.field("bib", r.bib).key("name").value(cp1251ToUtf8(fieldText(r.name)));
    json.field("place", runner.placed.place).field("teamPlace", runner.placed.teamPlace);
    json.key("placeText").value(cp1251ToUtf8(trimmedSpaces(runner.placeText)));
    json.field("result", r.result).key("resultText").value(cp1251ToUtf8(runner.resultText));
    // A numeric lag is written only for a runner with an OK status; any other status gets null.
    if (r.status == StatusOk) {
        json.field("lag", runner.lag);
    } else {
        json.key("lag").null();
    }
    json.key("lagText").value(runner.lagText);
    json.key("rank").value(cp1251ToUtf8(trimmedSpaces(runner.qualification.rankText)));
    json.key("title").value(cp1251ToUtf8(trimmedSpaces(runner.qualification.titleMark)));
    json.key("points").value(trimmedSpaces(runner.pointsText));
    json.endObject();
    return oneLine(json.text());
}

// Loads FILE, applies the command-line changes over the stored options, reads a points table when
// the points mode asks for a file, ranks, prints the JSON lines, and then writes any PDF or HTML
// list.
int runRank(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    StderrOperator op;
    const auto competition = loadListCompetition(parsed->path, op);
    if (!competition) return 1;
    Competition& c = *competition;
    RankOptions options = rankOptionsFrom(c.settings);
    for (const auto& change : parsed->changes) change(options);
    std::optional<PointsTable> table;
    const bool pointsFromFile = options.pointsMode == PointsMode::File;
    // readListPoints returns a non-zero status on failure, and that status is the command's
    // result; table is filled only when a points file was read.
    if (const int failed = readListPoints("rank", pointsFromFile, parsed->pointsFile, op, table)) return failed;
    // No bonus legs are passed; a null table pointer means no points file.
    const std::vector<ResultSection> sections = rankSections(c, BonusLegs{}, options, op, table ? &*table : nullptr);
    for (const ResultSection& section : sections) {
        for (const SectionRunner& runner : section.runners) std::printf("%s\n", jsonLine(c, section, runner).c_str());
    }
    // The JSON lines are flushed before any list file is written, so a failed flush ends with
    // status 1 and no PDF or HTML file.
    if (std::fflush(stdout) != 0) return 1;
    return writeListOutputs(c, sections, parsed->output, op) ? 0 : 1;
}

const CliRegistration registration{
    {"rank",
     "rank FILE [--by-course] [--kind 0|1|2] [--first N] [--laps] [--dns] [--qual] [--six-mean] [--points MODE] ...",
     "rank every category or course; one JSON line per listed runner (also PDF and HTML lists)", runRank}};

}  // namespace
}  // namespace kestrelon::cli
