#pragma once
// A readout has been stored: the user-interface thread finds its runner and applies the card.
// evaluateStoredReadout is the one way to file a stored card (card reading, the command line,
// the data server): it applies the card and refreshes the results.

#include <cstdint>

#include "core/settings/BonusLegs.h"
#include "evaluation/ApplyReadout.h"

namespace kestrelon {

class Document;
class FinishEntrySink;
class SoundPlayer;
class UserSettings;

// The first runner (table order, up to the first empty slot) carrying the card; nullptr for
// card 0 or when no runner has it.
RunnerRecord* runnerByCard(Competition& competition, std::uint32_t cardNumber);

struct ReadoutArrival {
    RunnerRecord* runner = nullptr;  // nullptr: a card without a runner, nothing was applied
    ApplyReadoutResult applied;
};

// Applies the card to its runner (committed); the caller refreshes the results afterwards.
ReadoutArrival applyArrivedReadout(const ReadoutContext& context, const ReadoutRecord& readout);

// What filing a stored card needs besides the document.
struct ReadoutFiling {
    Operator& op;
    SoundPlayer& sound;
    const UserSettings& userSettings;
    FinishEntrySink& dataServer;  // where a finish entry from the card goes
    const BonusLegs& bonusLegs;   // the legs the result refresh takes off
    // "Если есть старт в ЧИПе -> менять в базе": a card without a start keeps the database's.
    bool startOnlyIfOnCard = false;
};

// The card stored at slot of the Readouts table goes to its runner at once: start time, punch
// check, finish entry from the card, all committed; then the results are refreshed. Returns the
// runner, or nullptr when the slot is empty or no runner carries the card (nothing changes).
RunnerRecord* evaluateStoredReadout(Document& document, int slot, const ReadoutFiling& filing);

}  // namespace kestrelon
