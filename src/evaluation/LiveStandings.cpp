/*
 * Groups in-competition runners with a valid time from the chosen categories (all of them when the
 * set is empty) by category and by leg or laps. Each group's values are sorted once. of() then
 * gives a runner's place, gap and group size by finding its group and searching in it.
 */
#include "evaluation/LiveStandings.h"

#include <algorithm>

#include "core/tables/Competition.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon {

// 1234 gives leg 1; a number below 1000 gives its hundreds, so 234 gives leg 2.
int LiveStandings::relayLeg(int bib) { return bib / 1000 != 0 ? bib / 1000 : bib / 100; }

LiveStandings::LiveStandings(const Competition& c, const std::set<int>& categories)
    : m_competition(c), m_relay(c.settings.relay != 0) {
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) {
        if (!categories.empty() && !categories.count(r.categoryId)) return;
        if (r.outOfCompetition || !hasValidTime(r)) return;
        m_groups[keyOf(r)].push_back(valueOf(r));
    });
    for (auto& [key, values] : m_groups) std::sort(values.begin(), values.end());
}

LiveStandings::GroupKey LiveStandings::keyOf(const RunnerRecord& r) const {
    if (m_relay) return {r.categoryId, relayLeg(r.bib)};
    const int laps = r.bib < kMaxBib ? m_competition.lapCount[r.bib] : 0;
    return {r.categoryId, laps};
}

std::uint32_t LiveStandings::valueOf(const RunnerRecord& r) const { return m_relay ? r.finishTime : r.result; }

bool LiveStandings::hasValidTime(const RunnerRecord& r) const {
    // Any nonzero status excludes the runner.
    if (r.status != 0 || r.finishTime == 0 || finishedBeforeStart(r)) return false;
    return m_relay || r.result != 0;
}

Standing LiveStandings::of(const RunnerRecord& r) const {
    Standing s;
    if (!hasValidTime(r)) return s;
    s.hasTime = true;
    const auto it = m_groups.find(keyOf(r));
    if (it == m_groups.end()) return s;  // out of competition and alone in the group
    const std::vector<std::uint32_t>& values = it->second;
    const std::uint32_t value = valueOf(r);
    s.compared = static_cast<int>(values.size());
    // With group values 500, 620 and 700, a runner at 620 gets behind 120, compared 3 and place 2.
    // An out-of-competition runner, who is not in the group, keeps compared and behind but gets no
    // place.
    s.behind = value > values.front() ? value - values.front() : 0;
    if (r.outOfCompetition) return s;
    s.ranked = true;
    s.place = 1 + static_cast<int>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
    return s;
}

}  // namespace kestrelon
