#pragma once
// The overall standings of a multi-day event from the day slots read from the day files
// (DayResultFile.h): per category, every runner with a start number, with the day places, the
// total time, the sum of day places, the points and the overall place. Pure over the tables.
//
// A runner is complete when every chosen day is valid. The time order puts complete runners
// first by total time, equal totals by place sum; the places order by place sum, then total.
// Only complete runners get an overall place and a total in the list. In ARDF the controls
// found over the chosen days come before the time, as on a single day.
// Points (tenths, the result list's formula points x 10 = A - B x time / day winner's time,
// never below 1 point) are summed over the valid days; the points order ranks every runner with
// points, complete or not, since a missed day simply scores nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "evaluation/DayResultFile.h"

namespace kestrelon {

enum class MultiDayOrder : int { Time = 0, Places = 1, Points = 2 };

struct MultiDayOptions {
    std::array<bool, kMultiDayCount> days{};  // days[0] is day 1
    MultiDayOrder order = MultiDayOrder::Time;
    bool ardf = false;           // found controls before time; no points
    bool allCategories = false;  // "Без учета групп": one section, places over everybody
    int formulaA = 2000, formulaB = 1000;

    int chosenDays() const;
};

inline constexpr std::uint32_t kIncompletePlace = 30000;

struct MultiDayRunner {
    int slot = 0;
    int bib = 0;
    std::array<std::uint32_t, kMultiDayCount> stages{};  // the runner's stageResults
    // Chosen days: the place in the category; 30000 + the count of better runners when the day
    // is not valid. Other days 0.
    std::array<std::uint32_t, kMultiDayCount> dayPlace{};
    std::array<int, kMultiDayCount> dayPoints{};  // tenths
    std::uint32_t total = 0;     // sum of the chosen days' times (24 or 25 hours for a bad day,
                                 // 25 for a day never read)
    std::uint32_t placeSum = 0;  // complete: sum of day places; otherwise 30000 + bib
    int foxes = 0;               // ARDF: controls found on the chosen valid days
    int points = 0;              // tenths
    bool complete = false;
    int position = 0;  // overall place, 0 = none; equal keys share it (1, 1, 3)
};

struct MultiDaySection {
    int categoryId = 0;  // 0 with allCategories
    std::string name;    // cp1251
    std::vector<MultiDayRunner> runners;  // in the chosen order
    std::uint32_t leaderTotal = 0;        // the smallest total of a complete runner, 0 = none
};

// Sections in category table order (one for allCategories); categories without a runner with
// a start number have none. Runners of no existing category are not listed.
std::vector<MultiDaySection> multiDayStandings(const Competition& competition, const MultiDayOptions& options);

// Keeps the computed values in the runners' working fields: dayPlace of the chosen days 1..9,
// multiDayTotal and the place sum in foxCount. The day-10 place is not written: its bytes are
// bonusTime's, which the result refresh owns. The caller commits the runners.
void storeMultiDayFields(Competition& competition, const std::vector<MultiDaySection>& sections);

}  // namespace kestrelon
