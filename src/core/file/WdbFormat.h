#pragma once
// The .wdb competition file: versions, sizes of the older record images, and the outcome of
// reading one. The file is a flat sequence of 32-bit counts and raw record images (Records.h).

#include <cstddef>
#include <cstdint>

namespace kestrelon {

inline constexpr std::int32_t kWdbVersion = 21;
inline constexpr std::int32_t kWdbLegacyVersion = 11;

// Readouts of the older layout that a version 21 file may still carry: the first 44 bytes of
// ReadoutRecord followed by 64 punches.
inline constexpr std::size_t kOldReadoutSize = 556;
inline constexpr int kOldReadoutPunches = 64;

// Sizes of the version 11 images.
namespace legacy {
inline constexpr std::size_t kRunnerSize = 140;
inline constexpr std::size_t kClubSize = 220;
inline constexpr std::size_t kCategorySize = 56;
inline constexpr std::size_t kCourseSize = 320;
inline constexpr std::size_t kSettingsSize = 632;
inline constexpr std::size_t kFinishSize = 16;
inline constexpr std::size_t kReadoutSize = 312;
inline constexpr std::size_t kTailSize = 220;
inline constexpr int kReadoutPunches = 36;
}  // namespace legacy

// The parts of the file, in the order they are stored.
enum class WdbSection {
    Version,
    Runners,
    Clubs,
    Categories,
    Courses,
    Settings,
    Finish,
    OldReadouts,
    ControlPoints,
    Readouts,
    Reserved,
};

enum class WdbStatus {
    Ok,
    CannotOpen,      // the file could not be opened
    ReadError,       // the system failed to read it (not its end)
    UnknownVersion,  // not a competition file, or a version this program does not know
    Truncated,       // the file ends inside a section
    CountTooLarge,   // more records than the table takes
    NegativeCount,
    OutOfMemory,  // a record could not be created (the operator has been told)
};

struct WdbReadResult {
    WdbStatus status = WdbStatus::Ok;
    std::int32_t version = 0;
    // Where reading stopped, for the message.
    WdbSection section = WdbSection::Version;
    std::int64_t announced = 0;  // records the file announced for that section
    int done = 0;                // records of that section read completely
    int capacity = 0;            // room left in the table for that section
    // Old-format readouts converted while reading a version 21 file.
    int oldReadouts = 0;

    bool ok() const { return status == WdbStatus::Ok; }
};

}  // namespace kestrelon
