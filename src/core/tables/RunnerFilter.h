#pragma once
// The runner filter and search: the filter settings kept in the settings block, the test of one
// runner, and the search that leaves only the passing runners before the first empty slot,
// sorted by the chosen key. Failing runners stay in the table's last slots, behind the gap, so
// every walk that stops at the first empty slot sees the passing runners only.

#include <cstdint>

#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Document;
class RandomGenerator;

enum class RunnerSortKey : std::uint8_t {
    Name = 0,
    Bib = 1,
    StartTime = 2,
    CardNumber = 3,
    BirthYear = 4,
    Club = 5,
    Comment = 6,
};
inline constexpr int kRunnerSortKeyCount = 7;

enum class MarkFilter : std::int16_t { Any = 0, MarkedOnly = 1, UnmarkedOnly = 2 };

struct RunnerFilter {
    int categoryId = 0;  // 0 = any
    int clubId = 0;
    int courseId = 0;
    MarkFilter mark = MarkFilter::Any;
    int heat = 0;
    RunnerSortKey sortKey = RunnerSortKey::Name;

    static RunnerFilter fromSettings(const EventSettings& settings);
    void storeIn(EventSettings& settings) const;
};

bool passesFilter(const Competition& competition, const RunnerRecord& runner,
                  const RunnerFilter& filter);

// Sorts the runners before the first empty slot by key (stable).
void sortRunners(Competition& competition, RunnerSortKey key);

// The search ("Искать") with the filter stored in the settings block: packs the table, moves
// the failing runners to the last slots, sorts the passing ones and puts the Runners view at
// row 0. Draws one value per runner and one at the end from random, as the draw expects.
void searchRunners(Document& document, RandomGenerator& random);

// The value drawn when the filter dialog opens.
void drawBeforeFilterDialog(RandomGenerator& random);

}  // namespace kestrelon
