#pragma once
// The score receipt of rogaine and adventure events: every punch with its split and, between
// controls that have map coordinates, the straight-line pace; then the distance, the points,
// the penalty and the result. The points must have been computed before.

#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

class Competition;

// course: for the time limit (nullptr: none). Over the limit (with the switch on) the runner's
// status becomes 2 and runnerChanged is set.
Receipt scoreReceipt(const Competition& competition, RunnerRecord& runner,
                     const CourseRecord* course, const ReadoutRecord& readout);

}  // namespace kestrelon
