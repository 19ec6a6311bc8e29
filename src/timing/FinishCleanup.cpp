/*
 * Rearranges or clears the whole finish list and commits each result through the document. It
 * sorts by time then number, drops adjacent duplicates, clears the numbers of quick repeat
 * crossings, and moves finish entries and readouts to their bins before a new race.
 */
#include "timing/FinishCleanup.h"

#include <cstdlib>
#include <vector>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "timing/FinishList.h"
#include "timing/FinishTexts.h"

namespace kestrelon {

void sortFinishEntries(FinishTable& finish) {
    finish.sort([](const FinishRecord& a, const FinishRecord& b) {
        return a.time != b.time ? a.time < b.time : a.bib < b.bib;
    });
}

void sortFinishList(Document& document) {
    sortFinishEntries(document.competition().finish);
    document.commit(Change().touch(TableKind::Finish));
}

int removeRepeatedLines(Document& document) {
    Competition& c = document.competition();
    const int n = c.finish.count();
    // Flags are set before any removal because retain shifts records; a run of three equal entries
    // flags the first two and keeps the last.
    std::vector<bool> drop(static_cast<std::size_t>(n), false);
    for (int i = 0; i + 1 < n; ++i) {
        drop[i] = c.finish[i].bib == c.finish[i + 1].bib && c.finish[i].time == c.finish[i + 1].time;
    }
    int index = 0, dropped = 0;
    // The counter relies on retain calling the predicate once per record in list order, so that it
    // lines up with the flags.
    c.finish.retain([&](const FinishRecord&) {
        const bool gone = drop[index++];
        dropped += gone;
        return !gone;
    });
    if (dropped) document.commit(Change().touch(TableKind::Finish));
    return dropped;
}

namespace {
bool repeatsWithin20s(const FinishTable& finish, int row) {
    const auto time = static_cast<long>(finish[row].time & kTimeMask);
    for (int j = row - 1; j >= 0; --j) {
        // The scan stops at the first earlier entry more than 20 s away, so only a time-ordered
        // list is searched whole; channel bits are masked off before comparing.
        if (std::labs(time - static_cast<long>(finish[j].time & kTimeMask)) > kQuickRepeatWindow) break;
        if (finish[j].bib == finish[row].bib) return true;
    }
    return false;
}
}  // namespace

int removeQuickRepeats(Document& document) {
    Competition& c = document.competition();
    Change change;
    int cleared = 0;
    for (int row = 1; row < c.finish.count(); ++row) {
        // Cleared rows have number 0 and no longer match. Number 5 at 0 s, 15 s and 30 s loses it
        // at 15 s only, because 0 s is 30 s before the last crossing.
        if (c.finish[row].bib != 0 && repeatsWithin20s(c.finish, row)) {
            c.finish[row].bib = 0;
            change.touchRecord(TableKind::Finish, row);
            ++cleared;
        }
    }
    document.commit(change);
    return cleared;
}

void removeQuickRepeatsCommand(Document& document, Operator& op) {
    if (op.askYesNo(finish_text::askRemoveQuickRepeats())) removeQuickRepeats(document);
}

namespace {
// Moves every record to the bin of deleted records. When the bin cannot take them all, its
// oldest records make room: the ones just cleared are the ones an Undo should bring back.
template <class Table>
void moveAllToBin(Table& table, Table& bin) {
    // Example: capacity 1000, a bin holding 900 and a table holding 300 give an overflow of 200,
    // so bin slots 0 to 199 are freed and the bin is packed before the 300 arrive.
    const int overflow = bin.occupied() + table.occupied() - Table::kCapacity;
    for (int i = 0; i < overflow; ++i) bin.take(i);
    if (overflow > 0) bin.pack();
    for (int slot = 0; slot < Table::kCapacity; ++slot) {
        if (table.at(slot)) bin.append(table.take(slot));
    }
}
}  // namespace

void prepareFinish(Document& document, const FinishPreparation& what) {
    Competition& c = document.competition();
    if (what.clearFinish) moveAllToBin(c.finish, c.finishBin);
    if (what.restoreRunners) c.runners.forEachOccupied([](int, RunnerRecord& r) { r.status = StatusOk; });
    if (what.clearReadouts) moveAllToBin(c.readouts, c.readoutBin);
    c.view.mode = ViewMode::Finish;
    c.view.currentRow[ViewMode::Finish] = 0;
    c.view.firstRow[ViewMode::Finish] = 0;
    Change change;
    change.touch(TableKind::Finish).touch(TableKind::Readouts).touchView();
    if (what.restoreRunners) change.touch(TableKind::Runners);
    document.commit(change);
}

}  // namespace kestrelon
