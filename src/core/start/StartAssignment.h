#pragma once
// The start commands that walk the Runners table in table order (slot 0 up to the first empty
// slot): start numbers, start times, shifting and cutting start times, copying results into
// start times, legs by number range, and the status step of F4 at the finish. Each commits its
// change through the document.

#include <cstdint>

namespace kestrelon {

class Document;

struct StartNumberRun {
    int runners = 0;
    std::uint16_t next = 0;  // remembered for the next call
};
// bib = first, first + step, ... (16-bit arithmetic); remembers the next number and the step.
StartNumberRun assignStartNumbers(Document& document, std::uint16_t first, std::uint16_t step);

struct StartTimeRun {
    int runners = 0;
    std::uint32_t next = 0;  // the time after the last complete group
};
// Groups of runnersPerStart consecutive runners share a start time; each complete group moves
// the time on by interval. Remembers the next start time and the interval.
StartTimeRun assignStartTimes(Document& document, std::uint32_t first, std::uint32_t interval,
                              int runnersPerStart);

// Adds t to every start time, or subtracts it; a time that would fall below midnight becomes 0.
int shiftStartTimes(Document& document, std::uint32_t t, bool subtract);
// Every start time cut to the whole minute.
int dropStartSeconds(Document& document);
// startTime = result for every runner (the caller refreshes the results first).
int copyResultsToStart(Document& document);
// heat = value for every runner whose number lies in from..to.
int setLegByNumbers(Document& document, int from, int to, std::uint32_t value);

// The status step of F4 at the finish: 0 -> 1, 1..6 -> 7, 7 -> 8, 8 -> 0, above 8 unchanged.
std::uint8_t nextFinishStatus(std::uint8_t status);
// Steps the status of the runner with that number; false when no runner has it.
bool stepRunnerStatus(Document& document, int bib);

}  // namespace kestrelon
