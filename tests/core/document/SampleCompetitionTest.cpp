/*
 * Checks that buildSampleCompetition gives the same event on every build, with references that
 * resolve, runners both finished and still out, finish lines with and without a bib, and that it
 * can fill full-sized tables. Sameness is checked byte for byte on every runner record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/tables/Competition.h"
#include "core/document/SampleCompetition.h"

using namespace kestrelon;

namespace {

TEST(SampleCompetition, IsALivingEventAndTheSameEveryTime) {
    Competition a;
    Competition b;
    ASSERT_TRUE(buildSampleCompetition(a));
    ASSERT_TRUE(buildSampleCompetition(b));
    EXPECT_EQ(a.runners.count(), 60);
    EXPECT_EQ(a.clubs.count(), 6);
    EXPECT_EQ(a.categories.count(), 6);
    EXPECT_EQ(a.courses.count(), 4);
    EXPECT_EQ(a.readouts.count(), 8);
    std::set<int> bibs;
    int running = 0;
    for (int i = 0; i < a.runners.count(); ++i) {
        const RunnerRecord& r = a.runners[i];
        EXPECT_TRUE(bibs.insert(r.bib).second) << r.bib;
        EXPECT_NE(a.findCategory(r.categoryId), nullptr);
        EXPECT_NE(a.findClub(r.clubId), nullptr);
        EXPECT_NE(r.cardNumber, 0u);
        if (r.status == StatusOk && r.finishTime != 0) {
            // For a runner who finished with status OK, the result is the finish time minus the
            // start time.
            EXPECT_EQ(r.result, r.finishTime - r.startTime);
        }
        if (r.finishTime == 0 && r.status == StatusOk) ++running;
        EXPECT_EQ(0, std::memcmp(&r, &b.runners[i], sizeof r));
    }
    EXPECT_GT(running, 10);
    int unassigned = 0;
    for (const FinishRecord& f : a.finish) {
        // A finish line with bib 0 is not assigned to a runner; every other bib must belong to a
        // runner.
        if (f.bib == 0) {
            ++unassigned;
        } else {
            EXPECT_NE(a.runnerByBib(f.bib), nullptr);
        }
    }
    EXPECT_EQ(unassigned, 2);
    EXPECT_GT(a.finish.count(), 20);
}

TEST(SampleCompetition, ScalesToFullTables) {
    Competition c;
    // The size is set by field names; the test checks that the requested runner, club and finish
    // counts are met exactly.
    ASSERT_TRUE(buildSampleCompetition(c, SampleSize{.runners = 30000, .clubs = 500, .finishLines = 20000}));
    EXPECT_EQ(c.runners.count(), 30000);
    EXPECT_EQ(c.finish.count(), 20000);
    EXPECT_EQ(c.clubs.count(), 500);
}

}  // namespace
