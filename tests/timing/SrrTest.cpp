// The SRR receiver: punch frames into finish entries, and its station list.
#include <gtest/gtest.h>

#include "StationModel.h"
#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/TimeText.h"
#include "support/ModelLink.h"
#include "support/ReferenceVectors.h"
#include "support/ScriptedOperator.h"
#include "timing/Srr.h"

using namespace kestrelon;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One shared model builds the punch frames and the test answer for the whole file.
sim::StationModel station{sim::StationConfig{}};

// Encodes a punch the way the receiver sends it. The time is given as text, and siac selects the
// SIAC form of the card number.
Bytes punchFrame(std::uint16_t code, std::uint32_t card, const char* time, bool siac = false) {
    return station.srrPunchFrame({code, card, textToTime(time), siac});
}

// Concatenates the parts in order.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(SrrRecord, DecodesCardNumbersAndTimesByPosition) {
    struct Case {
        std::uint32_t card;
        bool siac;
        std::uint32_t cardNumber, matchNumber;
    };
    // cardNumber is the number as decoded. matchNumber is the number compared with runners' cards:
    // for the SIAC card, SrrFinish finds runner 8110297 by it.
    const Case cases[] = {
        {46283, false, 46283, 46283},  // SI-card 5 series 1: no prefix, as card reading gives
        {65535, false, 65535, 65535},
        {216534, false, 216534, 216534},  // series 2..4 add 200,000..400,000
        {416534, false, 416534, 416534},
        {500000, false, 500000, 500000},  // SI-card 6 from 500,000 on: the whole value
        {655359, false, 655359, 655359},
        {1715004, false, 1715004, 1715004},    // SI2 above 9: the whole 32-bit value
        {8110297, true, 0x0F7BC0D9, 8110297},  // SI3 15: matched by the low 24 bits
    };
    for (const auto& c : cases) {
        const Bytes frame = punchFrame(0x012F, c.card, "15:29:14,72", c.siac);
        // Each frame must be exactly one record long.
        ASSERT_EQ(frame.size(), kSrrRecordSize);
        const SrrPunch p = decodeSrrRecord(
            std::span<const std::uint8_t, kSrrRecordSize>(frame.data(), kSrrRecordSize));
        EXPECT_EQ(p.stationCode, 0x012F);
        EXPECT_EQ(p.cardNumber, c.cardNumber) << c.card;
        EXPECT_EQ(p.matchNumber, c.matchNumber) << c.card;
        EXPECT_EQ(p.time, textToTime("15:29:14,72"));
    }
}

TEST(SrrRecord, AgreesWithOtherReadersRecords) {
    const auto vectors = test::referenceVectors("srr");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    int checked = 0;
    for (const auto& v : vectors) {
        const Bytes bytes = test::hexBytes(v.str("bytes_hex"));
        const test::JsonValue& e = *v.get("expected");
        // Vectors of another length, or without a card number, are skipped and not counted.
        if (bytes.size() != kSrrRecordSize || !e.num("card_number")) continue;
        const SrrPunch p = decodeSrrRecord(
            std::span<const std::uint8_t, kSrrRecordSize>(bytes.data(), kSrrRecordSize));
        EXPECT_EQ(p.matchNumber, *e.num("card_number")) << v.str("id");
        // Only the low byte of the station code is compared.
        EXPECT_EQ(p.stationCode & 0xFF, *e.num("station_code")) << v.str("id");
        const std::string time = e.str("time");
        if (time.size() >= 11 &&
            time[2] == ':') {  // "HH:MM:SS.ffffff": to the hundredth, rounded down
            // For example, "10:00:03.791234" gives 10:00:03 plus 79 hundredths.
            EXPECT_EQ(p.time, textToTime(time.substr(0, 8)) + std::stoi(time.substr(9, 2)))
                << v.str("id");
        }
        ++checked;
    }
    // At least four records must actually have been compared.
    EXPECT_GE(checked, 4);
}

TEST(SrrStream, CutsWholeRecordsAndKeepsAFrameSplitOverReads) {
    const Bytes a = punchFrame(31, 1715004, "10:00:03,79");
    const Bytes b = punchFrame(32, 46283, "10:00:04,00");
    const Bytes c = punchFrame(33, 416534, "10:00:05,00");
    SrrStream stream;
    // 45 bytes: two records and the first 5 bytes of a third.
    const Bytes first = join({a, b, Bytes(c.begin(), c.begin() + 5)});
    // With two records plus 5 bytes making 45, each record is 20 bytes.
    ASSERT_EQ(first.size(), 45u);
    const auto two = stream.feed(first);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].cardNumber, 1715004u);
    EXPECT_EQ(two[1].cardNumber, 46283u);
    // The 5 bytes of the third record wait in the stream for the next feed.
    EXPECT_EQ(stream.pending(), 5u);
    const auto third = stream.feed(Bytes(c.begin() + 5, c.end()));
    ASSERT_EQ(third.size(), 1u) << "the split record is not lost";
    EXPECT_EQ(third[0].cardNumber, 416534u);
}

TEST(SrrStream, SkipsGarbageAndBrokenFrames) {
    Bytes broken = punchFrame(34, 1715004, "10:00:06,00");
    broken[8] ^= 0x01;  // card number changed on the way: the CRC no longer fits
    SrrStream stream;
    // Junk sits before the broken frame, between it and the good frame, and nowhere after.
    const auto punches = stream.feed(join({Bytes{0x41, 0x03, 0x10}, broken, Bytes{0xFF, 0x06},
                                           punchFrame(35, 46283, "10:00:07,00")}));
    ASSERT_EQ(punches.size(), 1u);
    EXPECT_EQ(punches[0].stationCode, 35);
    // After the last good frame, at most one byte may be held back.
    EXPECT_LE(stream.pending(), 1u);
    // Endless junk never grows the buffer past its cap.
    stream.feed(Bytes(5000, 0x02));
    // However much junk arrives, pending never exceeds kMaxPending.
    EXPECT_LE(stream.pending(), SrrStream::kMaxPending);
}

TEST(SrrReport, ListsTheStationsTheReceiverHears) {
    // The model answers the test frame with a report of two stations.
    const Bytes answer = station.receive(Bytes(std::begin(kSrrTestFrame), std::end(kSrrTestFrame)));
    const auto report = srrStationReport(answer);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, "Avialable:\n0A1B2C3D\n00001234\n------------------\nTotal 2 SRR stations");

    // Sixteen bytes give no report at all. Seventeen bytes starting with 0x02 and with zero
    // entries give the no-stations text.
    EXPECT_FALSE(srrStationReport(Bytes(16, 0x11)));
    Bytes nothingHeard(17, 0);
    nothingHeard[0] = 0x02;
    EXPECT_EQ(srrStationReport(nothingHeard), "No avialable SRR stantions!");
    // Entries whose signed bytes add up to zero do not count.
    Bytes cancelling(29, 0);
    cancelling[5] = 0x01;
    cancelling[6] = 0xFF;
    EXPECT_EQ(srrStationReport(cancelling), "No avialable SRR stantions!");
}

TEST(SrrReport, TheTestTakesOnlyTheAnswerAndLeavesAPunchBehindIt) {
    sim::StationModel receiver{sim::StationConfig{}};
    test::ModelLink device(receiver);
    // A stray byte is waiting before the exchange, yet the returned answer is still 24 bytes.
    device.push({0xFF});
    const Bytes answer = srrTestExchange(device);  // the model answers the test frame
    EXPECT_EQ(answer.size(), 24u);
    ASSERT_TRUE(srrStationReport(answer));
    EXPECT_NE(srrStationReport(answer)->find("Total 2"), std::string::npos);
    // The exchange wrote the test frame and nothing more.
    EXPECT_EQ(device.written(), Bytes(std::begin(kSrrTestFrame), std::end(kSrrTestFrame)));

    sim::StationModel noisy{sim::StationConfig{}};
    test::ModelLink busy(noisy);
    busy.write(Bytes(std::begin(kSrrTestFrame), std::end(kSrrTestFrame)));  // answer queued
    busy.push(punchFrame(31, 46283, "10:00:00,00"));
    srrTestExchange(busy);  // a second answer queues behind the punch
    // Only the answer queued first was taken, so the punch is still there for the stream reader.
    EXPECT_EQ(busy.waiting(), kSrrRecordSize + 24u) << "the punch and the second answer stay";
}

TEST(SrrFinish, AppendsAnEntryWithTheRunnersNumberOrNone) {
    Document document;
    Competition& competition = document.competition();
    test::ScriptedOperator op;
    RunnerRecord* runner = competition.addRunner(op);
    runner->bib = 57;
    runner->cardNumber = 8110297;
    // The bib and card number were set after the runner was added, so the indexes are rebuilt
    // before any punch is filed.
    Document::rebuildIndexes(competition);
    const SrrPunch known = decodeSrrRecord(std::span<const std::uint8_t, kSrrRecordSize>(
        punchFrame(0x0105, 8110297, "12:34:56,50", true).data(), kSrrRecordSize));
    const SrrPunch unknown = decodeSrrRecord(std::span<const std::uint8_t, kSrrRecordSize>(
        punchFrame(0x0105, 7000001, "12:35:00,00").data(), kSrrRecordSize));
    // appendSrrFinish returns the new row. The known SIAC punch reaches bib 57 through its
    // low-24-bit match number.
    EXPECT_EQ(appendSrrFinish(document, known, op), 0);
    EXPECT_EQ(appendSrrFinish(document, unknown, op), 1);
    const FinishRecord& first = competition.finish[0];
    EXPECT_EQ(first.bib, 57);
    // The time sits in the bits under kTimeMask, and the station code's low byte goes in the top
    // byte: 0x0105 gives 0x05.
    EXPECT_EQ(first.time & kTimeMask, textToTime("12:34:56,50"));
    EXPECT_EQ(first.time >> 24, 0x05u) << "the station code's low byte";
    EXPECT_EQ(first.source, 0);
    // An unknown card still gets an entry, with bib 0.
    EXPECT_EQ(competition.finish[1].bib, 0);
    EXPECT_TRUE(competition.modified);
    // Filing the matched punch counts one lap for bib 57.
    EXPECT_EQ(competition.lapCount[57], 1);
}
