#pragma once
// What the list commands (rank, result-list, relay, club-teams, multi-day) share: their words
// (FILE, switches that may take =0 or =1, options with a value), number and formula values, and
// the load / points-file / HTML steps around the list itself.

#include <charconv>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/DatabaseFile.h"
#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "evaluation/Points.h"
#include "reports/HtmlReport.h"

namespace kestrelon::cli {

// takeSwitch's answer for a word "--name" or "--name=..."
enum class SwitchWord { NotSwitch, Taken, Bad };

// "" and "=1" turn a switch on, "=0" off; anything else is no switch state.
inline std::optional<bool> switchState(std::string_view suffix) {
    if (suffix.empty() || suffix == "=1") return true;
    if (suffix == "=0") return false;
    return std::nullopt;
}

// Walks the words: one FILE, and for every "--" word first takeSwitch(name, suffix) with the word
// cut at its '=' (suffix "" or "=..."); a word that is no switch and has no suffix takes the next
// word as its value through takeValue(name, value). Returns FILE, or nullopt when the words do
// not fit (no file, two files, a bad switch, an unknown option, an option without its value).
inline std::optional<std::string> parseListArgs(
    const std::vector<std::string>& args,
    const std::function<SwitchWord(const std::string& name, const std::string& suffix)>& takeSwitch,
    const std::function<bool(const std::string& name, const std::string& value)>& takeValue) {
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            if (file) return std::nullopt;
            file = word;
            continue;
        }
        const std::size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const std::string suffix = eq == std::string::npos ? "" : word.substr(eq);
        const SwitchWord taken = takeSwitch(name, suffix);
        if (taken == SwitchWord::Bad) return std::nullopt;
        if (taken == SwitchWord::Taken) continue;
        if (!suffix.empty() || i + 1 >= args.size() || !takeValue(name, args[i + 1])) return std::nullopt;
        ++i;
    }
    return file;
}

// A switch that takes no "=0" or "=1": "--name" alone sets field to value.
inline SwitchWord bareSwitch(const std::string& suffix, bool& field, bool value = true) {
    if (!suffix.empty()) return SwitchWord::Bad;
    field = value;
    return SwitchWord::Taken;
}

// A switch that may turn a stored option off: "--name", "--name=1", "--name=0".
inline SwitchWord storedSwitch(const std::string& suffix, bool& field) {
    const std::optional<bool> on = switchState(suffix);
    if (!on) return SwitchWord::Bad;
    field = *on;
    return SwitchWord::Taken;
}

// A whole decimal number in [low, high], nothing around it.
inline std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

struct PointsFormula {
    int a = 0, b = 0, c = 0;
};

// "A:B:C" of --formula; C divides, so it cannot be 0.
inline std::optional<PointsFormula> formulaValue(const std::string& text) {
    PointsFormula f;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &f.a, &f.b, &f.c) != 3 || f.c == 0) return std::nullopt;
    return f;
}

// Exit code 2 after the usage line.
inline int usageFailure(const char* usage) {
    std::fprintf(stderr, "usage: kestrelon-cli %s\n", usage);
    return 2;
}

// The competition of FILE, or nullptr after the operator has been told why it could not be read.
inline std::unique_ptr<Competition> loadListCompetition(const std::string& path, Operator& op) {
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(path, *competition, op)) return nullptr;
    return competition;
}

// Reads the points table when the list takes its points from a file. Returns the exit code of a
// failure (2: no --points-file given, 1: the file could not be read) or 0.
inline int readListPoints(const char* command, bool fromFile, const std::optional<std::string>& path, Operator& op,
                          std::optional<PointsTable>& table) {
    if (!fromFile) return 0;
    if (!path) {
        std::fprintf(stderr, "kestrelon-cli %s: --points 2 needs --points-file FILE\n", command);
        return 2;
    }
    table = readPointsTable(*path, op);
    return table ? 0 : 1;
}

// Writes the HTML list where asked and leaves it there: there is no desktop to open it on.
inline bool saveListHtml(const HtmlReport& report, const std::string& path, Operator& op) {
    LeaveReportInPlace leave;
    return saveHtmlReport(report, path, op, leave);
}

}  // namespace kestrelon::cli
