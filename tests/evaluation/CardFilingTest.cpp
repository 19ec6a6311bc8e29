// Filing a card read at the finish: corrections, identification, store/merge/replace,
// labyrinth runners, the card without runner, several days, sounds and receipts.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "core/settings/BonusLegs.h"
#include "core/text/FixedText.h"
#include "evaluation/CardFiling.h"
#include "evaluation/ReadoutSummary.h"

namespace kestrelon::test {
namespace {

// Files finish readouts through fileReadCard and checks what lands in the competition: stored or
// merged readouts, runners found or created, statuses, sounds, receipts and data server entries.
// The bench builds readouts from code lists. It keeps the bonus legs, the filing switches and the
// filing state as members, so consecutive file calls in one test share what an earlier call
// remembered, such as the last typed bib. Lower-level helpers (mergeReadouts, correctPunchTimes,
// adjustDays, verdictSound, summarizeFiledCard) are also called directly on hand-built records.
struct FilingBench : CheckFixture {
    // Times are in hundredths of a second, so 3600000 is 10:00:00 and each later punch comes 6000
    // (one minute) after the previous one. The codes list must fit the punches array.
    ReadoutRecord card(int number, const std::vector<int>& codes, std::uint32_t firstTime = 3600000) {
        ReadoutRecord r{};
        r.cardNumber = number;
        r.punchCount = static_cast<int>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            r.punches[i].code = static_cast<std::uint8_t>(codes[i]);
            r.punches[i].time = firstTime + static_cast<std::uint32_t>(i) * 6000;
        }
        // The finish is one minute after the last punch; for {31, 32} from 3600000 that is
        // 3612000.
        r.finishTime = firstTime + static_cast<std::uint32_t>(codes.size()) * 6000;
        return r;
    }
    // Each call builds a fresh filing context from the fixture's operator, sound, user settings
    // and sink. The switches and the state are passed by the bench, so they persist from one call
    // to the next.
    FiledCard file(const ReadoutRecord& r, bool startOnlyIfOnCard = false) {
        return fileReadCard(document, r, {op, sound, userSettings, sink, legs, startOnlyIfOnCard},
                            switches, state);
    }
    BonusLegs legs;
    CardFilingSwitches switches;
    // Carries memory between filings; the typed-bib test reads lastTypedBib from it after the
    // first card.
    CardFilingState state;
};

// The first card punches 31 at 3600000 and 32 at 3606000. The second card punches 33 at 3603000,
// thirty seconds after 31. Either way one readout stays stored. Replacing leaves only 33. Merging
// orders by time, giving 31, 33, 32.
TEST(CardFiling, ACardReadAgainIsReplacedOrMerged) {
    for (const bool append : {false, true}) {
        FilingBench f;
        f.settings().appendOnReread = append ? 1 : 0;
        f.file(f.card(500, {31, 32}, 3600000));
        const FiledCard second = f.file(f.card(500, {33}, 3603000));  // 33 between 31 and 32
        ASSERT_EQ(f.competition->readouts.count(), 1) << append;
        const ReadoutRecord& stored = f.competition->readouts[second.readoutSlot];
        if (!append) {
            EXPECT_EQ(stored.punchCount, 1);
            EXPECT_EQ(stored.punches[0].code, 33);
        } else {
            ASSERT_EQ(stored.punchCount, 3);
            EXPECT_EQ(stored.punches[0].code, 31);
            EXPECT_EQ(stored.punches[1].code, 33);
            EXPECT_EQ(stored.punches[2].code, 32);
        }
    }
}

// Stored times 1000, 1002, … and fresh times 1001, 1003, … interleave. Of 300 punches one is an
// exact repeat, leaving 299, and the merge keeps only 200. The test expects them strictly rising
// from the earliest time, 1000.
TEST(CardFiling, MergingTwo150PunchReadoutsKeeps200InTimeOrder) {
    ReadoutRecord stored{}, fresh{};
    stored.punchCount = fresh.punchCount = 150;
    for (int i = 0; i < 150; ++i) {
        stored.punches[i] = {static_cast<std::uint8_t>(31 + i % 50), {}, 1000u + 2u * i};
        fresh.punches[i] = {static_cast<std::uint8_t>(31 + i % 50), {}, 1001u + 2u * i};
    }
    // Same code and same time as stored punch 3, so the merge treats it as a duplicate rather than
    // a new punch.
    fresh.punches[3] = stored.punches[3];  // one exact repeat is dropped
    mergeReadouts(stored, fresh);
    EXPECT_EQ(stored.punchCount, 200);
    for (int i = 1; i < 200; ++i) EXPECT_LT(stored.punches[i - 1].time, stored.punches[i].time) << i;
    EXPECT_EQ(stored.punches[0].time, 1000u);
}

// A merge takes the smaller start (400 over 500) and the larger finish (9000 over 8000). The
// code-0 punch is dropped, and fresh 31 at 1000 repeats stored 31, so one punch remains.
TEST(CardFiling, MergeKeepsTheEarlierStartAndLaterFinishAndDropsCodeZero) {
    ReadoutRecord stored{}, fresh{};
    stored.startTime = 500; stored.finishTime = 9000;
    fresh.startTime = 400; fresh.finishTime = 8000;
    stored.punchCount = 2;
    stored.punches[0] = {31, {}, 1000};
    stored.punches[1] = {0, {}, 1100};
    fresh.punchCount = 1;
    fresh.punches[0] = {31, {}, 1000};
    mergeReadouts(stored, fresh);
    EXPECT_EQ(stored.startTime, 400u);
    EXPECT_EQ(stored.finishTime, 9000u);
    EXPECT_EQ(stored.punchCount, 1);
}

TEST(CardFiling, CorrectionOfMinusTwoMinutesMovesEveryPunchOnThatControl) {
    FilingBench f;
    // The field is unsigned, so -2 is stored in its wrapped byte form. The check still reads it as
    // minus two minutes, that is 12000 hundredths.
    f.competition->controlPoints[45].correctionMin = static_cast<std::uint8_t>(-2);
    // Codes 45, 31, 45, 0, 45: only the 45s before the first code 0 are shifted, and 31 is never
    // touched.
    ReadoutRecord r = f.card(1, {45, 31, 45, 0, 45});
    const std::uint32_t before[] = {r.punches[0].time, r.punches[1].time, r.punches[2].time,
                                    r.punches[4].time};
    correctPunchTimes(*f.competition, r);
    EXPECT_EQ(r.punches[0].time, before[0] - 12000);
    EXPECT_EQ(r.punches[1].time, before[1]);
    EXPECT_EQ(r.punches[2].time, before[2] - 12000);
    EXPECT_EQ(r.punches[4].time, before[3]);  // after the first code 0: untouched
}

// With labyrinthCreate every read of card 700, even the same card three times, stores a new
// readout and creates a new runner. Runner s gets bib, card number and id s and the name ".". Its
// readout carries s as the card number instead of 700.
TEST(CardFiling, LabyrinthModeCreatesARunnerPerReadout) {
    FilingBench f;
    f.settings().labyrinthCreate = 1;
    for (int i = 0; i < 3; ++i) f.file(f.card(700, {31}));
    ASSERT_EQ(f.competition->readouts.count(), 3);
    ASSERT_EQ(f.competition->runners.count(), 3);
    for (int s = 1; s <= 3; ++s) {
        const RunnerRecord& runner = f.competition->runners[s - 1];
        EXPECT_EQ(runner.bib, s);
        EXPECT_EQ(runner.cardNumber, static_cast<std::uint32_t>(s));
        EXPECT_EQ(runner.id, s);
        EXPECT_EQ(fieldText(runner.name), ".");
        EXPECT_EQ(f.competition->readouts[s - 1].cardNumber, s);
    }
}

// Card 900 has no runner, so the operator is asked for a bib and answers 17. The runner with bib
// 17 takes card 900 and the state records 17. The second filing finds that runner by the card
// number and needs no answer; the scripted operator holds only one.
TEST(CardFiling, ATypedBibGivesTheCardToItsRunnerAndIsRecognisedNextTime) {
    FilingBench f;
    f.addRunner(nullptr, 17, 0);
    f.settings().askBibWithoutRunner = 1;
    f.op.answerText("17");
    const FiledCard first = f.file(f.card(900, {31}));
    EXPECT_EQ(first.outcome, FilingOutcome::Filed);
    ASSERT_NE(first.runner, nullptr);
    EXPECT_EQ(first.runner->cardNumber, 900u);
    EXPECT_EQ(f.state.lastTypedBib, 17);
    const FiledCard again = f.file(f.card(900, {31}));  // no question this time
    EXPECT_EQ(again.runner, first.runner);
}

// An unknown card is still stored. With printAtReadout the result asks for the separate no-runner
// receipt, and no sound is played because there is no runner to judge.
TEST(CardFiling, ACardWithoutRunnerIsStoredAndGetsItsOwnReceipt) {
    FilingBench f;
    f.settings().printAtReadout = 1;
    const FiledCard filed = f.file(f.card(901, {31}));
    EXPECT_EQ(filed.outcome, FilingOutcome::NoRunner);
    EXPECT_TRUE(filed.noRunnerReceipt);
    EXPECT_EQ(f.competition->readouts.count(), 1);
    EXPECT_TRUE(f.sound.played.empty());
}

// With readoutByBib the typed bib 12 finds the runner, and both the runner and the working readout
// take 12 as the card number. An unknown bib 99 raises the message and leaves the card's own
// number 5555. With commentIsSecondCard a runner whose comment holds "8001" is found by card 8001.
TEST(CardFiling, IdentificationByBibAndSecondCardInTheComment) {
    FilingBench f;
    RunnerRecord& bibRunner = f.addRunner(nullptr, 12, 4444);
    f.settings().readoutByBib = 1;
    f.op.answerText("12");
    FiledCard filed = f.file(f.card(4444, {31}));
    EXPECT_EQ(bibRunner.cardNumber, 12u);
    EXPECT_EQ(filed.scratch.cardNumber, 12);
    f.op.answerText("99");
    f.op.expectMessage("Нет такого спортсмена!");
    filed = f.file(f.card(5555, {31}));
    EXPECT_EQ(filed.scratch.cardNumber, 5555);

    FilingBench g;
    RunnerRecord& second = g.addRunner(nullptr, 3, 300);
    setFieldText(second.comment, "8001");
    g.settings().commentIsSecondCard = 1;
    filed = g.file(g.card(8001, {31}));
    EXPECT_EQ(filed.runner, &second);
}

// With assignAtReading the card goes to the first runner whose card is 0 (bib 2, since bib 1 holds
// 50), and no readout is stored. Once no such runner is left, the next card gets the message and
// NobodyToAssign.
TEST(CardFiling, AssignAtReadingGivesTheCardToTheFirstRunnerWithout) {
    FilingBench f;
    f.addRunner(nullptr, 1, 50);
    RunnerRecord& free = f.addRunner(nullptr, 2, 0);
    f.switches.assignAtReading = true;
    EXPECT_EQ(f.file(f.card(77, {31})).outcome, FilingOutcome::CardAssigned);
    EXPECT_EQ(free.cardNumber, 77u);
    EXPECT_EQ(f.competition->readouts.count(), 0);
    f.op.expectMessage("некому присваивать!");
    EXPECT_EQ(f.file(f.card(78, {31})).outcome, FilingOutcome::NobodyToAssign);
}

// The start is ten minutes before day length. The first punch is after the start and stays as it
// is. Punch 32 at 10000 is earlier than the punch before it, so it is raised by one day. Punch 33
// is then compared with the raised value and raised too, and the finish follows. A finish of 0
// means none and stays 0.
TEST(CardFiling, SeveralDaysRaisesPunchesAndFinishPastMidnight) {
    EventSettings settings{};
    RunnerRecord runner{};
    runner.startTime = kDayLength - 60000;  // 23:50
    ReadoutRecord stored{};
    stored.punchCount = 3;
    stored.punches[0] = {31, {}, kDayLength - 30000};
    stored.punches[1] = {32, {}, 10000};
    stored.punches[2] = {33, {}, 20000};
    stored.finishTime = 30000;
    adjustDays(settings, runner, stored);
    EXPECT_EQ(stored.punches[0].time, kDayLength - 30000);
    EXPECT_EQ(stored.punches[1].time, kDayLength + 10000);
    EXPECT_EQ(stored.punches[2].time, kDayLength + 20000);  // follows the raised punch
    EXPECT_EQ(stored.finishTime, kDayLength + 30000);
    ReadoutRecord noFinish{};
    adjustDays(settings, runner, noFinish);
    EXPECT_EQ(noFinish.finishTime, 0u);
}

// One sound-choice row: the two sound file names, the check mode, the runner's status and penalty,
// and the file name verdictSound should return ("" for silence).
struct SoundCase {
    const char* good;
    const char* bad;
    int checkMode;
    int status;
    int penalty;
    const char* expected;
};

// An empty file name means silence for that verdict rather than a fallback to the other sound.
// Status 1 counts as bad. Under check mode 8 a penalty alone makes the verdict bad, while under
// mode 3 the same penalty still sounds good.
TEST(CardFiling, SoundsAreChosenByTheVerdict) {
    const SoundCase cases[] = {
        {"", "bad.wav", 1, 0, 0, ""},          // good sound empty: a good card is silent
        {"", "bad.wav", 1, 1, 0, "bad.wav"},
        {"ok.wav", "bad.wav", 1, 0, 0, "ok.wav"},
        {"ok.wav", "", 1, 1, 0, ""},
        {"ok.wav", "bad.wav", 8, 0, 30, "bad.wav"},  // marked route: a penalty sounds bad
        {"ok.wav", "bad.wav", 3, 0, 30, "ok.wav"},
    };
    for (const SoundCase& c : cases) {
        EventSettings settings{};
        setFieldText(settings.goodSound, c.good);
        setFieldText(settings.badSound, c.bad);
        settings.checkMode = static_cast<std::uint8_t>(c.checkMode);
        RunnerRecord runner{};
        runner.status = static_cast<std::uint8_t>(c.status);
        runner.penalty = static_cast<std::uint16_t>(c.penalty);
        EXPECT_EQ(verdictSound(settings, runner), c.expected) << c.good << "/" << c.bad << " " << c.checkMode;
    }
}

TEST(CardFiling, ABadCheckPlaysTheBadSoundAndAsksForTwoReceipts) {
    // Filing only 31 misses 32 on course A, so under check mode 1 the bad sound plays and
    // twoReceiptsOnBad asks for two runner receipts instead of one.
    for (const bool bad : {false, true}) {
        FilingBench f;
        CourseRecord& course = f.addCourse("A", {31, 32});
        f.addRunner(&f.addCategory(&course), 1, 100);
        f.settings().checkMode = 1;
        f.settings().printAtReadout = 1;
        f.settings().twoReceiptsOnBad = 1;
        setFieldText(f.settings().goodSound, "ok.wav");
        setFieldText(f.settings().badSound, "bad.wav");
        const FiledCard filed = f.file(f.card(100, bad ? std::vector<int>{31} : std::vector<int>{31, 32}));
        EXPECT_EQ(filed.runnerReceipts, bad ? 2 : 1);
        ASSERT_EQ(f.sound.played.size(), 1u);
        // The played path is the user settings' dataDir, set to "/sounds" by the fixture, followed
        // by the file name.
        EXPECT_EQ(f.sound.played[0], bad ? "/sounds/bad.wav" : "/sounds/ok.wav");
    }
}

// In-order check: a later good readout takes back the bad status the check gave, never a
// status given by hand.
TEST(CardFiling, AGoodReadoutTakesBackOnlyTheBadStatusTheCheckGave) {
    // One scenario row: a name for the failure message, whether the reread merges or replaces, the
    // status set by hand before the first card and between the cards, and the expected final
    // status.
    struct Case {
        const char* name;
        bool append;        // the second card merged or replacing
        int handStatus;     // set by hand before the first card (-1: none)
        int handAfter;      // set by hand between the cards (-1: none)
        int expected;       // status after the good second card
    };
    const Case cases[] = {
        {"merged", true, -1, -1, StatusOk},
        {"replaced", false, -1, -1, StatusOk},
        {"dsq by hand before, replaced by the bad check", false, 3, -1, 3},
        {"wrong punch by hand before", false, StatusWrongPunch, -1, StatusWrongPunch},
        {"dsq by hand between", false, -1, 4, 4},
        {"restored by hand between", false, -1, StatusOk, StatusOk},
        {"dsq by hand, then bad, then good", true, 5, -1, 5},
    };
    // The first card misses 32, so the check must leave the runner not OK. The second card
    // completes the course, by merging 32 or by replacing with 31, 32, and then the status must
    // equal the case's expected value.
    for (const Case& c : cases) {
        FilingBench f;
        CourseRecord& course = f.addCourse("A", {31, 32});
        RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 1, 100);
        f.settings().checkMode = 1;
        f.settings().appendOnReread = c.append ? 1 : 0;
        if (c.handStatus >= 0) runner.status = static_cast<std::uint8_t>(c.handStatus);
        f.file(f.card(100, {31}, 3600000));  // 32 missing
        EXPECT_NE(runner.status, StatusOk) << c.name;
        if (c.handAfter >= 0) runner.status = static_cast<std::uint8_t>(c.handAfter);
        f.file(f.card(100, c.append ? std::vector<int>{32} : std::vector<int>{31, 32}, 3660000));
        EXPECT_EQ(runner.status, c.expected) << c.name;
    }
}

TEST(CardFiling, ASoundNameNeverLeavesTheDataFolder) {
    // A drive path, a parent-folder path and an absolute path are all reduced to the bare file
    // name inside "/sounds".
    for (const char* name : {"c:\\ok.wav", "../../ok.wav", "/etc/ok.wav", "ok.wav"}) {
        FilingBench f;
        f.addRunner(nullptr, 1, 100);
        setFieldText(f.settings().goodSound, name);
        f.file(f.card(100, {31}));
        ASSERT_EQ(f.sound.played.size(), 1u) << name;
        EXPECT_EQ(f.sound.played[0], "/sounds/ok.wav") << name;
    }
}

TEST(CardFiling, TheFinishFromTheCardGoesToTheDataServer) {
    FilingBench f;
    f.addRunner(nullptr, 5, 100);
    // With finishSource 1 filing sends exactly one finish entry to the sink, carrying the runner's
    // bib 5.
    f.settings().finishSource = 1;
    f.file(f.card(100, {31}));
    ASSERT_EQ(f.sink.entries.size(), 1u);
    EXPECT_EQ(f.sink.entries[0]->bib, 5);
}

// With the start from the start station, a card that never touched it (0, or the card's noon
// default) keeps the database's start only while the toggle is on.
TEST(CardFiling, TheStartOnlyIfOnCardToggleKeepsTheDatabaseStart) {
    // In hundredths of a second. 4320000 in the cases is 12:00:00, the noon default the comment
    // above names, and 3545000 is five seconds after the listed start.
    constexpr std::uint32_t kListStart = 3540000;  // 09:50:00
    const struct {
        std::uint32_t cardStart;
        bool toggle;
        std::uint32_t expected;
    } cases[] = {{0, true, kListStart},          {4320000, true, kListStart},
                 {3545000, true, 3545000},        {0, false, 0},
                 {3545000, false, 3545000}};
    // A real card start (3545000) always replaces the list start. A 0 or noon card start keeps the
    // list start only with the toggle on; with it off, the card's 0 overwrites it.
    for (const auto& c : cases) {
        FilingBench f;
        RunnerRecord& runner = f.addRunner(nullptr, 5, 100);
        runner.startTime = kListStart;
        f.settings().startSource = 1;
        ReadoutRecord card = f.card(100, {31});
        card.startTime = c.cardStart;
        f.file(card, c.toggle);
        EXPECT_EQ(runner.startTime, c.expected) << c.cardStart << " " << c.toggle;
    }
}

TEST(CardFiling, ThePanelLineNamesTheRunnerTheVerdictAndTheMissingControls) {
    FilingBench f;
    CourseRecord& course = f.addCourse("A", {31, 32, 33});
    f.addRunner(&f.addCategory(&course), 1, 100, "Ivanov");
    f.settings().checkMode = 1;
    // Punching 31 and 33 on course 31, 32, 33 fails the in-order check. The summary names the
    // runner, is not good and lists 32 as missing.
    const FiledCard filed = f.file(f.card(100, {31, 33}));
    const ReadoutSummary line = summarizeFiledCard(*f.competition, filed);
    EXPECT_EQ(line.cardNumber, 100);
    EXPECT_EQ(line.runner, "Ivanov");
    EXPECT_FALSE(line.good);
    EXPECT_EQ(line.missingControls, std::vector<int>{32});
    // A card with no runner gives an empty runner name and is never good.
    const ReadoutSummary unknown = summarizeFiledCard(*f.competition, f.file(f.card(555, {31})));
    EXPECT_TRUE(unknown.runner.empty());
    EXPECT_FALSE(unknown.good);
}

}  // namespace
}  // namespace kestrelon::test
