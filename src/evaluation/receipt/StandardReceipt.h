#pragma once
// The standard receipt: the runner's splits against the course in course order, extra punches
// on their own lines, the finish and result, the punch verdict and, for a bad card, the
// controls the course asked for.

#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

class Competition;

// course: the one the card is checked against (the category's, the one named by the bib, or
// the one the course selection chose). listsMissedCourse: "Must be:" and the codes after a bad
// verdict (not when the course was selected from the punches).
Receipt standardReceipt(const Competition& competition, const RunnerRecord& runner,
                        const ReadoutRecord& readout, const CourseRecord& course,
                        bool listsMissedCourse);

}  // namespace kestrelon
