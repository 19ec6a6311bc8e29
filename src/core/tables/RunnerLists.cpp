#include "core/tables/RunnerLists.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/document/Document.h"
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
void splitByBib(Document& document, InFront inFront) {
    Competition& c = document.competition();
    std::vector<RunnerPtr> all = takeAllRunners(c.runners);
    std::stable_sort(all.begin(), all.end(), [](const RunnerPtr& a, const RunnerPtr& b) { return a->bib < b->bib; });
    int front = 0;
    int back = RunnerTable::kCapacity - 1;
    for (RunnerPtr& r : all) {
        const bool first = inFront(*r);
        c.runners.put(first ? front++ : back--, std::move(r));
    }
    c.view.mode = ViewMode::Runners;
    c.view.currentRow[ViewMode::Runners] = 0;
    c.view.firstRow[ViewMode::Runners] = 0;
    // bibIndex names slots, so the commit makes it follow the records to their new places.
    document.commit(Change().touch(TableKind::Runners).touchView());
}

}  // namespace

void showRunnersWithBib(Document& document) {
    splitByBib(document, [](const RunnerRecord& r) { return r.bib != 0; });
    // The list of numbered runners shows no crossings until the next change recounts them.
    document.competition().lapCount.fill(0);
}

void showRunnersNotFinished(Document& document) {
    const Competition& c = document.competition();
    // Which numbers the finish list carries; kept aside so no record field is borrowed for it.
    std::vector<bool> finished(65536, false);
    for (const FinishRecord& f : c.finish) finished[f.bib] = true;
    splitByBib(document, [&](const RunnerRecord& r) { return r.bib != 0 && !finished[r.bib]; });
}

bool swapRunners(Document& document, int rowA, int rowB) {
    Competition& c = document.competition();
    if (rowA == rowB || !c.runners.at(rowA) || !c.runners.at(rowB)) return false;
    c.runners.swap(rowA, rowB);
    document.commit(Change().touchRecord(TableKind::Runners, rowA).touchRecord(TableKind::Runners, rowB));
    return true;
}

}  // namespace kestrelon
