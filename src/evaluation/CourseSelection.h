#pragma once
// Check modes 5 and 6: the runner's course is the first course whose controls were all punched
// in order. The runner is renamed, given a status and, in mode 6 or the labyrinth mode, put into
// the course's category; the readout sounds "ok.wav"/"bad.wav" come from the data folder.

#include <span>

#include "evaluation/PunchCheck.h"

namespace kestrelon {

// The first course in table order with a non-empty control list that the punches pass.
const CourseRecord* firstFittingCourse(const Competition& competition, std::span<const Punch> punches);

// value 1 with the selected course, or 0 without one. assignsCategory: mode 6.
PunchCheckResult selectCourse(const CheckContext& context, RunnerRecord& runner,
                              std::span<const Punch> punches, bool assignsCategory);

}  // namespace kestrelon
