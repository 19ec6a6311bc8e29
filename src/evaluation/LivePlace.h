#pragma once
// The live place shown at the finish right after a start number is entered: the runner's place
// among the valid finishers of its category so far.

#include <vector>

#include "core/tables/Competition.h"
#include "core/settings/BonusLegs.h"

namespace kestrelon {

// Relay numbers carry the leg in front of the team: 1234 is leg 1, and a number below 1,000
// keeps its leg in the hundreds (234 is leg 2).
constexpr int relayLegKey(int bib) { return bib / 1000 != 0 ? bib / 1000 : bib / 100; }

// The place of one runner from the current finish times and results (no refresh). In a relay
// it counts the runners of the same category and leg who finished earlier; otherwise those of
// the same category and number of crossings with a smaller result. 0 for a runner whose
// crossing is before its start.
int livePlace(const Competition& competition, const RunnerRecord& runner);

// Refreshes all results, then stores and returns the live place of the runner with that start
// number; 0 (and nothing refreshed) when no runner has it.
int currentPlace(Competition& competition, int bib, const BonusLegs& legs);

// livePlace of every runner at once, by runner slot (0 for an empty slot); for whole-table
// output, where one walk per runner would be quadratic.
std::vector<int> livePlaces(const Competition& competition);

}  // namespace kestrelon
