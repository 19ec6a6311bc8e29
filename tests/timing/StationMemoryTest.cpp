// Reading a station's backup memory ("read stations instead of cards") from the station model.
#include <gtest/gtest.h>

#include "StationModel.h"
#include "core/text/Cp1251.h"
#include "core/text/TimeText.h"
#include "support/ModelLink.h"
#include "timing/StationFrames.h"
#include "timing/StationMemory.h"

using namespace kestrelon;

namespace {

// Record i takes the (i % 3)-th card number offset by i, so no two records share a card; i = 4
// gives 500004.
std::vector<sim::BackupRecord> records(int count) {
    std::vector<sim::BackupRecord> out;
    for (int i = 0; i < count; ++i) {
        // SI-card 5, 6 and 10 numbers in turn, times across noon.
        const std::uint32_t cards[] = {36353u + i, 500000u + i, 7050800u + i};
        out.push_back(
            {cards[i % 3], textToTime("11:50:00") + static_cast<std::uint32_t>(i) * 3037u});
    }
    return out;
}

// The model's station with a page answer replaced after `goodPages` pages.
class BrokenPageLink : public test::ModelLink {
public:
    BrokenPageLink(sim::StationModel& model, std::vector<std::uint8_t> answer, int goodPages)
        : ModelLink(model), m_answer(std::move(answer)), m_goodPages(goodPages) {}
    // Counts only writes starting with 0x81. Because of the post-increment, the first goodPages of
    // them reach the model and every later one gets m_answer; with goodPages 1, page one is real
    // and page two is replaced.
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!bytes.empty() && bytes[0] == 0x81 && m_pages++ >= m_goodPages) {
            push(m_answer);
            return true;
        }
        return ModelLink::write(bytes);
    }

private:
    std::vector<std::uint8_t> m_answer;
    int m_goodPages;
    int m_pages = 0;
};

}  // namespace

TEST(StationMemory, ReadsSixAndEightByteRecordsPageByPage) {
    for (const bool eightBytes : {false, true}) {
        SCOPED_TRACE(eightBytes ? "8-byte records" : "6-byte records");
        sim::StationConfig config;
        config.stationCode = 31;
        config.eightByteBackup = eightBytes;
        config.backup = records(45);
        sim::StationModel model(config);
        test::ModelLink device(model);
        StationLink link(device);
        int pages = 0;
        std::vector<int> seen;
        const auto result =
            readStationMemory(link, {[&](int n) { pages = n; }, [&](int p) { seen.push_back(p); }});
        ASSERT_EQ(result.status, StationMemoryResult::Status::Read) << cp1251ToUtf8(result.message);
        EXPECT_EQ(pages, 3);  // 45 / 20 + 1 and 45 / 16 + 1
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
        const ReadoutRecord& r = result.record;
        // The readout carries the station code 31 as its card number and a zero start time.
        EXPECT_EQ(r.cardNumber, 31);
        EXPECT_EQ(r.punchCount, 45);
        EXPECT_EQ(r.startTime, 0u);
        for (int i = 0; i < 45; ++i) {
            // Each punch code is the card number modulo 100; the first record's card 36353 gives
            // 53.
            EXPECT_EQ(r.punches[i].code, config.backup[i].card % 100) << i;
            // 6-byte records have no fraction of a second.
            const std::uint32_t time = config.backup[i].time;
            EXPECT_EQ(r.punches[i].time, eightBytes ? time : time - time % 100) << i;
        }
        // The message is CP1251 and is converted to UTF-8 before the substring search.
        EXPECT_NE(cp1251ToUtf8(result.message).find("Nchip=31, oтметок:45, nn=45"),
                  std::string::npos);
    }
}

TEST(StationMemory, StopsAtTwoHundredRecords) {
    sim::StationConfig config;
    // 230 records exceed the limit, so only the first 200 are kept, the last matching record 199.
    config.backup = records(230);
    sim::StationModel model(config);
    test::ModelLink device(model);
    StationLink link(device);
    const auto result = readStationMemory(link, {});
    ASSERT_EQ(result.status, StationMemoryResult::Status::Read);
    EXPECT_EQ(result.record.punchCount, 200);
    EXPECT_EQ(result.record.punches[199].code, config.backup[199].card % 100);
}

TEST(StationMemory, BrokenPagesEndTheReadingWithTheirMessage) {
    struct Case {
        std::vector<std::uint8_t> answer;
        const char* message;
    };
    const Case cases[] = {
        {{0x15}, "2:ii=15"},                              // refused ten times
        {{0x41}, "2:ii=41"},                              // not an answer at all
        {{0x02, 0x81, 0x05, 0, 1, 0, 1, 0}, "Не 0x03!"},  // cut short
    };
    for (const auto& c : cases) {
        sim::StationConfig config;
        config.backup = records(40);
        sim::StationModel model(config);
        // With goodPages 1, the second page gets the broken answer; 40 records fill more than one
        // page at either record size.
        BrokenPageLink device(model, c.answer, 1);
        StationLink link(device);
        const auto result = readStationMemory(link, {});
        EXPECT_EQ(result.status, StationMemoryResult::Status::Failed);
        EXPECT_EQ(cp1251ToUtf8(result.message), c.message);
    }
}

TEST(StationMemory, APageWithABadCrcIsAskedForAgain) {
    sim::StationConfig config;
    config.backup = records(10);
    sim::StationModel model(config);
    std::vector<std::uint8_t> corrupted =
        model.receive(extendedFrame(0x81, std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x80}));
    ASSERT_EQ(corrupted.size(), 6u + 5u + 0x80u);
    // Flipping byte 10 keeps the length but breaks the CRC. With goodPages 0 every request gets
    // this same page, so the retries run out and the reader fails with the message of a refused
    // page.
    corrupted[10] ^= 0xFF;
    BrokenPageLink device(model, corrupted, 0);
    StationLink link(device);
    const auto result = readStationMemory(link, {});
    EXPECT_EQ(result.status, StationMemoryResult::Status::Failed) << "ten bad answers in a row";
    EXPECT_EQ(result.message, "2:ii=15");
}

TEST(StationMemory, NoStationMeansBackToWaiting) {
    sim::StationModel model{sim::StationConfig{}};
    // With the link interrupted before reading, the result is NoStation, not Failed.
    BrokenPageLink device(model, {}, 0);
    StationLink link(device);
    device.interrupt();
    EXPECT_EQ(readStationMemory(link, {}).status, StationMemoryResult::Status::NoStation);
}
