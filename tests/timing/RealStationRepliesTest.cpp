// The SI-card 8+ reader against block answers captured from real stations by another reader's
// tests (read from the shared reference file; skipped when it is absent).
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "support/ReferenceVectors.h"
#include "timing/CardReaders.h"
#include "timing/StationFrames.h"

using namespace kestrelon;
using kestrelon::test::hexBytes;
using kestrelon::test::JsonValue;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Answers each block request with the captured frame for that block, refuses the others.
class CapturedStation : public ByteLink {
public:
    // Holds the captured frames keyed by block number.
    explicit CapturedStation(std::map<int, Bytes> blocks) : m_blocks(std::move(blocks)) {}

    // Hands out queued answer bytes up to max, ignoring the timeout, and returns 0 at once when
    // nothing is queued.
    std::size_t read(std::uint8_t* buffer, std::size_t max, int) override {
        std::size_t n = 0;
        for (; n < max && !m_out.empty(); ++n) {
            buffer[n] = m_out.front();
            m_out.pop_front();
        }
        return n;
    }
    // Parses whatever the reader sends. A complete 0xEF request is answered with the captured
    // frame of the block named in its first data byte, or with a single kNak when that block was
    // not captured. A kAck command marks the card as acknowledged. Every write reports success.
    bool write(std::span<const std::uint8_t> bytes) override {
        const FrameParse p = parseStationFrame(bytes);
        if (p.status == ParseStatus::Complete && p.frame.command == 0xEF) {
            const auto it = m_blocks.find(p.frame.data.at(0));
            push(it == m_blocks.end() ? Bytes{kNak} : it->second);
        } else if (p.frame.command == kAck) {
            acknowledged = true;
        }
        return true;
    }
    void pause(int) override {}
    void interrupt() override {}
    bool interrupted() const override { return false; }
    // Appends to the answer queue; the test also uses it to queue the insertion message before any
    // reading starts.
    void push(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

    bool acknowledged = false;

private:
    std::map<int, Bytes> m_blocks;
    // Bytes waiting to be read, oldest first.
    std::deque<std::uint8_t> m_out;
};

// Frames of every vector whose id starts with `prefix`, by block number.
std::map<int, Bytes> capturedBlocks(const std::vector<JsonValue>& vectors,
                                    const std::string& number) {
    // Collects every vector whose id contains "readout-" followed by number; for 7773810 it also
    // takes ids containing "sicard10-b". When two frames carry the same block, the later one
    // replaces the earlier.
    std::map<int, Bytes> blocks;
    for (const JsonValue& v : vectors) {
        const std::string id = v.str("id");
        const bool readout = id.find("readout-" + number) != std::string::npos;
        const bool extra = id.find("sicard10-b") != std::string::npos && number == "7773810";
        if (!readout && !extra) continue;
        const Bytes stream = hexBytes(v.str("bytes_hex"));
        // Each stream is cut into extended frames one after another. The walk stops at the first
        // frame that does not parse complete, and the rest of that stream is dropped.
        for (std::size_t at = 0; at < stream.size();) {
            const FrameParse p = parseExtendedFrame(std::span(stream).subspan(at));
            if (p.status != ParseStatus::Complete) break;
            if (p.frame.command == 0xEF)
                blocks[p.frame.data[2]] = Bytes(stream.begin() + at, stream.begin() + at + p.used);
            at += p.used;
        }
    }
    return blocks;
}

// An empty block (all EE) as a station would answer it, for blocks that were not captured.
Bytes emptyBlock(int block) {
    // Uses the same three-byte data header as the captured answers, with the block number third,
    // followed by one full block of 0xEE.
    Bytes data{0x00, 0x01, static_cast<std::uint8_t>(block)};
    data.resize(3 + kCardBlockSize, 0xEE);
    return extendedFrame(0xEF, data);
}

// Builds the card-inserted message from bytes 0x18 to 0x1B of block 0's contents. The offset 6
// skips the frame bytes before those contents; ImageStation takes the same four bytes straight
// from its image.
Bytes insertionMessage(const Bytes& block0) {
    const Bytes data{
        0x00, 0x01, block0[6 + 0x18], block0[6 + 0x19], block0[6 + 0x1A], block0[6 + 0x1B]};
    return extendedFrame(0xE8, data);
}

std::uint32_t hundredths(const JsonValue& v, const char* key) {
    // Converts milliseconds to hundredths, rounding down (1234 ms gives 123); an absent key counts
    // as 0.
    return static_cast<std::uint32_t>(v.num(key).value_or(0) / 10);
}

}  // namespace

TEST(RealStationReplies, SiCard8To11ReadoutsDecodeAsTheCapturesSay) {
    const auto vectors = test::referenceVectors("frame");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    struct Case {
        const char* number;
        int blocks;
        bool timesOfDay;
    };
    // SI-card 11's punches were made on different days; that reader adds days, we keep the time of
    // day.
    const Case cases[] = {
        {"2005331", 2, true}, {"1061511", 2, true}, {"7773810", 8, true}, {"9993810", 8, false}};
    // blocks is the number of blocks a case is filled up to; any block below it that was not
    // captured is answered as empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::map<int, Bytes> blocks = capturedBlocks(vectors, c.number);
        ASSERT_TRUE(blocks.count(0));
        // try_emplace leaves captured blocks alone and fills only the gaps.
        for (int b = 1; b < c.blocks; ++b) blocks.try_emplace(b, emptyBlock(b));
        const JsonValue* expected = nullptr;
        // When several vectors match, the expected object of the last one is used.
        for (const JsonValue& v : vectors) {
            if (v.str("id").find("readout-" + std::string(c.number)) != std::string::npos)
                expected = v.get("expected");
        }
        ASSERT_TRUE(expected);
        CapturedStation station(blocks);
        // The insertion message is queued before the link exists, so waitForCard finds a card
        // waiting.
        station.push(insertionMessage(blocks[0]));
        StationLink link(station);
        ASSERT_EQ(waitForCard(link), CardFamily::SiCard8Plus);
        ReadoutRecord r{};
        ASSERT_TRUE(readSiCard8Plus(link, {}, r));
        EXPECT_TRUE(station.acknowledged);
        EXPECT_EQ(r.cardNumber, *expected->num("card_number"));
        EXPECT_EQ(r.punchCount, *expected->num("punch_count"));
        EXPECT_EQ(r.startTime, hundredths(*expected, "start_time_ms"));
        if (c.timesOfDay) {
            EXPECT_EQ(r.finishTime, hundredths(*expected, "finish_time_ms"));
        }
        const JsonValue* punches = expected->get("punches_asserted");
        if (!punches) punches = expected->get("punches_asserted_gecosi");
        ASSERT_TRUE(punches);
        for (const auto& [index, punch] : punches->fields) {
            const int i = std::stoi(index);
            // A code of 256 or above loses 256 once, so 300 is expected as 44.
            EXPECT_EQ(r.punches[i].code, *punch.num("code") - (*punch.num("code") >= 256 ? 256 : 0))
                << i;
            const std::uint32_t time = hundredths(punch, "time_ms");
            // For cases without times of day, the finish time is not compared and each punch time
            // is taken modulo kDayLength.
            EXPECT_EQ(r.punches[i].time, c.timesOfDay ? time : time % kDayLength) << i;
        }
    }
}

// SI-card 6 blocks captured as extended-protocol answers (the reader asks in the legacy
// protocol, but the block contents are the same) decode to what the captures say.
TEST(RealStationReplies, SiCard6BlocksDecodeAsTheCapturesSay) {
    const auto vectors = test::referenceVectors("frame");
    if (vectors.empty()) GTEST_SKIP() << "reference vectors not available";
    for (const char* prefix :
         {"frame-gecosi-si6-readout-821003", "frame-gecosi-si6-192punch-readout-821003"}) {
        SCOPED_TRACE(prefix);
        CardMemory image{};
        // Blocks that no frame covers stay 0xEE, the empty-card value.
        image.fill(0xEE);
        const JsonValue* expected = nullptr;
        for (const JsonValue& v : vectors) {
            const std::string id = v.str("id");
            // For the 192-punch readout, vectors holding its further blocks are also taken,
            // matched by id.
            const bool extra = std::string(prefix).find("192") != std::string::npos &&
                               id.find("sicard6-192p-b") != std::string::npos;
            if (id != prefix && !extra) continue;
            // Only the exact id match supplies the expected values.
            if (id == prefix) expected = v.get("expected");
            const Bytes stream = hexBytes(v.str("bytes_hex"));
            for (std::size_t at = 0; at < stream.size();) {
                const FrameParse p = parseExtendedFrame(std::span(stream).subspan(at));
                ASSERT_EQ(p.status, ParseStatus::Complete);
                // The three header bytes are skipped, and the block contents are copied to the
                // block's place in the image, using the block number from the third data byte.
                std::copy(p.frame.data.begin() + 3, p.frame.data.end(),
                          image.begin() + p.frame.data[2] * kCardBlockSize);
                at += p.used;
            }
        }
        ASSERT_TRUE(expected);
        const ReadoutRecord r = decodeSiCard6(image, false);
        EXPECT_EQ(r.cardNumber, *expected->num("card_number"));
        EXPECT_EQ(r.punchCount, *expected->num("punch_count"));
        EXPECT_EQ(r.startTime, hundredths(*expected, "start_time_ms"));
        EXPECT_EQ(r.finishTime, hundredths(*expected, "finish_time_ms"));
        for (const auto& [index, punch] : expected->get("punches_asserted")->fields) {
            const int i = std::stoi(index);
            // Only the low byte of a code goes into the readout.
            EXPECT_EQ(r.punches[i].code, static_cast<int>(*punch.num("code")) % 256) << i;
            EXPECT_EQ(r.punches[i].time, hundredths(punch, "time_ms")) << i;
        }
    }
}
