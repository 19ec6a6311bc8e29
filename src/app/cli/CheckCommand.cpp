// kestrelon-cli check FILE [--mode N]: the punch check of every readout that has a runner, one
// JSON line each. The file is only read.

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/file/DatabaseFile.h"
#include "core/services/Operator.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/UserSettings.h"
#include "evaluation/ReadoutCheckReport.h"

namespace kestrelon::cli {
namespace {

// Builds the JSON object by hand with keys in a fixed order: card, bib, course, value, status,
// penalty, then pattern only when the readout has one. A readout without a course name writes null
// unquoted, so card 12345, bib 7 and no course start as {"card":12345,"bib":7,"course":null,...}.
std::string jsonLine(const ReadoutCheckLine& line) {
    std::string out = "{\"card\":" + std::to_string(line.cardNumber) + ",\"bib\":" + std::to_string(line.bib) +
                      ",\"course\":" + (line.courseName ? JsonWriter::quotedCp1251(*line.courseName) : "null") +
                      ",\"value\":" + std::to_string(line.value) + ",\"status\":" + std::to_string(line.status) +
                      ",\"penalty\":" + std::to_string(line.penalty);
    if (line.pattern) out += ",\"pattern\":" + JsonWriter::quotedCp1251(*line.pattern);
    return out + "}";
}

struct CheckArgs {
    std::string path;
    std::optional<int> mode;
};

// Takes only a whole decimal number from 0 to 9. from_chars must use every character and skips no
// spaces or plus sign, so "3" gives 3 while "", " 3", "+3", "3x", "-1" and "10" all give nullopt.
std::optional<int> parseMode(const std::string& text) {
    int mode = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode);
    if (error != std::errc() || end != text.data() + text.size() || mode < 0 || mode > 9) return std::nullopt;
    return mode;
}

// The option callback sees every --word with the word after it. Any name but --mode, or a mode
// that does not parse, returns false, and that rejects the whole command line. When --mode is
// repeated, the last one counts.
std::optional<CheckArgs> parseArgs(const std::vector<std::string>& args) {
    CheckArgs parsed;
    const auto file = parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
        if (name != "--mode") return false;
        parsed.mode = parseMode(value);
        return parsed.mode.has_value();
    });
    if (!file) return std::nullopt;
    parsed.path = *file;
    return parsed;
}

// Exits with 2 on bad words, 1 when FILE does not load, and 0 otherwise, even when no readout is
// printed.
int runCheck(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli check FILE [--mode N]   (N = 0..9)\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->path, *competition, op)) return 1;
    // The override changes only the loaded settings in memory. Nothing here saves, so FILE keeps
    // its stored check mode.
    if (parsed->mode) competition->settings.checkMode = static_cast<std::uint8_t>(*parsed->mode);
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    // The check gets an operator that reports on standard error, a silent sound player and a
    // MemorySettings object, so it runs with no display. Each line it returns becomes one line on
    // standard output.
    for (const ReadoutCheckLine& line : checkAllReadouts({*competition, op, sound, userSettings})) {
        std::printf("%s\n", jsonLine(line).c_str());
    }
    return 0;
}

// Constructed during static initialisation, which appends "check" to cliCommands(), where main
// looks commands up by name.
const CliRegistration registration{
    {"check", "check FILE [--mode N]", "check every read card against its course (JSON lines)", runCheck}};

}  // namespace
}  // namespace kestrelon::cli
