#pragma once
// Ranking of one category or course: which runners a result list shows, in what order, with
// which individual and team places, and the winner time that the time lag, the points formula
// and the qualifying times are measured from. Pure functions over the tables: the caller runs
// the result refresh first (see ResultSections.h for the whole list).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Competition.h"

namespace kestrelon {

enum class ListKind : int { Individual = 0, Team = 1, IndividualAndTeam = 2 };
enum class PointsMode : int { None = 0, Formula = 1, File = 2, FinishPasses = 3 };

// The result-list options that steer ranking, qualification and points.
struct RankOptions {
    bool byCourse = false;    // sections per course instead of per category
    bool onlyMarked = false;  // only marked categories (courses)
    int firstN = 0;           // 0 = everybody
    ListKind kind = ListKind::Individual;
    bool laps = false;         // more finish passes rank first
    bool nonStarters = false;  // list runners with "did not start"
    bool qualification = false;
    bool timeLag = false;
    bool winnerMeanOfSix = false;
    PointsMode pointsMode = PointsMode::None;
    int formulaA = 2000;  // points x 10 = A - B * result / C / winner time
    int formulaB = 1000;
    int formulaC = 1;  // not stored: 1 for every opened competition
};

// The options as the competition file keeps them.
RankOptions rankOptionsFrom(const EventSettings& settings);

// "less" of the three orders, by event kind: result (with the laps option first, then the
// result cut to the time precision, then the earlier start), finish clock time (handicap), and
// controls found then result (ARDF).
bool compareByResult(const Competition& c, const RunnerRecord& a, const RunnerRecord& b, bool laps);
bool compareByFinishTime(const Competition& c, const RunnerRecord& a, const RunnerRecord& b, bool laps);
bool compareByFoxes(const RunnerRecord& a, const RunnerRecord& b);

// Slots of the runners of a category (byCourse: of every category on that course) that have a
// result, in table order.
std::vector<int> collectGroup(const Competition& c, int groupId, bool byCourse);
// Sorts slots with the comparator of the event kind; equal keys keep table order.
void sortGroup(const Competition& c, std::vector<int>& slots, bool laps);

struct PlacedRunner {
    int slot = 0;
    int place = 0;          // individual place; 0 = none (status, out of competition, team list)
    int teamPlace = 0;      // 0 = none
    bool personal = false;  // team lists: runs for himself ("лично")
};

// The places of one pass over the ordered runners. Runners who did not start are left out
// unless asked for; runners with a status and runners out of competition get no place and
// move no counter; equal stored results share a place and the next one takes its running
// position (1, 1, 3).
std::vector<PlacedRunner> givePlaces(const Competition& c, std::span<const int> order, const RankOptions& options);

// The winner time: the first result in the order, or with meanOfSix and more than six
// runners the integer mean of the first six (only when those six are all valid).
std::uint32_t winnerTime(const Competition& c, std::span<const int> order, bool meanOfSix);

struct RankedGroup {
    int groupId = 0;
    bool byCourse = false;
    std::vector<int> order;            // every runner with a result, ranked (before the first-N cut)
    std::vector<PlacedRunner> listed;  // what the list shows, with places
    std::uint32_t winnerTime = 0;
};

// Collects, orders, cuts to the first N and places one group.
RankedGroup rankGroup(const Competition& c, int groupId, const RankOptions& options);
// The same for runners already collected (slots of one group in table order).
RankedGroup rankCollected(const Competition& c, int groupId, std::vector<int> slots, const RankOptions& options);

// result - winner time, in hundredths (negative for runners ahead of a mean winner time).
std::int64_t timeLag(const RunnerRecord& runner, std::uint32_t winner);
// "+" and the minutes, seconds and fraction of a lag; hours are not shown.
std::string timeLagText(std::int64_t lag, int precision);

// The result column of a list: the time in the event's precision, or the status name.
std::string listResultText(const EventSettings& settings, const RunnerRecord& runner);

// The place columns: " в/к", or " %3d " for the individual place and " %3d " / "лично" for the
// team place, as the list kind asks; blanks for a runner without a place.
std::string placeText(const RunnerRecord& runner, const PlacedRunner& placed, ListKind kind);

}  // namespace kestrelon
