#pragma once
// The finish list as the operator at the finish line works it: stamping crossings, entries
// typed in advance, the cursor of the finish view and the relay numbering.

#include <cstdint>

#include "core/tables/Competition.h"

namespace kestrelon {

class Document;
class Operator;

inline constexpr int kMaxEnteredBib = 29999;

// The finish view's cursor row (kept in the view state saved with the file).
int& finishCursor(Competition& competition);
// Down one row, as far as the last slot.
void moveFinishCursorDown(Competition& competition);
// The entry under the cursor; nullptr past the last entry.
FinishRecord* entryAtCursor(Competition& competition);

// A new empty entry at the end of the list; nullptr when the list is full (said to the
// operator) or out of memory (the allocator said so). The caller commits it.
FinishRecord* appendFinishEntry(Competition& competition, Operator& op);

// Stamps a crossing with the finish clock's value (plus 24 h when the next-day switch is on):
// fills the first entry after the last one that has a time, so entries typed in advance get
// their times in order, or appends. Commits the entry. Returns the row, or -1 when nothing
// could be stamped.
int stampCrossing(Document& document, std::uint32_t clockValue, bool nextDay, Operator& op);

// Relay numbering ("Дополнять до 4-хзначн"): the team number typed at row becomes
// number + 1,000 x (1 + entries above row with the same number modulo 1,000).
int relayNumberedBib(const FinishTable& finish, int row, int teamNumber);

// Insert in the finish view: toggles the mark ("+") of the entry under the cursor and moves down.
void toggleMarkAtCursor(Document& document);

}  // namespace kestrelon
