#include "core/tables/RunnerLists.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/tables/Competition.h"

namespace kestrelon {

namespace {

using RunnerPtr = std::unique_ptr<RunnerRecord>;

// Every runner of the table, behind empty slots too, in slot order; the table is left empty.
std::vector<RunnerPtr> takeAllRunners(RunnerTable& table) {
    std::vector<RunnerPtr> all;
    all.reserve(static_cast<std::size_t>(table.occupied()));
    for (int slot = 0; slot < RunnerTable::kCapacity; ++slot) {
        if (table.at(slot)) all.push_back(table.take(slot));
    }
    return all;
}

// Runners for which inFront holds go to slot 0 upward, the others to the last slot downward,
// each group in start-number order.
template <class InFront>
void splitByBib(Competition& c, InFront inFront) {
    std::vector<RunnerPtr> all = takeAllRunners(c.runners);
    std::stable_sort(all.begin(), all.end(), [](const RunnerPtr& a, const RunnerPtr& b) { return a->bib < b->bib; });
    int front = 0;
    int back = RunnerTable::kCapacity - 1;
    for (RunnerPtr& r : all) {
        const bool first = inFront(*r);
        c.runners.put(first ? front++ : back--, std::move(r));
    }
    // bibIndex names slots, so it follows the records to their new places.
    c.buildBibIndex();
    c.view.mode = static_cast<int>(TableKind::Runners);
    c.view.currentRow[0] = 0;
    c.view.firstRow[0] = 0;
    c.modified = true;
}

}  // namespace

void showRunnersWithBib(Competition& c) {
    splitByBib(c, [](const RunnerRecord& r) { return r.bib != 0; });
    c.lapCount.fill(0);
}

void showRunnersNotFinished(Competition& c) {
    // Which numbers the finish list carries; kept aside so no record field is borrowed for it.
    std::vector<bool> finished(65536, false);
    for (const FinishRecord& f : c.finish) finished[f.bib] = true;
    splitByBib(c, [&](const RunnerRecord& r) { return r.bib != 0 && !finished[r.bib]; });
}

bool swapRunners(Competition& c, int rowA, int rowB) {
    if (rowA == rowB || !c.runners.at(rowA) || !c.runners.at(rowB)) return false;
    c.runners.swap(rowA, rowB);
    c.buildBibIndex();
    c.modified = true;
    return true;
}

}  // namespace kestrelon
