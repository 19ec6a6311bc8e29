/*
 * Computes live places in two ways with the same rules. livePlace walks all runners for one
 * runner. livePlaces sorts every rival once and then finds each runner's place by binary search.
 * Standing orders by category, then group, then value, so each group forms one sorted run.
 */
#include "evaluation/LivePlace.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "evaluation/ResultRefresh.h"

namespace kestrelon {
namespace {

// Bibs of 0 or less, and bibs from kMaxBib up, count as 0 laps.
int lapsOf(const Competition& c, int bib) { return bib > 0 && bib < kMaxBib ? c.lapCount[bib] : 0; }

// Runners are compared within a group (relay: the leg, otherwise the number of crossings) of
// their category, on a value (relay: the finish time, otherwise the result).
struct Standing {
    int category;
    int group;
    std::uint32_t value;
    auto operator<=>(const Standing&) const = default;
};

Standing standingOf(const Competition& c, const RunnerRecord& r, bool relay) {
    // In a relay, runners are grouped by leg key and compared on finish time; otherwise they are
    // grouped by lap count and compared on result.
    if (relay) return {r.categoryId, relayLegKey(r.bib), r.finishTime};
    return {r.categoryId, lapsOf(c, r.bib), r.result};
}

bool isRival(const RunnerRecord& r, bool relay) {
    // A rival needs StatusOk, a finish time, no crossing before its start, and a place in the
    // competition. Outside a relay, a zero result also excludes it.
    if (r.outOfCompetition || r.status != StatusOk || r.finishTime == 0 || finishedBeforeStart(r)) return false;
    return relay || r.result != 0;
}

}  // namespace

int livePlace(const Competition& c, const RunnerRecord& runner) {
    if (finishedBeforeStart(runner)) return 0;
    const bool relay = c.settings.relay != 0;
    const Standing own = standingOf(c, runner, relay);
    // Only strictly smaller values count, so tied runners share a place and the runner never
    // counts against itself.
    int place = 1;
    c.runners.forEachOccupied([&](int, const RunnerRecord& other) {
        if (!isRival(other, relay)) return;
        const Standing s = standingOf(c, other, relay);
        if (s.category == own.category && s.group == own.group && s.value < own.value) ++place;
    });
    return place;
}

int currentPlace(Competition& c, int bib, const BonusLegs& legs) {
    RunnerRecord* runner = c.runnerByBib(bib);
    if (!runner) return 0;
    // Results are refreshed before the walk so that the compared values are current.
    refreshResults(c, legs);
    const int place = livePlace(c, *runner);
    runner->place = static_cast<std::uint16_t>(place);
    return place;
}

std::vector<int> livePlaces(const Competition& c) {
    const bool relay = c.settings.relay != 0;
    std::vector<Standing> rivals;
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) {
        if (isRival(r, relay)) rivals.push_back(standingOf(c, r, relay));
    });
    std::sort(rivals.begin(), rivals.end());
    std::vector<int> places(RunnerTable::kCapacity, 0);
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        if (finishedBeforeStart(r)) return;
        const Standing own = standingOf(c, r, relay);
        // Value 0 is the smallest possible, so this finds the first rival of the group. The second
        // search counts the rivals with smaller values: with values 50, 60, 60, 70 and an own
        // value of 60, both 60s get place 2.
        const auto groupStart = std::lower_bound(rivals.begin(), rivals.end(), Standing{own.category, own.group, 0});
        const auto ahead = std::lower_bound(groupStart, rivals.end(), own);
        places[slot] = 1 + static_cast<int>(ahead - groupStart);
    });
    return places;
}

}  // namespace kestrelon
