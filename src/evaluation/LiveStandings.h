#pragma once
// Where a finished runner stands in its category, by the rule of the live place: runners of
// the same category that crossed the finish as often (relay events: that run the same leg),
// are valid and in competition are compared by result (relay: by finish time). Built once per
// repaint for the categories on screen, so the list shows place, field size and time behind
// the leader without storing anything.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kestrelon {

class Competition;
struct RunnerRecord;

struct Standing {
    bool ranked = false;         // valid, in competition, finished: has a place
    int place = 0;               // 1 = leader; 0 when not ranked
    int compared = 0;            // ranked runners of the group, the runner included when ranked
    std::uint32_t behind = 0;    // time behind the group's leader (hundredths), ranked or в/к
    bool hasTime = false;        // finished and valid (ranked or out of competition)
};

class LiveStandings {
public:
    // Groups the runners of the given categories (all categories when the set is empty).
    LiveStandings(const Competition& competition, const std::set<int>& categories);

    Standing of(const RunnerRecord& runner) const;

    // The leg of a relay start number: n / 1000, or n / 100 for numbers below 1000.
    static int relayLeg(int bib);

private:
    using GroupKey = std::pair<int, int>;  // category id, laps or leg
    GroupKey keyOf(const RunnerRecord& runner) const;
    std::uint32_t valueOf(const RunnerRecord& runner) const;
    bool hasValidTime(const RunnerRecord& runner) const;

    const Competition& m_competition;
    bool m_relay;
    std::map<GroupKey, std::vector<std::uint32_t>> m_groups;  // sorted values of ranked runners
};

}  // namespace kestrelon
