#pragma once
// Version 11 files: their record images are converted into the current records on reading.

#include "core/file/WdbFormat.h"

namespace kestrelon {

class ByteSource;
class Competition;
class Operator;

// Reads what follows the version word of a version 11 file into a cleared competition. The
// optional tail of status names is used when it is there in full. false with result filled on
// failure.
bool readLegacyWdb(ByteSource& in, Competition& into, Operator& op, WdbReadResult& result);

}  // namespace kestrelon
