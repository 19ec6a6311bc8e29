#pragma once
// Card memory as a real card would hold it, built from a card's contents: the bytes the
// simulated station answers block requests with. Written independently of the reader's
// decoders, from the card layouts.

#include <cstdint>
#include <vector>

#include "SimScript.h"

namespace kestrelon::sim {

inline constexpr int kBlockSize = 128;

// The whole memory: 128 bytes for an SI-card 5, 8 blocks for an SI-card 6 or 10/11,
// 2 blocks for an SI-card 8, 9 and pCard.
std::vector<std::uint8_t> buildCardMemory(const CardSpec& card);
int cardBlockCount(const CardSpec& card);

// The series byte of an SI-card 8+ (0 for the legacy families).
std::uint8_t cardSeries(SimFamily family);
bool isExtendedFamily(SimFamily family);
// SI-card 6 numbered 6,000,000..6,999,999: the 8-byte record layout.
bool usesLongRecords(const CardSpec& card);

// The 128 bytes of personal data an ID card gives in pages 8..39 (Windows-1251 texts).
std::vector<std::uint8_t> buildIdCardData(const CardSpec& card);

// Backup-memory records of 6 or 8 bytes.
std::vector<std::uint8_t> buildBackupRecord(const BackupRecord& record, bool eightBytes);

// A time of day as cards hold it: afternoon bit, seconds within the half day, 1/256 s.
struct HalfDayTime {
    std::uint8_t pm, high, low, fraction;
};
HalfDayTime splitTime(std::uint32_t hundredths);

// The 1/256 s byte whose decoded value (byte * 100 / 256) gives these hundredths.
std::uint8_t fractionByte(std::uint32_t hundredths);

}  // namespace kestrelon::sim
