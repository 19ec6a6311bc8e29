#pragma once
// The day-result file of a multi-day event: after each day its results are saved as text, and
// the database of the overall results reads every day's file back into the runners' day slots
// (stageResults). One line per runner with a start number, Windows-1251, CR LF:
//   normal "%d %s"     start number, day time "hh:mm:ss,hh"
//   ARDF   "%d %d %s"  start number, controls found, day time
// A day time is the result, 24:00:00,00 for a runner with a status (not valid that day) and
// 25:00:00,00 for a non-starter or a runner without a result.
//
// ARDF days keep the controls found in the top byte of the day slot, beside the time in the
// low 24 bits that every reader of a time masks: the record and the file keep their layout.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/BonusLegs.h"
#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Document;
class Operator;

inline constexpr int kMultiDayCount = 10;
inline constexpr std::uint32_t kStageNotValid = kDayLength;  // 24:00:00,00
// kNoStageResult (25:00:00,00) is in Records.h.

constexpr std::uint32_t stageTime(std::uint32_t stage) { return stage & kTimeMask; }
constexpr int stageFoxes(std::uint32_t stage) { return static_cast<int>(stage >> 24); }
constexpr bool stageValid(std::uint32_t stage) {
    return stageTime(stage) != 0 && stageTime(stage) < kStageNotValid;
}
// A valid day with its found controls (0..255); anything else is kept as the bare sentinel.
std::uint32_t makeStage(std::uint32_t time, int foxes);

// The day time of a runner whose result was just refreshed.
std::uint32_t dayResultOf(const RunnerRecord& runner);
// The file's lines, in table order, for every runner with a start number.
std::string dayResultFileText(const Competition& competition, bool ardf);
// Writes a text file as a whole (an old file stays as it was on failure); on failure says
// "Не могу записать в файл!" and returns false.
bool saveTextFile(const std::string& text, const std::string& path, Operator& op);
// Refreshes the results (ARDF: counts the found controls afresh, 0 for a runner whose card was
// not read, which writes foxCount and the comments: a caller holding a document commits the
// runners afterwards) and writes the file as a whole. On failure says "Не могу записать в файл!" and returns false.
bool saveDayResults(Competition& competition, const BonusLegs& legs, bool ardf, const std::string& path,
                    Operator& op);

struct DayFileReading {
    int lines = 0;                 // lines with a start number and a time
    int runners = 0;               // runners given that day's value
    int unknownCount = 0;          // lines whose number belongs to no runner
    std::vector<int> unknownBibs;  // the first ten of them, in file order
    int unreadable = 0;            // other non-empty lines (wrong variant, no time)
};

// Replaces day 1..10 of every runner: first "no result", then the value of each line whose
// number has a runner (a later line for the same number wins). Uses bibIndex as it stands.
DayFileReading applyDayResults(Competition& competition, int day, std::string_view text, bool ardf);
// What was not taken, in one message; empty when every line was taken.
std::string dayFileProblems(const DayFileReading& reading);
// Reads the file into day 1..10 and commits the runners through the document, then tells
// dayFileProblems. nullopt with "Не могу читать файл!" when the file cannot be read: nothing
// changes then.
std::optional<DayFileReading> readDayResults(Document& document, int day, const std::string& path, bool ardf,
                                             Operator& op);

}  // namespace kestrelon
