#pragma once
// A realistic demonstration competition, built the same way every time: categories on their
// courses, clubs, runners with numbers, start times and SI-cards, a finish list up to a given
// moment of the race and a few card readouts. It feeds the bundled sample file, the screenshots
// of the documentation and the repaint benchmark (which asks for full-size tables).

#include <cstdint>

namespace kestrelon {

class Competition;

struct SampleSize {
    int runners = 60;
    int clubs = 6;
    int finishLines = 0;      // 0: as many as the race has produced by `now`
    int readouts = 8;
    std::uint32_t now = 0;    // time of day the race has reached; 0 = 10:52:00
};

// Replaces the competition's content with the sample. Returns false when a table is full.
bool buildSampleCompetition(Competition& competition, const SampleSize& size = {});

}  // namespace kestrelon
