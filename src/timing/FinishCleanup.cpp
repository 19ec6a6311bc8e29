#include "timing/FinishCleanup.h"

#include <cstdlib>
#include <vector>

#include "core/services/Operator.h"
#include "timing/FinishList.h"
#include "timing/FinishTexts.h"

namespace kestrelon {

void sortFinishList(Competition& c) {
    c.finish.sort([](const FinishRecord& a, const FinishRecord& b) {
        return a.time != b.time ? a.time < b.time : a.bib < b.bib;
    });
    c.modified = true;
}

int removeRepeatedLines(Competition& c) {
    const int n = c.finish.count();
    std::vector<bool> drop(static_cast<std::size_t>(n), false);
    for (int i = 0; i + 1 < n; ++i) {
        drop[i] = c.finish[i].bib == c.finish[i + 1].bib && c.finish[i].time == c.finish[i + 1].time;
    }
    int index = 0, dropped = 0;
    c.finish.retain([&](const FinishRecord&) {
        const bool gone = drop[index++];
        dropped += gone;
        return !gone;
    });
    if (dropped) c.modified = true;
    return dropped;
}

namespace {
bool repeatsWithin20s(const FinishTable& finish, int row) {
    const auto time = static_cast<long>(finish[row].time & kTimeMask);
    for (int j = row - 1; j >= 0; --j) {
        if (std::labs(time - static_cast<long>(finish[j].time & kTimeMask)) > kQuickRepeatWindow) break;
        if (finish[j].bib == finish[row].bib) return true;
    }
    return false;
}
}  // namespace

int removeQuickRepeats(Competition& c) {
    int cleared = 0;
    for (int row = 1; row < c.finish.count(); ++row) {
        if (c.finish[row].bib != 0 && repeatsWithin20s(c.finish, row)) {
            c.finish[row].bib = 0;
            ++cleared;
        }
    }
    if (cleared) {
        c.modified = true;
        c.countFinishPasses();
    }
    return cleared;
}

void removeQuickRepeatsCommand(Competition& c, Operator& op) {
    if (op.askYesNo(finish_text::askRemoveQuickRepeats())) removeQuickRepeats(c);
}

namespace {
// Moves every record to the bin of deleted records. When the bin cannot take them all, its
// oldest records make room: the ones just cleared are the ones an Undo should bring back.
template <class Table>
void moveAllToBin(Table& table, Table& bin) {
    const int overflow = bin.occupied() + table.occupied() - Table::kCapacity;
    for (int i = 0; i < overflow; ++i) bin.take(i);
    if (overflow > 0) bin.pack();
    for (int slot = 0; slot < Table::kCapacity; ++slot) {
        if (table.at(slot)) bin.append(table.take(slot));
    }
}
}  // namespace

void prepareFinish(Competition& c, const FinishPreparation& what) {
    if (what.clearFinish) moveAllToBin(c.finish, c.finishBin);
    if (what.restoreRunners) c.runners.forEachOccupied([](int, RunnerRecord& r) { r.status = StatusOk; });
    if (what.clearReadouts) moveAllToBin(c.readouts, c.readoutBin);
    c.countFinishPasses();
    c.modified = true;
    c.view.mode = kFinishViewMode;
    c.view.currentRow[kFinishViewMode] = 0;
    c.view.firstRow[kFinishViewMode] = 0;
}

}  // namespace kestrelon
