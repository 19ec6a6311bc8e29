// Reading an SI-card 10 through the station simulator on a pseudo-terminal, the simulator sending
// no faster than the line's baud rate: the time from the card-inserted frame to the
// acknowledgement, beside the wire time of the bytes that readout needs (insertion message, the
// requests and answers of the blocks that hold the card's punches, acknowledgement).
//   build/bench/bench_card_reading
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/SerialPortLink.h"
#include "support/SimProcess.h"
#include "timing/CardSession.h"
#include "timing/StationFrames.h"

using namespace kestrelon;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBaud = 38400;
constexpr int kCards = 12;
constexpr std::size_t kInsertionBytes = 12;  // 02 E8 06 code series number CRC 03
constexpr std::size_t kRequestBytes = 7;     // 02 EF 01 block CRC 03
constexpr std::size_t kAnswerBytes = 137;    // 02 EF 83 code block 128 bytes CRC 03

// Notes when the first byte of a card's exchange arrived and when the acknowledgement left.
class StopwatchLink : public ByteLink {
public:
    explicit StopwatchLink(ByteLink& inner) : m_inner(inner) {}
    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override {
        const std::size_t n = m_inner.read(buffer, max, timeoutMs);
        if (n && !started) {
            started = true;
            firstByte = Clock::now();
        }
        return n;
    }
    bool write(std::span<const std::uint8_t> data) override {
        if (data.size() == 1 && data[0] == kAck) acknowledged = Clock::now();
        return m_inner.write(data);
    }
    void pause(int ms) override { m_inner.pause(ms); }
    void interrupt() override { m_inner.interrupt(); }
    bool interrupted() const override { return m_inner.interrupted(); }

    bool started = false;
    Clock::time_point firstByte, acknowledged;

private:
    ByteLink& m_inner;
};

// The blocks an SI-card 10 of this many punches must give: block 0 and the punch blocks.
int neededBlocks(int punches) {
    return 1 + (punches + 31) / 32;
}

double wireMilliseconds(int punches) {
    const std::size_t bytes =
        kInsertionBytes + neededBlocks(punches) * (kRequestBytes + kAnswerBytes) + 1;
    return bytes * 10 * 1000.0 / kBaud;
}

void SiCard10InsertionToAcknowledgement(benchmark::State& state) {
    const int punches = static_cast<int>(state.range(0));
    test::TempFolder folder;
    std::string cards;
    const std::string card =
        "si10 7050892 start=10:00:00 finish=12:30:00 autopunches=" + std::to_string(punches) + "\n";
    for (int i = 0; i < kCards; ++i) cards += card;
    test::SimProcess sim(
        {"--cards", folder.write("cards.txt", cards), "--pace", "--gap", "50", "--abandon", "5000"});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), kBaud);
    if (!opened.link) return state.SkipWithError("cannot open the simulator's port");
    // One link throughout: the first card's message may come in the same read as the answer to
    // master mode. That first card is read untimed.
    StopwatchLink stopwatch(*opened.link);
    StationLink link(stopwatch);
    if (!setMasterMode(link)) return state.SkipWithError("the simulator did not answer");
    auto readOne = [&] {
        CardEvent event;
        for (int turn = 0; turn < 20 && event.kind == CardEvent::Kind::Nothing; ++turn) {
            event = readNextCard(link, {}, false);
        }
        return event.kind == CardEvent::Kind::Readout && event.readout.punchCount == punches;
    };
    if (!readOne()) return state.SkipWithError("the first card was not read");
    double totalMs = 0;
    for (auto _ : state) {
        stopwatch.started = false;
        if (!readOne()) return state.SkipWithError("the card was not read");
        const double ms =
            std::chrono::duration<double, std::milli>(stopwatch.acknowledged - stopwatch.firstByte)
                .count();
        totalMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double wire = wireMilliseconds(punches);
    state.counters["wire_ms"] = wire;
    state.counters["x_wire"] = totalMs / static_cast<double>(state.iterations()) / wire;
}

}  // namespace

BENCHMARK(SiCard10InsertionToAcknowledgement)
    ->Arg(10)
    ->Arg(128)
    ->Iterations(kCards - 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
