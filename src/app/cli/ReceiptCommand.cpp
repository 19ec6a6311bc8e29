// kestrelon-cli receipt FILE --card N [--pdf OUT | --text] [--lang ru|en] [--adventure 0|1]
// [--data DIR]: the split-time receipt of the last readout of card N, as the readout would
// print it: its lines on standard output (UTF-8), or one PDF page drawn without a display. A
// card that no runner carries gets its punch list. The file is only read.

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>


#include "app/cli/OffscreenGui.h"
#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/ExchangeCli.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "evaluation/ReadoutArrival.h"
#include "evaluation/receipt/ReceiptBuilder.h"
#include "platform/ReceiptPainter.h"

namespace kestrelon::cli {
namespace {

// Printed to standard error, with exit code 2, whenever parseArgs rejects the words.
constexpr const char* kUsage =
    "usage: kestrelon-cli receipt FILE --card N [--pdf OUT | --text] [--lang ru|en] [--adventure "
    "0|1] [--data DIR]\n";

// A card of 0 means "not given", and parseArgs refuses it, so any ReceiptArgs it returns has a
// card of 1 or more. An empty data leaves the choice of folder to dataFolderFor.
struct ReceiptArgs {
    std::string path;
    std::uint32_t card = 0;
    std::optional<std::string> pdf;
    std::optional<LanguageChoice> language;
    bool adventure = false;
    std::string data;
};

// Only a whole string of decimal digits that fits in 32 bits is accepted: "12a", "", "-3", " 5"
// and 4294967296 all give nullopt.
std::optional<std::uint32_t> parseNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool takeOption(ReceiptArgs& parsed, const std::string& name, const std::string& value) {
    if (name == "--card") {
        const auto card = parseNumber(value);
        // A bad number becomes 0, which fails this option and also leaves the card unset.
        parsed.card = card.value_or(0);
        return parsed.card != 0;
    }
    if (name == "--pdf") {
        parsed.pdf = value;
        // An empty output path is refused, although pdf is still marked as given.
        return !value.empty();
    }
    if (name == "--lang") {
        if (value != "ru" && value != "en") return false;
        parsed.language = value == "ru" ? LanguageChoice::Russian : LanguageChoice::English;
        return true;
    }
    if (name == "--adventure") {
        if (value != "0" && value != "1") return false;
        parsed.adventure = value == "1";
        return true;
    }
    if (name == "--data") {
        parsed.data = value;
        return true;
    }
    // Any other option name fails the whole parse. A repeated known option overwrites its earlier
    // value.
    return false;
}

std::optional<ReceiptArgs> parseArgs(std::vector<std::string> args) {
    // text records whether "--text" appeared anywhere. The erase below sets it by an assignment
    // inside its condition, which runs only for matching words, and it removes every copy before
    // the value options are paired up.
    bool text = false;
    // --text is a switch; the other options take a value.
    std::erase_if(args, [&](const std::string& word) { return word == "--text" && (text = true); });
    ReceiptArgs parsed;
    const auto file =
        parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
            return takeOption(parsed, name, value);
        });
    // Text is the default output. --text only conflicts with --pdf, so "--text --pdf x" is a usage
    // error.
    if (!file || parsed.card == 0 || (text && parsed.pdf)) return std::nullopt;
    parsed.path = *file;
    return parsed;
}

// The latest readout of the card: a reprint is for the card as last read.
const ReadoutRecord* lastReadoutOf(const Competition& competition, std::uint32_t card) {
    const ReadoutRecord* found = nullptr;
    // Every slot is scanned and a later match replaces an earlier one, so the readout in the
    // highest slot wins. The result is nullptr when no slot matches.
    for (int slot = 0; slot < competition.readouts.count(); ++slot) {
        if (static_cast<std::uint32_t>(competition.readouts[slot].cardNumber) == card)
            found = &competition.readouts[slot];
    }
    return found;
}

bool writePdfReceipt(const Receipt& receipt, const EventSettings& settings,
                     const std::string& path) {
    // The GUI handle lives until the function returns, so the painting inside writeReceiptsPdf
    // runs while it exists.
    const auto gui = startOffscreenGui();
    std::string error;
    // One page holds a single receipt, with the layout the event settings give for its kind.
    if (!writeReceiptsPdf({{receipt, receiptLayout(settings, receipt.kind)}}, path, error)) {
        std::fprintf(stderr, "kestrelon-cli receipt: %s\n", error.c_str());
        return false;
    }
    return true;
}

int runReceipt(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "%s", kUsage);
        // Exit codes: 2 for bad words, 1 for any failure after that, and 0 once the receipt is
        // written.
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->path, *competition, op)) return 1;
    // The language override is applied only when --lang was given, and only after the file has
    // loaded.
    if (parsed->language) LanguageTable::current().apply(*parsed->language);
    const ReadoutRecord* readout = lastReadoutOf(*competition, parsed->card);
    if (!readout) {
        std::fprintf(stderr, "kestrelon-cli receipt: no readout of card %u\n", parsed->card);
        return 1;
    }
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    FolderPointsTables tables(dataFolderFor(parsed->data));
    const BonusLegs legs;
    // The receipt is built with a silent sound player, its own in-memory user settings and no
    // bonus legs.
    const ReceiptContext context{
        {*competition, op, sound, userSettings}, legs, tables, parsed->adventure};
    RunnerRecord* runner = runnerByCard(*competition, parsed->card);
    // A card carried by a runner gets the full split receipt. Otherwise only the punch list of the
    // readout is printed.
    const Receipt receipt = runner ? buildReceipt(context, *runner, *readout)
                                   : buildNoRunnerReceipt(*competition, *readout);
    if (!receipt.built) return 1;  // the missing category or course is on standard error
    if (parsed->pdf) return writePdfReceipt(receipt, competition->settings, *parsed->pdf) ? 0 : 1;
    for (const std::string& line : receipt.lines) {
        // Empty receipt lines are skipped. Each remaining line is converted from CP1251 to UTF-8
        // and printed on its own line.
        if (!line.empty()) std::printf("%s\n", cp1251ToUtf8(line).c_str());
    }
    return 0;
}

// Binds the word "receipt", its short usage and its description to runReceipt.
const CliRegistration registration{{"receipt", "receipt FILE --card N [--pdf OUT | --text]",
                                    "print the split-time receipt of a read card as text or PDF",
                                    runReceipt}};

}  // namespace
}  // namespace kestrelon::cli
