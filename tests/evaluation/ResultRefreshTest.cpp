/*
 * Checks how results come from the finish list. refreshResults takes each runner's last stamped
 * finish entry and subtracts the start and the bonus-leg time found in the first readout of the
 * runner's card. It adds penalty seconds in penalty kinds, and lets a status or a finish before
 * the start override the result. Further tests cover bonusLegTime on single cards and
 * ResultsFollowChanges rerunning the refresh on every committed Document change. They also check
 * that BonusLegSettings supplies pairs only once the dialog has opened, and compare refreshResults
 * with a plain reference version on random tables.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/services/Random.h"
#include "core/settings/UserSettings.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"
#include "evaluation/ResultsFollowChanges.h"
#include "core/document/Document.h"
#include "support/ScriptedOperator.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// No bonus leg is set in kNoLegs. kLeg31To32 subtracts the time between a punch at 31 and a punch
// directly after it at 32.
constexpr BonusLegs kNoLegs{};
constexpr BonusLegs kLeg31To32{{{31, 32}}};

// Each test gets a fresh, empty Competition.
class ResultRefreshTest : public ::testing::Test {
protected:
    Competition c;
};

TEST_F(ResultRefreshTest, LastCrossingOfANumberIsTheFinish) {
    RunnerRecord& r = addRunner(c, 7, 1, hms(10, 0, 0));
    addFinish(c, 7, hms(10, 30, 0));
    addFinish(c, 0, hms(10, 35, 0));            // unassigned crossing
    addFinish(c, 8, hms(10, 36, 0));            // number without a runner
    addFinish(c, 7, 0);                         // typed in advance, not yet stamped
    addFinish(c, 7, hms(10, 40, 0) | 0x03000000u);  // the channel byte is not part of the time
    // Bib 7 has three entries. The zero-time entry gives no finish, and the last entry, once its
    // channel byte is masked, is 10:40:00, so the result is 40 minutes after the 10:00 start. The
    // entries for 0 and for 8 reach no runner.
    refreshResults(c, kNoLegs);
    EXPECT_EQ(r.finishTime, hms(10, 40, 0));
    EXPECT_EQ(r.result, hms(0, 40, 0));
    EXPECT_EQ(c.lapCount[7], 3);  // every entry with the number counts as a crossing
    EXPECT_EQ(c.lapCount[8], 0);
}

TEST_F(ResultRefreshTest, LaterEntryWinsEvenWithAnEarlierTimeAndCountsTwoLaps) {
    RunnerRecord& r = addRunner(c, 7, 1, hms(10, 0, 0));
    addFinish(c, 7, hms(10, 30, 0));
    addFinish(c, 7, hms(10, 20, 0));  // stored order, not time order, decides
    refreshResults(c, kNoLegs);
    EXPECT_EQ(r.finishTime, hms(10, 20, 0));
    EXPECT_EQ(c.lapCount[7], 2);
}

TEST_F(ResultRefreshTest, RunnerWithoutFinishIsClearedButKeepsItsBonusField) {
    RunnerRecord& r = addRunner(c, 3, 1, hms(10, 0, 0));
    r.finishTime = hms(11, 0, 0);
    r.result = hms(1, 0, 0);
    r.bonusTime = 4;  // shares its bytes with the day-10 place of multi-day lists
    // With no finish entry the refresh zeroes finish and result but leaves bonusTime alone.
    refreshResults(c, kNoLegs);
    EXPECT_EQ(r.finishTime, 0u);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.bonusTime, 4u);
}

TEST_F(ResultRefreshTest, StatusGivesTheSortValue) {
    struct Case { int status; int bib; std::uint32_t result; };
    const Case cases[] = {
        {2, 15, 2 * 8640000 + 1500},
        {1, 1, 8640000 + 100},
        {8, 29999, 8 * 8640000 + 2999900},
        {0, 15, hms(0, 25, 0)},
    };
    for (const Case& k : cases) {
        Competition comp;
        RunnerRecord& r = addRunner(comp, k.bib, 1, hms(10, 0, 0));
        r.status = static_cast<std::uint8_t>(k.status);
        r.penalty = 60;  // the status value replaces penalties too
        comp.settings.eventKind = static_cast<std::uint8_t>(EventKind::MarkedRouteMinutes);
        addFinish(comp, k.bib, hms(10, 24, 0));
        refreshResults(comp, kNoLegs);
        // Without a status, the 24 minutes run plus the 60 penalty seconds give 25:00. With a
        // status, the result is status * 8640000 + bib * 100, ignoring penalty and finish; for
        // example, status 2 and bib 15 give 17281500.
        EXPECT_EQ(r.result, k.status ? k.result : hms(0, 25, 0)) << "status " << k.status;
        EXPECT_EQ(statusSortValue(k.status, k.bib), k.status * 8640000u + k.bib * 100u);
    }
}

// A crossing before the start (a wrong number, or the day not switched) gives no result and no
// place; the crossing stays the runner's finish, so the row can say why.
TEST_F(ResultRefreshTest, FinishBeforeStartGivesNoResult) {
    struct Case { const char* what; std::uint32_t finish; int status; int kind; std::uint32_t result; bool before; };
    const Case cases[] = {
        {"clock 02:25, start 10:00", hms(2, 25, 0), StatusOk, 0, 0, true},
        {"one hundredth early", hms(9, 59, 59, 99), StatusOk, 0, 0, true},
        {"penalty minutes", hms(2, 25, 0), StatusOk, 2, 0, true},
        {"next day switched on", hms(2, 25, 0) + kDayLength, StatusOk, 0, hms(16, 25, 0), false},
        {"with a status", hms(2, 25, 0), StatusDidNotFinish, 0, statusSortValue(StatusDidNotFinish, 101), true},
        {"after the start", hms(10, 36, 29), StatusOk, 2, hms(0, 38, 29), false},
    };
    // The start carries 0x01000000 in its high byte, which does not enter the result. A finish at
    // 02:25 is earlier than the start, so there is no result unless a day length is added: then
    // 26:25 minus 10:00 gives 16:25:00. A status still yields its sort value, while
    // finishedBeforeStart stays true. In kind 2, a finish at 10:36:29 plus the 120 penalty seconds
    // gives 38:29.
    for (const Case& k : cases) {
        Competition comp;
        comp.settings.eventKind = static_cast<std::uint8_t>(k.kind);
        RunnerRecord& r = addRunner(comp, 101, 1, hms(10, 0, 0) | 0x01000000u);  // the high byte is not time
        r.status = static_cast<std::uint8_t>(k.status);
        r.penalty = 120;
        addFinish(comp, 101, k.finish);
        refreshResults(comp, kNoLegs);
        EXPECT_EQ(r.result, k.result) << k.what;
        EXPECT_EQ(r.finishTime, k.finish) << k.what;
        EXPECT_EQ(finishedBeforeStart(r), k.before) << k.what;
    }
}

TEST_F(ResultRefreshTest, PenaltySecondsCountOnlyInPenaltyMinuteKinds) {
    for (int kind = 0; kind <= 5; ++kind) {
        Competition comp;
        comp.settings.eventKind = static_cast<std::uint8_t>(kind);
        RunnerRecord& r = addRunner(comp, 5, 1, hms(10, 0, 0));
        r.penalty = 120;
        r.cardNumber = 500;
        addReadout(comp, 500, {{31, hms(10, 5, 0)}, {32, hms(10, 6, 0)}});
        addFinish(comp, 5, hms(10, 30, 0));
        refreshResults(comp, kLeg31To32);
        const bool penaltyKind = kind == 2 || kind == 4;
        // Every kind subtracts the one-minute bonus leg from 31 to 32. Only kinds 2 and 4 add the
        // 120 penalty seconds as 12000 hundredths, giving 31:00 instead of 29:00.
        EXPECT_EQ(r.result, hms(0, 30, 0) - hms(0, 1, 0) + (penaltyKind ? 12000u : 0u)) << "kind " << kind;
    }
}

TEST(BonusLegTime, CountsOnlyDirectlyFollowingPunches) {
    struct Case {
        const char* what;
        BonusLegs legs;
        std::initializer_list<std::pair<int, std::uint32_t>> punches;
        std::uint32_t bonus;
    };
    const std::uint32_t t0 = hms(10, 5, 0);
    // A pair counts only when 32 is punched directly after 31, and a leg with fromCode 0 is off.
    // Every matching pair adds to the total: the leg twice in one card gives 1000 + 500 = 1500,
    // and two legs give 1000 + 200 = 1200.
    const Case cases[] = {
        {"adjacent", kLeg31To32, {{31, t0}, {32, hms(10, 7, 30)}}, hms(0, 2, 30)},
        {"not adjacent", kLeg31To32, {{31, t0}, {40, hms(10, 6, 0)}, {32, hms(10, 7, 30)}}, 0},
        {"wrong order", kLeg31To32, {{32, t0}, {31, hms(10, 7, 30)}}, 0},
        {"leg off", BonusLegs{{{0, 32}}}, {{0, t0}, {32, hms(10, 7, 30)}}, 0},
        {"twice in the card", kLeg31To32,
         {{31, t0}, {32, t0 + 1000}, {50, t0 + 2000}, {31, t0 + 3000}, {32, t0 + 3500}}, 1500},
        {"two legs", BonusLegs{{{31, 32}, {50, 51}}},
         {{31, t0}, {32, t0 + 1000}, {50, t0 + 2000}, {51, t0 + 2200}}, 1200},
    };
    for (const Case& k : cases) {
        Competition c;
        EXPECT_EQ(bonusLegTime(addReadout(c, 1, k.punches), k.legs), k.bonus) << k.what;
    }
}

TEST(BonusLegTime, StopsAtTheRecordedPunches) {
    Competition c;
    ReadoutRecord& card = addReadout(c, 1, {{31, 1000}});
    card.punches[1] = {32, {}, 2000};  // left over behind punchCount
    // The 32 lies beyond punchCount 1, so no pair is found.
    EXPECT_EQ(bonusLegTime(card, kLeg31To32), 0u);
    card.punchCount = 1000;  // damaged count
    card.punches[kReadoutMaxPunches - 1].code = 31;
    // With a count far past the array, the front pair gives 2000 - 1000. The 31 in the last slot
    // adds nothing, since no punch follows it inside the array.
    EXPECT_EQ(bonusLegTime(card, kLeg31To32), 1000u);
}

TEST_F(ResultRefreshTest, BonusComesFromTheFirstReadoutOfTheCard) {
    RunnerRecord& r = addRunner(c, 9, 1, hms(10, 0, 0));
    r.cardNumber = 12345;
    RunnerRecord& noCard = addRunner(c, 10, 1, hms(10, 0, 0));
    addReadout(c, 999, {{31, hms(10, 1, 0)}, {32, hms(10, 9, 0)}});
    addReadout(c, 12345, {{31, hms(10, 5, 0)}, {32, hms(10, 7, 30)}});
    addReadout(c, 12345, {{31, hms(10, 5, 0)}, {32, hms(10, 9, 0)}});  // a second read: ignored
    addFinish(c, 9, hms(10, 40, 0));
    addFinish(c, 10, hms(10, 41, 0));
    refreshResults(c, kLeg31To32);
    // The bonus comes from the first readout of card 12345: 10:07:30 - 10:05:00 = 2:30, so the
    // result is 40:00 - 2:30 = 37:30. The runner whose card number is not set gets no bonus from
    // card 999.
    EXPECT_EQ(r.bonusTime, hms(0, 2, 30));
    EXPECT_EQ(r.result, hms(0, 37, 30));
    EXPECT_EQ(noCard.bonusTime, 0u);
    EXPECT_EQ(noCard.result, hms(0, 41, 0));
    // The bonus is recomputed on each refresh, so without legs it drops to 0 and the result
    // returns to 40:00.
    refreshResults(c, kNoLegs);
    EXPECT_EQ(r.bonusTime, 0u);
    EXPECT_EQ(r.result, hms(0, 40, 0));
}

// Whatever changed the finish list - a typed number, a delete, an undo, an edit - the results
// follow at the commit, with the bonus legs in use, as a list made from the same data shows.
TEST(ResultsFollowChanges, EveryCommittedChangeOfTheFinishListRefreshes) {
    Document doc;
    Competition& c = doc.competition();
    MemorySettings stored;
    // The pair is stored, but only open() puts it in use for the follower.
    writeBonusLegs(stored, kLeg31To32);
    BonusLegSettings legs(stored);
    legs.open();
    const ResultsFollowChanges follow(doc, legs);
    ScriptedOperator op;
    RunnerRecord& r = addRunner(c, 101, 1, hms(10, 0, 0));
    r.cardNumber = 500;
    addReadout(c, 500, {{31, hms(10, 5, 0)}, {32, hms(10, 6, 0)}});
    addFinish(c, 101, hms(10, 36, 29));
    addFinish(c, 101, hms(2, 25, 0));  // stamped at the wrong time, then numbered
    doc.commit(Change().touchRecord(TableKind::Finish, 1));
    // The later 02:25 entry is the last crossing and lies before the start, so there is no result,
    // though both entries count as laps.
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(c.lapCount[101], 2);

    op.answerYes();
    // Once the operator confirms, deleting entry 1 (the 02:25 one) leaves 10:36:29, minus the
    // one-minute bonus leg.
    ASSERT_TRUE(c.deleteRecord(TableKind::Finish, 1, op));
    doc.commit(Change().touch(TableKind::Finish));
    EXPECT_EQ(r.result, hms(0, 35, 29));  // the bonus leg is out
    EXPECT_EQ(c.lapCount[101], 1);

    // undoDelete brings the early entry back, and the result is 0 again.
    ASSERT_EQ(c.undoDelete(TableKind::Finish), 1);
    doc.commit(Change().touch(TableKind::Finish));
    EXPECT_EQ(r.result, 0u);

    // Renumbering entry 1 to 102, a bib with no runner, makes 10:36:29 bib 101's last crossing
    // again.
    c.finish[1].bib = 102;  // the number mended
    doc.commit(Change().touchRecord(TableKind::Finish, 1));
    EXPECT_EQ(r.result, hms(0, 35, 29));

    r.startTime = hms(10, 40, 0);  // a runner edited
    // A change to the runner table refreshes as well. The new 10:40 start is after the 10:36:29
    // finish, so there is no result.
    doc.commit(Change().touchRecord(TableKind::Runners, 0));
    EXPECT_EQ(r.result, 0u);
}

// In the window the document goes before the parts that follow it.
TEST(ResultsFollowChanges, MayOutliveItsDocument) {
    MemorySettings stored;
    BonusLegSettings legs(stored);
    auto doc = std::make_unique<Document>();
    auto follow = std::make_unique<ResultsFollowChanges>(*doc, legs);
    // The document goes first, then its follower. A new follower on another document must still
    // refresh at that document's commit.
    doc.reset();
    follow.reset();
    Document other;
    const ResultsFollowChanges again(other, legs);
    RunnerRecord& r = addRunner(other.competition(), 101, 1, hms(10, 0, 0));
    addFinish(other.competition(), 101, hms(10, 30, 0));
    other.commit(Change().touch(TableKind::Finish));
    EXPECT_EQ(r.result, hms(0, 30, 0));  // the follower of the new document still works
}

TEST(BonusLegSettings, InUseOnlyFromTheFirstOpeningOfTheDialog) {
    MemorySettings stored;
    writeBonusLegs(stored, BonusLegs{{{31, 32}, {0, 0}, {0, 0}, {0, 0}, {7, 8}}});
    // The end code of slot 4 is stored under key e4 of section Bonus.
    EXPECT_EQ(stored.readInt("Bonus", "e4", 0), 8);

    BonusLegSettings legs(stored);
    EXPECT_FALSE(anyBonusLegOn(legs.inUse()));  // stored pairs are not used before the dialog
    legs.open();                                // opened, then cancelled
    EXPECT_EQ(legs.inUse()[0], (BonusLeg{31, 32}));
    EXPECT_EQ(legs.inUse()[4], (BonusLeg{7, 8}));

    BonusLegs edited{};
    edited[1] = {40, 41};
    // accept both puts the edited pairs in use and writes them to the store.
    legs.accept(edited);
    EXPECT_EQ(legs.inUse(), edited);
    EXPECT_EQ(readBonusLegs(stored), edited);
}

}  // namespace

namespace {

// The refresh as the rule reads, one finish entry at a time with a linear search for the card:
// the fast refresh must give the same results on any table.
struct Expected {
    // Values are kept per runner slot. bonusTime starts from the runner's stored value, which
    // survives when no finish entry reaches that slot.
    std::uint32_t finishTime = 0, result = 0, bonusTime = 0;
};

// Sums every enabled leg over every adjacent pair in the card, so a leg listed twice counts twice.
std::uint32_t plainBonus(const ReadoutRecord& card, const BonusLegs& legs) {
    std::uint32_t total = 0;
    for (const BonusLeg& leg : legs) {
        if (leg.fromCode == 0) continue;
        for (int i = 0; i + 1 < card.punchCount; ++i) {
            if (card.punches[i].code == leg.fromCode && card.punches[i + 1].code == leg.toCode) {
                total += card.punches[i + 1].time - card.punches[i].time;
            }
        }
    }
    return total;
}

std::vector<Expected> referenceRefresh(Competition& c, const BonusLegs& legs) {
    std::vector<Expected> expected(RunnerTable::kCapacity);
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) { expected[slot].bonusTime = r.bonusTime; });
    for (const FinishRecord& f : c.finish) {
        const std::uint32_t t = f.time & kTimeMask;
        // Skips entries without a number, unstamped times, numbers beyond kMaxBib and numbers with
        // no runner. Each remaining entry overwrites its slot, so the last one wins.
        if (f.bib == 0 || t == 0 || f.bib >= kMaxBib || c.bibIndex[f.bib] < 0) continue;
        const RunnerRecord& r = c.runners[c.bibIndex[f.bib]];
        Expected& e = expected[c.bibIndex[f.bib]];
        e.finishTime = t;
        e.bonusTime = 0;
        for (const ReadoutRecord& card : c.readouts) {
            // Only the first readout of a nonzero card number counts; a runner with card 0 gets
            // bonus 0.
            if (r.cardNumber != 0 && static_cast<std::uint32_t>(card.cardNumber) == r.cardNumber) {
                e.bonusTime = plainBonus(card, legs);
                break;
            }
        }
        e.result = t - r.startTime - e.bonusTime;
        if (addsPenaltyToResult(static_cast<EventKind>(c.settings.eventKind))) {
            e.result = t - r.startTime + r.penalty * 100u - e.bonusTime;
        }
        // A finish before the start clears the result, and a status then replaces whatever came
        // before.
        if (t < r.startTime) e.result = 0;
        if (r.status != 0) e.result = statusSortValue(r.status, r.bib);
    }
    return expected;
}

TEST(ResultRefresh, AgreesWithTheRuleOnRandomTables) {
    // The legs include a repeated 31-32, a reversed pair and one switched off.
    const BonusLegs legs{{{31, 32}, {33, 31}, {0, 34}, {31, 32}, {35, 36}}};
    // Kinds 0 and 2 cover results without and with penalty seconds.
    for (int kind : {0, 2}) {
        Competition c;
        c.settings.eventKind = static_cast<std::uint8_t>(kind);
        RandomGenerator random;
        for (int i = 0; i < 400; ++i) {
            // Some start after every crossing: those get no result.
            const std::uint32_t start = random.next() % 10 == 0 ? hms(12, 0, 0) : hms(10, 0, 0) + random.next();
            // Bibs are drawn from 1 to 500 and may repeat.
            RunnerRecord& r = addRunner(c, 1 + random.next() % 500, 1, start);
            r.cardNumber = random.next() % 5 == 0 ? 0 : 1000 + random.next() % 300;  // shared cards too
            r.status = random.next() % 10 == 0 ? StatusWrongPunch : StatusOk;
            r.penalty = static_cast<std::uint16_t>(random.next() % 200);
            r.bonusTime = 77;
        }
        for (int i = 0; i < 300; ++i) {
            // Readouts use cards 1000 to 1399, so some match no runner and some cards are read
            // more than once, which exercises the first-readout rule.
            ReadoutRecord& card = addReadout(c, 1000 + random.next() % 400, {});
            card.punchCount = random.next() % 30;
            for (int p = 0; p < card.punchCount; ++p) {
                card.punches[p] = {static_cast<std::uint8_t>(30 + random.next() % 8), {},
                                   hms(10, 30, 0) + static_cast<std::uint32_t>(p * 500 + random.next() % 400)};
            }
        }
        // Finish numbers run from 0 to 519, so zero, numbers without a runner and several entries
        // per bib all occur.
        for (int i = 0; i < 600; ++i) addFinish(c, random.next() % 520, hms(11, 0, 0) + random.next());
        // The reference runs first, so it reads the stored bonusTime 77 before refreshResults
        // changes it.
        const std::vector<Expected> expected = referenceRefresh(c, legs);
        refreshResults(c, legs);
        c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
            ASSERT_EQ(r.finishTime, expected[slot].finishTime) << "slot " << slot;
            ASSERT_EQ(r.result, expected[slot].result) << "slot " << slot;
            ASSERT_EQ(r.bonusTime, expected[slot].bonusTime) << "slot " << slot;
        });
    }
}

}  // namespace
