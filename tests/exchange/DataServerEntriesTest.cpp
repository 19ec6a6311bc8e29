/*
 * Exercises the layer between the competition tables and data-server datagrams. It covers options
 * stored in settings, choosing which finish entries still need sending, and building a datagram
 * from an entry. It also covers marking an entry sent through a document commit and applying a
 * received datagram. Each test gets a fresh Document, a CommitCounter that observes its commits,
 * and a ScriptedOperator that collects any messages shown.
 */
#include <gtest/gtest.h>

#include "core/document/Document.h"
#include "exchange/DataServerEntries.h"
#include "support/CommitCounter.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

namespace kestrelon {
namespace {

using test::addFinish;
using test::addRunner;
using test::hms;

class DataServerEntries : public ::testing::Test {
protected:
    // Shorthand for the fixture document's competition. The tests append records to it directly,
    // without commits.
    Competition& c() { return document.competition(); }

    Document document;
    // Declared after document, so it is constructed once the document it observes exists; members
    // initialise in declaration order.
    test::CommitCounter log{document};
    test::ScriptedOperator op;
};

TEST_F(DataServerEntries, OptionsReadPortZeroAsOneThousandAndKeepTheNameShort) {
    // Port 0 reads back as 1000, and the host name comes back as only its first 13 characters.
    DataServerOptions options{"a-very-long-host-name", 0, SendMode::Once, true};
    storeDataServerOptions(c().settings, options);
    const DataServerOptions read = dataServerOptions(c().settings);
    EXPECT_EQ(read.serverName, "a-very-long-h");
    EXPECT_EQ(read.port, 1000);
    EXPECT_EQ(read.mode, SendMode::Once);
    EXPECT_TRUE(read.receiveStartTime);
    // A stored mode value outside the known ones reads as Continuous.
    c().settings.serverSendMode = 7;
    EXPECT_EQ(dataServerOptions(c().settings).mode, SendMode::Continuous);
}

TEST_F(DataServerEntries, WalkSendsOnlyUnmarkedNumberedTimedEntriesWhoseRunnerHasAResult) {
    addRunner(c(), 1).result = 100;
    addRunner(c(), 2).result = 0;  // no result even after the refresh
    addFinish(c(), 1, hms(10, 0, 0));
    addFinish(c(), 0, hms(10, 0, 1));                              // no number
    addFinish(c(), 2, hms(10, 0, 2));                              // runner without result
    addFinish(c(), 3, hms(10, 0, 3));                              // no such runner
    addFinish(c(), 1, 0x05000000u);                                // channel but no time
    addFinish(c(), 1, hms(10, 0, 4)).source = kFinishMarkBit | 3;  // already sent
    addFinish(c(), 1, hms(10, 0, 5)).source = 3;
    int refreshes = 0;
    // Only slot 0 and slot 6 qualify. The other slots are refused for, in turn: no number, runner
    // without a result, unknown runner, zero time, and the mark bit already set. The refresh
    // callback runs exactly once per walk, however many entries there are.
    EXPECT_EQ(entriesToSend(c(), [&] { ++refreshes; }), (std::vector<int>{0, 6}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(DataServerEntries, PendingEntryGoesOutOnceTheRefreshGivesItsRunnerAResult) {
    RunnerRecord& runner = addRunner(c(), 4);
    addFinish(c(), 4, hms(11, 0, 0));
    EXPECT_TRUE(entriesToSend(c(), [] {}).empty());
    // The first walk finds nothing. The second refresh gives the runner a result, and the same
    // entry is picked, so the result is checked after the refresh runs.
    EXPECT_EQ(entriesToSend(c(), [&] { runner.result = 360000; }), (std::vector<int>{0}));
}

TEST_F(DataServerEntries, DatagramCarriesTheRunnersStatusAndStartAndTheDeviceWithoutTheMark) {
    RunnerRecord& runner = addRunner(c(), 15, 1, hms(9, 0, 0));
    runner.status = StatusDidNotFinish;
    addFinish(c(), 15, 0x02000000u | hms(10, 0, 0)).source = 5;
    // The fields are: number, the time word with its upper byte kept, the runner's status
    // (StatusDidNotFinish becomes 7), the source as device, and the runner's start.
    EXPECT_EQ(datagramFor(c(), 0),
              (FinishDatagram{15, 0x02000000u | hms(10, 0, 0), 7, 5, hms(9, 0, 0)}));
    // A slot with no finish entry yields no datagram.
    EXPECT_FALSE(datagramFor(c(), 1));
}

TEST_F(DataServerEntries, MarkSentCommitsTheEntryOnlyWhileTheSlotStillHoldsIt) {
    addFinish(c(), 15, hms(10, 0, 0)).source = 5;
    const FinishDatagram sent = *datagramFor(c(), 0);
    // markSent compares the slot against what was sent and refuses when they differ, without
    // committing.
    c().finish[0].time = hms(10, 0, 1);  // the operator changed the entry meanwhile
    EXPECT_FALSE(markSent(document, 0, sent));
    EXPECT_EQ(log.commits, 0);
    c().finish[0].time = hms(10, 0, 0);
    EXPECT_TRUE(markSent(document, 0, sent));
    // The device value 5 is kept and kFinishMarkBit is ORed in. The commit touches only finish
    // record 0.
    EXPECT_EQ(c().finish[0].source, kFinishMarkBit | 5);
    EXPECT_EQ(log.commits, 1);
    EXPECT_EQ(log.last.records(), (std::vector<RecordRef>{{TableKind::Finish, 0}}));
    EXPECT_FALSE(markSent(document, 0, sent));  // never twice
}

TEST_F(DataServerEntries, ReceivedEntryIsAppendedAndTheRunnersStatusAndStartFollowTheOption) {
    // Runs once for each option value, each time on a new competition.
    for (const bool takeStart : {false, true}) {
        document.newCompetition();
        addRunner(c(), 15, 1, hms(8, 0, 0));
        c().settings.serverReceiveStart = takeStart;
        // Time 3600000 equals hms(10,0,0) and start 3240000 equals hms(9,0,0). The status 2 is
        // copied onto runner 15. The start is copied only when serverReceiveStart is set.
        const auto slot = applyReceivedDatagram(document, {15, 3600000, 2, 0, 3240000}, op);
        ASSERT_EQ(slot, 0);
        EXPECT_EQ(c().finish[0].bib, 15);
        EXPECT_EQ(c().finish[0].time, hms(10, 0, 0));
        EXPECT_EQ(c().runners[0].status, 2);
        EXPECT_EQ(c().runners[0].startTime, takeStart ? hms(9, 0, 0) : hms(8, 0, 0));
        EXPECT_EQ(c().lapCount[15], 1) << "the commit rebuilt the derived state";
        EXPECT_TRUE(document.modified());
    }
}

TEST_F(DataServerEntries, StartGateNumberSetsTheStartOfEveryRunnerTenThousandLower) {
    addRunner(c(), 15, 1, hms(8, 0, 0));
    addRunner(c(), 16, 1, hms(8, 0, 0));
    addRunner(c(), 15, 1, hms(8, 0, 0));  // a shared number: both take the start
    // The runners were appended directly, so the indexes are rebuilt before the received datagram
    // looks runners up by number.
    Document::rebuildIndexes(c());
    // Number 10015 means runner number 15 at the start gate. The entry keeps 10015, both runners
    // numbered 15 get the start time, and runner 16 is left alone. All of it goes in a single
    // commit.
    ASSERT_EQ(applyReceivedDatagram(document, {10015, hms(9, 58, 30), 0, 0, 0}, op), 0);
    EXPECT_EQ(c().finish[0].bib, 10015);
    EXPECT_EQ(c().runners[0].startTime, hms(9, 58, 30));
    EXPECT_EQ(c().runners[1].startTime, hms(8, 0, 0));
    EXPECT_EQ(c().runners[2].startTime, hms(9, 58, 30));
    EXPECT_EQ(log.commits, 1);
    EXPECT_EQ(log.last.records().size(), 3u);  // the entry and two runners
}

TEST_F(DataServerEntries, FullFinishListRefusesQuietlyAndChangesNothing) {
    while (!c().finish.full()) c().finish.append();
    EXPECT_FALSE(applyReceivedDatagram(document, {15, 3600000, 0, 0, 0}, op));
    EXPECT_EQ(log.commits, 0);
    EXPECT_TRUE(op.shown().empty());
}

}  // namespace
}  // namespace kestrelon
