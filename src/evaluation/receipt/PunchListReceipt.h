#pragma once
// The punch-list receipt: every punch of the card in card order with the time since the one
// before, for the check modes that do not compare against a course in order, and for a card
// that no runner carries.

#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

class Competition;

// With a runner: the runner's lines, the verdict from the runner's status (unchecked in mode
// 0), the finish and result. Over the course's time limit (with the switch on) the runner's
// status becomes 2 and runnerChanged is set. runner nullptr: the card-without-runner form.
Receipt punchListReceipt(const Competition& competition, RunnerRecord* runner,
                         const CourseRecord* course, const ReadoutRecord& readout);

}  // namespace kestrelon
