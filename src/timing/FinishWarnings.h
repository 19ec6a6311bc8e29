#pragma once
// Finish lines the operator should look at again: a number that belongs to no runner, or the
// second (third, ...) crossing of a runner who already has a finish. Such numbers are stored
// as typed, never refused, so typing at the line goes on; the finish view highlights the line
// and the status bar names it.

#include <string>

namespace kestrelon {

class Competition;

struct FinishWarning {
    enum class Kind { None, NoRunner, RepeatedCrossing };
    Kind kind = Kind::None;
    int bib = 0;
    int crossing = 0;  // RepeatedCrossing: which crossing of the runner the line is, 2 or more
};

// The warning of the finish line at row (None for an empty line, a line without a number and a
// start-gate message).
FinishWarning finishWarningAt(const Competition& competition, int row);

// "номер 999: нет участника" / "bib 999: no runner", "номер 101: второе пересечение" /
// "bib 101: second crossing", then "... пересечение 3" / "... crossing 3"; empty for None.
// Windows-1251, in the current language.
std::string finishWarningText(const FinishWarning& warning);

}  // namespace kestrelon
