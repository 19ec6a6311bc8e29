#pragma once

namespace kestrelon {

// The six editable tables in their fixed numbering, plus the control-point list.
enum class TableKind : int {
    Runners = 0,
    Clubs = 1,
    Categories = 2,
    Courses = 3,
    Finish = 4,
    Readouts = 5,
    ControlPoints = 6,
};

}  // namespace kestrelon
