// Decoding one card image into a readout; the demand is well under 0.1 ms per card. Beside it,
// the floor: copying the image and a zeroed readout, which any decoder has to do at least.
#include <benchmark/benchmark.h>

#include <cstring>

#include "timing/CardDecoding.h"

using namespace kestrelon;

namespace {

// A time record: flags (afternoon bit), code, seconds in the half day.
void putRecord(std::uint8_t* p, std::uint8_t code, std::uint32_t seconds) {
    p[0] = static_cast<std::uint8_t>(seconds >= 43200);
    p[1] = code;
    p[2] = static_cast<std::uint8_t>(seconds % 43200 >> 8);
    p[3] = static_cast<std::uint8_t>(seconds % 43200);
}

CardMemory siCard10With128Punches() {
    CardMemory c;
    c.fill(0xEE);
    putRecord(&c[0x0C], 1, 36000);
    putRecord(&c[0x10], 2, 36000 + 129 * 60);
    c[0x16] = 128;
    c[0x18] = kSeriesSiCard10;
    c[0x19] = 0x6B;
    c[0x1A] = 0x96;
    c[0x1B] = 0x8C;
    for (int i = 0; i < 128; ++i)
        putRecord(&c[0x200 + 4 * i], static_cast<std::uint8_t>(31 + i), 36000 + (i + 1) * 60);
    return c;
}

CardMemory siCard6With192Punches() {
    CardMemory m;
    m.fill(0xEE);
    std::memset(m.data(), 0, 0x30);
    m[12] = 0x07;
    m[13] = 0xA1;
    m[0x12] = 192;
    const int blocks[] = {6, 7, 2, 3, 4, 5};
    for (int i = 0; i < 192; ++i) {
        putRecord(&m[blocks[i / 32] * kCardBlockSize + (i % 32) * 4],
                  static_cast<std::uint8_t>(31 + i % 200), 36000 + (i + 1) * 30);
    }
    return m;
}

SiCard5Memory siCard5Full() {
    SiCard5Memory m{};
    m[4] = 0x8E;
    m[5] = 0x01;
    m[6] = 3;
    m[23] = 37;
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < 5; ++j) {
            std::uint8_t* p = &m[32 + 16 * k + 1 + 3 * j];
            p[0] = static_cast<std::uint8_t>(31 + 5 * k + j);
            p[1] = static_cast<std::uint8_t>((36000 + 60 * (5 * k + j)) % 43200 >> 8);
            p[2] = static_cast<std::uint8_t>((36000 + 60 * (5 * k + j)) % 43200);
        }
    }
    return m;
}

void BM_DecodeSiCard10(benchmark::State& state) {
    const CardMemory image = siCard10With128Punches();
    for (auto _ : state) benchmark::DoNotOptimize(decodeSiCard8Plus(image, true));
}
BENCHMARK(BM_DecodeSiCard10);

void BM_DecodeSiCard6(benchmark::State& state) {
    const CardMemory image = siCard6With192Punches();
    for (auto _ : state) benchmark::DoNotOptimize(decodeSiCard6(image, true));
}
BENCHMARK(BM_DecodeSiCard6);

void BM_DecodeSiCard5(benchmark::State& state) {
    const SiCard5Memory image = siCard5Full();
    for (auto _ : state) benchmark::DoNotOptimize(decodeSiCard5(image, 4680000));
}
BENCHMARK(BM_DecodeSiCard5);

// Baseline: copy the image and produce an empty readout.
void BM_BaselineCopyImageAndEmptyReadout(benchmark::State& state) {
    const CardMemory image = siCard10With128Punches();
    for (auto _ : state) {
        CardMemory copy = image;
        benchmark::DoNotOptimize(copy);
        ReadoutRecord r{};
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BaselineCopyImageAndEmptyReadout);

}  // namespace

BENCHMARK_MAIN();
