#pragma once
// What a read card contributes to its runner: the start time, the punch check's status or
// penalty, and, when the finish is taken from the card, a new finish entry. The caller refreshes
// the results afterwards.

#include <cstdint>

#include "evaluation/PunchCheck.h"

namespace kestrelon {

class Document;
class FinishEntrySink;

struct ReadoutContext {
    // The open competition (check.competition is its competition); the readout is committed here.
    Document& document;
    CheckContext check;
    // Receives the new finish entry, or one walk over the finish list when the finish list
    // is kept by hand.
    FinishEntrySink& dataServer;
    // "Если есть старт в ЧИПе -> менять в базе": take the card's start only when it has one.
    bool startOnlyIfOnCard = false;
};

struct ApplyReadoutResult {
    PunchCheckResult check;
    FinishRecord* finishEntry = nullptr;  // the entry written, when the finish came from the card
};

// Step 1: the start time by the start source (0 database, 1 start station, 2 first punch).
void applyStartTime(const EventSettings& settings, bool startOnlyIfOnCard, RunnerRecord& runner,
                    const ReadoutRecord& readout);

// Step 2 without the ARDF pass over all runners: the check and its effect on status and penalty.
PunchCheckResult applyPunchCheck(const CheckContext& context, RunnerRecord& runner,
                                 const ReadoutRecord& readout);

// True when the runner's current result (from the last refresh) is a running time above the
// time limit of the category's course.
bool overTimeLimit(const Competition& competition, const RunnerRecord& runner);

// Step 3 for the finish sources 1 and 2: fills the slot after the last entry that has a time or
// a start number, appending one when that slot is empty. nullptr when the list is full. The
// caller commits the entry.
FinishRecord* addFinishEntry(Competition& competition, Operator& op, std::uint16_t bib,
                             std::uint32_t time);
// The finish time a readout gives: the finish station (source 1) or the last punch (source 2).
std::uint32_t readoutFinishTime(const ReadoutRecord& readout, int finishSource);

// All three steps, in order, then the hand-off to the data server; commits the runner and the
// finish entry.
ApplyReadoutResult applyReadout(const ReadoutContext& context, RunnerRecord& runner,
                                const ReadoutRecord& readout);

}  // namespace kestrelon
