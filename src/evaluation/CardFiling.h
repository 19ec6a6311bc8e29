#pragma once
// Filing a card just read at the finish, from the raw readout to the runner's verdict: card
// assignment, control time corrections, identification by bib or by a second card, storing
// (new, merged or replacing), labyrinth runners, the card without runner, the several-day
// adjustment, ApplyReadout, the sound, and which receipts to print. Pure: questions go through
// the Operator, sounds through the SoundPlayer; every change is committed.

#include <cstdint>
#include <map>
#include <string>

#include "core/tables/Records.h"
#include "evaluation/ReadoutArrival.h"

namespace kestrelon {

class Competition;
class Document;

// Switches of the reading session that the settings record does not hold. (Labyrinth mode is
// the settings byte labyrinthCreate.)
struct CardFilingSwitches {
    bool assignAtReading = false;  // "Присвоение ЧИПов при считывании..."
};

// A bad status the in-order check gave a runner, and the status it replaced.
struct StatusByCheck {
    std::uint8_t given = 0;
    std::uint8_t before = 0;
};

// Kept between cards: the bib last typed for a card without runner, and the bad status the
// in-order check itself gave each runner (by runner id) in this session, so that a later good
// readout of the same runner can take back that status and no other.
struct CardFilingState {
    int lastTypedBib = 0;
    std::map<std::int32_t, StatusByCheck> statusSetByCheck;
};

enum class FilingOutcome {
    Filed,           // stored and applied to its runner
    CardAssigned,    // assign mode: the card went to a runner, nothing stored
    NobodyToAssign,  // assign mode: no runner without a card
    NoRunner,        // stored; no runner carries the card
    TableFull,       // the Readouts table is full: nothing stored
};

struct FiledCard {
    FilingOutcome outcome = FilingOutcome::Filed;
    int readoutSlot = -1;
    RunnerRecord* runner = nullptr;
    ReadoutRecord scratch{};     // the card as read, corrected (the second receipt prints it)
    int runnerReceipts = 0;      // receipts to print for the runner: 0, 1, or 2 on a bad check
    bool noRunnerReceipt = false;
    std::string soundFile;       // the sound played, empty when silent
};

// Every punch before the first code 0 moves by its control's correction (signed minutes).
void correctPunchTimes(const Competition& competition, ReadoutRecord& readout);

// A card read again with appending on: later finish, earlier start, the punches of both
// sorted by time (ties by code), code 0 and exact repeats dropped, at most 200.
void mergeReadouts(ReadoutRecord& stored, const ReadoutRecord& fresh);

// Several-day events: punches and finish past midnight are raised by whole days so that they
// follow the start. Sets the runner's start by the start source first.
void adjustDays(const EventSettings& settings, RunnerRecord& runner, ReadoutRecord& stored);

// The sound file name for the runner's verdict ("" = silent).
std::string verdictSound(const EventSettings& settings, const RunnerRecord& runner);

// Files one card; the results are refreshed when a runner was found.
FiledCard fileReadCard(Document& document, const ReadoutRecord& read, const ReadoutFiling& filing,
                       const CardFilingSwitches& switches, CardFilingState& state);

}  // namespace kestrelon
