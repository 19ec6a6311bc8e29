/*
 * Checks setRunnerStatus. The did-not-start status appends a marked finish entry at the end of the
 * day for a runner who has none. Other statuses change only the runner. An unknown bib is reported
 * to the operator and leaves the document unmodified. Each test builds its own Document and
 * ScriptedOperator.
 */
#include <gtest/gtest.h>

#include "timing/FinishStatus.h"
#include "core/document/Document.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

TEST(SetRunnerStatus, DidNotStartWithoutAFinishEntryAddsAMarkedEntryAtDayEnd) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addRunner(c, 12);
    addFinish(c, 3, hms(10, 0, 0));
    EXPECT_TRUE(setRunnerStatus(document, 12, StatusDidNotStart, op));
    EXPECT_EQ(c.runnerByBib(12)->status, StatusDidNotStart);
    ASSERT_EQ(c.finish.count(), 2);
    EXPECT_EQ(c.finish[1].bib, 12);
    // The entry is placed at the day's last hundredth, 23:59:59.99, and its source holds only the
    // mark bit.
    EXPECT_EQ(c.finish[1].time, hms(23, 59, 59, 99));
    EXPECT_EQ(c.finish[1].source, kFinishMarkBit);
    EXPECT_TRUE(c.modified);
    // Again, or for a runner who has an entry: nothing appended.
    EXPECT_TRUE(setRunnerStatus(document, 12, StatusDidNotStart, op));
    EXPECT_EQ(c.finish.count(), 2);
}

TEST(SetRunnerStatus, OtherStatusesAddNoEntry) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addRunner(c, 12);
    // Status 0 comes last, so a return to no status after the others is covered as well.
    for (int status : {1, 5, 7, 0}) {
        EXPECT_TRUE(setRunnerStatus(document, 12, status, op));
        EXPECT_EQ(c.runnerByBib(12)->status, status);
    }
    EXPECT_EQ(c.finish.count(), 0);
}

TEST(SetRunnerStatus, UnknownNumberIsReported) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addRunner(c, 12);
    op.expectMessage("Участника с таким номером в базе данных нет!");
    // Bib 13 has no runner, so the call returns false, appends nothing and leaves modified clear.
    EXPECT_FALSE(setRunnerStatus(document, 13, StatusDidNotStart, op));
    EXPECT_EQ(c.finish.count(), 0);
    EXPECT_FALSE(c.modified);
}

}  // namespace
