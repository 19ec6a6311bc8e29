// Start time, the time-limit disqualification, the finish entry and the hand-off to the data
// server of a read card.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "evaluation/ApplyReadout.h"
#include "evaluation/ReadoutArrival.h"

namespace kestrelon::test {
namespace {

// Times are in hundredths of a second: 3000000 / 100 = 30000 s.
constexpr std::uint32_t kDatabaseStart = 3000000;  // 08:20:00

// source selects where the start comes from. onlyIfOnCard is the toggle under which a card start
// of 0 or 12:00:00 counts as none.
struct StartCase {
    int source;
    bool onlyIfOnCard;
    std::uint32_t cardStart;
    std::uint32_t expected;
};

class StartTime : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTime, BySource) {
    const StartCase& c = GetParam();
    CheckFixture f;
    // The runner has number 1, card 100 and no category.
    RunnerRecord& runner = f.addRunner(nullptr, 1, 100);
    runner.startTime = kDatabaseStart;
    ReadoutRecord& readout = f.addReadout(100, {31, 32});  // first punch at 10:00:00
    readout.startTime = c.cardStart;
    f.settings().startSource = static_cast<std::uint8_t>(c.source);
    applyStartTime(f.settings(), c.onlyIfOnCard, runner, readout);
    EXPECT_EQ(runner.startTime, c.expected);
}

// Source 0 keeps the database start. Source 1 takes the card start, 0 included, unless the toggle
// is on. Source 2 takes the first punch, 3600000 = 10:00:00.
INSTANTIATE_TEST_SUITE_P(
    Sources, StartTime,
    ::testing::Values(StartCase{0, false, 3600000, kDatabaseStart},
                      StartCase{1, false, 3650000, 3650000},
                      StartCase{1, false, 4320000, 4320000},   // toggle off: the card's 12:00:00 counts
                      StartCase{1, false, 0, 0},
                      StartCase{1, true, 4320000, kDatabaseStart},  // 12:00:00 means "no start"
                      StartCase{1, true, 0, kDatabaseStart},
                      StartCase{1, true, 4320001, 4320001},
                      StartCase{2, false, 0, 3600000}));

// With the first-punch source and no punches there is nothing to take, so the stored start stays.
TEST(StartTime, FirstPunchSourceWithoutPunchesKeepsTheStart) {
    CheckFixture f;
    RunnerRecord& runner = f.addRunner(nullptr, 1, 100);
    runner.startTime = kDatabaseStart;
    f.settings().startSource = 2;
    applyStartTime(f.settings(), false, runner, f.addReadout(100, {}));
    EXPECT_EQ(runner.startTime, kDatabaseStart);
}

// Mode 1, a good card, a course limit of 120 minutes.
struct LimitCase {
    bool dsqOn;
    std::uint32_t resultBefore;
    int statusBefore;
    int statusAfter;
};

class TimeLimit : public ::testing::TestWithParam<LimitCase> {};

// Only the result stored before this readout is compared with the limit. 720001 hundredths, one
// over 120 minutes, gives status 2 when the setting is on.
TEST_P(TimeLimit, UsesTheResultBeforeThisFinish) {
    const LimitCase& c = GetParam();
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31});
    RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 1, 100);
    runner.result = c.resultBefore;
    runner.status = static_cast<std::uint8_t>(c.statusBefore);
    f.settings().checkMode = 1;
    f.settings().dsqOverTimeLimit = c.dsqOn ? 1 : 0;
    // value 1 is expected in every case, because the card itself matches the course.
    EXPECT_EQ(applyPunchCheck(f.checkContext(), runner, f.addReadout(100, {31})).value, 1);
    EXPECT_EQ(runner.status, c.statusAfter);
}

// A result of 0 is never over the limit, and an existing status 1 is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Limits, TimeLimit,
    ::testing::Values(LimitCase{true, 720001, 0, 2},   // 120:00,01
                      LimitCase{true, 720000, 0, 0},   // exactly 120:00
                      LimitCase{false, 720001, 0, 0},
                      LimitCase{true, 0, 0, 0},        // no finish yet
                      // the sort value of a runner with a status is not a running time
                      LimitCase{true, 8640000 + 100, 1, 1}));

// Punch 50 is not on the course, so the wrong-punch status results whether or not the result is
// over the limit.
TEST(TimeLimit, BadCheckIsAWrongPunchWhateverTheTime) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31});
    RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 1, 100);
    runner.result = 720001;
    f.settings().checkMode = 1;
    f.settings().dsqOverTimeLimit = 1;
    applyPunchCheck(f.checkContext(), runner, f.addReadout(100, {50}));
    EXPECT_EQ(runner.status, StatusWrongPunch);
}

// Five missing controls at 36000 each make 180000, more than a 16-bit penalty holds, so the
// penalty stops at 0xFFFF instead of wrapping.
TEST(Penalty, LargeProductIsCappedNotWrapped) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31, 32, 33, 34, 35});
    RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 1, 100);
    f.settings().checkMode = 4;
    f.settings().penaltySeconds = 36000;  // 5 errors x 10 h
    applyPunchCheck(f.checkContext(), runner, f.addReadout(100, {}));
    EXPECT_EQ(runner.penalty, 0xFFFF);
}

class FinishEntry : public ::testing::Test {
protected:
    // Runner 42 with card 100. The readout's finish time, 3700000 = 10:16:40, differs from the
    // last punch, so the two sources can be told apart.
    void SetUp() override {
        runner = &f.addRunner(nullptr, 42, 100);
        readout = &f.addReadout(100, {31, 0, 32});  // the last punch is at 10:02:00
        readout->finishTime = 3700000;
    }
    // Creates a finish record in the next slot and sets its number and time.
    FinishRecord& entry(std::uint16_t bib, std::uint32_t time) {
        FinishRecord& e = f.competition->finish[f.competition->createRecord(TableKind::Finish, f.op)];
        e.bib = bib;
        e.time = time;
        return e;
    }
    CheckFixture f;
    RunnerRecord* runner = nullptr;
    ReadoutRecord* readout = nullptr;
};

// The station finish is source 1 and takes the readout's finishTime. The slot after the last entry
// with a number or time is the blank marked one, which is reused instead of appending.
TEST_F(FinishEntry, StationFinishFillsTheSlotAfterTheLastUsedEntry) {
    entry(7, 3500000);
    FinishRecord& blank = entry(0, 0);
    blank.source = kFinishMarkBit;
    entry(0, 0);
    f.settings().finishSource = 1;

    const ApplyReadoutResult result = applyReadout(f.readoutContext(), *runner, *readout);

    // Slot 1 is chosen over slot 2, though both are blank.
    ASSERT_EQ(result.finishEntry, &blank);
    EXPECT_EQ(blank.bib, 42);
    EXPECT_EQ(blank.time, 3700000u);
    EXPECT_EQ(blank.source, 0) << "a new crossing must not look already sent";
    // There are three records before and after, so the entry was filled in place.
    EXPECT_EQ(f.competition->finish.count(), 3);
    ASSERT_EQ(f.sink.entries.size(), 1u);
    EXPECT_EQ(f.sink.entries[0], &blank);
    // The new entry goes to the sink on its own, without a full walk.
    EXPECT_EQ(f.sink.walks, 0);
    EXPECT_TRUE(f.competition->modified);
}

TEST_F(FinishEntry, BibOnlyEntryCountsAsUsedSoANewOneIsAppended) {
    entry(7, 3500000);
    entry(0, 0);
    entry(9, 0);  // a number typed in advance
    // Source 2 takes the time of the last punch.
    f.settings().finishSource = 2;

    const ApplyReadoutResult result = applyReadout(f.readoutContext(), *runner, *readout);

    ASSERT_NE(result.finishEntry, nullptr);
    // Slot 2 holds a number, so it counts as used and a fourth record is appended at slot 3.
    EXPECT_EQ(f.competition->finish.count(), 4);
    EXPECT_EQ(&f.competition->finish[3], result.finishEntry);
    EXPECT_EQ(result.finishEntry->time, 3600000u + 2 * 6000) << "time of punch punchCount - 1";
}

TEST_F(FinishEntry, FinishListSourceWritesNothingAndWalksTheSender) {
    entry(7, 3500000);
    // Under source 0 the readout adds no finish entry, and the sender walks the table once
    // instead.
    f.settings().finishSource = 0;
    const ApplyReadoutResult result = applyReadout(f.readoutContext(), *runner, *readout);
    EXPECT_EQ(result.finishEntry, nullptr);
    EXPECT_EQ(f.competition->finish.count(), 1);
    EXPECT_TRUE(f.sink.entries.empty());
    EXPECT_EQ(f.sink.walks, 1);
}

TEST(ReadoutArrival, FindsTheFirstRunnerWithTheCardAndAppliesIt) {
    CheckFixture f;
    RunnerRecord& first = f.addRunner(nullptr, 1, 555);
    RunnerRecord& second = f.addRunner(nullptr, 2, 555);
    ReadoutRecord& readout = f.addReadout(555, {31});
    readout.startTime = 3650000;
    f.settings().startSource = 1;

    // Card 555 belongs to two runners; the first in table order gets the readout.
    const ReadoutArrival arrival = applyArrivedReadout(f.readoutContext(), readout);

    EXPECT_EQ(arrival.runner, &first);
    EXPECT_EQ(first.startTime, 3650000u);
    // The second runner is untouched, and its start is still 0.
    EXPECT_EQ(second.startTime, 0u);
    EXPECT_EQ(f.sink.walks, 1);
}

TEST(ReadoutArrival, CardWithoutRunnerChangesNothing) {
    CheckFixture f;
    f.addRunner(nullptr, 1, 555);
    const ReadoutArrival arrival = applyArrivedReadout(f.readoutContext(), f.addReadout(777, {31}));
    EXPECT_EQ(arrival.runner, nullptr);
    EXPECT_EQ(f.sink.walks, 0);
    // Card number 0 matches no runner.
    EXPECT_EQ(runnerByCard(*f.competition, 0), nullptr);
}

}  // namespace
}  // namespace kestrelon::test
