/*
 * Builds the byte images the simulated station serves for a card. buildCardMemory picks one of
 * three layouts by family: SI-card 5, SI-card 6, or the layout shared by SI-card 8 and later. Each
 * starts from a buffer filled with zero or 0xEE and writes number, bib, start, finish, check and
 * punches at fixed offsets. Most times go through splitTime, which yields the afternoon bit, the
 * seconds within the half day as two bytes, and a 1/256 s fraction; SI-card 5 writes only its two
 * seconds bytes. ID-card personal data and backup records are built separately from the same
 * helpers.
 */
#include "CardImage.h"

#include <algorithm>
#include <cstring>

#include "core/text/Cp1251.h"

namespace kestrelon::sim {

namespace {

constexpr std::uint8_t kEmpty = 0xEE;
constexpr std::uint32_t kHalfDaySeconds = 43200;

// Writes the low `bytes` bytes of value, most significant first: putBigEndian(p, 0x0102, 2) gives
// 01 02, and higher bytes of value are dropped.
void putBigEndian(std::uint8_t* p, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t> siCard5(const CardSpec& card) {
    std::vector<std::uint8_t> m(kBlockSize, 0);
    // The number splits into series and five digits: 236353 gives series 2 and 36353 (8E 01) in
    // bytes 4..5. A number under 100000 gets series 1 unless series= set one.
    const std::uint32_t series = card.number / 100000;
    putBigEndian(&m[4], card.number % 100000, 2);
    m[6] = static_cast<std::uint8_t>(card.series5 >= 0 ? card.series5 : (series ? series : 1));
    putBigEndian(&m[17], card.bib, 2);
    // Two-byte time in seconds within the half day, with no afternoon bit and no fraction; an
    // unpunched time (0) reads EE EE.
    auto time12 = [](std::uint8_t* p, std::uint32_t t) {
        if (t == 0)
            p[0] = p[1] = kEmpty;
        else
            putBigEndian(p, t / 100 % kHalfDaySeconds, 2);
    };
    time12(&m[19], card.start);
    time12(&m[21], card.finish);
    time12(&m[25], card.check);
    // Up to 36 punches fit in six 16-byte rows from byte 32. Each row holds five code+time triples
    // (slots 0..29), and its first byte holds the code of one of punches 30..35, which carry no
    // time. With 33 punches, rows 0, 1 and 2 begin with the codes of punches 30, 31 and 32. Unused
    // slots keep code 0 and time EE EE.
    const int count = std::min<int>(static_cast<int>(card.punches.size()), 36);
    // The count byte holds the number of punches plus one.
    m[23] = static_cast<std::uint8_t>(count + 1);
    for (int k = 0; k < 6; ++k) {
        std::uint8_t* block = &m[32 + 16 * k];
        if (30 + k < count) block[0] = card.punches[30 + k].code;
        for (int j = 0; j < 5; ++j) {
            const int slot = 5 * k + j;
            std::uint8_t* p = block + 1 + 3 * j;
            if (slot < count) {
                p[0] = card.punches[slot].code;
                time12(p + 1, card.punches[slot].time);
            } else {
                time12(p + 1, 0);
            }
        }
    }
    return m;
}

// SI-card 6 start and finish: flags (bit 0 afternoon, bit 7 fraction present), fraction, time.
void siCard6StartFinish(std::uint8_t* p, std::uint32_t t) {
    if (t == 0) return;  // stays EE EE EE EE
    const HalfDayTime h = splitTime(t);
    p[0] = static_cast<std::uint8_t>(h.pm | (t % 100 ? 0x80 : 0));
    p[1] = h.fraction;
    p[2] = h.high;
    p[3] = h.low;
}

std::vector<std::uint8_t> siCard6(const CardSpec& card) {
    // The 0x30-byte header is zeroed, then its three 4-byte time slots at 0x14..0x1F are put back
    // to EE, so an unpunched time reads EE EE EE EE.
    std::vector<std::uint8_t> m(8 * kBlockSize, kEmpty);
    std::fill(m.begin(), m.begin() + 0x30, 0);
    putBigEndian(&m[10], card.number, 4);
    putBigEndian(&m[0x28], card.bib, 4);
    std::fill(&m[0x14], &m[0x20], kEmpty);
    siCard6StartFinish(&m[0x14], card.finish);
    siCard6StartFinish(&m[0x18], card.start);
    siCard6StartFinish(&m[0x1C], card.check);
    // Long records take 32 punches of 8 bytes, 16 to a block in blocks 6 and 7; only the code and
    // the three time bytes are written, and the rest stays EE. Short records take 192 punches of 4
    // bytes, 32 to a block, filling blocks 6, 7, 2, 3, 4, 5 in that order. Punch 40 in the short
    // layout lands in block 7 at byte 32.
    const bool longRecords = usesLongRecords(card);
    const int capacity = longRecords ? 32 : 192;
    const int count = std::min<int>(static_cast<int>(card.punches.size()), capacity);
    m[0x12] = static_cast<std::uint8_t>(count);
    static const int kPunchBlocks[] = {6, 7, 2, 3, 4, 5};
    for (int i = 0; i < count; ++i) {
        const HalfDayTime h = splitTime(card.punches[i].time);
        if (longRecords) {
            std::uint8_t* p = &m[(6 + i / 16) * kBlockSize + (i % 16) * 8];
            p[0] = card.punches[i].code;
            p[4] = h.pm;
            p[5] = h.high;
            p[6] = h.low;
        } else {
            std::uint8_t* p = &m[kPunchBlocks[i / 32] * kBlockSize + (i % 32) * 4];
            p[0] = h.pm;
            p[1] = card.punches[i].code;
            p[2] = h.high;
            p[3] = h.low;
        }
    }
    return m;
}

// Where 4-byte punch records start in an SI-card 8+ memory and how many fit. For the two-block
// families each area ends exactly at byte 256 (0x38 + 50*4, 0x88 + 30*4, 0xB0 + 20*4). The default
// fills blocks 4..7 of an eight-block card.
struct PunchArea {
    int offset, capacity;
};

PunchArea extendedPunchArea(SimFamily family) {
    switch (family) {
        case SimFamily::SiCard9:
            return {0x38, 50};
        case SimFamily::SiCard8:
            return {0x88, 30};
        case SimFamily::PCard:
            return {0xB0, 20};
        default:
            return {0x200, 128};
    }
}

// Start and finish of an SI-card 8+: with a fraction, bit 7 of the flags and the fraction in
// place of the station code.
void extendedTime(std::uint8_t* p, std::uint32_t t, std::uint8_t code) {
    if (t == 0) return;
    const HalfDayTime h = splitTime(t);
    const bool fraction = t % 100 != 0;
    p[0] = static_cast<std::uint8_t>(h.pm | (fraction ? 0x80 : 0));
    // Without a fraction, this byte carries the station code the caller passes: 1 for start, 2 for
    // finish, 3 for check.
    p[1] = fraction ? h.fraction : code;
    p[2] = h.high;
    p[3] = h.low;
}

std::vector<std::uint8_t> siCard8Plus(const CardSpec& card) {
    std::vector<std::uint8_t> c(static_cast<std::size_t>(cardBlockCount(card)) * kBlockSize,
                                kEmpty);
    const std::uint8_t uid[] = {0x77, 0x2A, 0x42, 0x99};
    std::copy(std::begin(uid), std::end(uid), c.begin());
    extendedTime(&c[0x08], card.check, 3);
    extendedTime(&c[0x0C], card.start, 1);
    extendedTime(&c[0x10], card.finish, 2);
    const PunchArea area = extendedPunchArea(card.family);
    const int count = std::min<int>(static_cast<int>(card.punches.size()), area.capacity);
    // count= can set a counter byte that disagrees with the punches written. The number takes 3
    // bytes after the series, so 7050892 is written as 6B 96 8C.
    c[0x14] = c[0x15] = c[0x17] = 0;
    c[0x16] = static_cast<std::uint8_t>(card.counter >= 0 ? card.counter : count);
    c[0x18] = cardSeries(card.family);
    putBigEndian(&c[0x19], card.number, 3);
    for (int i = 0; i < count; ++i) {
        const HalfDayTime h = splitTime(card.punches[i].time);
        std::uint8_t* p = &c[area.offset + 4 * i];
        p[0] = h.pm;
        p[1] = card.punches[i].code;
        p[2] = h.high;
        p[3] = h.low;
    }
    return c;
}

// Converts to Windows-1251 and cuts to the field size. The rest of the field keeps what data
// already held, which is zeros from buildIdCardData.
void putText(std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size,
             const std::string& utf8) {
    const std::string text = utf8ToCp1251(utf8).substr(0, size);  // zero-terminated when shorter
    std::memcpy(&data[offset], text.data(), text.size());
}

}  // namespace

// For 15:29:14.72 (5575472 hundredths): 55754 s is past noon, so pm is 1. Then 55754 - 43200 =
// 12554 = 0x310A, giving high 0x31 and low 0x0A, and the fraction byte is 185. The afternoon bit
// wraps by the day for times past 24 h.
HalfDayTime splitTime(std::uint32_t hundredths) {
    const std::uint32_t seconds = hundredths / 100;
    const std::uint32_t inHalf = seconds % kHalfDaySeconds;
    return {static_cast<std::uint8_t>(seconds % 86400 >= kHalfDaySeconds),
            static_cast<std::uint8_t>(inHalf >> 8), static_cast<std::uint8_t>(inHalf & 0xFF),
            fractionByte(hundredths % 100)};
}

// Rounds up so the truncating decode returns the input. For 72: (18432 + 99) / 100 = 185, and 185
// * 100 / 256 = 72.26 reads back as 72. An input of 0 stays 0, and 99 gives 254.
std::uint8_t fractionByte(std::uint32_t hundredths) {
    return static_cast<std::uint8_t>((hundredths * 256 + 99) / 100);
}

std::uint8_t cardSeries(SimFamily family) {
    switch (family) {
        case SimFamily::SiCard9:
            return 1;
        case SimFamily::SiCard8:
            return 2;
        case SimFamily::PCard:
            return 4;
        case SimFamily::SiCard10:
        case SimFamily::SiCard11:
            return 15;
        default:
            return 0;
    }
}

bool isExtendedFamily(SimFamily family) {
    return family != SimFamily::SiCard5 && family != SimFamily::SiCard6;
}

bool usesLongRecords(const CardSpec& card) {
    return card.family == SimFamily::SiCard6 && card.number / 1000000 == 6;
}

int cardBlockCount(const CardSpec& card) {
    switch (card.family) {
        case SimFamily::SiCard5:
            return 1;
        case SimFamily::SiCard6:
        case SimFamily::SiCard10:
        case SimFamily::SiCard11:
            return 8;
        default:
            return 2;
    }
}

std::vector<std::uint8_t> buildCardMemory(const CardSpec& card) {
    if (card.family == SimFamily::SiCard5) return siCard5(card);
    if (card.family == SimFamily::SiCard6) return siCard6(card);
    return siCard8Plus(card);
}

std::vector<std::uint8_t> buildIdCardData(const CardSpec& card) {
    std::vector<std::uint8_t> data(128, 0);
    putText(data, 0, 24, card.englishName);
    putText(data, 24, 40, card.russianName);
    putText(data, 64, 3, card.country);
    putText(data, 67, 16, card.city);
    putText(data, 83, 17, card.club);
    // Days since 1900 as the card counts them: 366 to a year.
    const std::uint32_t days = card.birthYear > 1900 ? (card.birthYear - 1900) * 366u + 100 : 0;
    // Born 1985 gives 85 * 366 + 100 = 31210, stored least significant byte first (EA 79 00 00); a
    // year of 1900 or earlier stores 0.
    for (int i = 0; i < 4; ++i) data[100 + i] = static_cast<std::uint8_t>(days >> (8 * i));
    return data;
}

// A card below 500000 whose last five digits fit in 16 bits is written as a series byte plus those
// digits (236353 gives 02, 8E 01). Any other number is written as its own low three bytes (2005331
// gives 1E 99 53). The 8-byte record adds the fraction; the 6-byte one has no fraction and puts
// the series last.
std::vector<std::uint8_t> buildBackupRecord(const BackupRecord& record, bool eightBytes) {
    std::uint8_t series, s2, s1;
    if (record.card < 500000 && record.card % 100000 < 65536) {
        series = static_cast<std::uint8_t>(record.card / 100000);
        s2 = static_cast<std::uint8_t>(record.card % 100000 >> 8);
        s1 = static_cast<std::uint8_t>(record.card % 100000 & 0xFF);
    } else {
        series = static_cast<std::uint8_t>(record.card >> 16);
        s2 = static_cast<std::uint8_t>(record.card >> 8);
        s1 = static_cast<std::uint8_t>(record.card);
    }
    const HalfDayTime h = splitTime(record.time);
    if (eightBytes) return {series, s2, s1, 0, h.pm, h.high, h.low, h.fraction};
    return {s2, s1, h.high, h.low, h.pm, series};
}

}  // namespace kestrelon::sim
