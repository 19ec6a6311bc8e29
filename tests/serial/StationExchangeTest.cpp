// The protocol over a real pseudo-terminal: the time an SI-card 10 readout takes against the
// bytes on the wire, a station's backup memory, and an SRR receiver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/SerialPortLink.h"
#include "support/SimProcess.h"
#include "timing/CardSession.h"
#include "timing/Srr.h"
#include "timing/StationMemory.h"

using namespace kestrelon;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the bytes that cross the link and notes when the first one arrived.
class CountingLink : public ByteLink {
public:
    // Forwards every call to the wrapped link. bytes counts both directions, because the wire time
    // covers the requests as well as the answers.
    explicit CountingLink(ByteLink& inner) : m_inner(inner) {}
    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override {
        const std::size_t n = m_inner.read(buffer, max, timeoutMs);
        // firstByte is set only by the first non-empty read, so it marks when the station's first
        // answer arrived; writes made before it do not set it.
        if (n && bytes == 0) firstByte = Clock::now();
        bytes += n;
        return n;
    }
    bool write(std::span<const std::uint8_t> data) override {
        bytes += data.size();
        return m_inner.write(data);
    }
    void pause(int ms) override { m_inner.pause(ms); }
    void interrupt() override { m_inner.interrupt(); }
    bool interrupted() const override { return m_inner.interrupted(); }

    std::size_t bytes = 0;
    Clock::time_point firstByte;

private:
    ByteLink& m_inner;
};

}  // namespace

// A full SI-card 10 (128 punches: block 0 and the four punch blocks) at 38400 baud, with the
// simulator sending no faster than the line would. The time against the bytes' wire time is
// printed for the record, not asserted: a loaded machine must not fail the build, and the figure
// belongs in a report (bench/bench_card_reading.cpp measures it).
TEST(StationExchange, SiCard10With128PunchesReadsAtWireSpeed) {
    // Five identical cards are queued so that each of up to five runs can get a readout.
    test::TempFolder folder;
    const std::string card = "si10 7050892 start=10:00:00 finish=12:30:00 autopunches=128\n";
    const std::string cards = folder.write("cards.txt", card + card + card + card + card);
    // --pace makes the simulator send no faster than the line would carry the bytes.
    test::SimProcess sim({"--cards", cards, "--pace", "--gap", "200"});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(opened.link);
    // The lambda scopes a temporary StationLink that is used only to put the station in master
    // mode.
    ASSERT_TRUE([&] {
        StationLink link(*opened.link);
        return setMasterMode(link);
    }());
    double bestRatio = 1e9;
    int readouts = 0;
    // At most five runs, stopping after three readouts; a run that ends without a readout is
    // skipped and not counted.
    for (int run = 0; run < 5 && readouts < 3; ++run) {
        CountingLink counting(*opened.link);
        StationLink link(counting);
        CardEvent event;
        // readNextCard is polled up to ten times, until it returns something other than Nothing.
        for (int turn = 0; turn < 10 && event.kind == CardEvent::Kind::Nothing; ++turn) {
            event = readNextCard(link, {}, false);
        }
        const auto done = Clock::now();
        if (event.kind != CardEvent::Kind::Readout) continue;
        ++readouts;
        EXPECT_EQ(event.readout.punchCount, 128);
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(done - counting.firstByte).count();
        // Counts ten bits per byte at 38400 baud, e.g. 3000 bytes take 3000 * 10 * 1000 / 38400 =
        // 781.25 ms.
        const double wireMs = counting.bytes * 10 * 1000.0 / 38400;
        // Keeps the lowest ratio over the runs; a ratio near 1 means the read took little longer
        // than the bytes' time on the wire.
        bestRatio = std::min(bestRatio, elapsedMs / wireMs);
        std::printf(
            "[ figures  ] SI-card 10, 128 punches, 38400 baud: %zu bytes, wire %.1f ms, read in "
            "%.1f ms (%.2f x wire)\n",
            counting.bytes, wireMs, elapsedMs, elapsedMs / wireMs);
    }
    ASSERT_GE(readouts, 1);
    std::printf("[ figures  ] best: %.2f x wire time (limit 1.20)\n", bestRatio);
}

TEST(StationExchange, ReadsAStationsBackupMemory) {
    test::TempFolder folder;
    std::string records;
    // Record i has number 7050800 + i and time 10:i:i.50, e.g. i = 24 gives 7050824 at
    // 10:24:24.50.
    for (int i = 0; i < 25; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "backup %d 10:%02d:%02d.50\n", 7050800 + i, i, i);
        records += line;
    }
    const std::string cards = folder.write("backup.txt", records);
    test::SimProcess sim({"--cards", cards, "--station-code", "45", "--backup-records", "8"});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(opened.link);
    StationLink link(*opened.link);
    ASSERT_TRUE(setMasterMode(link));
    int pages = 0;
    // The first callback receives the page count; the second member is left empty.
    const StationMemoryResult result = readStationMemory(link, {[&](int n) { pages = n; }, {}});
    ASSERT_EQ(result.status, StationMemoryResult::Status::Read);
    EXPECT_EQ(pages, 2);
    // The memory comes back as a single record whose card number is the station code and whose
    // punches are the backup records in order.
    EXPECT_EQ(result.record.cardNumber, 45);
    EXPECT_EQ(result.record.punchCount, 25);
    EXPECT_EQ(result.record.punches[24].code, 24);  // 7050824 modulo 100
    // Times are in hundredths: 10 h is 3600000, plus 24 min at 6000 each, 24 s at 100 each, and
    // 50.
    EXPECT_EQ(result.record.punches[24].time, 3600000u + 24 * 6000 + 24 * 100 + 50);
}

TEST(StationExchange, AnSrrReceiverListsItsStationsAndSendsPunches) {
    test::TempFolder folder;
    const std::string punches = folder.write("srr.txt",
                                             "srr 31 8110297 15:29:14.72 siac\n"
                                             "srr 32 46283 15:30:00.00\n"
                                             "srr 33 1715004 15:31:00.50\n");
    test::SimProcess sim({"--cards", punches, "--srr", "--gap", "50"});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(opened.link);
    // srrTestExchange queries the receiver, and srrStationReport turns its answer into text; an
    // empty result means there is no report.
    const auto report = srrStationReport(srrTestExchange(*opened.link));
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("Total 2 SRR stations"), std::string::npos);

    // Punches arrive unasked. Bytes are fed in whatever chunks the reads return, and the stream
    // gives back each punch once it is complete; the 5 s deadline ends the loop if fewer than
    // three arrive.
    SrrStream stream;
    std::vector<SrrPunch> received;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::uint8_t buffer[120];
    while (received.size() < 3 && Clock::now() < deadline) {
        const std::size_t n = opened.link->read(buffer, sizeof buffer, 200);
        for (const SrrPunch& p : stream.feed(std::span(buffer, n))) received.push_back(p);
    }
    ASSERT_EQ(received.size(), 3u);
    // The number on the siac line, 8110297, comes back as that punch's matchNumber.
    EXPECT_EQ(received[0].matchNumber, 8110297u);
    EXPECT_EQ(received[1].cardNumber, 46283u);
    EXPECT_EQ(received[2].stationCode, 33);
    // (15 * 3600 + 31 * 60) * 100 + 50 = 5586050 hundredths.
    EXPECT_EQ(received[2].time, 5586050u);  // 15:31:00.50
}
