/*
 * Checks the change journal kept beside a .wdb file. Destroying the Document without saving stands
 * for a crash: reopening must replay every committed change, report how many, and leave no journal
 * behind. The tests also cover how saves cut the journal back, background saves and their minimum
 * interval, commit batches sharing one flush, catching up an uncommitted finish entry, a discarded
 * journal, tables with gaps, and a full disk. The fixture saves a competition filled by
 * fillCompetition(c, 5), opens it, and keeps its finish times as base, so each test compares what
 * was replayed against base plus its own stamps.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "support/FileSizeLimit.h"
#include "../file/WdbTestSupport.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

class DocumentJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Competition c;
        fillCompetition(c, 5);
        ASSERT_TRUE(saveCompetition(path, c, quiet));
        doc = std::make_unique<Document>();
        ASSERT_TRUE(doc->open(path, quiet));
        // base is taken from the opened document, so it holds the finish times as read back from
        // the file.
        base = finishTimes(*doc);
    }

    static void stamp(Document& d, std::uint32_t time) {
        // The free slot is read before the append, so it names the record the append fills, and
        // the commit touches just that record.
        const int slot = d.competition().finish.findFree();
        d.competition().finish.append()->time = time;
        d.commit(Change().touchRecord(TableKind::Finish, slot));
    }
    static std::vector<std::uint32_t> finishTimes(const Document& d) {
        std::vector<std::uint32_t> times;
        // Times come out in table order, so replayed stamps must also land in the order they were
        // made.
        for (const FinishRecord& r : d.competition().finish) times.push_back(r.time);
        return times;
    }
    // Returns base followed by the given times in order; a base of {a, b} with {10, 20} gives {a,
    // b, 10, 20}.
    std::vector<std::uint32_t> baseWith(std::initializer_list<std::uint32_t> more) const {
        auto times = base;
        times.insert(times.end(), more);
        return times;
    }
    // The process dies: the document goes without saving, its journal stays.
    void crash() { doc.reset(); }
    // The caller passes its own operator so it can expect the recovery message, or none at all.
    std::unique_ptr<Document> reopen(ScriptedOperator& op) {
        auto d = std::make_unique<Document>();
        EXPECT_TRUE(d->open(path, op));
        return d;
    }
    bool journalExists() const { return std::filesystem::exists(journalPathFor(path)); }

    TempFolder folder;
    // path uses folder, which is declared and so built before it.
    const std::string path = folder.file("race.wdb");
    ScriptedOperator quiet;
    std::unique_ptr<Document> doc;
    std::vector<std::uint32_t> base;
};

TEST_F(DocumentJournalTest, CommittedStampsSurviveACrash) {
    EXPECT_FALSE(journalExists()) << "opening alone writes nothing";
    for (std::uint32_t t : {10u, 20u, 30u}) stamp(*doc, t);
    // Without a batch, each commit reaches the journal file before commit returns.
    EXPECT_TRUE(doc->journal().holdsEverything());
    crash();
    ScriptedOperator op;
    // Reopening must show exactly this message, with the count of replayed changes, here the three
    // stamps.
    op.expectMessage("Из журнала восстановлено изменений: 3");
    const auto reopened = reopen(op);
    EXPECT_EQ(finishTimes(*reopened), baseWith({10, 20, 30}));
    // After recovery the document counts as unmodified and the journal file has been removed.
    EXPECT_FALSE(reopened->modified());
    EXPECT_FALSE(journalExists());
}

TEST_F(DocumentJournalTest, SaveCutsTheJournalBackAndACleanCloseRemovesIt) {
    stamp(*doc, 10);
    ASSERT_TRUE(doc->save(quiet));
    // A save leaves no changes pending in the journal, so only stamp 20 is replayed after the
    // crash.
    EXPECT_EQ(doc->journal().writer()->pendingChanges(), 0u);
    stamp(*doc, 20);
    crash();
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 1");
    auto reopened = reopen(op);
    EXPECT_EQ(finishTimes(*reopened), baseWith({10, 20}));
    stamp(*reopened, 30);
    ASSERT_TRUE(reopened->save(quiet));
    // A clean close after a save removes the journal file.
    reopened.reset();
    EXPECT_FALSE(journalExists());
}

TEST_F(DocumentJournalTest, BackgroundSaveWritesTheSnapshotAndKeepsLaterChangesJournaled) {
    // An interval of zero lets every background save start at once.
    doc->journal().setSaveInterval(std::chrono::milliseconds(0));
    stamp(*doc, 10);
    ASSERT_TRUE(doc->saveInBackground(quiet));
    // This stamp is committed after the snapshot was taken, so the file written by the worker does
    // not contain it.
    stamp(*doc, 20);  // while the worker writes
    doc->journal().waitForBackgroundSave();
    doc->finishBackgroundSave(quiet);
    EXPECT_TRUE(doc->modified()) << "the stamp after the snapshot is not in the file";
    // The one pending change is stamp 20, still held by the journal until a later save covers it.
    EXPECT_EQ(doc->journal().writer()->pendingChanges(), 1u);
    ASSERT_TRUE(doc->saveInBackground(quiet));
    doc->journal().waitForBackgroundSave();
    doc->finishBackgroundSave(quiet);
    EXPECT_FALSE(doc->modified());
    crash();
    EXPECT_FALSE(journalExists());
    // A ScriptedOperator given no expected messages: the reopen must go through with no recovery
    // message, since the journal is gone.
    ScriptedOperator silent;
    EXPECT_EQ(finishTimes(*reopen(silent)), baseWith({10, 20}));
}

TEST_F(DocumentJournalTest, BackgroundSavesStartNoMoreOftenThanTheInterval) {
    doc->journal().setSaveInterval(std::chrono::milliseconds(1500));
    stamp(*doc, 10);
    ASSERT_TRUE(doc->saveInBackground(quiet));
    EXPECT_TRUE(doc->journal().backgroundSaveRunning());
    doc->journal().waitForBackgroundSave();
    stamp(*doc, 20);
    // Inside the 1500 ms interval the request is recorded but no worker starts; the journal still
    // holds the new stamp, so nothing is at risk meanwhile.
    ASSERT_TRUE(doc->saveInBackground(quiet));  // too soon: only asked for
    EXPECT_FALSE(doc->journal().backgroundSaveRunning());
    EXPECT_TRUE(doc->journal().holdsEverything());
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    // After more than the interval has passed, this call starts the background save that was asked
    // for earlier.
    doc->finishBackgroundSave(quiet);
    EXPECT_TRUE(doc->journal().backgroundSaveRunning());
    doc->journal().waitForBackgroundSave();
    doc->finishBackgroundSave(quiet);
    EXPECT_FALSE(doc->modified());
}

TEST_F(DocumentJournalTest, CommitsInABatchShareOneFlush) {
    stamp(*doc, 1);
    const auto flushes = doc->journal().writer()->flushCount();
    {
        CommitBatch batch(*doc);
        for (std::uint32_t t = 2; t <= 11; ++t) stamp(*doc, t);
        // Inside the batch the ten stamps are not yet flushed, so the journal does not hold
        // everything.
        EXPECT_FALSE(doc->journal().holdsEverything());
    }
    EXPECT_TRUE(doc->journal().holdsEverything());
    // Closing the batch flushes the ten commits together: one flush more than before.
    EXPECT_EQ(doc->journal().writer()->flushCount(), flushes + 1);
}

// A finish entry changed without a commit still reaches the journal before a lagging save.
TEST_F(DocumentJournalTest, UncommittedFinishChangesAreCaughtUp) {
    stamp(*doc, 10);
    // stamp already committed its entry, so catching up adds nothing and one change stays pending.
    doc->commitUncommittedFinish();
    EXPECT_EQ(doc->journal().writer()->pendingChanges(), 1u) << "nothing to catch up";
    // Appended without a commit; commitUncommittedFinish must find it and journal it as a second
    // change.
    doc->competition().finish.append()->time = 20;  // no commit
    doc->commitUncommittedFinish();
    EXPECT_EQ(doc->journal().writer()->pendingChanges(), 2u);
    crash();
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 2");
    EXPECT_EQ(finishTimes(*reopen(op)), baseWith({10, 20}));
}

TEST_F(DocumentJournalTest, ChangesGivenUpAreNotBroughtBack) {
    stamp(*doc, 10);
    // The stamp is thrown away together with the journal, so the reopen replays nothing, shows no
    // message and gives back base.
    doc->discardJournal();
    crash();
    ScriptedOperator silent;
    EXPECT_EQ(finishTimes(*reopen(silent)), base);
}

// The runner filter leaves records behind empty slots; the saved file packs them, so what is
// journaled after a save must still land on the right records.
TEST_F(DocumentJournalTest, TablesWithGapsReplayOntoTheRightRecords) {
    Competition& c = doc->competition();
    ASSERT_GT(c.runners.count(), 3);
    // Taking runner 1 leaves an empty slot in memory, while the save below writes the runners
    // packed.
    c.runners.take(1);
    doc->commit(Change().touch(TableKind::Runners));
    ASSERT_TRUE(doc->save(quiet));
    const int last = c.runners.occupied();  // slot of the last runner, behind the gap
    c.runners[last].id = 4242;
    doc->commit(Change().touchRecord(TableKind::Runners, last));
    crash();
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 2");
    const auto reopened = reopen(op);
    const RunnerTable& runners = reopened->competition().runners;
    // After replay the runner table has no gaps, and the edit aimed at the slot behind the gap
    // lands on the last packed record.
    EXPECT_EQ(runners.occupied(), runners.count());
    EXPECT_EQ(runners[runners.count() - 1].id, 4242);
}

TEST_F(DocumentJournalTest, AFullDiskIsToldOnceAndLosesNothingJournaled) {
    ScriptedOperator op;
    // The document reports journal write failures through op, so the test can count them.
    doc->setOperator(&op);
    stamp(*doc, 10);
    const auto size = std::filesystem::file_size(journalPathFor(path));
    op.expectMessage("Не могу записать журнал изменений");
    {
        // While this limit holds, the journal cannot grow more than 10 bytes past its present
        // size, so the three stamps cannot all be written.
        test::FileSizeLimit limit(size + 10);
        for (std::uint32_t t : {20u, 30u, 40u}) stamp(*doc, t);
        EXPECT_FALSE(doc->journal().holdsEverything());
    }
    // The failure is reported once, not once per failed stamp.
    EXPECT_EQ(op.shown().size(), 1u);
    doc->finishBackgroundSave(op);  // the window's timer: room again, the retry writes everything queued
    EXPECT_TRUE(doc->journal().holdsEverything());
    stamp(*doc, 50);
    EXPECT_TRUE(doc->journal().holdsEverything());
    // Detaches op so the destroyed document no longer refers to it.
    doc->setOperator(nullptr);
    crash();
    ScriptedOperator after;
    // All five stamps come back, including the three first written by the retry.
    after.expectMessage("Из журнала восстановлено изменений: 5");
    EXPECT_EQ(finishTimes(*reopen(after)), baseWith({10, 20, 30, 40, 50}));
}

}  // namespace
