/*
 * Checks that a failed open leaves the open competition as it was: its runner and bib, modified
 * flag and empty path survive.
 */
#include <gtest/gtest.h>

#include "core/document/Document.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;

TEST(Document, FailedOpenKeepsTheOpenCompetition) {
    Document document;
    test::ScriptedOperator op;
    op.allowAnyMessages();
    document.competition().addRunner(op)->bib = 12;
    document.competition().modified = true;
    EXPECT_FALSE(document.open("/nonexistent/folder/none.wdb", op));
    EXPECT_EQ(document.competition().runners.count(), 1);
    EXPECT_EQ(document.competition().runners[0].bib, 12);
    EXPECT_TRUE(document.modified());
    EXPECT_TRUE(document.path().empty());
}
