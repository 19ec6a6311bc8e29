#include "evaluation/ResultRefresh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <vector>

#include "evaluation/CardMap.h"

namespace kestrelon {

BonusLegMatcher::BonusLegMatcher(const BonusLegs& legs) {
    for (int k = 0; k < kBonusLegCount; ++k) {
        const int from = legs[k].fromCode, to = legs[k].toCode;
        // Codes outside 1..255 (from) and 0..255 (to) never match a punch.
        if (from <= 0 || from > 255 || to < 0 || to > 255) continue;
        m_legsAt[from] |= static_cast<std::uint16_t>(1u << k);
        m_legsAt[to] |= static_cast<std::uint16_t>(1u << (k + 8));
    }
}

std::uint32_t BonusLegMatcher::timeIn(const ReadoutRecord& card) const {
    // Only pairs of recorded punches count; punchCount from a damaged file must not lead the
    // walk past the punch array.
    const int punches = std::clamp(card.punchCount, 0, kReadoutMaxPunches);
    if (punches < 2) return 0;
    std::uint32_t total = 0;
    unsigned startingHere = m_legsAt[card.punches[0].code] & 0xFFu;
    for (int i = 1; i < punches; ++i) {
        const unsigned legsAt = m_legsAt[card.punches[i].code];
        // Bit k: leg k starts at punch i - 1 and ends at punch i. Almost always 0, so the walk
        // runs without mispredicted branches.
        const unsigned legs = startingHere & (legsAt >> 8);
        if (legs != 0) {
            const std::uint32_t leg = (card.punches[i].time & kTimeMask) - (card.punches[i - 1].time & kTimeMask);
            total += leg * static_cast<std::uint32_t>(std::popcount(legs));
        }
        startingHere = legsAt & 0xFFu;
    }
    return total;
}

std::uint32_t bonusLegTime(const ReadoutRecord& card, const BonusLegs& legs) {
    return BonusLegMatcher(legs).timeIn(card);
}

namespace {

// What the walk over the readouts found for a finisher's card.
struct CardBonus {
    bool read = false;  // false: no readout of the card met yet
    std::uint32_t bonus = 0;
};

// Each runner's finish, result and bonus depend only on its last crossing, so the refresh first
// finds the last crossings, then reads the finishers' cards in one walk over the readouts, then
// computes each finisher's result once.
class Refresh {
public:
    Refresh(Competition& competition, const BonusLegs& legs)
        : m_competition(competition),
          m_legs(legs),
          m_legsOn(anyBonusLegOn(legs)),
          m_penaltyKind(addsPenaltyToResult(static_cast<EventKind>(competition.settings.eventKind))) {}

    void run() {
        m_competition.runners.forEachOccupied([](int, RunnerRecord& r) {
            r.result = 0;
            r.finishTime = 0;
        });
        for (const FinishRecord& entry : m_competition.finish) {
            const std::uint32_t time = entry.time & kTimeMask;
            if (entry.bib == 0 || time == 0) continue;
            RunnerRecord* runner = m_competition.runnerByBib(entry.bib);
            if (!runner) continue;
            if (runner->finishTime == 0) m_finishers.push_back(runner);
            runner->finishTime = time;
        }
        if (m_legsOn) readFinishersCards();
        for (RunnerRecord* runner : m_finishers) applyFinish(*runner);
    }

private:
    void applyFinish(RunnerRecord& r) {
        const std::uint32_t running = r.finishTime - (r.startTime & kTimeMask);
        r.bonusTime = bonusFor(r);
        r.result = running - r.bonusTime;
        if (m_penaltyKind) r.result = running + r.penalty * 100u - r.bonusTime;
        if (finishedBeforeStart(r)) r.result = 0;
        if (r.status != StatusOk) r.result = statusSortValue(r.status, r.bib);
    }

    std::uint32_t bonusFor(const RunnerRecord& r) {
        const CardBonus* card = m_cards.find(r.cardNumber);
        return card ? card->bonus : 0;
    }

    // The bonus of the first readout of every finisher's card. Readouts are far too large to
    // stay in cache, so they are walked once in table order, and the cards ahead are fetched
    // while one is read: memory latency, not the comparisons, is what a card costs.
    void readFinishersCards() {
        m_cards = CardMap<CardBonus>(m_finishers.size());
        for (const RunnerRecord* r : m_finishers) {
            if (r->cardNumber != 0) m_cards.insert(r->cardNumber);
        }
        const ReadoutTable& readouts = m_competition.readouts;
        const int count = readouts.count();
        // A readout's card number is fetched 2 x kAhead slots ahead and its punches kAhead
        // slots ahead; ahead[slot % kAhead] keeps what was found for slot meanwhile.
        constexpr int kAhead = 4;
        std::array<CardBonus*, kAhead> ahead{};
        for (int slot = -kAhead; slot < count; ++slot) {
            if (slot + 2 * kAhead < count) __builtin_prefetch(&readouts[slot + 2 * kAhead]);
            if (slot >= 0) {
                // Again for the same card a few slots on: the first readout has set it already.
                CardBonus* card = ahead[slot % kAhead];
                if (card && !card->read) *card = {true, m_legs.timeIn(readouts[slot])};
            }
            const int next = slot + kAhead;
            CardBonus* waiting = next < count ? waitingFor(readouts[next]) : nullptr;
            if (waiting) prefetchPunches(readouts[next]);
            ahead[next % kAhead] = waiting;
        }
    }

    // The entry of a finisher's card not read yet; nullptr otherwise.
    CardBonus* waitingFor(const ReadoutRecord& readout) {
        CardBonus* card = m_cards.find(static_cast<std::uint32_t>(readout.cardNumber));
        return card && !card->read ? card : nullptr;
    }

    static void prefetchPunches(const ReadoutRecord& card) {
        const int bytes = static_cast<int>(offsetof(ReadoutRecord, punches)) +
                          std::clamp(card.punchCount, 0, kReadoutMaxPunches) * static_cast<int>(sizeof(Punch));
        const char* base = reinterpret_cast<const char*>(&card);
        for (int offset = 64; offset < bytes; offset += 64) __builtin_prefetch(base + offset);
    }

    Competition& m_competition;
    const BonusLegMatcher m_legs;
    const bool m_legsOn;
    const bool m_penaltyKind;
    std::vector<RunnerRecord*> m_finishers;  // each runner with a crossing, once
    CardMap<CardBonus> m_cards{0};  // finishers' cards (empty with the legs off)
};

}  // namespace

void refreshResults(Competition& competition, const BonusLegs& legs) { Refresh(competition, legs).run(); }

}  // namespace kestrelon
