// kestrelon-cli multi-day FILE --days 1,2,3 (--html OUT | --json) [options]: the overall list of a
// multi-day event from the days read into FILE (day-read), as HTML or as one JSON line per
// runner with its ranking values, and on request the handicap start file. FILE is only read.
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
#include "evaluation/MultiDay.h"
#include "reports/MultiDayList.h"
#include "reports/ResultListSettings.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage =
    "multi-day FILE --days 1,2,3 (--html OUT | --json) [--by-places | --by-points] [--handicap OUT]\n"
    "                          [--places] [--points] [--extended] [--second] [--ardf] [--all-categories]\n"
    "                          [--no-index]";

struct Args {
    std::string file;
    std::optional<std::string> html, handicap;
    bool json = false;
    bool haveDays = false;
    MultiDayListOptions list;
};

// "1,2,3": each day 1..10 once at most.
bool parseDays(std::string_view text, MultiDayOptions& o) {
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        int day = 0;
        for (const char ch : part) {
            if (ch < '0' || ch > '9' || day > kMultiDayCount) return false;
            day = day * 10 + (ch - '0');
        }
        if (part.empty() || day < 1 || day > kMultiDayCount) return false;
        o.days[static_cast<std::size_t>(day - 1)] = true;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool takeSwitch(Args& a, std::string_view word) {
    MultiDayListOptions& o = a.list;
    if (word == "--json") a.json = true;
    else if (word == "--by-places") o.standings.order = MultiDayOrder::Places;
    else if (word == "--by-points") o.standings.order = MultiDayOrder::Points;
    else if (word == "--places") o.places = true;
    else if (word == "--points") o.points = true;
    else if (word == "--extended") o.extendedHtml = true;
    else if (word == "--second") o.secondForm = true;
    else if (word == "--ardf") o.standings.ardf = true;
    else if (word == "--all-categories") o.standings.allCategories = true;
    else if (word == "--no-index") o.groupIndex = false;
    else return false;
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
        } else if (takeSwitch(a, word)) {
            continue;
        } else if (i + 1 < args.size() && word == "--days") {
            if (!parseDays(args[++i], a.list.standings)) return std::nullopt;
            a.haveDays = true;
        } else if (i + 1 < args.size() && (word == "--html" || word == "--handicap")) {
            (word == "--html" ? a.html : a.handicap) = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (!haveFile || !a.haveDays || a.json == a.html.has_value()) return std::nullopt;
    return a;
}

std::string oneLine(const std::string& text) {
    std::string line;
    bool afterBreak = false;
    for (const char ch : text) {
        if (ch == '\n') {
            afterBreak = true;
        } else if (!(afterBreak && ch == ' ')) {
            afterBreak = false;
            line += ch;
        }
    }
    return line;
}

std::string jsonLine(const Competition& c, const MultiDaySection& section, const MultiDayRunner& m,
                     const MultiDayOptions& o) {
    const RunnerRecord& r = c.runners[m.slot];
    JsonWriter json;
    json.beginObject();
    json.key("section").value(cp1251ToUtf8(section.name));
    json.field("bib", r.bib).key("name").value(cp1251ToUtf8(fieldText(r.name)));
    json.key("position");
    m.position != 0 ? json.value(m.position) : json.null();
    json.field("complete", m.complete);
    json.key("days").beginArray();
    for (int day = 0; day < kMultiDayCount; ++day) {
        if (o.days[static_cast<std::size_t>(day)]) json.value(stageTime(r.stageResults[day]));
    }
    json.endArray().key("dayPlaces").beginArray();
    for (int day = 0; day < kMultiDayCount; ++day) {
        if (o.days[static_cast<std::size_t>(day)]) json.value(m.dayPlace[day]);
    }
    json.endArray();
    if (o.ardf) {
        json.key("dayFoxes").beginArray();
        for (int day = 0; day < kMultiDayCount; ++day) {
            if (o.days[static_cast<std::size_t>(day)]) json.value(stageFoxes(r.stageResults[day]));
        }
        json.endArray().field("foxes", m.foxes);
    }
    json.field("total", m.total).field("placeSum", m.placeSum).field("points", m.points);
    json.endObject();
    return oneLine(json.text());
}

int runMultiDay(const std::vector<std::string>& args) {
    auto parsed = parse(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", kUsage);
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->file, *competition, op)) return 1;
    Competition& c = *competition;
    Document::rebuildIndexes(c);
    MultiDayListOptions& o = parsed->list;
    const ResultListOptions stored = resultListOptionsFrom(c.settings);
    o.standings.formulaA = stored.rank.formulaA;
    o.standings.formulaB = stored.rank.formulaB;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o.standings);
    if (parsed->json) {
        for (const MultiDaySection& section : sections) {
            for (const MultiDayRunner& m : section.runners) {
                std::printf("%s\n", jsonLine(c, section, m, o.standings).c_str());
            }
        }
        if (std::fflush(stdout) != 0) return 1;
    } else {
        LeaveReportInPlace leave;  // no desktop to open it on
        if (!saveHtmlReport(multiDayListHtml(c, sections, o), *parsed->html, op, leave)) return 1;
    }
    if (parsed->handicap && !saveTextFile(handicapStartText(c, sections), *parsed->handicap, op)) return 1;
    return 0;
}

const CliRegistration registration{
    {"multi-day", kUsage, "the overall list of a multi-day event (HTML or JSON lines), the handicap start file",
     runMultiDay}};

}  // namespace
}  // namespace kestrelon::cli
