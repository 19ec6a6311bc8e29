#include "evaluation/ResultRefresh.h"

#include <algorithm>
#include <optional>

#include "evaluation/ReadoutByCard.h"

namespace kestrelon {

std::uint32_t bonusLegTime(const ReadoutRecord& card, const BonusLegs& legs) {
    // Only pairs of recorded punches count; punchCount from a damaged file must not lead the
    // walk past the punch array.
    const int punches = std::clamp(card.punchCount, 0, kReadoutMaxPunches);
    std::uint32_t total = 0;
    for (int i = 0; i + 1 < punches; ++i) {
        const int code = card.punches[i].code;
        const int nextCode = card.punches[i + 1].code;
        for (const BonusLeg& leg : legs) {
            if (leg.fromCode != 0 && code == leg.fromCode && nextCode == leg.toCode) {
                total += (card.punches[i + 1].time & kTimeMask) - (card.punches[i].time & kTimeMask);
            }
        }
    }
    return total;
}

namespace {

class Refresh {
public:
    Refresh(Competition& competition, const BonusLegs& legs)
        : m_competition(competition),
          m_legs(legs),
          m_legsOn(anyBonusLegOn(legs)),
          m_penaltyKind(addsPenaltyToResult(static_cast<EventKind>(competition.settings.eventKind))) {}

    void run() {
        m_competition.countFinishPasses();
        m_competition.runners.forEachOccupied([](int, RunnerRecord& r) {
            r.result = 0;
            r.finishTime = 0;
        });
        for (const FinishRecord& entry : m_competition.finish) {
            const std::uint32_t time = entry.time & kTimeMask;
            if (entry.bib == 0 || time == 0) continue;
            if (RunnerRecord* runner = m_competition.runnerByBib(entry.bib)) applyCrossing(*runner, time);
        }
    }

private:
    void applyCrossing(RunnerRecord& r, std::uint32_t time) {
        const std::uint32_t running = time - (r.startTime & kTimeMask);
        r.finishTime = time;
        r.bonusTime = bonusFor(r);
        r.result = running - r.bonusTime;
        if (m_penaltyKind) r.result = running + r.penalty * 100u - r.bonusTime;
        if (r.status != StatusOk) r.result = statusSortValue(r.status, r.bib);
    }

    std::uint32_t bonusFor(const RunnerRecord& r) {
        if (!m_legsOn || r.cardNumber == 0) return 0;
        if (!m_cards) m_cards.emplace(m_competition.readouts);
        const ReadoutRecord* card = m_cards->find(r.cardNumber);
        return card ? bonusLegTime(*card, m_legs) : 0;
    }

    Competition& m_competition;
    const BonusLegs& m_legs;
    const bool m_legsOn;
    const bool m_penaltyKind;
    std::optional<ReadoutByCard> m_cards;  // built on the first runner that needs it
};

}  // namespace

void refreshResults(Competition& competition, const BonusLegs& legs) { Refresh(competition, legs).run(); }

}  // namespace kestrelon
