#pragma once
// Reads a .wdb file into the tables: version 21 as stored, version 11 converted.

#include "core/file/WdbFormat.h"

namespace kestrelon {

class ByteSource;
class Competition;
class Operator;

struct WdbReadOptions {
    // Convert version 11 files; off where only the current version is accepted (the import).
    bool acceptLegacy = true;
    // Stop after the readouts: the import needs neither the reserved records nor what follows.
    bool stopAfterReadouts = false;
};

// Reads into a cleared competition. Only a record that cannot be created reaches the operator
// (with the out-of-memory message of the tables); every other problem comes back in the result.
// The reader never reads past the input's end nor writes past a table. On failure the
// competition holds what was read before the problem; the caller clears it.
WdbReadResult readWdb(ByteSource& in, Competition& into, Operator& op,
                      const WdbReadOptions& options = {});

}  // namespace kestrelon
