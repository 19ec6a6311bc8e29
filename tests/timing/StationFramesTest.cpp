/*
 * Checks the station CRC and the frame parsers against fixed bytes and, when the shared file is
 * present, against reference vectors from other readers. extendedFrame and legacyFrame build
 * frames that parseExtendedFrame and parseLegacyFrame must read back whole, cut short, doubled or
 * damaged. parseStationFrame takes a raw stream that may begin with a wake-up byte, a doubled
 * start byte or junk. Every parse returns a FrameParse whose status is Complete, Incomplete or
 * Malformed and whose used count tells the caller how many bytes to drop before parsing again.
 */
#include <gtest/gtest.h>

#include "support/ReferenceVectors.h"
#include "timing/StationFrames.h"

using namespace kestrelon;
using kestrelon::test::hexBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Lets a test feed a parser one frame followed by more bytes.
Bytes join(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace

TEST(StationCrc, GivesThePublishedExamples) {
    struct Case {
        Bytes body;
        std::uint16_t crc;
    };
    // A body shorter than two bytes gives 0. The fourth body is the command, length and data of
    // the frame in SkipsWakeUpDoubledStxAndGarbage, which carries the CRC bytes 0x74 then 0x06.
    const Case cases[] = {
        {{0xA6, 0x00}, 0xA600},              // two bytes are their own CRC
        {{0x83, 0x02, 0x74, 0x01}, 0x0414},  // even length: a zero word closes
        {{0xF9, 0x01, 0x02}, 0x140A},        // odd length: the last byte is the high half
        {{0x83, 0x02, 0x1C, 0x07}, 0x7406},
        {{}, 0x0000},
        {{0x42}, 0x0000},  // fewer than two bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(stationCrc(c.body), c.crc) << testing::PrintToString(c.body);
}

TEST(StationCrc, AgreesWithOtherReadersVectors) {
    const auto vectors = test::referenceVectors("crc");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    int checked = 0;
    for (const auto& v : vectors) {
        const Bytes body = hexBytes(v.str("bytes_hex"));
        // Some readers give a one-byte input its own value; ours gives 0 to anything that short.
        if (body.size() < 2) continue;
        const Bytes expected = hexBytes(v.get("expected")->str("crc_hex"));
        // The reference writes the CRC as hex bytes, high byte first, so {0x74, 0x06} becomes
        // 0x7406.
        EXPECT_EQ(stationCrc(body), expected[0] << 8 | expected[1]) << v.str("id");
        ++checked;
    }
    // Requiring more than 20 checked vectors keeps a nearly empty or mostly short vector set from
    // passing.
    EXPECT_GT(checked, 20);
}

TEST(ExtendedFrame, ParsesWholeSplitDoubledCutAndBroken) {
    const Bytes data{0x00, 0x01, 0x02, 0x03, 0x10, 0xFF};  // control bytes are not escaped here
    const Bytes frame = extendedFrame(0xEF, data);
    ASSERT_EQ(frame.size(), data.size() + 6);

    const FrameParse whole = parseExtendedFrame(frame);
    ASSERT_EQ(whole.status, ParseStatus::Complete);
    EXPECT_EQ(whole.used, frame.size());
    EXPECT_EQ(whole.frame.command, 0xEF);
    EXPECT_EQ(whole.frame.data, data);

    // Every strict prefix, down to the lone start byte, must ask for more bytes rather than fail,
    // so a frame split across reads is not lost.
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        EXPECT_EQ(parseExtendedFrame(std::span(frame).first(cut)).status, ParseStatus::Incomplete)
            << cut;
    }

    // With two frames back to back, the parser must stop at the end of the first and report
    // exactly its length.
    const Bytes doubled = join(frame, frame);
    const FrameParse first = parseExtendedFrame(doubled);
    EXPECT_EQ(first.used, frame.size());
    EXPECT_EQ(parseExtendedFrame(std::span(doubled).subspan(first.used)).status,
              ParseStatus::Complete);

    // badCrc flips one bit in the second-to-last byte and badEnd overwrites the closing byte;
    // {0x41, 0x02} does not begin with a start byte at all.
    Bytes badCrc = frame;
    badCrc[badCrc.size() - 2] ^= 1;
    Bytes badEnd = frame;
    badEnd.back() = 0x00;
    for (const Bytes& broken : {badCrc, badEnd, Bytes{0x41, 0x02}}) {
        const FrameParse p = parseExtendedFrame(broken);
        EXPECT_EQ(p.status, ParseStatus::Malformed);
        EXPECT_EQ(p.used, 1u);  // drop the start byte and look again
    }
}

TEST(LegacyFrame, EscapesControlBytesAndEndsAtTheFirstPlainEtx) {
    const Bytes data{0x03, 0x10, 0x02, 0x20, 0x15};
    // In the expected frame, 0x10 comes before each of the data bytes 0x03, 0x10, 0x02 and 0x15
    // but not before 0x20; only the last 0x03 is plain and closes the frame.
    const Bytes frame = legacyFrame(0x61, data);
    EXPECT_EQ(frame,
              (Bytes{0x02, 0x61, 0x10, 0x03, 0x10, 0x10, 0x10, 0x02, 0x20, 0x10, 0x15, 0x03}));
    // The trailing 0x02 0x46 begins a following frame, so used must stop at the plain 0x03.
    const FrameParse p = parseLegacyFrame(join(frame, {0x02, 0x46}));
    ASSERT_EQ(p.status, ParseStatus::Complete);
    EXPECT_EQ(p.used, frame.size());
    EXPECT_EQ(p.frame.data, data);
    // Cut right after a DLE: the escaped byte is still to come.
    EXPECT_EQ(parseLegacyFrame(std::span(frame).first(3)).status, ParseStatus::Incomplete);
    // A frame that never ends is given up at the cap.
    Bytes endless{0x02, 0x31};
    // Start, command and then only 0x41 filler, one byte past kMaxFrameSize with no end byte: the
    // parser must give Malformed rather than wait for ever.
    endless.resize(kMaxFrameSize + 1, 0x41);
    EXPECT_EQ(parseLegacyFrame(endless).status, ParseStatus::Malformed);
}

TEST(StationFrame, SkipsWakeUpDoubledStxAndGarbage) {
    // After the wake-up 0xFF and a doubled 0x02 come command 0x83, length 2, data 0x1C 0x07, CRC
    // 0x74 0x06 and 0x03; all ten bytes count as used.
    const Bytes request{0xFF, 0x02, 0x02, 0x83, 0x02, 0x1C, 0x07, 0x74, 0x06, 0x03};
    const FrameParse p = parseStationFrame(request);
    ASSERT_EQ(p.status, ParseStatus::Complete);
    EXPECT_EQ(p.used, request.size());
    EXPECT_EQ(p.frame.command, 0x83);
    EXPECT_EQ(p.frame.data, (Bytes{0x1C, 0x07}));

    // A lone 0x06 is a whole frame with command kAck; a lone 0xFF still waits for what follows.
    EXPECT_EQ(parseStationFrame(Bytes{0x06}).frame.command, kAck);
    EXPECT_EQ(parseStationFrame(Bytes{0xFF}).status, ParseStatus::Incomplete);
    // A stray leading byte gives Malformed with used 1, so the next parse starts at the 0x02.
    const FrameParse garbage = parseStationFrame(Bytes{0x55, 0x02, 0x31, 0x03});
    EXPECT_EQ(garbage.status, ParseStatus::Malformed);
    EXPECT_EQ(garbage.used, 1u);
}

TEST(StationFrame, AcceptsExactlyTheValidFramesOfOtherReaders) {
    const auto vectors = test::referenceVectors("frame");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    int checked = 0;
    for (const auto& v : vectors) {
        const Bytes bytes = hexBytes(v.str("bytes_hex"));
        const test::JsonValue& expected = *v.get("expected");
        const bool hasValid = expected.get("valid") != nullptr;
        const test::JsonValue* crcValid = expected.get("crc_valid");
        // Vectors shorter than six bytes, or starting with neither 0x02 nor 0xFF, are skipped.
        if (bytes.size() < 6 || (bytes[0] != 0x02 && bytes[0] != 0xFF))
            continue;  // parameters only
        // They are all extended-protocol frames, some with a wake-up byte first.
        bool allGood = true;
        // Parses frame after frame until the bytes run out or a parse is not Complete; one bad or
        // cut frame fails the whole vector.
        for (std::size_t at = bytes[0] == kWakeUp ? 1 : 0; at < bytes.size() && allGood;) {
            const FrameParse p = parseExtendedFrame(std::span(bytes).subspan(at));
            allGood = p.status == ParseStatus::Complete;
            at += p.used;
        }
        // An explicit valid flag decides. Otherwise crc_valid decides, and a vector with neither
        // flag must parse.
        const bool shouldParse =
            hasValid ? expected.get("valid")->boolean : !crcValid || crcValid->boolean;
        EXPECT_EQ(allGood, shouldParse) << v.str("id");
        ++checked;
    }
    EXPECT_GT(checked, 20);
}
