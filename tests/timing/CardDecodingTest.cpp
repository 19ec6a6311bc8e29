// Card memory images into readouts, with hand-made images for the rules and the public images
// of other readers where they fit ours.
#include <gtest/gtest.h>

#include "core/text/TimeText.h"
#include "support/ReferenceVectors.h"
#include "timing/CardDecoding.h"

using namespace kestrelon;
using kestrelon::test::hexBytes;

namespace {

// The decoder's unit is hundredths of a second, since seconds() below divides t by 100 to get
// whole seconds.
std::uint32_t t(const char* text) {
    return textToTime(text);
}

// An SI-card 5 image with card number bytes, series and the start and finish fields (seconds
// within the half day; 0xEEEE for none).
SiCard5Memory siCard5(std::uint16_t low, std::uint8_t series, unsigned start = 0xEEEE,
                      unsigned finish = 0xEEEE) {
    // The card number bytes at 4-5 and the start (19-20) and finish (21-22) fields are stored high
    // byte first. Byte 23 is the punch counter that ABlankCounterGivesNoPunches changes.
    SiCard5Memory m{};
    m[4] = static_cast<std::uint8_t>(low >> 8);
    m[5] = static_cast<std::uint8_t>(low);
    m[6] = series;
    m[19] = static_cast<std::uint8_t>(start >> 8);
    m[20] = static_cast<std::uint8_t>(start);
    m[21] = static_cast<std::uint8_t>(finish >> 8);
    m[22] = static_cast<std::uint8_t>(finish);
    m[23] = 1;
    return m;
}

unsigned seconds(const char* text) {
    return t(text) / 100;
}

}  // namespace

// Series 0 and 1 both give the bare number. Each higher series adds its value times 100000: series
// 3 with 36353 gives 336353.
TEST(SiCard5, NumbersBySeriesWithSeriesOneAddingNothing) {
    struct Case {
        std::uint8_t series;
        std::int32_t number;
    };
    const Case cases[] = {{0, 36353}, {1, 36353}, {2, 236353}, {3, 336353}, {4, 436353}};
    for (const auto& c : cases) {
        EXPECT_EQ(decodeSiCard5(siCard5(36353, c.series), 0).cardNumber, c.number) << int(c.series);
    }
}

// Worked example from the first case: with zero time 13:00, a card start of 11:59:59 is expected
// at 23:59:59 and a finish of 00:30:00 at 24:30:00. 0xEEEE marks a missing field, while a stored 0
// is a real 00:00:00.
TEST(SiCard5, PlacesHalfDayTimesByTheZeroTime) {
    struct Case {
        const char* zero;
        unsigned start, finish;  // on the card
        const char* expectedStart;
        const char* expectedFinish;
    };
    const Case cases[] = {
        {"13:00:00", seconds("11:59:59"), seconds("00:30:00"), "23:59:59", "24:30:00"},
        {"00:00:00", seconds("10:00:00"), seconds("01:00:00"), "10:00:00",
         "13:00:00"},  // after the start
        {"09:00:00", seconds("10:00:00"), seconds("10:45:00"), "10:00:00", "10:45:00"},
        {"13:00:00", 0xEEEE, seconds("01:10:00"), "00:00:00", "13:10:00"},  // no start
        {"13:00:00", seconds("01:00:00"), 0xEEEE, "13:00:00",
         "00:00:00"},  // a missing finish stays missing
        {"00:00:00", seconds("11:00:00"), 0, "11:00:00",
         "12:00:00"},  // 00:00:00 is a time, not none
    };
    for (const auto& c : cases) {
        const ReadoutRecord r = decodeSiCard5(siCard5(1, 1, c.start, c.finish), t(c.zero));
        EXPECT_EQ(r.startTime, t(c.expectedStart)) << c.zero << " " << c.expectedStart;
        EXPECT_EQ(r.finishTime, t(c.expectedFinish)) << c.zero << " " << c.expectedFinish;
    }
}

// Counter 0 gives no punches, and 0xFF is capped at 36.
TEST(SiCard5, ABlankCounterGivesNoPunches) {
    SiCard5Memory m = siCard5(1, 1);
    m[23] = 0;
    EXPECT_EQ(decodeSiCard5(m, 0).punchCount, 0);
    m[23] = 0xFF;
    EXPECT_EQ(decodeSiCard5(m, 0).punchCount, 36);
}

// A time earlier than the one before it gains 24 hours: 23:50 then 00:10 gives 24:10, and a finish
// of 00:20 after it gives 24:20. A finish of 0 counts as missing and stays 0. With a single punch
// the finish is left as it is.
TEST(MultiDay, RollsOverOnlyWhatWentBackwards) {
    struct Case {
        std::vector<const char*> punches;
        const char* finish;
        std::vector<const char*> expected;
        const char* expectedFinish;
    };
    const Case cases[] = {
        {{"23:50:00", "00:10:00"}, "00:20:00", {"23:50:00", "24:10:00"}, "24:20:00"},
        {{"10:00:00", "11:00:00"}, "12:00:00", {"10:00:00", "11:00:00"}, "12:00:00"},
        {{"23:50:00", "00:10:00"},
         "00:00:00",
         {"23:50:00", "24:10:00"},
         "00:00:00"},                                          // missing stays
        {{"23:50:00"}, "00:20:00", {"23:50:00"}, "00:20:00"},  // one punch: nothing
    };
    for (const auto& c : cases) {
        ReadoutRecord r{};
        for (std::size_t i = 0; i < c.punches.size(); ++i)
            r.punches[i] = Punch{31, {}, t(c.punches[i])};
        r.finishTime = t(c.finish);
        applyMultiDayRollover(r, static_cast<int>(c.punches.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(r.punches[i].time, t(c.expected[i])) << i;
        EXPECT_EQ(r.finishTime, t(c.expectedFinish)) << c.finish;
    }
}

// The number of blocks each series is read in; series 7 stands for an unknown one.
TEST(SiCard8Plus, KnowsHowManyBlocksEachSeriesHolds) {
    EXPECT_EQ(siCard8PlusBlockCount(kSeriesSiCard9), 2);
    EXPECT_EQ(siCard8PlusBlockCount(kSeriesSiCard8), 2);
    EXPECT_EQ(siCard8PlusBlockCount(kSeriesPCard), 2);
    EXPECT_EQ(siCard8PlusBlockCount(kSeriesSiCard10), 8);
    EXPECT_EQ(siCard8PlusBlockCount(7), 1);  // unknown series: accepted with no punches
}

// ---- Images of other readers' tests ---------------------------------------------------------

namespace {

using test::JsonValue;

// The image from the blocks a vector lists, in its order; false when a block is missing.
bool imageFromBlocks(const JsonValue& v, const std::vector<int>& order, CardMemory& image) {
    // The hex must hold exactly one block per listed number, or the vector is refused.
    const auto bytes = hexBytes(v.str("bytes_hex"));
    if (bytes.size() != order.size() * kCardBlockSize) return false;
    // Blocks the vector does not list read as 0xEE bytes rather than zeros.
    image.fill(0xEE);
    // The i-th block of the hex goes to block order[i]: with order {0, 6, 7}, the second block of
    // bytes lands in block 6.
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::copy_n(bytes.begin() + i * kCardBlockSize, kCardBlockSize,
                    image.begin() + order[i] * kCardBlockSize);
    }
    return true;
}

// Each digit between "blocks [" and "]" becomes one block number, so "blocks [0, 6, 7]" gives {0,
// 6, 7}. Notes without that text give an empty list, which imageFromBlocks accepts only for empty
// hex.
std::vector<int> listedBlocks(const std::string& notes) {
    const auto open = notes.find("blocks [");
    std::vector<int> blocks;
    for (std::size_t i = open + 8; open != std::string::npos && notes[i] != ']'; ++i) {
        if (std::isdigit(static_cast<unsigned char>(notes[i]))) blocks.push_back(notes[i] - '0');
    }
    return blocks;
}

// sportident.js reports raw seconds within the half day: it ignores the afternoon bit.
std::uint32_t halfDay(std::uint32_t time) {
    // Drops whole half days, so a time stored past noon compares equal to that reader's raw
    // seconds.
    return time % kHalfDay;
}
std::uint32_t halfDaySeconds(const JsonValue& v, const char* key) {
    // JSON seconds become hundredths before the half-day reduction. A missing key counts as 0.
    return static_cast<std::uint32_t>(v.num(key).value_or(0) * 100) % kHalfDay;
}

void expectPunchesInSeconds(const ReadoutRecord& r, const JsonValue& expected,
                            const std::string& id, bool siCard5) {
    const JsonValue* punches = expected.get("punches");
    ASSERT_TRUE(punches) << id;
    for (std::size_t i = 0; i < punches->items.size(); ++i) {
        // Codes are compared for every expected punch, times for all but the last six of an
        // SI-card 5.
        EXPECT_EQ(r.punches[i].code, *punches->items[i].num("code")) << id << " punch " << i;
        // Punches 31..36 of an SI-card 5 have no time on the card; that reader invents one.
        if (siCard5 && i >= 30) continue;
        EXPECT_EQ(halfDay(r.punches[i].time), halfDaySeconds(punches->items[i], "time_s"))
            << id << " punch " << i;
    }
}

}  // namespace

// Takes only the vectors whose id holds "sportidentjs". SI-card 5 images are copied whole, and the
// others are assembled from their listed blocks. A vector whose blocks do not fit is skipped. The
// final count guards against every vector being skipped without notice.
TEST(ReferenceImages, SportidentJsCardsDecodeAlike) {
    const auto vectors = test::referenceVectors("memory-image");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    int checked = 0;
    for (const JsonValue& v : vectors) {
        const std::string id = v.str("id");
        if (id.find("sportidentjs") == std::string::npos) continue;
        const JsonValue& expected = *v.get("expected");
        ReadoutRecord r{};
        CardMemory image{};
        if (id.find("-si5-") != std::string::npos) {
            SiCard5Memory m{};
            const auto bytes = hexBytes(v.str("bytes_hex"));
            std::copy_n(bytes.begin(), m.size(), m.begin());
            r = decodeSiCard5(m, 0);
        } else if (!imageFromBlocks(v, listedBlocks(v.str("notes")), image)) {
            continue;
        } else if (id.find("-si6-") != std::string::npos) {
            r = decodeSiCard6(image, false);
        } else {
            // Those fixtures copy the SI-card 10 header, series byte included; put the right one.
            if (id.find("-si8-") != std::string::npos) image[0x18] = kSeriesSiCard8;
            if (id.find("-si9-") != std::string::npos) image[0x18] = kSeriesSiCard9;
            if (id.find("-pcard-") != std::string::npos) image[0x18] = kSeriesPCard;
            r = decodeSiCard8Plus(image, false);
        }
        // Partial images are still decoded above, but their values are not compared.
        if (id.find("partial") != std::string::npos)
            continue;  // blocks the reader needs are missing
        EXPECT_EQ(r.cardNumber, *expected.num("card_number")) << id;
        EXPECT_EQ(r.punchCount, *expected.num("punch_count")) << id;
        EXPECT_EQ(halfDay(r.startTime), halfDaySeconds(expected, "start_time_s")) << id;
        EXPECT_EQ(halfDay(r.finishTime), halfDaySeconds(expected, "finish_time_s")) << id;
        expectPunchesInSeconds(r, expected, id, id.find("-si5-") != std::string::npos);
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

// Decodes one named SI-card 5 image twice: with zero time 0, and with 4140000 hundredths
// (11:30:00). The vector's milliseconds are divided by 10 to compare in hundredths.
TEST(ReferenceImages, GecoSiSiCard5KeepsSeriesOneAndTheZeroTimeRules) {
    const auto vectors = test::referenceVectors("memory-image");
    const auto it = std::find_if(vectors.begin(), vectors.end(), [](const JsonValue& v) {
        return v.str("id") == "memory-gecosi-si5-36353";
    });
    if (it == vectors.end()) GTEST_SKIP() << "reference vectors not available";
    SiCard5Memory m{};
    const auto bytes = hexBytes(it->str("bytes_hex"));
    std::copy_n(bytes.begin(), m.size(), m.begin());
    const JsonValue& e = *it->get("expected");
    const ReadoutRecord r = decodeSiCard5(m, 0);
    EXPECT_EQ(r.cardNumber, 36353);
    EXPECT_EQ(r.punchCount, 36);
    EXPECT_EQ(r.startTime, *e.num("start_time_ms") / 10);
    EXPECT_EQ(r.finishTime, *e.num("finish_time_ms") / 10);
    EXPECT_EQ(r.punches[9].time, *e.get("punches_asserted")->get("9")->num("time_ms") / 10);
    // The 36th punch, the last an SI-card 5 holds, carries code 36 in this image.
    EXPECT_EQ(r.punches[35].code, 36);
    // With the zero time at 11:30 the half-day rules give what that reader asserts too.
    const JsonValue& late = *e.get("with_zero_hour_41400000");
    const ReadoutRecord afternoon = decodeSiCard5(m, 4140000);
    EXPECT_EQ(afternoon.startTime, *late.num("start_time_ms") / 10);
    EXPECT_EQ(afternoon.finishTime, *late.num("finish_time_ms") / 10);
    EXPECT_EQ(afternoon.punches[9].time, *late.num("punch9_time_ms") / 10);
}
