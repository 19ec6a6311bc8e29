// An SI-card 10/11 is read from block 0 and the punch blocks its counter fills: for the card
// images of other readers' tests (read from the shared reference file; skipped when absent),
// the readout is the one the whole memory gives.
#include <gtest/gtest.h>

#include <deque>

#include "support/ReferenceVectors.h"
#include "timing/CardReaders.h"
#include "timing/StationFrames.h"

using namespace kestrelon;
using kestrelon::test::hexBytes;
using kestrelon::test::JsonValue;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A station holding one card image: answers every block request from it and notes the blocks
// asked for.
class ImageStation : public ByteLink {
public:
    // Queues the card-inserted message from bytes 0x18 to 0x1B of the image, so a card is already
    // waiting when the reader first reads.
    explicit ImageStation(const CardMemory& image) : m_image(image) {
        const Bytes data{0x00, 0x01, image[0x18], image[0x19], image[0x1A], image[0x1B]};
        push(extendedFrame(0xE8, data));
    }

    // Hands out queued bytes up to max and returns 0 when none are queued.
    std::size_t read(std::uint8_t* buffer, std::size_t max, int) override {
        std::size_t n = 0;
        for (; n < max && !m_out.empty(); ++n) {
            buffer[n] = m_out.front();
            m_out.pop_front();
        }
        return n;
    }
    // Each complete 0xEF request is logged in asked and answered with that block of the image,
    // behind the same three-byte header the captured answers use. kAck sets acknowledged. Every
    // write reports success.
    bool write(std::span<const std::uint8_t> bytes) override {
        const FrameParse p = parseStationFrame(bytes);
        if (p.status == ParseStatus::Complete && p.frame.command == 0xEF) {
            const int block = p.frame.data.at(0);
            asked.push_back(block);
            Bytes data{0x00, 0x01, static_cast<std::uint8_t>(block)};
            const auto begin = m_image.begin() + block * kCardBlockSize;
            data.insert(data.end(), begin, begin + kCardBlockSize);
            push(extendedFrame(0xEF, data));
        } else if (p.frame.command == kAck) {
            acknowledged = true;
        }
        return true;
    }
    void pause(int) override {}
    void interrupt() override {}
    bool interrupted() const override { return false; }

    // Block numbers in the order the reader requested them.
    std::vector<int> asked;
    bool acknowledged = false;

private:
    void push(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

    CardMemory m_image;
    std::deque<std::uint8_t> m_out;
};

// The SI-card 10/11 images with the header in block 0: sportident-rs dumps keep it in block 3
// (blocks 0-2 filler), sportident.js lists the blocks it holds.
std::vector<std::pair<std::string, CardMemory>> siCard10Images() {
    std::vector<std::pair<std::string, CardMemory>> images;
    for (const JsonValue& v : test::referenceVectors("memory-image")) {
        const std::string id = v.str("id");
        const Bytes bytes = hexBytes(v.str("bytes_hex"));
        const JsonValue* listed = v.get("blocks");
        // Vectors without a block list are skipped, as are those whose bytes are not exactly one
        // block per listed number.
        if (!listed || bytes.size() != listed->items.size() * kCardBlockSize) continue;
        CardMemory image;
        image.fill(0xEE);
        const bool headerThird = id.find("sportidentrs") != std::string::npos;
        for (std::size_t i = 0; i < listed->items.size(); ++i) {
            int block = static_cast<int>(listed->items[i].number);
            // Applies the sportident-rs numbering: block 3 becomes 0 and blocks 0 to 2 each move
            // up one (0 to 1, 2 to 3). Blocks from 4 on keep their number.
            if (headerThird && block < 4) block = block == 3 ? 0 : block + 1;
            std::copy_n(bytes.begin() + i * kCardBlockSize, kCardBlockSize,
                        image.begin() + block * kCardBlockSize);
        }
        // Only images with the SI-card 10 series byte at 0x18 are kept.
        if (image[0x18] == kSeriesSiCard10) images.emplace_back(id, image);
    }
    return images;
}

}  // namespace

TEST(SiCard10Blocks, ReferenceCardsReadAsTheWholeMemoryDecodes) {
    const auto images = siCard10Images();
    if (images.empty()) GTEST_SKIP() << "reference vectors not available";
    // At least 20 reference images must have been found.
    EXPECT_GE(images.size(), 20u);
    for (const auto& [id, image] : images) {
        SCOPED_TRACE(id);
        ImageStation station(image);
        StationLink link(station);
        ASSERT_EQ(waitForCard(link), CardFamily::SiCard8Plus);
        ReadoutRecord read{};
        ASSERT_TRUE(readSiCard8Plus(link, {}, read));
        EXPECT_TRUE(station.acknowledged);

        std::vector<int> expectedBlocks{0};
        // Expects block 0, then one punch block per 32 punches starting at block 4, for at most
        // 128 punches. A count of 40 at 0x16 gives {0, 4, 5}, 0 gives {0}, and any count from 97
        // up gives blocks 4 to 7.
        for (int b = 0; b * 32 < std::min<int>(image[0x16], 128); ++b) expectedBlocks.push_back(4 + b);
        EXPECT_EQ(station.asked, expectedBlocks);

        // The reference readout decodes the whole image in one pass, with every block present.
        const ReadoutRecord full = decodeSiCard8Plus(image, false);
        EXPECT_EQ(read.cardNumber, full.cardNumber);
        EXPECT_EQ(read.punchCount, full.punchCount);
        EXPECT_EQ(read.startTime, full.startTime);
        EXPECT_EQ(read.finishTime, full.finishTime);
        // Only the punches within the reference punch count are compared.
        for (int i = 0; i < full.punchCount; ++i) {
            EXPECT_EQ(read.punches[i].code, full.punches[i].code) << i;
            EXPECT_EQ(read.punches[i].time, full.punches[i].time) << i;
        }
    }
}
