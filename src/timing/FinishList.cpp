/*
 * Works the finish list from the finish view. The cursor row lives in the view state, new entries
 * come from the competition's record creation, and each change to an entry or to the view is
 * committed through the document.
 */
#include "timing/FinishList.h"

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "timing/FinishTexts.h"

namespace kestrelon {

int& finishCursor(Competition& c) { return c.view.currentRow[ViewMode::Finish]; }

void moveFinishCursorDown(Competition& c) {
    int& row = finishCursor(c);
    // The cursor is capped at the last slot, not the last entry, so it can rest below the list,
    // where entryAtCursor gives nullptr.
    if (row < FinishTable::kCapacity - 1) ++row;
}

FinishRecord* entryAtCursor(Competition& c) {
    const int row = finishCursor(c);
    return row < c.finish.count() ? c.finish.at(row) : nullptr;
}

FinishRecord* appendFinishEntry(Competition& c, Operator& op) {
    if (c.finish.full()) {
        op.message(finish_text::listFull());
        return nullptr;
    }
    const int slot = c.createRecord(TableKind::Finish, op);
    return slot < 0 ? nullptr : &c.finish[slot];
}

namespace {
// The slot after the last entry that has a time: an entry typed in advance, or the free slot.
int stampTarget(const FinishTable& finish) {
    // Example: times t1 and t2, then two entries typed with numbers but no time, give count 4; the
    // loop stops at 2, the first typed entry. An empty list gives 0.
    int row = finish.count();
    while (row > 0 && (finish[row - 1].time & kTimeMask) == 0) --row;
    return row;
}
}  // namespace

int stampCrossing(Document& document, std::uint32_t clockValue, bool nextDay, Operator& op) {
    Competition& c = document.competition();
    const std::uint32_t time = (clockValue & kTimeMask) + (nextDay ? kDayLength : 0);
    const int row = stampTarget(c.finish);
    // Appending puts the new entry at row, the first free slot.
    FinishRecord* entry = row < c.finish.count() ? &c.finish[row] : appendFinishEntry(c, op);
    if (!entry) return -1;
    entry->time = time;
    document.commit(Change().touchRecord(TableKind::Finish, row));
    return row;
}

int relayNumberedBib(const FinishTable& finish, int row, int teamNumber) {
    int count = 1;
    // Team 12 with 1012 and 2012 above the row ends with count 3, giving 3012.
    for (int i = 0; i < row && i < finish.count(); ++i) {
        if (finish[i].bib % 1000 == teamNumber) ++count;
    }
    return teamNumber + count * 1000;
}

void toggleMarkAtCursor(Document& document) {
    Competition& c = document.competition();
    FinishRecord* entry = entryAtCursor(c);
    if (!entry) return;
    entry->source ^= kFinishMarkBit;
    // The row is read before the cursor moves, so the commit names the toggled entry.
    const int row = finishCursor(c);
    moveFinishCursorDown(c);
    document.commit(Change().touchRecord(TableKind::Finish, row).touchView());
}

}  // namespace kestrelon
