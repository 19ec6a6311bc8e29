// Card reading byte for byte against the simulator's station model, in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "CardImage.h"
#include "StationModel.h"
#include "core/text/TimeText.h"
#include "support/ModelLink.h"
#include "timing/CardSession.h"
#include "timing/StationLog.h"

using namespace kestrelon;
using sim::CardSpec;
using sim::Fault;
using sim::SimFamily;

namespace {

// Parses clock text such as "09:59:00,50" into hundredths of a second.
std::uint32_t t(const char* text) {
    return textToTime(text);
}

// Punch i gets code 31 + i % 200 and time 10:00:00 plus (i + 1) times 30 s, so the first punch is
// at 10:00:30 and the third at 10:01:30.
CardSpec card(SimFamily family, std::uint32_t number, int punches, std::uint32_t start = 0,
              std::uint32_t finish = 0) {
    CardSpec c;
    c.family = family;
    c.number = number;
    c.start = start;
    c.finish = finish;
    for (int i = 0; i < punches; ++i) {
        c.punches.push_back(
            {static_cast<std::uint8_t>(31 + i % 200), t("10:00:00") + (i + 1) * 3000u});
    }
    return c;
}

// The model, the byte device over it and the StationLink over that device persist through each
// test, so counters such as acknowledged() and requests() accumulate across loop iterations. The
// members are built in declaration order, and each one refers to the one before it.
class CardReaderTest : public ::testing::Test {
protected:
    // As the reading loop does: ask again while no card message came through (leftovers of a
    // broken exchange can take more than one turn of waiting to skip).
    CardEvent readInserted(const CardSpec& spec, ReadingOptions options = {}) {
        device.insert(spec);
        CardEvent e;
        // Returns the first event that is not Nothing, or Nothing after 20 turns.
        for (int turn = 0; turn < 20 && e.kind == CardEvent::Kind::Nothing; ++turn) {
            e = readNextCard(link, options, false);
        }
        return e;
    }
    // The runner takes an unacknowledged card out; the reader sees the removal message.
    void takeOut() { device.push(model.remove()); }

    sim::StationModel model{sim::StationConfig{}};
    test::ModelLink device{model};
    StationLink link{device};
};

// Also checks that the slot right after the stored punches is empty, so storedPunches must be
// below the readout's punch capacity.
void expectSameCard(const ReadoutRecord& r, const CardSpec& spec, std::size_t storedPunches) {
    EXPECT_EQ(r.cardNumber, static_cast<std::int32_t>(spec.number));
    EXPECT_EQ(r.startTime, spec.start);
    EXPECT_EQ(r.finishTime, spec.finish);
    for (std::size_t i = 0; i < storedPunches; ++i) {
        EXPECT_EQ(r.punches[i].code, spec.punches[i].code) << i;
        EXPECT_EQ(r.punches[i].time, spec.punches[i].time) << i;
    }
    EXPECT_EQ(r.punches[storedPunches].code, 0) << "nothing stored beyond the card's punches";
}

}  // namespace

TEST_F(CardReaderTest, ReadsEveryFamilyAndAcknowledges) {
    struct Case {
        CardSpec spec;
        CardFamily family;
        int punchCount;
        std::size_t stored;
    };
    // The SI-card 6 numbered 6123456 comes back as SiCard6Long with 25 punches although the spec
    // holds 30. The PCard has no start (0) and the SI-card 11 no finish (0).
    const Case cases[] = {
        {card(SimFamily::SiCard5, 36353, 30, t("09:58:00"), t("10:40:00")), CardFamily::SiCard5, 30,
         30},
        {card(SimFamily::SiCard6, 500029, 40, t("09:59:00,50"), t("11:01:02,25")),
         CardFamily::SiCard6, 40, 40},
        {card(SimFamily::SiCard6, 6123456, 30, t("10:00:00"), t("11:00:00")),
         CardFamily::SiCard6Long, 25, 25},
        {card(SimFamily::SiCard8, 2005331, 30, t("10:00:00"), t("11:00:00")),
         CardFamily::SiCard8Plus, 30, 30},
        {card(SimFamily::SiCard9, 1061511, 50, t("10:00:00"), t("11:00:00")),
         CardFamily::SiCard8Plus, 50, 50},
        {card(SimFamily::PCard, 4567890, 20, 0, t("11:00:00,99")), CardFamily::SiCard8Plus, 20, 20},
        {card(SimFamily::SiCard10, 7050892, 128, t("10:00:00,01"), t("14:00:00")),
         CardFamily::SiCard8Plus, 128, 128},
        {card(SimFamily::SiCard11, 9993810, 3, t("13:00:00"), 0), CardFamily::SiCard8Plus, 3, 3},
    };
    int acknowledged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::familyName(c.spec.family) + std::string(" ") +
                     std::to_string(c.spec.number));
        const CardEvent e = readInserted(c.spec);
        ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
        EXPECT_EQ(e.family, c.family);
        EXPECT_EQ(e.readout.punchCount, c.punchCount);
        expectSameCard(e.readout, c.spec, c.stored);
        // The model lives across cases, so the count rises by one with each readout.
        EXPECT_EQ(model.acknowledged(), ++acknowledged);
        EXPECT_EQ(device.waiting(), 0u) << "the removal message was read with the readout";
    }
}

TEST_F(CardReaderTest, SiCard5KeepsTheBibAndNumbersBySeries) {
    CardSpec spec = card(SimFamily::SiCard5, 336353, 36, t("10:00:00"));
    spec.bib = 417;
    const CardEvent e = readInserted(spec);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    EXPECT_EQ(e.readout.cardNumber, 336353);
    EXPECT_EQ(e.readout.cardBib, 417);
    EXPECT_EQ(e.readout.punchCount, 36);
    // Slot 30 is the 31st punch; see the comment below for why it has no time.
    EXPECT_EQ(e.readout.punches[30].code, spec.punches[30].code);  // punches 31..36: code only
    EXPECT_EQ(e.readout.punches[30].time, 0u);
}

TEST_F(CardReaderTest, SiCard6AsksForThreeBlocksUpTo64PunchesAndSevenAbove) {
    // 64 punches take 3 block requests, and 65 take 7.
    for (const auto& [punches, blocks] : {std::pair{64, 3}, std::pair{65, 7}}) {
        const int before = model.requests();
        const CardEvent e = readInserted(card(SimFamily::SiCard6, 700000 + punches, punches));
        ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
        EXPECT_EQ(model.requests() - before, blocks) << punches << " punches";
        EXPECT_EQ(e.readout.punchCount, punches);
        // Checks the last punch, whose code is 31 + punches - 1: 94 for 64 punches, 95 for 65.
        EXPECT_EQ(e.readout.punches[punches - 1].code, static_cast<std::uint8_t>(31 + punches - 1));
    }
}

// Block 0, then the punch blocks from block 4 that the counter fills; the personal data in
// blocks 1-3 is never asked for. The readout is the one the whole memory gives.
TEST_F(CardReaderTest, SiCard10AndElevenAskOnlyForTheBlocksTheirPunchesFill) {
    // Worked example from the cases: 32 punches fit in block 4, so 33 punches also need block 5,
    // and 128 use blocks 4 to 7. A counter of 255 makes the reader take the whole area.
    struct Case {
        SimFamily family;
        int punches;
        int counter;  // -1: the number of punches
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {SimFamily::SiCard10, 0, -1, {0}},
        {SimFamily::SiCard10, 1, -1, {0, 4}},
        {SimFamily::SiCard11, 32, -1, {0, 4}},
        {SimFamily::SiCard10, 33, -1, {0, 4, 5}},
        {SimFamily::SiCard11, 128, -1, {0, 4, 5, 6, 7}},
        {SimFamily::SiCard10, 3, 255, {0, 4, 5, 6, 7}},  // a damaged counter: the whole area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.punches) + " punches, counter " + std::to_string(c.counter));
        CardSpec spec = card(c.family, 7050000 + c.punches, c.punches, t("10:00:00,50"),
                             t("11:00:00"));
        spec.counter = c.counter;
        const CardEvent e = readInserted(spec);
        ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
        EXPECT_EQ(model.blocksAsked(), c.blocks);
        // The expected readout comes from decoding the full memory built from the same spec.
        // memcmp then requires the two records to match byte for byte.
        CardMemory memory{};
        const auto bytes = sim::buildCardMemory(spec);
        std::copy(bytes.begin(), bytes.end(), memory.begin());
        const ReadoutRecord full = decodeSiCard8Plus(memory, false);
        EXPECT_EQ(e.readout.punchCount, full.punchCount);
        EXPECT_EQ(std::memcmp(&e.readout, &full, sizeof full), 0) << "the readout of a full read";
        expectSameCard(e.readout, spec, static_cast<std::size_t>(c.punches));
    }
}

// The punch at time 0 is dropped: codes 31 and 33 fill the first two slots and the third stays
// empty, while punchCount keeps the card's 3.
TEST_F(CardReaderTest, SiCard6SkipsAPunchAtTimeZero) {
    CardSpec spec = card(SimFamily::SiCard6, 500029, 3);
    spec.punches[1].time = 0;  // 00:00:00
    const CardEvent e = readInserted(spec);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    EXPECT_EQ(e.readout.punchCount, 3);  // the card's own counter
    EXPECT_EQ(e.readout.punches[0].code, 31);
    EXPECT_EQ(e.readout.punches[1].code, 33);
    EXPECT_EQ(e.readout.punches[2].code, 0);
}

// Block 2 is refused, yet the card gives a readout with all 30 punches and is acknowledged.
TEST_F(CardReaderTest, SiCard8StopsAtTheRefusedBlockWithoutFailing) {
    const int before = model.requests();
    const CardEvent e = readInserted(card(SimFamily::SiCard8, 2005331, 30));
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    EXPECT_EQ(model.requests() - before, 3) << "blocks 0 and 1, then block 2 refused";
    EXPECT_EQ(e.readout.punchCount, 30);
    EXPECT_EQ(model.acknowledged(), 1);
}

// The same spec is read twice. With multiDay, times that go backwards gain 24 hours. The plain
// read after it keeps the raw 00:10:00 and 00:20:00.
TEST_F(CardReaderTest, SeveralDaysRollPunchesAndFinishOver) {
    CardSpec spec = card(SimFamily::SiCard10, 7050892, 0, t("23:40:00"), t("00:20:00"));
    spec.punches = {{31, t("23:50:00")}, {32, t("00:10:00")}};
    ReadingOptions multiDay;
    multiDay.multiDay = true;
    const CardEvent e = readInserted(spec, multiDay);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    EXPECT_EQ(e.readout.punches[0].time, t("23:50:00"));
    EXPECT_EQ(e.readout.punches[1].time, t("24:10:00"));
    EXPECT_EQ(e.readout.finishTime, t("24:20:00"));

    const CardEvent plain = readInserted(spec);
    EXPECT_EQ(plain.readout.punches[1].time, t("00:10:00"));
    EXPECT_EQ(plain.readout.finishTime, t("00:20:00"));
}

// With zero time 13:00, a card start of 11:59:59 maps to 23:59:59 and the first punch, 10:00:30 on
// the card, to 22:00:30.
TEST_F(CardReaderTest, SiCard5TakesTheZeroTimeForTheHalfDay) {
    ReadingOptions options;
    options.zeroTime = t("13:00:00");
    const CardSpec spec = card(SimFamily::SiCard5, 12345, 1, t("11:59:59"), t("00:30:00"));
    const CardEvent e = readInserted(spec, options);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    EXPECT_EQ(e.readout.startTime, t("23:59:59"));
    EXPECT_EQ(e.readout.finishTime, t("24:30:00"));
    EXPECT_EQ(e.readout.punches[0].time, t("22:00:30"));  // 10:00:30 on the card, after 13:00
}

// A station that misbehaves in the middle of a card: the reader never crashes, never takes a
// half-read card as good and never acknowledges it; the next insertion is read normally.
TEST_F(CardReaderTest, BadAnswersLeaveTheCardUnacknowledgedAndTheNextOneReads) {
    // Each bad card must come back Unread without raising the acknowledged count. It is then taken
    // out, and a good SI-card 10 must read with its 5 punches.
    struct Case {
        SimFamily family;
        Fault fault;
        int block;  // -1: the second block asked for
    };
    const Case cases[] = {
        {SimFamily::SiCard5, Fault::Garbage, -1},  {SimFamily::SiCard5, Fault::CutShort, -1},
        {SimFamily::SiCard5, Fault::Silence, -1},  {SimFamily::SiCard5, Fault::Corrupt, -1},
        {SimFamily::SiCard6, Fault::Garbage, -1},  {SimFamily::SiCard6, Fault::CutShort, -1},
        {SimFamily::SiCard6, Fault::Repeat, 0},    {SimFamily::SiCard6, Fault::Silence, 7},
        {SimFamily::SiCard6, Fault::Corrupt, 2},   {SimFamily::SiCard10, Fault::Garbage, -1},
        {SimFamily::SiCard10, Fault::CutShort, 0}, {SimFamily::SiCard10, Fault::Repeat, 5},
        {SimFamily::SiCard10, Fault::Silence, 5},  {SimFamily::SiCard10, Fault::Corrupt, 7},
        {SimFamily::SiCard8, Fault::Silence, 1},   {SimFamily::SiCard9, Fault::Garbage, 1},
    };
    // Pre-incremented, so the bad cards are numbered 600001 upward and each good card 7000000
    // above that.
    int number = 600000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sim::familyName(c.family)) + " fault " +
                     std::to_string(static_cast<int>(c.fault)) + " block " +
                     std::to_string(c.block));
        CardSpec bad = card(c.family, ++number, 100, t("10:00:00"), t("11:00:00"));
        bad.fault = c.fault;
        bad.faultBlock = c.block;
        const int acknowledged = model.acknowledged();
        const CardEvent e = readInserted(bad);
        EXPECT_EQ(e.kind, CardEvent::Kind::Unread);
        EXPECT_EQ(model.acknowledged(), acknowledged);
        takeOut();
        const CardSpec good = card(SimFamily::SiCard10, 7000000 + number, 5, t("10:00:00"));
        const CardEvent next = readInserted(good);
        ASSERT_EQ(next.kind, CardEvent::Kind::Readout);
        expectSameCard(next.readout, good, 5);
    }
}

// The SI-card 9 read after the faulty card checks that the repeated answer left nothing behind to
// spoil the next card.
TEST_F(CardReaderTest, ARepeatedLastAnswerStillGivesTheRightCard) {
    CardSpec spec = card(SimFamily::SiCard5, 54321, 10, t("10:00:00"));
    spec.fault = Fault::Repeat;
    const CardEvent e = readInserted(spec);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    expectSameCard(e.readout, spec, 10);
    const CardSpec next = card(SimFamily::SiCard9, 1000001, 4);
    const CardEvent e2 = readInserted(next);
    ASSERT_EQ(e2.kind, CardEvent::Kind::Readout);
    expectSameCard(e2.readout, next, 4);
}

TEST_F(CardReaderTest, LineNoiseBetweenCardsIsSkipped) {
    // 200 noise bytes wait in the input before the card's own messages.
    device.push(model.noise(200));
    const CardSpec spec = card(SimFamily::SiCard6, 500123, 12);
    const CardEvent e = readInserted(spec);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    expectSameCard(e.readout, spec, 12);
}

// A burst of noise is skipped within the same wait that then takes the card: no turn ends (and
// so no pause follows) while bytes keep coming.
TEST_F(CardReaderTest, AThousandNoiseBytesAreSkippedInTheWaitThatTakesTheCard) {
    // A single readNextCard call with no retry loop, so the 1000 noise bytes must be skipped
    // within that one wait.
    device.push(model.noise(1000));
    const CardSpec spec = card(SimFamily::SiCard10, 7050892, 10);
    device.insert(spec);
    const CardEvent e = readNextCard(link, {}, false);
    ASSERT_EQ(e.kind, CardEvent::Kind::Readout);
    expectSameCard(e.readout, spec, 10);
    // Noise that ends in a start byte right before the insertion message, or that looks like the
    // start of an extended insertion message, hides no card either.
    device.push({0x10, 0x02, 0x02, 0xE8, 0x06, 0x00, 0x01, 0x0F, 0x00, 0x00, 0x01, 0x12, 0x34, 0x03});
    const CardSpec next = card(SimFamily::SiCard11, 9993810, 3);
    device.insert(next);
    const CardEvent e2 = readNextCard(link, {}, false);
    ASSERT_EQ(e2.kind, CardEvent::Kind::Readout);
    expectSameCard(e2.readout, next, 3);
}

// The station must confirm in full, and the first four bytes written must be the fixed command
// shown.
TEST_F(CardReaderTest, MasterModeNeedsTheWholeAnswer) {
    EXPECT_TRUE(setMasterMode(link));
    EXPECT_TRUE(model.masterMode());
    EXPECT_EQ(std::vector<std::uint8_t>(device.written().begin(), device.written().begin() + 4),
              (std::vector<std::uint8_t>{0x02, 0x70, 0x4D, 0x03}));
}

namespace {

// A device that answers every write with fixed bytes (or nothing).
class FixedAnswerLink : public test::ModelLink {
public:
    // Every write is answered at once with m_answer pushed into the input; an empty answer gives
    // silence.
    FixedAnswerLink(sim::StationModel& model, std::vector<std::uint8_t> answer)
        : ModelLink(model), m_answer(std::move(answer)) {}
    bool write(std::span<const std::uint8_t>) override {
        push(m_answer);
        return true;
    }

private:
    std::vector<std::uint8_t> m_answer;
};

}  // namespace

// A silent answer, a single byte and a malformed five-byte answer must all leave setMasterMode
// false.
TEST(MasterMode, ASilentOrWrongAnswerLeavesReadingOff) {
    sim::StationModel model{sim::StationConfig{}};
    for (const auto& answer : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x15},
                               std::vector<std::uint8_t>{0x02, 0x70, 0x01, 0x4D, 0x04}}) {
        FixedAnswerLink device(model, answer);
        StationLink link(device);
        EXPECT_FALSE(setMasterMode(link)) << testing::PrintToString(answer);
    }
}

// The interrupt comes before any read, so readNextCard gives Nothing with no timeout counted.
// readAborted stays true after clearAborted.
TEST(CardReading, StopEndsAWaitAtOnce) {
    sim::StationModel model{sim::StationConfig{}};
    test::ModelLink device(model);
    StationLink link(device);
    device.interrupt();
    EXPECT_EQ(readNextCard(link, {}, false).kind, CardEvent::Kind::Nothing);
    EXPECT_EQ(device.timeouts(), 0) << "no read was even tried";
    link.clearAborted();
    EXPECT_TRUE(link.readAborted()) << "clearing does not undo a stop";
}

// The raw station log: the cards of a log read again give the same readouts, for every family,
// those read in several blocks too.
TEST_F(CardReaderTest, AStationLogReplaysToTheSameReadouts) {
    // The process id in the name keeps concurrent runs apart. The file is removed before and after
    // the test.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kestrelon-station-log-" + std::to_string(::getpid()) + ".log"))
                                 .string();
    std::filesystem::remove(path);
    std::vector<ReadoutRecord> read;
    {
        // The logged link lives in the inner scope only, so it has ended before the log is read
        // back.
        LoggedByteLink logged(device, path);
        ASSERT_TRUE(logged.logging());
        StationLink loggedLink(logged);
        for (const auto& inserted :
             {card(SimFamily::SiCard5, 36353, 30), card(SimFamily::SiCard6, 500029, 40),
              card(SimFamily::SiCard8, 2005331, 30), card(SimFamily::SiCard10, 7050892, 128),
              card(SimFamily::SiCard11, 9993810, 3)}) {
            device.insert(inserted);
            CardEvent e;
            for (int turn = 0; turn < 20 && e.kind == CardEvent::Kind::Nothing; ++turn)
                e = readNextCard(loggedLink, {}, false);
            ASSERT_EQ(e.kind, CardEvent::Kind::Readout) << inserted.number;
            read.push_back(e.readout);
        }
    }
    bool ok = false;
    // Replays with default options, the same ones the reads above used, so the results must match
    // them exactly.
    const std::vector<ReadoutRecord> replayed = replayStationLog(readStationLog(path, &ok), {});
    EXPECT_TRUE(ok);
    ASSERT_EQ(replayed.size(), read.size());
    // Compared byte for byte, in the order the cards were read.
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(std::memcmp(&replayed[i], &read[i], sizeof(ReadoutRecord)), 0) << read[i].cardNumber;
    std::filesystem::remove(path);
}
