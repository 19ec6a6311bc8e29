// kestrelon-cli replay LOG FILE: reads the cards of a raw station log again and files each into
// FILE as the finish desk does (each committed through the journal), then saves FILE. Recovers
// a readout lost to an operator mistake.
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/BonusLegs.h"
#include "core/settings/UserSettings.h"
#include "evaluation/CardFiling.h"
#include "evaluation/FinishEntrySink.h"
#include "timing/StationLog.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage = "replay LOG FILE";

int runReplay(const std::vector<std::string>& words) {
    if (words.size() != 2) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", kUsage);
        return 2;
    }
    bool ok = false;
    const std::vector<std::uint8_t> bytes = readStationLog(words[0], &ok);
    if (!ok) {
        std::fprintf(stderr, "kestrelon-cli: cannot read %s\n", words[0].c_str());
        return 1;
    }
    StderrOperator op;
    Document document;
    if (!document.open(words[1], op)) return 1;
    const EventSettings& settings = document.competition().settings;
    const ReadingOptions options = readingOptionsOf(settings);
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    IdleFinishEntrySink dataServer;
    BonusLegs legs;
    CardFilingSwitches switches;
    CardFilingState state;
    int filed = 0;
    for (const ReadoutRecord& card : replayStationLog(bytes, options)) {
        fileReadCard(document, card, {op, sound, userSettings, dataServer, legs}, switches, state);
        std::printf("{\"cardNumber\":%d,\"punchCount\":%d}\n", card.cardNumber, card.punchCount);
        ++filed;
    }
    const bool saved = !document.modified() || document.save(op);
    std::fprintf(stderr, "kestrelon-cli: %d cards filed from %s\n", filed, words[0].c_str());
    return saved ? 0 : 1;
}

const CliRegistration registration{
    {"replay", kUsage, "file the cards of a raw station log into a competition again", runReplay}};

}  // namespace
}  // namespace kestrelon::cli
