#pragma once
// The two code lists every check walks: the punches of a readout and the controls of a course.

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/tables/Records.h"

namespace kestrelon {

// The first punchCount punches, cut short at the first code 0, never more than 200.
inline std::span<const Punch> punchList(const ReadoutRecord& readout) {
    const int limit = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    int length = 0;
    while (length < limit && readout.punches[length].code != 0) ++length;
    return {readout.punches, static_cast<std::size_t>(length)};
}

// The course's codes in order, up to the first 0 (all 100 when none is 0).
inline std::span<const std::uint8_t> courseControls(const CourseRecord& course) {
    int length = 0;
    while (length < kCourseMaxControls && course.controls[length] != 0) ++length;
    return {course.controls, static_cast<std::size_t>(length)};
}

}  // namespace kestrelon
