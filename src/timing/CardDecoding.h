#pragma once
// Card memory images into readouts: pure functions, one per card family. The readers fetch
// the memory block by block (CardReaders.h); these only interpret the bytes.
//
// Times on a card are seconds within a half day plus an afternoon bit; decoded times are
// hundredths since midnight. A time field of EE EE means no time and decodes as 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {

// The family codes the insertion messages announce.
enum class CardFamily : int {
    None = 0,
    SiCard5 = 5,
    SiCard6 = 6,
    SiCard6Long = 10,   // legacy 0x66 message with a card number 6,000,000..6,999,999
    SiCard8Plus = 232,  // SI-card 8, 9, 10, 11 and pCard (extended message 0xE8)
};

inline constexpr std::size_t kCardBlockSize = 128;
inline constexpr int kCardMaxBlocks = 8;
inline constexpr std::uint32_t kHalfDay = 4320000;

using SiCard5Memory = std::array<std::uint8_t, kCardBlockSize>;
// Up to eight 128-byte blocks; block n at offset n * 128.
using CardMemory = std::array<std::uint8_t, kCardBlockSize * kCardMaxBlocks>;

// SI-card 8+ series bytes.
inline constexpr std::uint8_t kSeriesSiCard9 = 1;
inline constexpr std::uint8_t kSeriesSiCard8 = 2;
inline constexpr std::uint8_t kSeriesPCard = 4;
inline constexpr std::uint8_t kSeriesSiCard10 = 15;  // SI-card 10 and 11

// An SI-card 5 number from its series byte and the two number bytes: series 1 is the cards
// without a prefix, series 2..4 add 200,000..400,000. Every SI-card 5 number is below 500,000.
constexpr std::uint32_t siCard5Number(std::uint8_t series, std::uint8_t high, std::uint8_t low) {
    return (series == 1 ? 0u : series) * 100000u + high * 256u + low;
}
inline constexpr std::uint8_t kSiCard5LastSeries = 4;

ReadoutRecord decodeSiCard5(const SiCard5Memory& m, std::uint32_t zeroTime);

// The blocks an SI-card 6 readout needs, in the order they are asked for; block 0 first, the
// rest chosen by the punch counter in block 0 (3 blocks up to 64 punches, else 7).
std::vector<int> siCard6Blocks(const CardMemory& memory, bool longRecords);
ReadoutRecord decodeSiCard6(const CardMemory& memory, bool multiDay);
// The 8-byte record layout of the cards numbered 6,000,000..6,999,999: blocks 0, 6, 7.
ReadoutRecord decodeSiCard6Long(const CardMemory& memory, bool multiDay);

// Blocks the card of this series holds; 1 for a series without punches.
int siCard8PlusBlockCount(std::uint8_t series);
// The blocks after block 0 that an SI-card 10/11 readout needs: the punch blocks from block 4
// that hold the first punchCount records, the counter capped to the punch area (none for an
// empty card). Blocks 1-3 hold personal data the readout does not use.
std::vector<int> siCard10PunchBlocks(const CardMemory& image);
ReadoutRecord decodeSiCard8Plus(const CardMemory& image, bool multiDay);

// Several-day events: while a punch is earlier than the one before it, it moves a day on; the
// finish moves on by days until it is later than the last punch moved. A missing finish
// stays missing. Needs at least two stored punches.
void applyMultiDayRollover(ReadoutRecord& record, int storedPunches);

}  // namespace kestrelon
