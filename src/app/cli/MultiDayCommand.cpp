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
#include "app/cli/ListArgs.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "evaluation/MultiDay.h"
#include "reports/MultiDayList.h"
#include "reports/ResultListSettings.h"

namespace kestrelon::cli {
namespace {

// Shown by usageFailure when parsing fails and listed in the registration; the brackets around
// --html and --json mean exactly one of the two must be given.
constexpr const char* kUsage =
    "multi-day FILE --days 1,2,3 (--html OUT | --json) [--by-places | --by-points] [--handicap OUT]\n"
    "                          [--places] [--points] [--extended] [--second] [--ardf] [--all-categories]\n"
    "                          [--no-index]";

// Collects what parse reads. haveDays is needed because --days is required and its flags alone
// cannot tell whether it was given; json and html exclude each other, which parse checks.
struct Args {
    std::string file;
    std::optional<std::string> html, handicap;
    bool json = false;
    bool haveDays = false;
    MultiDayListOptions list;
};

// "1,2,3": each day 1..10 once at most.
bool parseDays(std::string_view text, MultiDayOptions& o) {
    // Each pass takes the text up to the next comma. For "1,3": part "1" sets days[0], "1," is
    // dropped, then part "3" sets days[2] and, with no comma left, the loop returns true. A
    // repeated day only sets the same flag again.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        int day = 0;
        for (const char ch : part) {
            // Once day is above kMultiDayCount, any further digit fails here, so a long run of
            // digits never grows day far enough to overflow.
            if (ch < '0' || ch > '9' || day > kMultiDayCount) return false;
            day = day * 10 + (ch - '0');
        }
        // An empty part covers an empty value, a leading or doubled comma, and a trailing comma
        // (which leaves an empty part on the next pass); "0" fails on day < 1.
        if (part.empty() || day < 1 || day > kMultiDayCount) return false;
        // Days are stored zero-based: day 1 sets index 0.
        o.days[static_cast<std::size_t>(day - 1)] = true;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// Returns false for any word it does not know, so the caller can report it as no switch.
// --no-index turns the group index off; every other switch turns its option on.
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

// Repeated --days values add to the same flags, since parseDays only sets them; for --html and
// --handicap the last value given wins.
bool takeValue(Args& a, std::string_view name, const std::string& value) {
    if (name == "--days") {
        if (!parseDays(value, a.list.standings)) return false;
        a.haveDays = true;
    } else if (name == "--html" || name == "--handicap") {
        (name == "--html" ? a.html : a.handicap) = value;
    } else {
        return false;
    }
    return true;
}

std::optional<Args> parse(const std::vector<std::string>& args) {
    Args a;
    // These switches take no suffix, so a known switch written with one (such as --places=0) is
    // reported as bad.
    const auto takeBare = [&a](const std::string& name, const std::string& suffix) {
        if (!takeSwitch(a, name)) return SwitchWord::NotSwitch;
        return suffix.empty() ? SwitchWord::Taken : SwitchWord::Bad;
    };
    const auto file = parseListArgs(args, takeBare, [&a](const std::string& name, const std::string& value) {
        return takeValue(a, name, value);
    });
    // a.json == a.html.has_value() is true when both --json and --html were given or neither was;
    // either case fails, as does a missing FILE or --days.
    if (!file || !a.haveDays || a.json == a.html.has_value()) return std::nullopt;
    a.file = *file;
    return a;
}

// Arrays carry only the selected days, in day order: with --days 1,3 the days, dayPlaces and
// dayFoxes arrays each have two entries, for days 1 and 3. Names are converted from CP1251 to
// UTF-8.
std::string jsonLine(const Competition& c, const MultiDaySection& section, const MultiDayRunner& m,
                     const MultiDayOptions& o) {
    const RunnerRecord& r = c.runners[m.slot];
    JsonWriter json;
    json.beginObject();
    json.key("section").value(cp1251ToUtf8(section.name));
    json.field("bib", r.bib).key("name").value(cp1251ToUtf8(fieldText(r.name)));
    json.key("position");
    // A position of 0 means the runner has no overall place and is written as null.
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
    // The fox counts per day and in total are written only with --ardf.
    if (o.ardf) {
        json.key("dayFoxes").beginArray();
        for (int day = 0; day < kMultiDayCount; ++day) {
            if (o.days[static_cast<std::size_t>(day)]) json.value(stageFoxes(r.stageResults[day]));
        }
        json.endArray().field("foxes", m.foxes);
    }
    json.field("total", m.total).field("placeSum", m.placeSum).field("points", m.points);
    json.endObject();
    // oneLine keeps each runner's object on one output line.
    return oneLine(json.text());
}

// Parses, loads FILE, takes the ranking formulas from the file's stored settings, computes the
// standings once, then writes either JSON lines or the HTML list and, if asked, the handicap start
// file.
int runMultiDay(const std::vector<std::string>& args) {
    auto parsed = parse(args);
    if (!parsed) return usageFailure(kUsage);
    StderrOperator op;
    const auto competition = loadListCompetition(parsed->file, op);
    if (!competition) return 1;
    Competition& c = *competition;
    MultiDayListOptions& o = parsed->list;
    const ResultListOptions stored = resultListOptionsFrom(c.settings);
    // No switch sets formulas A and B; they always come from the stored result-list settings.
    o.standings.formulaA = stored.rank.formulaA;
    o.standings.formulaB = stored.rank.formulaB;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o.standings);
    if (parsed->json) {
        for (const MultiDaySection& section : sections) {
            for (const MultiDayRunner& m : section.runners) {
                std::printf("%s\n", jsonLine(c, section, m, o.standings).c_str());
            }
        }
        // A failed flush, such as a full disk or a closed pipe, ends with status 1.
        if (std::fflush(stdout) != 0) return 1;
    } else {
        if (!saveListHtml(multiDayListHtml(c, sections, o), *parsed->html, op)) return 1;
    }
    // The handicap file is written from the same sections in either output mode, but only after
    // the list itself succeeded.
    if (parsed->handicap && !saveTextFile(handicapStartText(c, sections), *parsed->handicap, op)) return 1;
    return 0;
}

const CliRegistration registration{
    {"multi-day", kUsage, "the overall list of a multi-day event (HTML or JSON lines), the handicap start file",
     runMultiDay}};

}  // namespace
}  // namespace kestrelon::cli
