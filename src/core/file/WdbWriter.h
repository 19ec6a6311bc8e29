#pragma once
// Writes the competition as a version 21 .wdb file.

#include "core/tables/Records.h"

namespace kestrelon {

class ByteSink;
class Competition;

// The settings block as it is saved: the current view mode with its current row and first
// visible row (one byte each) taken from the view state.
EventSettings settingsForSave(const Competition& competition);

// Writes every table in slot order (occupied slots only), the given settings block, the 257
// control points and the reserved records. false when the sink failed.
bool writeWdb(ByteSink& out, const Competition& competition, const EventSettings& settings);

}  // namespace kestrelon
