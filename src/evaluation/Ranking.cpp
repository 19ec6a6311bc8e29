/*
 * Ranks one category or course for a result list. collectGroup picks the slots that have a result
 * and belong to the group, where GroupOf maps a runner to its category or to that category's
 * course. sortGroup orders the slots by the comparator of the event kind. rankCollected then cuts
 * the order to the first N, places the listed runners with PlaceCounter, and takes the winner time
 * from the uncut order. The text helpers format the lag, result and place columns of each list
 * line.
 */
#include "evaluation/Ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"

namespace kestrelon {
namespace {

// The sort key of a runner with a status in the handicap and ARDF orders.
constexpr std::uint32_t kStatusKeyBias = kDayLength;

// Bibs at or above kMaxBib have no lap entry and count as zero laps.
int lapsOf(const Competition& c, const RunnerRecord& r) { return r.bib < kMaxBib ? c.lapCount[r.bib] : 0; }

// Results are hundredths. Precision 0 compares whole seconds, 1 tenths and 2 or more hundredths:
// with precision 0, 12345 and 12399 both become 123 and tie, so start time decides.
std::uint32_t truncatedResult(std::uint32_t result, int precision) {
    if (precision <= 0) return result / 100;
    if (precision == 1) return result / 10;
    return result;
}

EventKind kindOf(const Competition& c) { return static_cast<EventKind>(c.settings.eventKind); }

// The group a runner belongs to: its category, or its category's course.
class GroupOf {
public:
    // The pairs are built only for course grouping. A stable sort keeps duplicate category ids in
    // table order, so lower_bound lands on the first of them.
    GroupOf(const Competition& c, bool byCourse) : m_byCourse(byCourse) {
        if (!byCourse) return;
        for (const CategoryRecord& category : c.categories) {
            m_courses.emplace_back(category.id, category.courseId);
        }
        std::stable_sort(m_courses.begin(), m_courses.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    int of(const RunnerRecord& r) const {
        if (!m_byCourse) return r.categoryId;
        // The first category with the id counts, as every look-up by id does.
        const auto it = std::lower_bound(m_courses.begin(), m_courses.end(), std::pair<int, int>(r.categoryId, -1 << 30),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // A runner whose category id is in no category record is grouped under course 0.
        return it != m_courses.end() && it->first == r.categoryId ? it->second : 0;
    }

private:
    bool m_byCourse;
    std::vector<std::pair<int, int>> m_courses;  // category id, course id
};

}  // namespace

// Out-of-range list kinds and points modes are clamped to the last enumerator. byCourse,
// onlyMarked and the formula constants keep their defaults here.
RankOptions rankOptionsFrom(const EventSettings& s) {
    RankOptions o;
    o.firstN = s.listFirstN;
    o.kind = static_cast<ListKind>(std::min<int>(s.listKind, 2));
    o.laps = s.listByLaps != 0;
    o.nonStarters = s.listNonStarters != 0;
    o.qualification = s.listQualification != 0;
    o.timeLag = s.listTimeLag != 0;
    o.winnerMeanOfSix = s.listWinnerMeanOfSix != 0;
    o.pointsMode = static_cast<PointsMode>(std::min<int>(s.listPointsMode, 3));
    return o;
}

// A full tie, including equal start times, returns false, so the stable sorts keep table order.
bool compareByResult(const Competition& c, const RunnerRecord& a, const RunnerRecord& b, bool laps) {
    if (laps) {
        const int la = lapsOf(c, a), lb = lapsOf(c, b);
        if (la != lb) return la > lb;
    }
    const int precision = c.settings.timePrecision;
    const std::uint32_t ta = truncatedResult(a.result, precision), tb = truncatedResult(b.result, precision);
    if (ta != tb) return ta < tb;
    return a.startTime < b.startTime;
}

bool compareByFinishTime(const Competition& c, const RunnerRecord& a, const RunnerRecord& b, bool laps) {
    if (laps) {
        const int la = lapsOf(c, a), lb = lapsOf(c, b);
        if (la != lb) return la > lb;
    }
    // A runner with a status is keyed by bib plus kDayLength, so status runners line up by bib
    // after finish clock times below one day.
    auto key = [](const RunnerRecord& r) { return r.status != 0 ? r.bib + kStatusKeyBias : r.finishTime; };
    return key(a) < key(b);
}

bool compareByFoxes(const RunnerRecord& a, const RunnerRecord& b) {
    // A status counts as zero controls found. Among equal counts, status runners again follow by
    // bib after real results below one day.
    auto found = [](const RunnerRecord& r) { return r.status != 0 ? 0u : r.foxCount; };
    if (found(a) != found(b)) return found(a) > found(b);
    auto key = [](const RunnerRecord& r) { return r.status != 0 ? r.bib + kStatusKeyBias : r.result; };
    return key(a) < key(b);
}

// GroupOf is rebuilt on every call, and slots with result 0 are never collected.
std::vector<int> collectGroup(const Competition& c, int groupId, bool byCourse) {
    const GroupOf groupOf(c, byCourse);
    std::vector<int> slots;
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        if (r.result != 0 && groupOf.of(r) == groupId) slots.push_back(slot);
    });
    return slots;
}

namespace {

// The result order as one key per runner, so that a sort compares numbers instead of reaching
// into records: the same order as compareByResult.
struct ResultKey {
    // Laps are negated so that the ascending comparison puts more laps first: 5 laps gives -5,
    // which sorts before -4.
    int negativeLaps;
    std::uint32_t truncated;
    std::uint32_t start;
    auto operator<=>(const ResultKey&) const = default;
};

// The defaulted <=> compares laps, then the truncated result, then the start, in member order, the
// same order as compareByResult. The keys are built once, so the sort never re-reads records.
void sortByResultKeys(const Competition& c, std::vector<int>& slots, bool laps) {
    const int precision = c.settings.timePrecision;
    std::vector<std::pair<ResultKey, int>> keyed;
    keyed.reserve(slots.size());
    for (const int slot : slots) {
        const RunnerRecord& r = c.runners[slot];
        keyed.push_back({{laps ? -lapsOf(c, r) : 0, truncatedResult(r.result, precision), r.startTime}, slot});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) slots[i] = keyed[i].second;
}

}  // namespace

// Handicap and ARDF events sort through the record comparators; every other kind uses the
// precomputed keys.
void sortGroup(const Competition& c, std::vector<int>& slots, bool laps) {
    auto by = [&](auto less) {
        std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) { return less(c.runners[a], c.runners[b]); });
    };
    switch (kindOf(c)) {
        case EventKind::Handicap:
            by([&](const RunnerRecord& a, const RunnerRecord& b) { return compareByFinishTime(c, a, b, laps); });
            break;
        case EventKind::Ardf:
            by([](const RunnerRecord& a, const RunnerRecord& b) { return compareByFoxes(a, b); });
            break;
        default:
            sortByResultKeys(c, slots, laps);
    }
}

namespace {

// One place counter: equal stored results share a place, the next takes its running position.
class PlaceCounter {
public:
    // Starting from the first result makes the first call return place 1. For results 100, 100,
    // 120 the calls return 1, 1 and then 3, because the counter reached 3.
    explicit PlaceCounter(std::uint32_t firstResult) : m_previous(firstResult) {}
    int next(std::uint32_t result) {
        ++m_counter;
        if (result != m_previous) m_place = m_counter;
        m_previous = result;
        return m_place;
    }

private:
    int m_place = 1;
    int m_counter = 0;
    std::uint32_t m_previous;
};

}  // namespace

// Both counters start at the first listed result. Only valid runners in competition advance them,
// so a status runner keeps place 0 and no number is used up. A personal runner in a team list gets
// no team place and does not move the team counter.
std::vector<PlacedRunner> givePlaces(const Competition& c, std::span<const int> order, const RankOptions& options) {
    std::vector<PlacedRunner> placed;
    if (order.empty()) return placed;
    const std::uint32_t first = c.runners[order.front()].result;
    PlaceCounter individual(first), team(first);
    const bool individualPlaces = options.kind != ListKind::Team;
    const bool teamPlaces = options.kind != ListKind::Individual;
    for (const int slot : order) {
        const RunnerRecord& r = c.runners[slot];
        // Non-starters are dropped unless asked for; other statuses stay in the list without a
        // place.
        if (r.status == StatusDidNotStart && !options.nonStarters) continue;
        PlacedRunner p;
        p.slot = slot;
        if (r.status == StatusOk && !r.outOfCompetition) {
            if (individualPlaces) p.place = individual.next(r.result);
            if (teamPlaces) {
                p.personal = r.individual != 0;
                if (!p.personal) p.teamPlace = team.next(r.result);
            }
        }
        placed.push_back(p);
    }
    return placed;
}

// The mean is summed in 64 bits and truncated: 100, 110, 120, 130, 140, 150 give 750 / 6 = 125.
// Without meanOfSix, with six or fewer runners, or with a status among the first six, the first
// result is used.
std::uint32_t winnerTime(const Competition& c, std::span<const int> order, bool meanOfSix) {
    if (order.empty()) return 0;
    constexpr std::size_t kSix = 6;
    if (meanOfSix && order.size() > kSix) {
        // A status result is a sort key, not a time: the mean is taken only over six real times.
        std::uint64_t sum = 0;
        bool allValid = true;
        for (std::size_t i = 0; i < kSix; ++i) {
            const RunnerRecord& r = c.runners[order[i]];
            allValid = allValid && r.status == StatusOk;
            sum += r.result;
        }
        if (allValid) return static_cast<std::uint32_t>(sum / kSix);
    }
    return c.runners[order.front()].result;
}

// The winner time is taken from the whole order, so the first-N cut never changes it. listed is a
// view into group.order, made after the move so it points at the stored vector.
RankedGroup rankCollected(const Competition& c, int groupId, std::vector<int> slots, const RankOptions& options) {
    RankedGroup group;
    group.groupId = groupId;
    group.byCourse = options.byCourse;
    sortGroup(c, slots, options.laps);
    group.order = std::move(slots);
    std::span<const int> listed(group.order);
    // firstN of 0, or a value at least the group size, lists everybody.
    if (options.firstN > 0 && listed.size() > static_cast<std::size_t>(options.firstN)) {
        listed = listed.first(static_cast<std::size_t>(options.firstN));
    }
    group.listed = givePlaces(c, listed, options);
    group.winnerTime = winnerTime(c, group.order, options.winnerMeanOfSix);
    return group;
}

RankedGroup rankGroup(const Competition& c, int groupId, const RankOptions& options) {
    return rankCollected(c, groupId, collectGroup(c, groupId, options.byCourse), options);
}

// Widening both sides to 64 bits makes a result ahead of a mean winner time come out negative
// instead of wrapping.
std::int64_t timeLag(const RunnerRecord& runner, std::uint32_t winner) {
    return static_cast<std::int64_t>(runner.result) - static_cast<std::int64_t>(winner);
}

// The lag is in hundredths. Minutes are value / 6000 mod 60 and seconds value / 100 mod 60. For
// -12345: precision 2 gives "-02:03,45", precision 1 gives "-02:03,4" and precision 0 gives
// "-02:03". A zero lag gets "+".
std::string timeLagText(std::int64_t lag, int precision) {
    const std::int64_t value = std::llabs(lag);
    auto twoDigits = [](std::string& text, int n) {
        text += static_cast<char>('0' + n / 10);
        text += static_cast<char>('0' + n % 10);
    };
    // "%c%02d:%02d" and ",%1d" or ",%02d", by hand: one per line of a list.
    std::string text(1, lag < 0 ? '-' : '+');
    twoDigits(text, static_cast<int>(value / 6000 % 60));
    text += ':';
    twoDigits(text, static_cast<int>(value / 100 % 60));
    if (precision == 1) {
        text += ',';
        text += static_cast<char>('0' + value % 100 / 10);
    } else if (precision >= 2) {
        text += ',';
        twoDigits(text, static_cast<int>(value % 100));
    }
    return text;
}

// Statuses above StatusDidNotStart show nothing. Other statuses take their name from statusNames
// at status - 1.
std::string listResultText(const EventSettings& settings, const RunnerRecord& runner) {
    if (runner.status == StatusOk) return timeToText(runner.result, static_cast<int>(settings.timePrecision));
    if (runner.status > StatusDidNotStart) return {};
    return std::string(fieldText(settings.statusNames[runner.status - 1]));
}

// An out-of-competition runner with a valid result shows only " в/к", whatever the list kind.
// Otherwise each place is five characters: a blank, three right-aligned digits and a blank, so 7
// becomes "   7 " and 0 stays all blanks. From 1000 up, the field widens through snprintf.
std::string placeText(const RunnerRecord& runner, const PlacedRunner& placed, ListKind kind) {
    if (runner.outOfCompetition && runner.status == StatusOk) return utf8ToCp1251(" в/к");
    // " %3d " by hand: this runs for every line of every list.
    auto append = [](std::string& text, int place) {
        char field[5] = {' ', ' ', ' ', ' ', ' '};
        if (place > 0 && place < 1000) {
            for (int i = 3; i >= 1 && place > 0; --i, place /= 10) field[i] = static_cast<char>('0' + place % 10);
        } else if (place >= 1000) {
            char wide[16];
            std::snprintf(wide, sizeof wide, " %3d ", place);
            text += wide;
            return;
        }
        text.append(field, sizeof field);
    };
    std::string text;
    if (kind != ListKind::Team) append(text, placed.place);
    if (kind != ListKind::Individual) {
        if (placed.personal) {
            text += utf8ToCp1251("лично");
        } else {
            append(text, placed.teamPlace);
        }
    }
    return text;
}

}  // namespace kestrelon
