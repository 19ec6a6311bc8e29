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
#include "core/Competition.h"
#include "core/Cp1251.h"
#include "core/DatabaseFile.h"
#include "core/Operator.h"
#include "core/SoundPlayer.h"
#include "core/UserSettings.h"
#include "evaluation/ReadoutCheckReport.h"

namespace kestrelon::cli {
namespace {

// Messages go to standard error; nothing is asked, every question is answered No.
class StderrOperator : public Operator {
public:
    void message(std::string_view text, std::string_view, MessageIcon) override {
        std::fprintf(stderr, "%s\n", cp1251ToUtf8(text).c_str());
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        message(text, caption, MessageIcon::Question);
        return false;
    }
    std::optional<std::string> inputText(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
};

std::string jsonString(std::string_view cp1251) {
    std::string out = "\"";
    for (char c : cp1251ToUtf8(cp1251)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonLine(const ReadoutCheckLine& line) {
    std::string out = "{\"card\":" + std::to_string(line.cardNumber) + ",\"bib\":" + std::to_string(line.bib) +
                      ",\"course\":" + (line.courseName ? jsonString(*line.courseName) : "null") +
                      ",\"value\":" + std::to_string(line.value) + ",\"status\":" + std::to_string(line.status) +
                      ",\"penalty\":" + std::to_string(line.penalty);
    if (line.pattern) out += ",\"pattern\":" + jsonString(*line.pattern);
    return out + "}";
}

struct CheckArgs {
    std::string path;
    std::optional<int> mode;
};

std::optional<int> parseMode(const std::string& text) {
    int mode = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode);
    if (error != std::errc() || end != text.data() + text.size() || mode < 0 || mode > 9) return std::nullopt;
    return mode;
}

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

int runCheck(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli check FILE [--mode N]   (N = 0..9)\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->path, *competition, op)) return 1;
    if (parsed->mode) competition->settings.checkMode = static_cast<std::uint8_t>(*parsed->mode);
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    for (const ReadoutCheckLine& line : checkAllReadouts({*competition, op, sound, userSettings})) {
        std::printf("%s\n", jsonLine(line).c_str());
    }
    return 0;
}

const CliRegistration registration{
    {"check", "check FILE [--mode N]", "check every read card against its course (JSON lines)", runCheck}};

}  // namespace
}  // namespace kestrelon::cli
