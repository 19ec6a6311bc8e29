// kestrelon-cli relay FILE (--html OUT | --json) [options]: the relay result list. Runs the
// result refresh, forms the teams of every category by start number and ranks them; writes the
// HTML list, or prints one JSON line per team with its ranking values for scripts. The options
// start from the result-list options stored in the file; FILE is only read.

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
#include "core/text/TimeText.h"
#include "reports/RelayResultList.h"

namespace kestrelon::cli {
namespace {

// Shown by usageFailure when the first parse fails.
constexpr const char* kUsage =
    "relay FILE (--html OUT | --json) [--marked] [--first N] [--mixed-clubs] [--qual] [--dns]\n"
    "                          [--points-file FILE] [--splits 0|1|2] [--split-codes] [--variants]\n"
    "                          [--time-limit] [--setter] [--extended] [--comment] [--representative]\n"
    "                          [--no-index]  (switches take =0 to turn a stored option off)";

// Any Args that parse returns has exactly one of html and json set. Its options start from the
// stored ones.
struct Args {
    std::string file;
    std::optional<std::string> html, pointsFile;
    bool json = false;
    RelayListOptions options;
};

// Maps a switch word to the option field it sets. Words outside this table give nullptr and can
// then be read as value options. The pointers refer into o, so they are valid only while that
// RelayListOptions lives.
bool* switchField(RelayListOptions& o, std::string_view name) {
    const std::pair<const char*, bool*> switches[] = {
        {"--marked", &o.relay.onlyMarked},     {"--mixed-clubs", &o.relay.differentClubsOutOfCompetition},
        {"--qual", &o.relay.qualification},    {"--dns", &o.relay.nonStarters},
        {"--split-codes", &o.splitCodes},      {"--variants", &o.variants},
        {"--time-limit", &o.courseTimeLimit},  {"--setter", &o.courseSetter},
        {"--extended", &o.extendedHtml},       {"--comment", &o.comment},
        {"--representative", &o.representative}};
    for (const auto& [word, field] : switches) {
        if (name == word) return field;
    }
    return nullptr;
}

bool takeValue(Args& a, std::string_view name, const std::string& value) {
    // A second --html fails this test and falls through to the final else, so the parse fails.
    if (name == "--html" && !a.html) {
        a.html = value;
    } else if (name == "--first") {
        // The team count must be between 0 and 255; anything else fails.
        const auto n = numberIn(value, 0, 255);
        if (!n) return false;
        a.options.relay.firstN = *n;
    } else if (name == "--splits") {
        const auto n = numberIn(value, 0, 2);
        if (!n) return false;
        // 0, 1 or 2 is cast straight into SplitMode.
        a.options.splits = static_cast<SplitMode>(*n);
    } else if (name == "--points-file") {
        // The path is only recorded here; the points table is read after loading.
        a.pointsFile = value;
    } else {
        return false;
    }
    return true;
}

// Switches change the options read from the file, so parsing runs again after loading.
std::optional<Args> parse(const std::vector<std::string>& args, RelayListOptions stored) {
    Args a;
    a.options = stored;
    // --json and --no-index go through bareSwitch, and --no-index passes false for groupIndex.
    // Every word in switchField goes through storedSwitch, which handles the =0 suffix. Any other
    // word reports NotSwitch, so it may be read as a value option.
    const auto takeSwitch = [&a](const std::string& name, const std::string& suffix) {
        if (name == "--json") return bareSwitch(suffix, a.json);
        if (name == "--no-index") return bareSwitch(suffix, a.options.groupIndex, false);
        if (bool* field = switchField(a.options, name)) return storedSwitch(suffix, *field);
        return SwitchWord::NotSwitch;
    };
    const auto file = parseListArgs(args, takeSwitch, [&a](const std::string& name, const std::string& value) {
        return takeValue(a, name, value);
    });
    // Exactly one of --json and --html is required; giving both or neither is a usage error.
    if (!file || a.json == a.html.has_value()) return std::nullopt;
    a.file = *file;
    return a;
}

std::string teamLine(const Competition& c, const RelaySection& section, const RelayTeam& team, int position) {
    // timePrecision decides how timeText renders runningTime.
    const int precision = c.settings.timePrecision;
    std::string line = "{\"category\":" + JsonWriter::quotedCp1251(section.name);
    line += ",\"position\":" + std::to_string(position) + ",\"team\":" + std::to_string(team.number);
    line += ",\"key\":" + std::to_string(team.key) + ",\"valid\":" + (team.valid ? "true" : "false");
    line += ",\"place\":" + std::to_string(team.place);
    line += ",\"outOfCompetition\":" + std::string(team.outOfCompetition ? "true" : "false");
    line += ",\"pointsTenths\":" + std::to_string(team.pointsTenths);
    line += ",\"runningTime\":" + std::to_string(team.runningTime);
    // A zero running time gives an empty timeText rather than a formatted zero.
    line += ",\"timeText\":" + JsonWriter::quotedCp1251(team.runningTime ? timeToText(team.runningTime, precision) : "");
    // Rank and title marks have their spaces trimmed before quoting.
    line += ",\"rank\":" + JsonWriter::quotedCp1251(trimmedSpaces(team.qualification.rankText));
    line += ",\"title\":" + JsonWriter::quotedCp1251(trimmedSpaces(team.qualification.titleMark));
    line += ",\"members\":[";
    for (std::size_t i = 0; i < team.members.size(); ++i) {
        // members holds slot indices into c.runners, and each is written as that runner's bib. For
        // example, slots {4, 7} with bibs 101 and 102 give [101,102].
        line += (i ? "," : "") + std::to_string(c.runners[team.members[i]].bib);
    }
    return line + "]}";
}

int runRelay(const std::vector<std::string>& args) {
    // The first parse uses default options and only checks the words and finds FILE.
    const auto first = parse(args, {});
    if (!first) return usageFailure(kUsage);
    StderrOperator op;
    const auto competition = loadListCompetition(first->file, op);
    if (!competition) return 1;
    Competition& c = *competition;
    // The words are parsed again over the options stored in the file, so the switches and values
    // change those. The result is dereferenced unchecked because the same words already passed the
    // first parse.
    Args parsed = *parse(args, relayListOptionsFrom(c.settings));
    std::optional<PointsTable> table;
    if (parsed.pointsFile) {
        // A nonzero return is the exit code to stop with. On success the list takes its points
        // from the table.
        if (const int failed = readListPoints("relay", true, parsed.pointsFile, op, table)) return failed;
        parsed.options.pointsFromFile = true;
    }
    const RelayListOptions& o = parsed.options;
    // The table is passed only when a points file was read; otherwise nullptr is passed.
    const std::vector<RelaySection> sections = relaySections(c, BonusLegs{}, o.relay, table ? &*table : nullptr);
    if (parsed.json) {
        for (const RelaySection& section : sections) {
            int position = 0;
            // position counts teams from 1 within each category, in the order relaySections
            // returns them.
            for (const RelayTeam& team : section.teams) std::printf("%s\n", teamLine(c, section, team, ++position).c_str());
        }
        return 0;
    }
    // After the HTML is saved, one JSON line reports the number of categories and the number of
    // teams summed over them.
    if (!saveListHtml(relayResultListHtml(c, sections, o), *parsed.html, op)) return 1;
    std::size_t teams = 0;
    for (const RelaySection& s : sections) teams += s.teams.size();
    std::printf("{\"categories\":%zu,\"teams\":%zu}\n", sections.size(), teams);
    return 0;
}

const CliRegistration registration{
    {"relay", kUsage, "rank relay teams: the relay result list as HTML, or one JSON line per team", runRelay}};

}  // namespace
}  // namespace kestrelon::cli
