#pragma once
// The set-up and inspection commands of score events on the control points and the cards:
// rogaine points by code, clearing, the CSV import of points and positions, the fastest time
// between two controls and the insertion of a forgotten punch. The callers commit the change.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/tables/Competition.h"
#include "evaluation/ScorePoints.h"

namespace kestrelon {

// Codes 10..109 get fixed points code / 10; nothing else changes.
void assignRogainePoints(ControlPoints& controls);

// Every scoring field, the position and the name become 0 / empty; the points table and the
// clock correction stay.
void clearControlPointValues(ControlPoints& controls);

// Lines "code;name;points;x;y;..." (code "S" start, "F" finish). Returns the number of control
// points changed.
int importControlPointCsv(std::string_view text, ControlPoints& controls);

struct IdealTime {
    std::uint32_t time = 0;
    int runnerSlot = -1;
};
// The smallest time from the last punch of fromCode to the last punch of toCode over every
// runner's cards; nullopt when no card holds the pair.
std::optional<IdealTime> findIdealTime(const Competition& competition, int fromCode, int toCode);

enum class InsertPunchResult { Inserted, NoSuchRunner, NoSuchPunch };
struct InsertPunch {
    InsertPunchResult result = InsertPunchResult::NoSuchRunner;
    int readoutSlot = -1;  // the changed card when inserted
};
// Puts a punch of code right behind the first punch of afterCode in the first card of the runner
// with that start number, with the same time. A full card loses its last punch.
InsertPunch insertPunchAfter(Competition& competition, int code, int afterCode, int bib);

}  // namespace kestrelon
