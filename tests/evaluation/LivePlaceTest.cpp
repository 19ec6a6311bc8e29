/*
 * Tests the relay leg key, currentPlace and livePlaces. The fixture helpers addRunner(c, bib,
 * category, start) and addFinish build a Competition directly, with no Document. currentPlace
 * takes a bib, returns the runner's place and also stores it on the runner. It returns 0 for an
 * unknown bib or for a crossing before the start. livePlaces gives a place for each runner slot at
 * once and is checked against livePlace on random tables.
 */
#include <gtest/gtest.h>

#include "core/services/Random.h"
#include "evaluation/LivePlace.h"
#include "evaluation/ResultRefresh.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// An empty set of bonus legs is passed wherever the functions ask for one.
constexpr BonusLegs kNoLegs{};

TEST(RelayLegKey, ThousandsElseHundreds) {
    // Bibs from 1000 up give their thousands, and smaller bibs give their hundreds: 1234 gives 1,
    // 234 gives 2, 15 gives 0 and 29999 gives 29.
    const std::pair<int, int> cases[] = {{1234, 1}, {234, 2}, {1015, 1}, {2015, 2}, {15, 0}, {29999, 29}};
    for (const auto& [bib, leg] : cases) EXPECT_EQ(relayLegKey(bib), leg) << bib;
}

TEST(CurrentPlace, RelayComparesOnlyTheSameLegByFinishTime) {
    Competition c;
    c.settings.relay = 1;
    addRunner(c, 1015, 1, hms(10, 0, 0));
    addRunner(c, 2015, 1, hms(10, 0, 0));
    addRunner(c, 1016, 1, hms(9, 0, 0));   // earlier finish, same leg: ahead
    addRunner(c, 1017, 2, hms(10, 0, 0));  // other category
    addRunner(c, 1018, 1, hms(10, 0, 0)).outOfCompetition = 1;
    addRunner(c, 1019, 1, hms(10, 0, 0)).status = StatusWrongPunch;
    addFinish(c, 2015, hms(10, 10, 0));
    addFinish(c, 1016, hms(10, 20, 0));
    for (int bib : {1017, 1018, 1019}) addFinish(c, bib, hms(10, 21, 0));
    addFinish(c, 1015, hms(10, 30, 0));
    // 1016 ran for 80 minutes against 1015's 30, but it crossed at 10:20:00, before 1015's
    // 10:30:00, so it is ahead. Bibs 1017, 1018 and 1019 are left out because of their category,
    // out-of-competition flag and status, and 2015 is on the other leg.
    EXPECT_EQ(currentPlace(c, 1015, kNoLegs), 2);
    EXPECT_EQ(c.runnerByBib(1015)->place, 2);
    EXPECT_EQ(currentPlace(c, 2015, kNoLegs), 1);
}

TEST(CurrentPlace, IndividualComparesRunnersWithTheSameNumberOfCrossings) {
    Competition c;
    addRunner(c, 1, 1, hms(10, 0, 0));
    addRunner(c, 2, 1, hms(10, 0, 0));
    addRunner(c, 3, 1, hms(10, 0, 0));
    addFinish(c, 2, hms(10, 20, 0));  // one crossing, faster: not compared with 1
    addFinish(c, 3, hms(10, 30, 0));
    addFinish(c, 3, hms(10, 35, 0));  // two crossings, faster than 1
    addFinish(c, 1, hms(10, 30, 0));
    addFinish(c, 1, hms(10, 40, 0));
    // Runner 1 is compared only with runner 3, which also has two crossings and finished first, so
    // runner 1 is second. Runner 2, with one crossing, is alone and first.
    EXPECT_EQ(currentPlace(c, 1, kNoLegs), 2);
    EXPECT_EQ(currentPlace(c, 2, kNoLegs), 1);
}

// A crossing before the start has no result: no place of its own, and nobody is behind it.
TEST(CurrentPlace, AFinishBeforeTheStartIsNotPlaced) {
    for (int relay = 0; relay <= 1; ++relay) {
        Competition c;
        c.settings.relay = static_cast<std::uint8_t>(relay);
        addRunner(c, 1015, 1, hms(10, 0, 0));
        addRunner(c, 1016, 1, hms(10, 0, 0));
        addFinish(c, 1015, hms(2, 25, 0));
        addFinish(c, 1016, hms(10, 20, 0));
        // The crossing at 02:25:00 is before the 10:00:00 start.
        EXPECT_EQ(currentPlace(c, 1015, kNoLegs), 0) << "relay " << relay;
        EXPECT_EQ(c.runnerByBib(1015)->place, 0) << "relay " << relay;
        EXPECT_EQ(currentPlace(c, 1016, kNoLegs), 1) << "relay " << relay;
        // Slot 0 holds bib 1015, the first runner added.
        EXPECT_EQ(livePlaces(c)[0], 0) << "relay " << relay;
    }
}

TEST(CurrentPlace, UnknownNumberChangesNothing) {
    Competition c;
    RunnerRecord& r = addRunner(c, 1, 1, hms(10, 0, 0));
    addFinish(c, 1, hms(10, 20, 0));
    EXPECT_EQ(currentPlace(c, 2, kNoLegs), 0);
    // The finish time stays 0, so the failed lookup did not run a result refresh.
    EXPECT_EQ(r.finishTime, 0u);  // no refresh either
}

// livePlaces must agree with the runner-by-runner rule on any table.
TEST(LivePlaces, AgreeWithLivePlaceOfEveryRunner) {
    for (int relay = 0; relay <= 1; ++relay) {
        Competition c;
        c.settings.relay = static_cast<std::uint8_t>(relay);
        RandomGenerator random;
        for (int i = 0; i < 300; ++i) {
            // Bibs may repeat, and finish bibs may match no runner.
            const int bib = 1 + random.next() % 3000;
            const std::uint32_t start = random.next() % 10 == 0 ? hms(12, 0, 0) : hms(10, 0, 0);  // after the finish
            RunnerRecord& r = addRunner(c, bib, 1 + random.next() % 3, start);
            r.status = random.next() % 8 == 0 ? StatusDidNotFinish : StatusOk;
            r.outOfCompetition = random.next() % 10 == 0;
        }
        for (int i = 0; i < 400; ++i) addFinish(c, 1 + random.next() % 3000, hms(10, 10, 0) + random.next() * 3);
        // The refresh is run first so that runners hold their finish times and results before both
        // place functions are compared.
        refreshResults(c, kNoLegs);
        const std::vector<int> places = livePlaces(c);
        c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
            ASSERT_EQ(places[slot], livePlace(c, r)) << "relay " << relay << " bib " << r.bib;
        });
    }
}

}  // namespace
