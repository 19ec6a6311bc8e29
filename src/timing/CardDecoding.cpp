/*
 * Turns raw card memory into readout records, with byte offsets for card number, start, finish and
 * punches that differ by card family. Most families read time as seconds within a half day plus an
 * afternoon bit, scaled to hundredths since midnight. SI-card 5 times have no afternoon bit and
 * are placed relative to the zero time and to each other. The punch loops skip empty (EE EE) or
 * zero times and fill the record through storePunch, and the count it keeps then drives the
 * optional several-day rollover.
 */
#include "timing/CardDecoding.h"

#include <algorithm>

namespace kestrelon {

namespace {

constexpr std::uint8_t kNoTime = 0xEE;

std::uint32_t bigEndian(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// Seconds within the half day plus the afternoon bit, in hundredths.
std::uint32_t halfDayTime(std::uint8_t flags, std::uint8_t high, std::uint8_t low) {
    // Example: flags 1, high 0x00 and low 0x3C give (43,200 + 60) * 100 = 4,326,000, which is
    // 12:01:00.
    return ((flags & 1u) * 43200u + (high * 256u + low)) * 100u;
}

std::uint32_t fractionHundredths(std::uint8_t fraction) {
    // The fraction byte counts 1/256 seconds; 128 gives 50 hundredths.
    return fraction * 100u / 256u;
}

// SI-card 6 start and finish: flags, fraction, high, low.
std::uint32_t siCard6RecordTime(const std::uint8_t* r, bool withFraction) {
    if (r[2] == kNoTime && r[3] == kNoTime) return 0;
    std::uint32_t t = halfDayTime(r[0], r[2], r[3]);
    if (withFraction && (r[0] & 0x80)) t += fractionHundredths(r[1]);
    return t;
}

// SI-card 8+ time records: flags, code, high, low.
std::uint32_t extendedRecordTime(const std::uint8_t* r) {
    if (r[0] == kNoTime && r[2] == kNoTime) return 0;
    return halfDayTime(r[0], r[2], r[3]);
}

// Start and finish of an SI-card 8+: with the flags' bit 7 the code byte holds the fraction.
std::uint32_t extendedStartFinish(const std::uint8_t* r) {
    const std::uint32_t t = extendedRecordTime(r);
    // A missing time gets no fraction, so it stays 0.
    if (t == 0 || !(r[0] & 0x80)) return t;
    return t + fractionHundredths(r[1]);
}

// Stores a punch in the next free slot; false when the readout is full.
bool storePunch(ReadoutRecord& record, int& stored, std::uint8_t code, std::uint32_t time) {
    if (stored >= kReadoutMaxPunches) return false;
    record.punches[stored].code = code;
    record.punches[stored].time = time;
    ++stored;
    return true;
}

void readSiCard6Header(const std::uint8_t* m, ReadoutRecord& r, bool withFraction) {
    // Card number and bib are four big-endian bytes each; the finish record at 0x14 comes before
    // the start record at 0x18.
    r.cardNumber = static_cast<std::int32_t>(bigEndian(m + 10, 4));
    r.cardBib = static_cast<std::int32_t>(bigEndian(m + 0x28, 4));
    r.finishTime = siCard6RecordTime(m + 0x14, withFraction);
    r.startTime = siCard6RecordTime(m + 0x18, withFraction);
}

struct PunchArea {
    int offset;
    int count;
};

// Each series keeps four-byte punch records from its own offset. An unknown series has none, so no
// punches are decoded and only block 0 is counted as needed.
PunchArea siCard8PlusPunches(std::uint8_t series) {
    switch (series) {
        case kSeriesSiCard9:
            return {0x38, 50};
        case kSeriesSiCard8:
            return {0x88, 30};
        case kSeriesPCard:
            return {0xB0, 20};
        case kSeriesSiCard10:
            return {0x200, 128};
        default:
            return {0, 0};
    }
}

}  // namespace

namespace {

// Start and finish: seconds within a half day, placed by the zero time. EE EE (anything above
// 12 hours) is no time; a missing finish stays missing.
void readSiCard5Times(const SiCard5Memory& m, std::uint32_t zeroTime, ReadoutRecord& r) {
    // Example: bytes 01 2C give 300 s = 30,000; with a zero time of 3,600,000 (10:00) the start
    // lies before it and becomes 4,350,000 (12:05).
    std::uint32_t start = (m[19] * 256u + m[20]) * 100u;
    if (start > kHalfDay) {
        start = 0;
    } else if (start < zeroTime) {
        start += kHalfDay;
    }
    std::uint32_t finish = (m[21] * 256u + m[22]) * 100u;
    if (finish > kHalfDay) {
        finish = 0;
    } else {
        // The finish is lifted by a half day past the start first, then past the zero time.
        if (finish < start) finish += kHalfDay;
        if (finish < zeroTime) finish += kHalfDay;
    }
    r.startTime = start;
    r.finishTime = finish;
}

// Six 16-byte blocks from byte 32: the code of punch 31 + k (no time), then five timed punches.
// A timed punch earlier than the one before (the first: the zero time) is in the afternoon.
void readSiCard5Punches(const SiCard5Memory& m, std::uint32_t zeroTime, ReadoutRecord& r) {
    std::uint32_t previous = zeroTime;
    for (int k = 0; k < 6; ++k) {
        const std::uint8_t* block = m.data() + 32 + 16 * k;
        r.punches[30 + k].code = block[0];
        for (int j = 0; j < 5; ++j) {
            const std::uint8_t* p = block + 1 + 3 * j;
            std::uint32_t t = (p[1] * 256u + p[2]) * 100u;
            // Each punch is compared with the previous time after that time was corrected, so one
            // drop marks the move to afternoon for the punches that follow.
            if (t < previous) t += kHalfDay;
            previous = t;
            r.punches[5 * k + j] = Punch{p[0], {}, t};
        }
    }
    // Slots from the counter on are cleared, so the untimed codes in slots 30..35 survive only
    // where the counter reaches them.
    for (int i = r.punchCount; i < kReadoutMaxPunches; ++i) r.punches[i] = Punch{};
}

}  // namespace

ReadoutRecord decodeSiCard5(const SiCard5Memory& m, std::uint32_t zeroTime) {
    ReadoutRecord r{};
    r.cardNumber = static_cast<std::int32_t>(siCard5Number(m[6], m[4], m[5]));
    r.cardBib = m[17] * 256 + m[18];
    readSiCard5Times(m, zeroTime, r);
    // A blank counter byte must not give a negative count; 36 is all the card holds.
    r.punchCount = std::clamp(m[23] - 1, 0, 36);
    readSiCard5Punches(m, zeroTime, r);
    return r;
}

std::vector<int> siCard6Blocks(const CardMemory& memory, bool longRecords) {
    // Example: a counter of 70 asks for blocks 2..5 after 0, 6 and 7; the long layout always stops
    // at 0, 6 and 7.
    if (longRecords || memory[0x12] <= 64) return {0, 6, 7};
    return {0, 6, 7, 2, 3, 4, 5};
}

ReadoutRecord decodeSiCard6(const CardMemory& memory, bool multiDay) {
    ReadoutRecord r{};
    readSiCard6Header(memory.data(), r, true);
    r.punchCount = std::min<int>(memory[0x12], kReadoutMaxPunches);
    const std::vector<int> blocks = siCard6Blocks(memory, false);
    int stored = 0;
    // b starts at 1 because block 0 holds the header. Each block holds 32 four-byte records:
    // flags, code, high and low.
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        const std::uint8_t* block = memory.data() + blocks[b] * kCardBlockSize;
        for (int i = 0; i < 32; ++i) {
            const std::uint8_t* p = block + 4 * i;
            if (p[2] == kNoTime && p[3] == kNoTime) continue;
            const std::uint32_t t = halfDayTime(p[0], p[2], p[3]);
            if (t != 0) storePunch(r, stored, p[1], t);
        }
    }
    if (multiDay) applyMultiDayRollover(r, stored);
    return r;
}

ReadoutRecord decodeSiCard6Long(const CardMemory& memory, bool multiDay) {
    // Each 8-byte record has the code at byte 0 and the flags and time at bytes 4..6. Storing
    // stops at 25 punches, and the count is the number stored rather than a counter read from the
    // card.
    constexpr int kMaxStored = 25;
    ReadoutRecord r{};
    readSiCard6Header(memory.data(), r, false);
    int stored = 0;
    for (int blockNumber : {6, 7}) {
        const std::uint8_t* block = memory.data() + blockNumber * kCardBlockSize;
        for (int i = 0; i < 16 && stored < kMaxStored; ++i) {
            const std::uint8_t* p = block + 8 * i;
            if (p[5] == kNoTime && p[6] == kNoTime) continue;
            const std::uint32_t t = halfDayTime(p[4], p[5], p[6]);
            if (t != 0) storePunch(r, stored, p[0], t);
        }
    }
    r.punchCount = stored;
    if (multiDay) applyMultiDayRollover(r, stored);
    return r;
}

int siCard8PlusBlockCount(std::uint8_t series) {
    const PunchArea area = siCard8PlusPunches(series);
    if (area.count == 0) return 1;
    const int end = area.offset + 4 * area.count;
    // Rounds the end of the punch area up to whole blocks: an SI-card 9 ends at 0x38 + 200 = 256,
    // which is two blocks; an SI-card 10 ends at 0x200 + 512 = 1024, which is all eight.
    return static_cast<int>((end + kCardBlockSize - 1) / kCardBlockSize);
}

std::vector<int> siCard10PunchBlocks(const CardMemory& image) {
    const PunchArea area = siCard8PlusPunches(kSeriesSiCard10);
    const int records = std::min<int>(image[0x16], area.count);
    const int perBlock = static_cast<int>(kCardBlockSize / 4);
    const int first = area.offset / static_cast<int>(kCardBlockSize);
    std::vector<int> blocks;
    // Example: a counter of 40 with 32 records per block from block 4 yields blocks 4 and 5; a
    // counter of 0 yields none.
    for (int i = 0; i * perBlock < records; ++i) blocks.push_back(first + i);
    return blocks;
}

ReadoutRecord decodeSiCard8Plus(const CardMemory& c, bool multiDay) {
    ReadoutRecord r{};
    // The card number is the three bytes from 0x19; the series byte at 0x18 picks the punch
    // layout.
    r.cardNumber = static_cast<std::int32_t>(bigEndian(&c[0x19], 3));
    r.punchCount = std::min<int>(c[0x16], kReadoutMaxPunches);
    r.startTime = extendedStartFinish(&c[0x0C]);
    r.finishTime = extendedStartFinish(&c[0x10]);
    const PunchArea area = siCard8PlusPunches(c[0x18]);
    int stored = 0;
    // Every slot of the punch area is scanned whatever the counter says; records with no time
    // decode as 0 and are skipped.
    for (int i = 0; i < area.count; ++i) {
        const std::uint8_t* p = &c[area.offset + 4 * i];
        const std::uint32_t t = extendedRecordTime(p);
        if (t != 0) storePunch(r, stored, p[1], t);
    }
    if (multiDay) applyMultiDayRollover(r, stored);
    return r;
}

void applyMultiDayRollover(ReadoutRecord& record, int storedPunches) {
    if (storedPunches < 2) return;
    std::uint32_t lastRaised = 0;
    for (int i = 1; i < storedPunches; ++i) {
        std::uint32_t& t = record.punches[i].time;
        // Example: 23:50 (8,580,000) followed by 00:10 (60,000) raises the second punch by a day,
        // and it becomes lastRaised; a finish at or below it is raised too.
        while (t < record.punches[i - 1].time) {
            t += kDayLength;
            lastRaised = t;
        }
    }
    // When no punch was raised, lastRaised is 0 and a nonzero finish stays as it is.
    if (record.finishTime == 0) return;
    while (record.finishTime <= lastRaised) record.finishTime += kDayLength;
}

}  // namespace kestrelon
