#pragma once
// Finish times and results are never entered: every refresh derives them from the finish list.
// Every list, report, export and live display runs refreshResults first.

#include <array>
#include <cstdint>

#include "core/tables/Competition.h"
#include "core/settings/BonusLegs.h"

namespace kestrelon {

// A runner with a status sorts after every real result, by status and then by start number.
constexpr std::uint32_t statusSortValue(int status, int bib) {
    return static_cast<std::uint32_t>(status) * kDayLength + static_cast<std::uint32_t>(bib) * 100u;
}

// The marked-route kinds whose penalty seconds are added to the result: penalty minutes (2)
// and no pin punches (4).
constexpr bool addsPenaltyToResult(EventKind kind) {
    return kind == EventKind::MarkedRouteMinutes || kind == EventKind::MarkedRouteNoPins;
}

// A crossing before the runner's start gives no result and no place (a wrong number, or the
// next-day switch forgotten); it stays the runner's finish, so the finish view can say why, and
// the operator mends the entry. Unsigned times must never wrap into a huge result.
inline bool finishedBeforeStart(const RunnerRecord& r) {
    return r.finishTime != 0 && r.finishTime < (r.startTime & kTimeMask);
}

// Time of the bonus legs in one card: for every leg that is on, every punch of its from-code
// directly followed by a punch of its to-code adds the time between the two.
std::uint32_t bonusLegTime(const ReadoutRecord& card, const BonusLegs& legs);

// The same for many cards: the legs are looked up by from-code in one step per punch.
class BonusLegMatcher {
public:
    explicit BonusLegMatcher(const BonusLegs& legs);
    std::uint32_t timeIn(const ReadoutRecord& card) const;

private:
    // Per control code: bit k when leg k starts there, bit 8 + k when it ends there.
    std::array<std::uint16_t, 256> m_legsAt{};
};

// Sets finishTime, result and bonusTime of every runner from the finish list: the last crossing
// of a start number counts; one before the start gives result 0. Results are derived from the
// finish list and the readouts, so this commits nothing; it reads bibIndex and lapCount, which
// every commit keeps fresh.
void refreshResults(Competition& competition, const BonusLegs& legs);

}  // namespace kestrelon
