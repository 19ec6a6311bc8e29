#pragma once
// Compares a card's punches with the runner's course under the competition's check mode.

#include <cstdint>
#include <span>

#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Operator;
class SoundPlayer;
class UserSettings;

// The check modes of the "Проверка отметки" choice.
enum class CheckMode : int {
    None = 0,              // "не проверять"
    CourseInOrder = 1,     // the category's course, every control in order
    CourseByBib = 2,       // the course named by the start number, in order
    DistinctCodes = 3,     // number of distinct codes punched
    SkiString = 4,         // course controls among the first punches
    AutoSelection = 5,     // the first course that fits
    SelectionWithCategory = 6,  // as 5, and the category follows the course
    NewChoice = 7,         // course controls punched after the first mandatory control
    MarkedRoute = 8,       // course controls punched and extra codes, with a "+"/"-" pattern
    Ardf = 9,              // controls found, counted over all runners
};

// What a check needs besides the runner and the card. The sounds of the course selection come
// from the data folder named in the user settings.
struct CheckContext {
    Competition& competition;
    Operator& op;
    SoundPlayer& sound;
    const UserSettings& userSettings;
};

struct PunchCheckResult {
    // 1 good / 0 bad for the in-order modes, the number of errors for the counting modes, 0 in
    // modes 0 and 9 and when the category or course is missing.
    int value = 0;
    // The course checked against; in modes 5 and 6 the selected course (the receipt and the
    // result lists print it). nullptr when there is none.
    const CourseRecord* course = nullptr;
};

// Every course control found in the punches in course order; extra punches anywhere are
// allowed, and an empty course passes.
bool punchedInOrder(std::span<const std::uint8_t> controls, std::span<const Punch> punches);

// The check of the competition's current mode. Modes 5, 6 and 8 also write the runner (name,
// status, category, comment, counts); a missing category or course is reported through op.
PunchCheckResult runPunchCheck(const CheckContext& context, RunnerRecord& runner,
                               const ReadoutRecord& readout);
inline int checkPunches(const CheckContext& context, RunnerRecord& runner,
                        const ReadoutRecord& readout) {
    return runPunchCheck(context, runner, readout).value;
}

}  // namespace kestrelon
