/*
 * Builds and parses SPORTident station frames, and computes the CRC that both the extended builder
 * and the extended parser use. parseStationFrame is the entry point for a byte stream. It skips
 * wake-up bytes and a doubled STX, then picks the extended or the legacy parser by the command
 * byte. The parsers only look at the bytes passed in; the caller drops `used` bytes and calls
 * again.
 */
#include "timing/StationFrames.h"

namespace kestrelon {

std::uint16_t stationCrc(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    if (n < 2) return 0;
    // The first two bytes seed the register directly. Each later word is shifted in bit by bit,
    // and the bit leaving the top decides whether 0x8005 is applied.
    std::uint16_t crc = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    if (n == 2) return crc;
    std::size_t next = 2;
    // After the seed, n / 2 words are shifted in. For 3 bytes that is one word: the odd byte
    // followed by zero. For 4 bytes it is two words: bytes 2 and 3, then a zero word.
    for (std::size_t w = 0; w < n / 2; ++w) {
        // The last word is the odd last byte, or zero when n is even.
        std::uint16_t word = 0;
        if (next + 1 < n) {
            word = static_cast<std::uint16_t>(bytes[next] << 8 | bytes[next + 1]);
        } else if (next < n) {
            word = static_cast<std::uint16_t>(bytes[next] << 8);
        }
        next += 2;
        for (int bit = 0; bit < 16; ++bit) {
            const bool top = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1 | (word >> 15));
            if (top) crc ^= 0x8005;
            word = static_cast<std::uint16_t>(word << 1);
        }
    }
    return crc;
}

std::vector<std::uint8_t> extendedFrame(std::uint8_t command, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + 6);
    out.push_back(kStx);
    out.push_back(command);
    // The length is one byte, so only data of up to 255 bytes is described correctly.
    out.push_back(static_cast<std::uint8_t>(data.size()));
    for (std::uint8_t b : data) out.push_back(b);
    // The CRC skips the STX and covers command, length and data.
    const std::uint16_t crc = stationCrc(std::span(out).subspan(1));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(kEtx);
    return out;
}

void appendLegacyByte(std::vector<std::uint8_t>& out, std::uint8_t byte) {
    if (byte < 0x20) out.push_back(kDle);
    out.push_back(byte);
}

std::vector<std::uint8_t> legacyFrame(std::uint8_t command, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{kStx, command};
    for (std::uint8_t b : data) appendLegacyByte(out, b);
    out.push_back(kEtx);
    return out;
}

namespace {

FrameParse malformed() {
    return {ParseStatus::Malformed, 1, {}};
}

}  // namespace

FrameParse parseExtendedFrame(std::span<const std::uint8_t> bytes) {
    // Empty input is Incomplete with used 0.
    if (bytes.empty()) return {};
    if (bytes[0] != kStx) return malformed();
    if (bytes.size() < 3) return {};
    const std::size_t length = bytes[2];
    // STX, command and length, then the data, two CRC bytes and ETX: a 13-byte payload makes a
    // 19-byte frame.
    const std::size_t total = 3 + length + 3;
    if (bytes.size() < total) return {};
    const auto body = bytes.subspan(1, 2 + length);
    const std::uint16_t crc =
        static_cast<std::uint16_t>(bytes[3 + length] << 8 | bytes[4 + length]);
    // ETX and CRC are checked only once every byte is present, so a partial frame is never
    // reported as malformed.
    if (bytes[total - 1] != kEtx || stationCrc(body) != crc) return malformed();
    FrameParse result{ParseStatus::Complete, total, {}};
    result.frame.command = bytes[1];
    result.frame.data.assign(body.begin() + 2, body.end());
    return result;
}

FrameParse parseLegacyFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    if (bytes[0] != kStx) return malformed();
    if (bytes.size() < 2) return {};
    FrameParse result;
    result.frame.command = bytes[1];
    // Collects data up to the first unescaped ETX. Each DLE is dropped and the byte after it is
    // kept as data, so an escaped 03 does not end the frame.
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        // Past kMaxFrameSize bytes without an ETX, the frame is given up as malformed instead of
        // waited for.
        if (i >= kMaxFrameSize) return malformed();
        if (bytes[i] == kEtx) {
            result.status = ParseStatus::Complete;
            result.used = i + 1;
            return result;
        }
        if (bytes[i] == kDle) {
            // A DLE at the very end leaves the frame incomplete until its escaped byte arrives.
            if (++i == bytes.size()) break;
        }
        result.frame.data.push_back(bytes[i]);
    }
    // Without an ETX, a buffer already at the size limit can never complete, so it is malformed; a
    // shorter one waits.
    if (bytes.size() >= kMaxFrameSize) return malformed();
    return {};
}

FrameParse parseStationFrame(std::span<const std::uint8_t> bytes) {
    std::size_t start = 0;
    while (start < bytes.size() && bytes[start] == kWakeUp) ++start;
    // A doubled STX is allowed before the command (the station-memory requests use it).
    if (start + 1 < bytes.size() && bytes[start] == kStx && bytes[start + 1] == kStx) ++start;
    // Nothing but wake-up bytes so far: incomplete, with nothing consumed.
    if (start == bytes.size()) return {ParseStatus::Incomplete, 0, {}};
    const auto rest = bytes.subspan(start);
    // A lone ACK or NAK uses one byte, plus any wake-up bytes before it.
    if (rest[0] == kAck || rest[0] == kNak) {
        FrameParse lone{ParseStatus::Complete, start + 1, {}};
        lone.frame.command = rest[0];
        return lone;
    }
    // Any other start byte is dropped together with the skipped prefix.
    if (rest[0] != kStx) return {ParseStatus::Malformed, start + 1, {}};
    if (rest.size() < 2) return {};
    FrameParse parsed =
        isExtendedCommand(rest[1]) ? parseExtendedFrame(rest) : parseLegacyFrame(rest);
    // An incomplete inner parse reports used 0, so the prefix stays and is skipped again on the
    // next call.
    if (parsed.status == ParseStatus::Incomplete) return {};
    // Adding the prefix to complete and malformed results means that dropping `used` bytes removes
    // the wake-up bytes too.
    parsed.used += start;
    return parsed;
}

}  // namespace kestrelon
