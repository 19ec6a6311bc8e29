// kestrelon-cli rank FILE [options]: the result list as data. Runs the result refresh, ranks
// every category (or course) and prints, per section, one JSON line per listed runner. The
// options start from the result-list options stored in the file; the file is only read.

#include <algorithm>
#include <charconv>
#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/Document.h"
#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/RankOutput.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "evaluation/ResultSections.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage =
    "usage: kestrelon-cli rank FILE [--by-course] [--marked] [--kind 0|1|2] [--first N] [--laps] [--dns]\n"
    "                          [--qual] [--lag] [--six-mean] [--points 0|1|2|3] [--points-file FILE]\n"
    "                          [--formula A:B:C] [--pdf OUT.pdf [--landscape]] [--html OUT.htm [--table]]\n"
    "  switches take =0 to turn off an option stored in the file (--laps=0)\n";

struct RankArgs {
    std::string path;
    std::optional<std::string> pointsFile;
    std::vector<std::function<void(RankOptions&)>> changes;  // applied over the stored options
    ListOutput output;
};

std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> switchValue(std::string_view suffix) {
    if (suffix.empty() || suffix == "=1") return true;
    if (suffix == "=0") return false;
    return std::nullopt;
}

// A switch such as --laps or --laps=0; false when the word is not that switch.
bool takeSwitch(std::string_view word, std::string_view name, bool RankOptions::*field, RankArgs& parsed) {
    if (!word.starts_with(name)) return false;
    const std::optional<bool> on = switchValue(word.substr(name.size()));
    if (!on) return false;
    parsed.changes.push_back([field, value = *on](RankOptions& o) { o.*field = value; });
    return true;
}

bool takeValue(const std::string& name, const std::string& value, RankArgs& parsed) {
    if (name == "--kind") {
        const auto kind = number(value, 0, 2);
        if (!kind) return false;
        parsed.changes.push_back([k = *kind](RankOptions& o) { o.kind = static_cast<ListKind>(k); });
    } else if (name == "--first") {
        const auto n = number(value, 0, 255);
        if (!n) return false;
        parsed.changes.push_back([n = *n](RankOptions& o) { o.firstN = n; });
    } else if (name == "--points") {
        const auto mode = number(value, 0, 3);
        if (!mode) return false;
        parsed.changes.push_back([m = *mode](RankOptions& o) { o.pointsMode = static_cast<PointsMode>(m); });
    } else if (name == "--formula") {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(value.c_str(), "%d:%d:%d", &a, &b, &c) != 3 || c == 0) return false;
        parsed.changes.push_back([a, b, c](RankOptions& o) {
            o.formulaA = a;
            o.formulaB = b;
            o.formulaC = c;
        });
    } else if (name == "--points-file") {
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
    static const std::pair<const char*, bool RankOptions::*> switches[] = {
        {"--by-course", &RankOptions::byCourse}, {"--marked", &RankOptions::onlyMarked},
        {"--laps", &RankOptions::laps},          {"--dns", &RankOptions::nonStarters},
        {"--qual", &RankOptions::qualification}, {"--lag", &RankOptions::timeLag},
        {"--six-mean", &RankOptions::winnerMeanOfSix}};
    RankArgs parsed;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            if (haveFile) return std::nullopt;
            parsed.path = word;
            haveFile = true;
            continue;
        }
        if (word == "--landscape" || word == "--table") {
            (word == "--landscape" ? parsed.output.landscape : parsed.output.htmlTable) = true;
            continue;
        }
        const bool isSwitch = std::any_of(std::begin(switches), std::end(switches), [&](const auto& entry) {
            return takeSwitch(word, entry.first, entry.second, parsed);
        });
        if (isSwitch) continue;
        if (i + 1 >= args.size() || !takeValue(word, args[i + 1], parsed)) return std::nullopt;
        ++i;
    }
    if (!haveFile) return std::nullopt;
    return parsed;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

std::string jsonLine(const Competition& c, const ResultSection& section, const SectionRunner& runner) {
    const RunnerRecord& r = c.runners[runner.placed.slot];
    JsonWriter json;
    json.beginObject();
    json.key("section").value(cp1251ToUtf8(section.name));
    json.field("bib", r.bib).key("name").value(cp1251ToUtf8(fieldText(r.name)));
    json.field("place", runner.placed.place).field("teamPlace", runner.placed.teamPlace);
    json.key("placeText").value(cp1251ToUtf8(trimmed(runner.placeText)));
    json.field("result", r.result).key("resultText").value(cp1251ToUtf8(runner.resultText));
    if (r.status == StatusOk) {
        json.field("lag", runner.lag);
    } else {
        json.key("lag").null();
    }
    json.key("lagText").value(runner.lagText);
    json.key("rank").value(cp1251ToUtf8(trimmed(runner.qualification.rankText)));
    json.key("title").value(cp1251ToUtf8(trimmed(runner.qualification.titleMark)));
    json.key("points").value(trimmed(runner.pointsText));
    json.endObject();
    // One line: drop the writer's line breaks and their indentation.
    std::string line;
    bool afterBreak = false;
    for (const char ch : json.text()) {
        if (ch == '\n') {
            afterBreak = true;
        } else if (!(afterBreak && ch == ' ')) {
            afterBreak = false;
            line += ch;
        }
    }
    return line;
}

int runRank(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->path, *competition, op)) return 1;
    Competition& c = *competition;
    RankOptions options = rankOptionsFrom(c.settings);
    for (const auto& change : parsed->changes) change(options);
    std::optional<PointsTable> table;
    if (options.pointsMode == PointsMode::File) {
        if (!parsed->pointsFile) {
            std::fprintf(stderr, "kestrelon-cli rank: --points 2 needs --points-file FILE\n");
            return 2;
        }
        table = readPointsTable(*parsed->pointsFile, op);
        if (!table) return 1;
    }
    Document::rebuildIndexes(c);
    const std::vector<ResultSection> sections = rankSections(c, BonusLegs{}, options, op, table ? &*table : nullptr);
    for (const ResultSection& section : sections) {
        for (const SectionRunner& runner : section.runners) std::printf("%s\n", jsonLine(c, section, runner).c_str());
    }
    if (std::fflush(stdout) != 0) return 1;
    return writeListOutputs(c, sections, parsed->output, op) ? 0 : 1;
}

const CliRegistration registration{
    {"rank",
     "rank FILE [--by-course] [--kind 0|1|2] [--first N] [--laps] [--dns] [--qual] [--six-mean] [--points MODE] ...",
     "rank every category or course; one JSON line per listed runner (also PDF and HTML lists)", runRank}};

}  // namespace
}  // namespace kestrelon::cli
