// kestrelon-cli start-numbers, start-times, draw, sort and chessboard: the start preparation of
// the Service menu for scripts. The first four change FILE through the document, save it
// atomically and print what changed as one JSON line; chessboard only reads FILE.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/text/LanguageRows.h"
#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/start/Chessboard.h"
#include "core/start/StartAssignment.h"
#include "core/start/TableOrder.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"

namespace kestrelon::cli {
namespace {


// Parses a whole decimal int in [low, high]. std::stoi throws on text that has no number or is
// outside int range, and the catch turns that into nullopt. Trailing characters are rejected
// through used, so "12x" stops at used 2 and fails. Because stoi skips leading whitespace and
// accepts a sign, " 5" and "+5" both pass.
std::optional<int> number(const std::string& text, int low, int high) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used != text.size() || n < low || n > high) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

// FILE and switches without values (--clubs); nullopt on anything else.
std::optional<std::string> parseFileWithFlags(const std::vector<std::string>& args,
                                              const std::vector<std::string>& known,
                                              std::vector<std::string>& given) {
    std::optional<std::string> file;
    for (const std::string& word : args) {
        // Any word starting with "--" must be one of the known switches, so an unknown switch
        // rejects the whole line. A repeated switch is pushed twice, which has() still handles.
        if (word.starts_with("--")) {
            if (std::find(known.begin(), known.end(), word) == known.end()) return std::nullopt;
            given.push_back(word);
        } else if (!file) {
            file = word;
        } else {
            return std::nullopt;
        }
    }
    // Returns nullopt when no FILE appeared, even if every switch was valid.
    return file;
}

// Reports whether the switch was given at least once.
bool has(const std::vector<std::string>& given, const char* flag) {
    return std::find(given.begin(), given.end(), flag) != given.end();
}

// Returns 2 so callers can return the usage status directly.
int usage(const char* text) {
    std::fprintf(stderr, "usage: kestrelon-cli %s\n", text);
    return 2;
}

int runStartNumbers(const std::vector<std::string>& args) {
    std::optional<int> first;
    int step = 1;
    const auto file =
        parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
            // The assignment happens inside the return, so an out-of-range or non-numeric value
            // leaves first empty and rejects the option.
            if (name == "--first") return (first = number(value, 0, 29999)).has_value();
            if (name != "--step") return false;
            const auto s = number(value, 0, 65535);
            if (s) step = *s;
            return s.has_value();
        });
    // --first is required. --step defaults to 1 when absent.
    if (!file || !first) return usage("start-numbers FILE --first N [--step S]");
    StderrOperator op;
    Document document;
    if (!document.open(*file, op)) return 1;
    // The ranges checked above (0..29999 and 0..65535) keep both values inside uint16_t, so these
    // casts cannot wrap.
    const StartNumberRun run = assignStartNumbers(document, static_cast<std::uint16_t>(*first),
                                                  static_cast<std::uint16_t>(step));
    // Nothing is printed unless the save succeeds, so a script sees either the JSON line or status
    // 1.
    if (!document.save(op)) return 1;
    std::printf("{\"runners\":%d,\"first\":%d,\"step\":%d,\"next\":%u}\n", run.runners, *first,
                step, run.next);
    return 0;
}

int runStartTimes(const std::vector<std::string>& args) {
    std::optional<std::uint32_t> first, interval;
    int perStart = 1;
    const auto file =
        parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
            // --first and --interval are only length-checked here (1 to 12 characters) before
            // textToTime converts them. Only --per gets a numeric range, 1..1000.
            if (value.empty() || value.size() > 12) return false;
            if (name == "--first")
                first = textToTime(value);
            else if (name == "--interval")
                interval = textToTime(value);
            else if (name == "--per") {
                const auto n = number(value, 1, 1000);
                if (!n) return false;
                perStart = *n;
            } else {
                return false;
            }
            return true;
        });
    // Both times are required. perStart defaults to one runner per start.
    if (!file || !first || !interval)
        return usage("start-times FILE --first TIME --interval TIME [--per N]");
    StderrOperator op;
    Document document;
    if (!document.open(*file, op)) return 1;
    const StartTimeRun run = assignStartTimes(document, *first, *interval, perStart);
    if (!document.save(op)) return 1;
    // The times are printed back through timeToText, so the JSON shows them as text rather than
    // raw numbers.
    std::printf(
        "{\"runners\":%d,\"first\":\"%s\",\"interval\":\"%s\",\"perStart\":%d,\"next\":\"%s\"}\n",
        run.runners, timeToText(*first).c_str(), timeToText(*interval).c_str(), perStart,
        timeToText(run.next).c_str());
    return 0;
}

int runDraw(const std::vector<std::string>& args) {
    std::vector<std::string> given;
    const auto file = parseFileWithFlags(args, {"--clubs", "--heats"}, given);
    if (!file) return usage("draw FILE [--clubs] [--heats]");
    StderrOperator op;
    Document document;
    if (!document.open(*file, op)) return 1;
    // The two switches map directly onto the draw options: --clubs asks to keep clubs apart and
    // --heats asks to keep heats together.
    const DrawRun run = drawRunners(
        document, {.separateClubs = has(given, "--clubs"), .keepHeats = has(given, "--heats")});
    // The new order stays even when two runners of one club could not be parted.
    if (!run.clubsSeparated) op.message(lang(row::kClubsNotSeparated), {}, MessageIcon::Warning);
    // The file is saved whether or not clubs were separated. clubsSeparated in the JSON reports
    // the outcome.
    if (!document.save(op)) return 1;
    std::printf("{\"runners\":%d,\"clubsSeparated\":%s}\n", run.runners,
                run.clubsSeparated ? "true" : "false");
    return 0;
}

int runSort(const std::vector<std::string>& args) {
    std::vector<std::string> given;
    // No switches are known, so any "--" word gives the usage error.
    const auto file = parseFileWithFlags(args, {}, given);
    if (!file) return usage("sort FILE");
    StderrOperator op;
    Document document;
    if (!document.open(*file, op)) return 1;
    // sorted is the count that sortAlphabetically returns for the runner table.
    const int sorted = sortAlphabetically(document, TableKind::Runners);
    if (!document.save(op)) return 1;
    std::printf("{\"runners\":%d}\n", sorted);
    return 0;
}

// Opens FILE only to read it. No save is made, so the file stays unchanged.
int runChessboard(const std::vector<std::string>& args) {
    std::vector<std::string> given;
    const auto file = parseFileWithFlags(args, {"--marked"}, given);
    if (!file) return usage("chessboard FILE [--marked]");
    StderrOperator op;
    Document document;
    if (!document.open(*file, op)) return 1;
    // startChessboard returns CP1251 text, which is converted to UTF-8 before printing.
    std::printf(
        "%s\n",
        cp1251ToUtf8(startChessboard(document.competition(), has(given, "--marked"))).c_str());
    return 0;
}

// Each registration pairs a command name, its usage line, a one-line description and the run
// function. The usage strings given to usage() above must be kept in step with these by hand.
const CliRegistration startNumbers{{"start-numbers", "start-numbers FILE --first N [--step S]",
                                    "give start numbers in table order and save", runStartNumbers}};
const CliRegistration startTimes{
    {"start-times", "start-times FILE --first TIME --interval TIME [--per N]",
     "give start times in table order, N runners a start, and save", runStartTimes}};
const CliRegistration draw{{"draw", "draw FILE [--clubs] [--heats]",
                            "draw the start order (clubs apart, heats kept together) and save",
                            runDraw}};
const CliRegistration sort{
    {"sort", "sort FILE", "sort the runners alphabetically and save", runSort}};
const CliRegistration chessboard{{"chessboard", "chessboard FILE [--marked]",
                                  "print the start chessboard: numbers per start time and corridor",
                                  runChessboard}};

}  // namespace
}  // namespace kestrelon::cli
