#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <latch>
#include <thread>

#include "support/FileSizeLimit.h"
#include "WdbTestSupport.h"
#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "core/file/JournalRecovery.h"
#include "core/file/JournalWriter.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// A saved competition with a journal started on it, as a session leaves them when it dies.
class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedOperator quiet;
        fillCompetition(c, 7);
        ASSERT_TRUE(saveCompetition(path, c, quiet));
        std::string error;
        writer = JournalWriter::create(journalPathFor(path), {*identifyFile(path), "event.wdb"}, error);
        ASSERT_TRUE(writer) << error;
    }

    // Stamps a finish entry in memory and journals it; returns its sequence number.
    std::uint64_t stamp(std::uint32_t time) {
        const int slot = c.finish.findFree();
        c.finish.append()->time = time;
        JournalChangeBuilder builder;
        builder.addRecord(c, TableKind::Finish, slot);
        const std::uint64_t seq = writer->append(JournalEntryKind::Change, builder.payload());
        EXPECT_TRUE(writer->sync(seq));
        return seq;
    }

    std::vector<std::uint32_t> finishTimesOf(const Competition& competition) {
        std::vector<std::uint32_t> times;
        for (const FinishRecord& r : competition.finish) times.push_back(r.time);
        return times;
    }

    // Loads the file as every command does, which replays the journal.
    std::unique_ptr<Competition> load(ScriptedOperator& op) {
        auto loaded = std::make_unique<Competition>();
        EXPECT_TRUE(loadCompetition(path, *loaded, op));
        return loaded;
    }

    TempFolder folder;
    const std::string path = folder.file("event.wdb");
    Competition c;
    std::unique_ptr<JournalWriter> writer;
};

TEST_F(JournalFixture, LoadReplaysTheJournalSavesAndRemovesIt) {
    const auto before = finishTimesOf(c);
    for (std::uint32_t t : {1000u, 2000u, 3000u}) stamp(t);
    writer.reset();  // the session dies
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 3");
    const auto loaded = load(op);
    auto expected = before;
    expected.insert(expected.end(), {1000u, 2000u, 3000u});
    EXPECT_EQ(finishTimesOf(*loaded), expected);
    EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
    EXPECT_FALSE(loaded->modified);
    // The file itself holds them now; a second load has nothing to tell.
    ScriptedOperator silent;
    EXPECT_EQ(finishTimesOf(*load(silent)), expected);
}

TEST_F(JournalFixture, DamagedJournalsLoseOnlyTheDamagedEntries) {
    struct Case {
        const char* name;
        int entry;      // which of the five entries is hit
        bool truncate;  // cut the file inside it, or flip one byte in its middle
        int recovered;
        int damaged;
    };
    const Case cases[] = {
        {"torn last entry", 4, true, 4, 0},
        {"flipped byte in the last entry", 4, false, 4, 0},
        {"flipped byte in the middle entry", 2, false, 4, 1},
        {"flipped byte in the first entry", 0, false, 4, 1},
    };
    for (const std::uint32_t t : {11u, 12u, 13u, 14u, 15u}) stamp(t);
    writer.reset();
    const Bytes intact = readBytes(journalPathFor(path));
    const JournalContents contents = decodeJournal(intact);
    ASSERT_EQ(contents.entries.size(), 5u);
    const Bytes file = readBytes(path);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        writeBytes(path, file);
        Bytes bytes = intact;
        const JournalEntry& hit = contents.entries[k.entry];
        if (k.truncate) {
            bytes.resize(hit.offset + hit.length - 3);
        } else {
            bytes[hit.offset + hit.length / 2] ^= 0x10;
        }
        writeBytes(journalPathFor(path), bytes);
        const JournalContents decoded = decodeJournal(bytes);
        EXPECT_EQ(decoded.damagedRegions, k.damaged);
        ScriptedOperator op;
        op.expectMessage("Из журнала восстановлено изменений: " + std::to_string(k.recovered));
        const auto loaded = load(op);
        std::vector<std::uint32_t> tail;
        const auto times = finishTimesOf(*loaded);
        for (std::uint32_t t : times) {
            if (t >= 11 && t <= 15) tail.push_back(t);
        }
        std::vector<std::uint32_t> expected;
        for (int i = 0; i < 5; ++i) {
            if (i != k.entry) expected.push_back(11u + i);
        }
        EXPECT_EQ(tail, expected);
        if (k.damaged > 0) {
            EXPECT_NE(op.shown().back().text.find("повреждённых"), std::string::npos);
        }
    }
}

TEST_F(JournalFixture, AJournalOfAnotherFileIsRefusedAndLeftInPlace) {
    stamp(500);
    writer.reset();
    // The same name, another content: someone replaced the file after the crash.
    Competition other;
    fillCompetition(other, 99);
    ScriptedOperator quiet;
    ASSERT_TRUE(saveCompetition(path, other, quiet));
    const Bytes file = readBytes(path);
    const Bytes journal = readBytes(journalPathFor(path));
    ScriptedOperator op;
    op.expectMessage("Журнал относится к другому файлу");
    const auto loaded = load(op);
    EXPECT_EQ(finishTimesOf(*loaded), finishTimesOf(other));
    EXPECT_EQ(readBytes(path), file);
    EXPECT_EQ(readBytes(journalPathFor(path)), journal);
}

// The background save wrote and flushed the new file and put its checkpoint in the journal;
// the process died before the rename, or after it but before the journal was cut back.
TEST_F(JournalFixture, ASaveInterruptedAroundItsRenameLosesAndDoublesNothing) {
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "after the rename" : "before the rename");
        if (renamed) {
            std::filesystem::remove(journalPathFor(path));
            c.clearAll();
            SetUp();
        }
        const auto base = finishTimesOf(c);
        stamp(100);
        const std::uint64_t covered = stamp(200);
        const auto snapshot = competitionImage(c);
        stamp(300);  // made while the save was on disk
        std::string error;
        const bool done = writeCompetitionImage(
            path, snapshot,
            [&](const FileIdentity& identity) { return writer->checkpoint(covered, identity) && renamed; }, error);
        EXPECT_EQ(done, renamed);
        stamp(400);
        writer.reset();
        ScriptedOperator op;
        op.expectMessage(std::string("Из журнала восстановлено изменений: ") + (renamed ? "2" : "4"));
        auto expected = base;
        expected.insert(expected.end(), {100u, 200u, 300u, 400u});
        EXPECT_EQ(finishTimesOf(*load(op)), expected);
    }
}

// The window still has the file open and writes the journal: a command that loads the file sees
// the changes but neither saves over the file nor removes the journal.
TEST_F(JournalFixture, AJournalStillWrittenByAnotherProgramIsReplayedInMemoryOnly) {
    stamp(1234);
    const Bytes file = readBytes(path);
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 1");
    op.expectMessage("Журнал ведёт другая программа");
    const auto loaded = load(op);
    EXPECT_EQ(finishTimesOf(*loaded).back(), 1234u);
    EXPECT_EQ(readBytes(path), file);
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(path)));
    stamp(1235);  // the writer goes on undisturbed
    writer.reset();
    ScriptedOperator after;
    after.expectMessage("Из журнала восстановлено изменений: 2");
    EXPECT_EQ(finishTimesOf(*load(after)).back(), 1235u);
}

TEST_F(JournalFixture, ConcurrentCommitsShareFlushes) {
    constexpr int kThreads = 4, kEach = 25;
    JournalChangeBuilder builder;
    builder.addSettings(c);
    const auto payload = builder.payload();
    // Entries queued by several threads before anyone syncs go out in the first flush.
    {
        std::latch queued(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                const std::uint64_t seq = writer->append(JournalEntryKind::Change, payload);
                queued.arrive_and_wait();
                EXPECT_TRUE(writer->sync(seq));
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(writer->flushCount(), 1u);
    }
    // Threads appending and syncing at once: every entry is on disk once, in order.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) EXPECT_TRUE(writer->sync(writer->append(JournalEntryKind::Change, payload)));
        });
    }
    for (auto& t : threads) t.join();
    const auto total = std::uint64_t(kThreads * (kEach + 1));
    EXPECT_EQ(writer->durableSeq(), total);
    EXPECT_LE(writer->flushCount(), total);
    JournalContents contents;
    ASSERT_TRUE(readJournalFile(journalPathFor(path), contents));
    EXPECT_EQ(contents.entries.size(), total);
    EXPECT_EQ(contents.droppedTailBytes, 0u);
    EXPECT_EQ(contents.damagedRegions, 0);
}

// Emulates a full disk: writes beyond the limit fail with EFBIG (the signal is ignored).
TEST_F(JournalFixture, AFullDiskKeepsEntriesQueuedUntilTheRetryWrites) {
    stamp(1);
    const auto size = std::filesystem::file_size(journalPathFor(path));
    {
        test::FileSizeLimit limit(size + 40);  // room for one more byte or so of the next entry
        const int slot = c.finish.findFree();
        c.finish.append()->time = 2;
        JournalChangeBuilder builder;
        builder.addRecord(c, TableKind::Finish, slot);
        const std::uint64_t seq = writer->append(JournalEntryKind::Change, builder.payload());
        EXPECT_FALSE(writer->sync(seq));
        EXPECT_FALSE(writer->error().empty());
        EXPECT_EQ(writer->durableSeq(), seq - 1);
    }
    stamp(3);  // the disk has room again: the queued entry goes out first
    EXPECT_TRUE(writer->error().empty());
    writer.reset();
    ScriptedOperator op;
    op.expectMessage("Из журнала восстановлено изменений: 3");
    const auto times = finishTimesOf(*load(op));
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(times.end() - 3, times.end()), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(Journal, EveryPartKindRoundTrips) {
    Competition c;
    fillCompetition(c, 3);
    JournalChangeBuilder builder;
    builder.addRecord(c, TableKind::Runners, 1);
    builder.addRecord(c, TableKind::Clubs, 9999);  // empty slot: "now empty"
    builder.addTable(c, TableKind::Readouts);
    builder.addTable(c, TableKind::ControlPoints);
    builder.addSettings(c);
    const Bytes entry = encodeJournalEntry(JournalEntryKind::Change, 7, builder.payload());
    Bytes journal = encodeJournalHeader({{1, 2}, "x.wdb"});
    journal.insert(journal.end(), entry.begin(), entry.end());
    const JournalContents contents = decodeJournal(journal);
    ASSERT_EQ(contents.entries.size(), 1u);
    Competition copy;
    applyJournalEntry(copy, contents.entries[0]);
    EXPECT_EQ(std::memcmp(copy.runners.at(1), c.runners.at(1), sizeof(RunnerRecord)), 0);
    EXPECT_EQ(copy.clubs.occupied(), 0);
    EXPECT_EQ(copy.readouts.occupied(), c.readouts.occupied());
    EXPECT_EQ(std::memcmp(&copy.settings, &c.settings, sizeof c.settings), 0);
    EXPECT_EQ(std::memcmp(copy.controlPoints.data(), c.controlPoints.data(), sizeof c.controlPoints), 0);
    EXPECT_EQ(contents.header.fileName, "x.wdb");
}

}  // namespace
