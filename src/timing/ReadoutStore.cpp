#include "timing/ReadoutStore.h"

#include "core/tables/Competition.h"

namespace kestrelon {

int storeReadout(Competition& competition, const ReadoutRecord& readout, Operator& op) {
    ReadoutTable& table = competition.readouts;
    int slot = -1;
    for (int i = 0; i < table.count(); ++i) {
        if (table[i].cardNumber == readout.cardNumber) {
            slot = i;
            break;
        }
    }
    if (slot < 0) slot = competition.createRecord(TableKind::Readouts, op);
    if (slot < 0) return -1;
    table[slot] = readout;
    competition.modified = true;
    return slot;
}

}  // namespace kestrelon
