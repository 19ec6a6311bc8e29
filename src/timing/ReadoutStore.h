#pragma once
// Filing a finished readout in the Readouts table, one readout per card number: a new card
// gets the first free slot, a card read again replaces its earlier readout. (Merging,
// corrections and the punch check come with the readout handling built on top of this.)

#include "core/tables/Records.h"

namespace kestrelon {

class Document;
class Operator;

// The slot of the stored readout, or -1 when the table is full or out of memory.
int storeReadout(Document& document, const ReadoutRecord& readout, Operator& op);

}  // namespace kestrelon
