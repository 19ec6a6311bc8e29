/*
 * Checks the undo steps a Document keeps for changes made through UndoableChange, such as an
 * import. A step images the tables it names before the change; undo puts them back as one commit,
 * is refused as stale when one of those tables was edited since, and at most three steps are kept,
 * newest first. UndoJournalTest then checks that the journal replays an import and its undo like
 * any other commits. States are compared as byte images built by tablesOf.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "../file/WdbTestSupport.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

using Status = Document::UndoResult::Status;

// Every table tablesOf puts into an image.
constexpr TableKind kAllTables[] = {TableKind::Runners, TableKind::Clubs,    TableKind::Categories,
                                    TableKind::Courses, TableKind::Finish,   TableKind::Readouts,
                                    TableKind::ControlPoints};

// Every slot of every table (empty ones where they are), the control points, and the bins.
Bytes tablesOf(const Competition& c) {
    JournalChangeBuilder builder;
    for (TableKind table : kAllTables) builder.addTable(c, table);
    Bytes bytes = builder.payload();
    // One byte per bin for how many records it holds, so two images match only when the bins match
    // too.
    for (int n : {c.runnerBin.occupied(), c.clubBin.occupied(), c.categoryBin.occupied(),
                  c.courseBin.occupied(), c.finishBin.occupied(), c.readoutBin.occupied()})
        bytes.push_back(static_cast<std::uint8_t>(n));
    return bytes;
}

// Records every Change committed, so a test can check that an undo makes exactly one commit and
// which tables it names.
struct CommitLog : DocumentObserver {
    std::vector<Change> commits;
    void committed(const Change& change) override { commits.push_back(change); }
};

// An import of a small file: new clubs and runners, a category moved to another course, a
// control placed. Committed as one undoable step.
void importSome(Document& document, const std::string& label, int runners) {
    Competition& c = document.competition();
    // The four named tables are imaged here, before anything below changes them.
    UndoableChange undoable(document, label,
                            {TableKind::Runners, TableKind::Clubs, TableKind::Categories, TableKind::ControlPoints});
    ClubRecord* club = c.clubs.append();
    club->id = 900;
    for (int i = 0; i < runners; ++i) {
        RunnerRecord* r = c.runners.append();
        r->bib = static_cast<std::uint16_t>(5000 + i);
        r->clubId = 900;
        r->categoryId = c.categories[0].id;
    }
    // Category 0 is moved to the second course.
    c.categories[0].courseId = static_cast<std::int16_t>(c.courses[1].id);
    c.controlPoints[31].x = 1234;
    undoable.commit(Change()
                        .touch(TableKind::Runners)
                        .touch(TableKind::Clubs)
                        .touch(TableKind::Categories)
                        .touch(TableKind::ControlPoints));
}

// The free slot is read before the append, so the commit touches exactly the new finish record.
void stamp(Document& document, std::uint32_t time) {
    const int slot = document.competition().finish.findFree();
    document.competition().finish.append()->time = time;
    document.commit(Change().touchRecord(TableKind::Finish, slot));
}

class UndoStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillCompetition(document.competition(), 7);
        // Derived data is rebuilt before the baseline image is taken.
        Document::rebuildAllDerived(document.competition());
        document.addObserver(&log);
        before = tablesOf(document.competition());
    }

    Document document;
    CommitLog log;
    Bytes before;
};

}  // namespace

TEST_F(UndoStepsTest, UndoPutsEveryTouchedTableBackAsOneCommit) {
    // A runner filter leaves gaps: they come back where they were.
    document.competition().runners.take(3);
    // The bin gets a runner with bib 77, so the image also shows the undo leaves the bins as they
    // were.
    document.competition().runnerBin.append()->bib = 77;
    document.commit(Change().touch(TableKind::Runners));
    before = tablesOf(document.competition());
    // Cleared so the check after the undo shows it was the undo that marked the document modified.
    document.competition().modified = false;

    importSome(document, "entries.xml", 25);
    ASSERT_NE(document.undoStep(), nullptr);
    EXPECT_EQ(document.undoStep()->label, "entries.xml");
    EXPECT_NE(tablesOf(document.competition()), before);
    EXPECT_FALSE(document.undoStep()->before.holds(TableKind::Finish)) << "only the tables it touches";
    log.commits.clear();
    document.competition().modified = false;

    const Document::UndoResult result = document.undoLastStep();
    EXPECT_EQ(result.status, Status::Undone);
    EXPECT_EQ(result.label, "entries.xml");
    EXPECT_EQ(tablesOf(document.competition()), before);
    // The gap left by take(3) is back at slot 3.
    EXPECT_EQ(document.competition().runners.at(3), nullptr);
    EXPECT_EQ(document.undoStep(), nullptr);
    EXPECT_TRUE(document.modified());
    ASSERT_EQ(log.commits.size(), 1u);
    for (TableKind table : {TableKind::Runners, TableKind::Clubs, TableKind::Categories, TableKind::ControlPoints})
        EXPECT_TRUE(log.commits[0].wholeTable(table));
    EXPECT_FALSE(log.commits[0].touches(TableKind::Finish));
    // Once the only step is used, a further undo reports there is nothing to undo.
    EXPECT_EQ(document.undoLastStep().status, Status::Nothing);
}

TEST_F(UndoStepsTest, AChangeToAnotherTableKeepsTheStepAndSurvivesTheUndo) {
    importSome(document, "entries.xml", 5);
    // A stamp in the finish table, which the step did not image, does not block the undo, and the
    // undo does not take it back.
    stamp(document, 4242);
    ASSERT_EQ(document.undoLastStep().status, Status::Undone);
    const FinishTable& finish = document.competition().finish;
    EXPECT_EQ(finish[finish.count() - 1].time, 4242u) << "the later stamp stays";
}

TEST_F(UndoStepsTest, ALaterEditOfATouchedTableRefusesTheUndoAndDropsTheSteps) {
    importSome(document, "first.xml", 5);
    importSome(document, "second.xml", 5);
    Competition& c = document.competition();
    c.runners[0].marked = 1;
    document.commit(Change().touchRecord(TableKind::Runners, 0));
    const Bytes edited = tablesOf(c);
    log.commits.clear();

    const Document::UndoResult result = document.undoLastStep();
    // The runner edit after both imports makes the newest step stale: it names Runners as changed,
    // makes no commit and leaves the edit.
    EXPECT_EQ(result.status, Status::Stale);
    EXPECT_EQ(result.label, "second.xml");
    EXPECT_EQ(result.changedSince, std::vector<TableKind>{TableKind::Runners});
    EXPECT_EQ(tablesOf(c), edited) << "nothing thrown away";
    EXPECT_TRUE(log.commits.empty());
    // The refused step and the older one under it are both dropped.
    EXPECT_EQ(document.undoStep(), nullptr) << "the older step lay under the refused one";
}

TEST_F(UndoStepsTest, StepsUndoNewestFirstAndOnlyTheLastFewAreKept) {
    std::vector<Bytes> states{before};
    for (int i = 1; i <= 4; ++i) {
        importSome(document, "file" + std::to_string(i) + ".xml", i);
        states.push_back(tablesOf(document.competition()));
    }
    // The newest three can be undone, back to the state after the first file.
    for (int i = 4; i >= 2; --i) {
        ASSERT_NE(document.undoStep(), nullptr);
        EXPECT_EQ(document.undoStep()->label, "file" + std::to_string(i) + ".xml");
        ASSERT_EQ(document.undoLastStep().status, Status::Undone);
        EXPECT_EQ(tablesOf(document.competition()), states[static_cast<std::size_t>(i - 1)]);
    }
    EXPECT_EQ(document.undoStep(), nullptr);
    static_assert(UndoSteps::kMaxSteps == 3);
}

TEST_F(UndoStepsTest, AnOlderStepIsCheckedWhenItsTurnComes) {
    importSome(document, "entries.xml", 5);  // runners, clubs, categories, control points
    {
        UndoableChange courses(document, "courses.xml", {TableKind::Courses});
        document.competition().courses.append()->id = 700;
        courses.commit(Change().touch(TableKind::Courses));
    }
    // The club edit is later than both steps but in a table only the first step imaged.
    document.competition().clubs[0].marked = 1;  // after both, in the first one's table
    document.commit(Change().touchRecord(TableKind::Clubs, 0));
    // The courses step imaged only Courses, so the club edit does not block it.
    EXPECT_EQ(document.undoLastStep().status, Status::Undone);
    const Document::UndoResult older = document.undoLastStep();
    EXPECT_EQ(older.status, Status::Stale);
    // The older step is checked only now and is found stale, naming Clubs; the club edit stays.
    EXPECT_EQ(older.changedSince, std::vector<TableKind>{TableKind::Clubs});
    EXPECT_EQ(document.competition().clubs[0].marked, 1);
}

TEST_F(UndoStepsTest, NoStepWithoutCommitOrForWhatWasNotImaged) {
    {
        // A step left without a commit records nothing.
        UndoableChange refused(document, "refused.xml", {TableKind::Runners});
    }
    EXPECT_EQ(document.undoStep(), nullptr);
    {
        UndoableChange withSettings(document, "settings.xml", {TableKind::Runners});
        document.competition().settings.importOnlyMarked = 1;
        // A commit that also touches the settings leaves no step, as the settings are not among
        // the imaged tables.
        withSettings.commit(Change().touch(TableKind::Runners).touchSettings());
    }
    EXPECT_EQ(document.undoStep(), nullptr) << "the settings are not imaged";
    {
        UndoableChange otherTable(document, "finish.xml", {TableKind::Runners});
        // A commit touching a table the step did not image leaves no step either.
        otherTable.commit(Change().touch(TableKind::Finish));
    }
    EXPECT_EQ(document.undoStep(), nullptr);
    EXPECT_FALSE(log.commits.empty()) << "the changes themselves were committed";
}

TEST_F(UndoStepsTest, AnotherCompetitionForgetsTheSteps) {
    importSome(document, "entries.xml", 5);
    document.newCompetition();
    EXPECT_EQ(document.undoStep(), nullptr);
}

TEST_F(UndoStepsTest, ImagesKeepTheBinsSoADeleteUndoneAfterwardsFindsWhatItLeft) {
    Competition& c = document.competition();
    UndoableChange undoable(document, "results.xml", {TableKind::Finish});
    while (c.finish.count() > 0) c.finishBin.append(c.finish.take(c.finish.count() - 1));
    undoable.commit(Change().touch(TableKind::Finish));
    ASSERT_EQ(document.undoLastStep().status, Status::Undone);
    EXPECT_EQ(tablesOf(c), before);
    // The undo brought the bin back empty, so undoing a delete in Finish finds nothing and gives
    // -1.
    EXPECT_EQ(c.undoDelete(TableKind::Finish), -1) << "the bin is as it was: empty";
}

// The journal replays an import and its undo like any other commits.
class UndoJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Competition c;
        fillCompetition(c, 5);
        ASSERT_TRUE(saveCompetition(path, c, quiet));
        document = std::make_unique<Document>();
        ASSERT_TRUE(document->open(path, quiet));
        // The image of the opened file, used as the expected state after an undo that follows a
        // save.
        saved = tablesOf(document->competition());
    }
    // The process dies: the document goes without saving, its journal stays.
    Bytes crashAndReopen(int recovered) {
        document.reset();
        ScriptedOperator op;
        // The reopen must show the recovery message with exactly this count.
        op.expectMessage("Из журнала восстановлено изменений: " + std::to_string(recovered));
        Document reopened;
        EXPECT_TRUE(reopened.open(path, op));
        // Recovery also removes the journal file.
        EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
        return tablesOf(reopened.competition());
    }

    TempFolder folder;
    const std::string path = folder.file("race.wdb");
    ScriptedOperator quiet;
    std::unique_ptr<Document> document;
    Bytes saved;
};

TEST_F(UndoJournalTest, AnImportUndoneBeforeACrashStaysUndone) {
    importSome(*document, "entries.xml", 30);
    stamp(*document, 4242);
    ASSERT_EQ(document->undoLastStep().status, Status::Undone);
    const Bytes live = tablesOf(document->competition());
    // Three commits are replayed: the import, the stamp and the undo's own commit, giving the same
    // state as before the crash.
    EXPECT_EQ(crashAndReopen(3), live);
}

TEST_F(UndoJournalTest, AnImportNotUndoneIsRecoveredWhole) {
    importSome(*document, "entries.xml", 30);
    const Bytes live = tablesOf(document->competition());
    // The whole import was one commit, so one change is replayed.
    EXPECT_EQ(crashAndReopen(1), live);
}

TEST_F(UndoJournalTest, AnUndoAfterASaveReplaysOntoTheSavedFile) {
    importSome(*document, "entries.xml", 30);
    ASSERT_TRUE(document->save(quiet));
    ASSERT_EQ(document->undoLastStep().status, Status::Undone);
    EXPECT_EQ(tablesOf(document->competition()), saved);
    // The save covers the import, so only the undo commit is replayed, and it lands on the saved
    // file to give its state back.
    EXPECT_EQ(crashAndReopen(1), saved);
}
