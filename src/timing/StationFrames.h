#pragma once
// SPORTident frames as bytes: the CRC of the extended protocol, frame builders for both
// protocols, and pure parsers that answer complete (with the size used), incomplete or
// malformed over whatever bytes have arrived so far.
//
//   legacy:   02 CMD data... 03        a 10 (DLE) makes the next byte a literal data byte
//   extended: [FF] 02 CMD LEN data... CRCH CRCL 03    CRC over CMD, LEN and data

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrelon {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kDle = 0x10;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kWakeUp = 0xFF;

// Longest frame either protocol produces (a 255-byte extended payload, or a legacy frame whose
// 130 data bytes are all escaped); parsers give up on anything longer.
inline constexpr std::size_t kMaxFrameSize = 300;

// The published SPORTident CRC (polynomial 0x8005) over the bytes given.
std::uint16_t stationCrc(std::span<const std::uint8_t> bytes);

// Extended commands are 0x80 and above; below are the legacy ones.
inline bool isExtendedCommand(std::uint8_t command) {
    return command >= 0x80;
}

// 02 CMD LEN data CRCH CRCL 03.
std::vector<std::uint8_t> extendedFrame(std::uint8_t command, std::span<const std::uint8_t> data);
// 02 CMD data 03, every data byte below 0x20 preceded by a DLE.
std::vector<std::uint8_t> legacyFrame(std::uint8_t command, std::span<const std::uint8_t> data);
// Appends one legacy data byte with its DLE when it needs one.
void appendLegacyByte(std::vector<std::uint8_t>& out, std::uint8_t byte);

enum class ParseStatus { Complete, Incomplete, Malformed };

struct Frame {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> data;  // unescaped; without LEN and CRC
};

// Complete: `used` bytes formed `frame`. Incomplete: wait for more bytes. Malformed: drop
// `used` bytes (1: the start byte) and look again.
struct FrameParse {
    ParseStatus status = ParseStatus::Incomplete;
    std::size_t used = 0;
    Frame frame;
};

// bytes[0] must be the STX. A CRC mismatch or a missing ETX is malformed.
FrameParse parseExtendedFrame(std::span<const std::uint8_t> bytes);
// bytes[0] must be the STX; the frame ends at the first ETX that no DLE escapes.
FrameParse parseLegacyFrame(std::span<const std::uint8_t> bytes);
// Any frame a host or a station sends: skips wake-up bytes and a doubled STX, then parses by
// the command byte. A lone ACK or NAK outside a frame is complete with that command and no data.
FrameParse parseStationFrame(std::span<const std::uint8_t> bytes);

}  // namespace kestrelon
