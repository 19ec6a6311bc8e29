/*
 * Sets a runner's status by start number and commits it to the document. For the did-not-start
 * status it also adds one marked finish entry when the finish table has none for that number. The
 * status change and the new entry go into a single commit.
 */
#include "timing/FinishStatus.h"

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/services/Operator.h"
#include "timing/FinishList.h"
#include "timing/FinishTexts.h"

namespace kestrelon {
namespace {
// A linear scan: any entry with this number counts, whatever its time or marks.
bool hasFinishEntry(const FinishTable& finish, int bib) {
    for (const FinishRecord& entry : finish) {
        if (entry.bib == bib) return true;
    }
    return false;
}
}  // namespace

bool setRunnerStatus(Document& document, int bib, int status, Operator& op) {
    Competition& c = document.competition();
    RunnerRecord* runner = c.runnerByBib(bib);
    if (!runner) {
        op.message(finish_text::noSuchRunner());
        return false;
    }
    runner->status = static_cast<std::uint8_t>(status);
    Change change;
    change.touchRecord(TableKind::Runners, c.bibIndex[bib]);
    // The check stops a repeated did-not-start call from adding a second entry. If
    // appendFinishEntry gives null, only the status change is committed.
    if (status == StatusDidNotStart && !hasFinishEntry(c.finish, bib)) {
        if (FinishRecord* entry = appendFinishEntry(c, op)) {
            entry->bib = static_cast<std::uint16_t>(bib);
            entry->time = kDidNotStartFinishTime;
            entry->source |= kFinishMarkBit;
            change.touchRecord(TableKind::Finish, c.finish.count() - 1);
        }
    }
    document.commit(change);
    return true;
}

}  // namespace kestrelon
