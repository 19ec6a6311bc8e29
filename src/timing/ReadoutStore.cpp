/*
 * Files a readout under its card number. The first slot with the same number is overwritten;
 * otherwise a new record is created. Either way exactly one record is touched in the commit.
 */
#include "timing/ReadoutStore.h"

#include "core/document/Document.h"
#include "core/tables/Competition.h"

namespace kestrelon {

int storeReadout(Document& document, const ReadoutRecord& readout, Operator& op) {
    Competition& competition = document.competition();
    ReadoutTable& table = competition.readouts;
    int slot = -1;
    for (int i = 0; i < table.count(); ++i) {
        if (table[i].cardNumber == readout.cardNumber) {
            slot = i;
            break;
        }
    }
    // A negative result from createRecord is passed back unchanged as -1.
    if (slot < 0) slot = competition.createRecord(TableKind::Readouts, op);
    if (slot < 0) return -1;
    table[slot] = readout;
    document.commit(Change().touchRecord(TableKind::Readouts, slot));
    return slot;
}

}  // namespace kestrelon
