/*
 * Covers the document's change path. Tests edit the Competition directly, then hand
 * Document::commit a Change naming what was touched. The commit rebuilds the indexes, marks the
 * document modified and notifies observers once. View-only changes notify without marking, and
 * empty ones notify nobody. newCompetition reaches observers as replaced, not as a commit. A save
 * notifies saved and clears the mark only when it succeeds. A destroyed document tells observers
 * still registered that it is gone. Change merging and whole-table marking are checked on their
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/document/Document.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;

namespace {

// Counts each observer callback and keeps a copy of every committed Change for inspection.
struct CountingObserver : DocumentObserver {
    std::vector<Change> commits;
    int replacements = 0;
    int gone = 0;
    int saves = 0;
    void committed(const Change& change) override { commits.push_back(change); }
    void replaced() override { ++replacements; }
    void documentGone() override { ++gone; }
    void saved() override { ++saves; }
};

struct ChangePath : ::testing::Test {
    Document document;
    test::ScriptedOperator op;
    CountingObserver observer;
    // Members are initialised in declaration order, so document exists before c is bound to its
    // competition.
    Competition& c = document.competition();
    void SetUp() override { document.addObserver(&observer); }
};

}  // namespace

TEST_F(ChangePath, CommitRebuildsTheIndexesMarksModifiedAndNotifiesOnce) {
    RunnerRecord* runner = c.addRunner(op);
    runner->bib = 101;
    // Editing a record alone does not update the bib index; only a commit does.
    ASSERT_EQ(c.runnerByBib(101), nullptr);  // nothing rebuilt before the commit
    const int slot = c.createRecord(TableKind::Finish, op);
    c.finish[slot].bib = 101;
    // Both the runner and the new finish record are named, so both indexes are rebuilt.
    document.commit(Change().touchRecord(TableKind::Runners, 0).touchRecord(TableKind::Finish, slot));
    EXPECT_EQ(c.runnerByBib(101), &c.runners[0]);
    // The finish record with bib 101 is counted once in the lap counts.
    EXPECT_EQ(c.lapCount[101], 1);
    EXPECT_TRUE(document.modified());
    ASSERT_EQ(observer.commits.size(), 1u);
    EXPECT_EQ(observer.commits[0].records().size(), 2u);
    // Touching one record does not count as touching its whole table.
    EXPECT_FALSE(observer.commits[0].wholeTable(TableKind::Runners));
}

TEST_F(ChangePath, ViewStateAloneIsNotAModification) {
    // A view-only change is delivered to observers but does not mark the document modified.
    document.commit(Change().touchView());
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(observer.commits.size(), 1u);
    document.commit(Change());
    EXPECT_EQ(observer.commits.size(), 1u);  // an empty change tells nobody
}

TEST_F(ChangePath, NewAndOpenAreReplacementsNotCommits) {
    document.newCompetition();
    EXPECT_EQ(observer.replacements, 1);
    EXPECT_TRUE(observer.commits.empty());
    // After removal the observer hears nothing more, so the count stays 1.
    document.removeObserver(&observer);
    document.newCompetition();
    EXPECT_EQ(observer.replacements, 1);
}

// The window's parts are deleted after the window's document: they hear that it went away.
TEST(DocumentLifetime, ObserversAreToldWhenTheDocumentGoes) {
    CountingObserver stays, removed;
    {
        Document document;
        document.addObserver(&stays);
        document.addObserver(&removed);
        // Only observers still registered when the document is destroyed hear documentGone.
        document.removeObserver(&removed);
    }
    EXPECT_EQ(stays.gone, 1);
    EXPECT_EQ(removed.gone, 0);
}

TEST_F(ChangePath, ASaveIsToldAndClearsTheMarkAFailedOneIsNot) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrelon-change-path";
    std::filesystem::create_directories(folder);
    // The commit marks the document modified, so the save below has a mark to clear.
    document.commit(Change().touchSettings());
    ASSERT_TRUE(document.saveAs((folder / "saved.wdb").string(), op));
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(observer.saves, 1);
    document.commit(Change().touchSettings());
    op.allowAnyMessages();
    // The folder "missing" was never created, so the save fails. The mark and the save count stay
    // as they were.
    EXPECT_FALSE(document.saveAs((folder / "missing" / "x.wdb").string(), op));
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(observer.saves, 1);
    std::filesystem::remove_all(folder);
}

// A record the caller could not find stands for its whole table.
TEST(Change, AnUnknownSlotTouchesTheWholeTable) {
    Change change;
    // Slot -1 marks the whole table instead of a record.
    change.touchRecord(TableKind::Runners, -1);
    EXPECT_TRUE(change.wholeTable(TableKind::Runners));
    EXPECT_TRUE(change.records().empty());
}

TEST(Change, MergeKeepsEachRecordOnceAndWholeTables) {
    Change a, b;
    a.touchRecord(TableKind::Finish, 3);
    // The touch calls chain, so one Change can name a record, a table and the settings.
    b.touchRecord(TableKind::Finish, 3).touch(TableKind::Clubs).touchSettings();
    a.merge(b);
    // Finish slot 3, named in both changes, is kept once after the merge.
    EXPECT_EQ(a.records().size(), 1u);
    EXPECT_TRUE(a.wholeTable(TableKind::Clubs));
    EXPECT_TRUE(a.touches(ChangePart::Settings));
    EXPECT_FALSE(a.touches(TableKind::Runners));
    EXPECT_TRUE(Change::all().changesContent());
}
