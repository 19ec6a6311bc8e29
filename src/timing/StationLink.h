#pragma once
// The reading primitives the station protocol is built on, over one ByteLink. A read that
// gets no byte in time sets `readAborted`; while it is set every read returns 0 at once, so a
// broken exchange ends quickly and fails its checksum or CRC. Each protocol step clears it
// before its request. Stopping (ByteLink::interrupt) aborts for good: clearing does not undo it.
// Used by one thread at a time; only interrupt() may come from another.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "timing/ByteLink.h"

namespace kestrelon {

class StationLink {
public:
    // A one-byte read of the station port waits this long (the port's 100 ms constant plus
    // 100 ms per byte asked for).
    static constexpr int kByteTimeoutMs = 200;

    explicit StationLink(ByteLink& link) : m_link(link) {}

    // One byte with the DLE rule: a 0x10 is dropped and the byte after it delivered. The
    // delivered byte is added to the byte sum. 0 with readAborted set when nothing came.
    std::uint8_t readByte();
    // The same without the DLE rule, for extended frames.
    std::uint8_t readRawByte();
    // The first byte of an answer: up to `tries` reads while they time out (readRawByte).
    std::uint8_t readFirstByte(int tries = 10);

    bool readAborted() const { return m_aborted || m_link.interrupted(); }
    void clearAborted() { m_aborted = false; }
    bool stopped() const { return m_link.interrupted(); }
    bool lost() const { return m_link.lost(); }

    // Running sum of delivered bytes, modulo 256: the legacy checksum.
    std::uint8_t byteSum() const { return m_sum; }
    void resetByteSum() { m_sum = 0; }

    // One synchronous write; failures show up as a silent station.
    void write(std::span<const std::uint8_t> bytes);
    void write(std::initializer_list<std::uint8_t> bytes) {
        write(std::span(bytes.begin(), bytes.size()));
    }
    void pause(int ms) { m_link.pause(ms); }

    int baudRate() const { return m_link.baudRate(); }
    // Another line speed; bytes that arrived at the old one are dropped with it.
    bool setBaudRate(int baud);

    // Throws away what has already arrived without waiting; the number of bytes dropped.
    std::size_t discardWaiting();
    // Reads and drops bytes until a read times out (clears readAborted afterwards).
    void drainUntilQuiet();
    // Up to max bytes: waits firstTimeoutMs for the first, then takes what follows until a
    // gap of gapMs.
    std::vector<std::uint8_t> readBurst(std::size_t max, int firstTimeoutMs, int gapMs);

private:
    bool nextByte(std::uint8_t& byte, int timeoutMs);

    ByteLink& m_link;
    std::array<std::uint8_t, 512> m_buffer{};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_aborted = false;
    std::uint8_t m_sum = 0;
};

}  // namespace kestrelon
