#pragma once
// The datagram two copies exchange for one finish entry: always 128 bytes, the text
// "%4d %12s %d %d %12s\n" (start number, time word, status, device, start time), then zeros.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrelon {

inline constexpr std::size_t kDatagramSize = 128;
// Start numbers go up to 29,999; start-gate messages add 10,000.
inline constexpr int kMaxDatagramBib = 39999;

struct FinishDatagram {
    int bib = 0;
    std::uint32_t time = 0;  // the whole time word, channel in the high byte
    int status = 0;
    int device = 0;               // source bits 0..6 of the entry; the receiver ignores it
    std::uint32_t startTime = 0;  // the runner's start time, 0 without a runner
    bool operator==(const FinishDatagram&) const = default;
};

using DatagramBytes = std::array<std::uint8_t, kDatagramSize>;

DatagramBytes formatDatagram(const FinishDatagram& datagram);

enum class DatagramFault { None, Empty, Oversized, Malformed };

struct ParsedDatagram {
    DatagramFault fault = DatagramFault::None;
    FinishDatagram datagram;
};

// Reads the text up to the first zero byte: exactly five decimal integers separated by blanks,
// nothing else but blanks and line ends around them. A datagram longer than 128 bytes, an empty
// one, a number out of range (start number 1..39,999; status 0..8; times as 32-bit words,
// negative ones as an older sender's signed form) or anything else is a fault.
ParsedDatagram parseDatagram(std::span<const std::uint8_t> bytes);

}  // namespace kestrelon
