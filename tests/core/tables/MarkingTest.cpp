/*
 * Tests marking across list modes: mark-all, unmark-all and invert-all with their per-mode
 * confirmation questions, single-row toggles, modes that carry no marks, and marking after a
 * runner filter. SetUp gives runners, clubs, categories, courses and finish lines three records
 * each, so every marking mode has rows 0–2 to count; runner i belongs to club i + 1.
 */
#include <gtest/gtest.h>

#include "core/tables/Competition.h"
#include "core/document/Document.h"
#include "core/tables/Marking.h"
#include "core/tables/RunnerFilter.h"
#include "core/services/Random.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

class MarkingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            c.addRunner(op)->clubId = static_cast<std::int16_t>(i + 1);
            c.addClub(op);
            c.addCategory(op);
            c.addCourse(op);
            c.createRecord(TableKind::Finish, op);
        }
        c.finish[0].source = 0x05;  // device number, kept by the mark
    }
    // Adds up isMarked over rows 0–2 of the list the mode shows.
    int markedCount(ViewMode mode) {
        int n = 0;
        for (int row = 0; row < 3; ++row) n += isMarked(c, mode, row);
        return n;
    }

    Document document;

    Competition& c = document.competition();
    ScriptedOperator op;
};

// For each mode, answering no leaves all three rows unmarked and answering yes marks them. Each
// mode asks its own question, and Finish asks about runners. Toggling row 1 before inverting
// leaves rows 0 and 2 marked.
TEST_F(MarkingTest, EachListModeAsksItsOwnQuestionAndActsOnlyOnYes) {
    struct Case {
        ViewMode mode;
        const char* markQuestion;
        const char* unmarkQuestion;
        const char* invertQuestion;
    } cases[] = {
        {ViewMode::Runners, "Отметить ВСЕХ участников?", "Снять отметку у ВСЕХ участников?", "Инвертировать отметку у ВСЕХ участников?"},
        {ViewMode::Clubs, "Отметить ВСЕ коллективы?", "Снять отметку у ВСЕХ коллективов?", "Инвертировать отметку у ВСЕХ коллективов?"},
        {ViewMode::Categories, "Отметить ВСЕ группы?", "Снять отметку у ВСЕХ групп?", "Инвертировать отметку у ВСЕХ групп?"},
        {ViewMode::Courses, "Отметить ВСЕ дистанции?", "Снять отметку у ВСЕХ дистанций?", "Инвертировать отметку у ВСЕХ дистанций?"},
        {ViewMode::Finish, "Отметить ВСЕХ участников?", "Снять отметку у ВСЕХ участников?", "Инвертировать отметку у ВСЕХ участников?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(viewModeNumber(k.mode));
        op.answerNo();
        EXPECT_FALSE(askAndApplyMarkAction(document, k.mode, MarkAction::MarkAll, op));
        EXPECT_EQ(markedCount(k.mode), 0);
        op.answerYes();
        EXPECT_TRUE(askAndApplyMarkAction(document, k.mode, MarkAction::MarkAll, op));
        EXPECT_EQ(markedCount(k.mode), 3);
        EXPECT_EQ(op.questions().back(), k.markQuestion);
        op.answerYes();
        askAndApplyMarkAction(document, k.mode, MarkAction::UnmarkAll, op);
        EXPECT_EQ(markedCount(k.mode), 0);
        EXPECT_EQ(op.questions().back(), k.unmarkQuestion);
        ASSERT_TRUE(toggleMark(document, k.mode, 1));
        op.answerYes();
        askAndApplyMarkAction(document, k.mode, MarkAction::InvertAll, op);
        EXPECT_EQ(op.questions().back(), k.invertQuestion);
        EXPECT_TRUE(isMarked(c, k.mode, 0));
        EXPECT_FALSE(isMarked(c, k.mode, 1));
        EXPECT_TRUE(isMarked(c, k.mode, 2));
    }
    // The finish mark is bit 7 of the source; the device number stays.
    EXPECT_EQ(c.finish[0].source, 0x85);
    // The category mark is bit 0 of the flags; the qualification mode stays.
    EXPECT_EQ(c.categories[0].flags, (kQualificationAny << 1) | 1);
}

// The modified flag is cleared first, so the last check shows that none of these calls changed the
// document, nor did a toggle on empty row 3.
TEST_F(MarkingTest, ModesWithoutMarksAskNothingAndChangeNothing) {
    c.modified = false;
    for (ViewMode mode : {ViewMode::Readouts, ViewMode::Commentator, ViewMode::ControlPoints, ViewMode::Overview}) {
        EXPECT_FALSE(askAndApplyMarkAction(document, mode, MarkAction::MarkAll, op));
        EXPECT_FALSE(toggleMark(document, mode, 0));
    }
    EXPECT_FALSE(toggleMark(document, ViewMode::Runners, 3));  // empty row
    EXPECT_FALSE(c.modified);
}

// Storing a club-2 filter and running the search leaves the one passing runner, the second one
// added, in slot 0. MarkAll then marks only that runner.
TEST_F(MarkingTest, AfterAFilterMarkAllTouchesOnlyThePassingRunners) {
    RunnerFilter{.clubId = 2}.storeIn(c.settings);
    RandomGenerator random;
    searchRunners(document, random);
    applyMarkAction(document, ViewMode::Runners, MarkAction::MarkAll);
    int marked = 0;
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) { marked += r.marked; });
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(c.runners[0].marked);
}

}  // namespace
