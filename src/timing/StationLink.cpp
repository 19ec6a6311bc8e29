/*
 * Buffers reads from one ByteLink and adds the station protocol's abort flag, DLE rule and running
 * byte sum on top. Single-byte reads refill a 512-byte buffer. setBaudRate and discardWaiting
 * empty that buffer, and readBurst takes from it before going to the device.
 */
#include "timing/StationLink.h"

#include <algorithm>

namespace kestrelon {

bool StationLink::nextByte(std::uint8_t& byte, int timeoutMs) {
    // The buffer is refilled only when it is empty, with one read of up to 512 bytes; a read of
    // zero bytes means a timeout.
    if (m_begin == m_end) {
        m_begin = 0;
        m_end = m_link.read(m_buffer.data(), m_buffer.size(), timeoutMs);
        if (m_end == 0) return false;
    }
    byte = m_buffer[m_begin++];
    return true;
}

std::uint8_t StationLink::readRawByte() {
    std::uint8_t byte = 0;
    // Once aborted, reads return 0 at once without touching the port or the sum.
    if (readAborted()) return 0;
    if (!nextByte(byte, kByteTimeoutMs)) {
        m_aborted = true;
        return 0;
    }
    m_sum = static_cast<std::uint8_t>(m_sum + byte);
    return byte;
}

std::uint8_t StationLink::readByte() {
    std::uint8_t byte = 0;
    if (readAborted()) return 0;
    if (!nextByte(byte, kByteTimeoutMs)) {
        m_aborted = true;
        return 0;
    }
    // After a DLE, the next byte is read raw and summed; the DLE itself is never added. For
    // example, 10 03 delivers 03 and adds 3.
    if (byte == 0x10) return readRawByte();
    m_sum = static_cast<std::uint8_t>(m_sum + byte);
    return byte;
}

std::uint8_t StationLink::readFirstByte(int tries) {
    for (int i = 0; i < tries; ++i) {
        clearAborted();
        const std::uint8_t byte = readRawByte();
        // Returns on the first byte that arrives, or at once when stopped. If every try times out,
        // the result is 0 with readAborted set.
        if (!readAborted() || stopped()) return byte;
    }
    return 0;
}

void StationLink::write(std::span<const std::uint8_t> bytes) {
    if (!stopped()) m_link.write(bytes);
}

bool StationLink::setBaudRate(int baud) {
    m_begin = m_end = 0;
    return m_link.setBaudRate(baud);
}

std::size_t StationLink::discardWaiting() {
    // Buffered bytes are counted first, then the device is emptied with zero-timeout reads.
    std::size_t dropped = m_end - m_begin;
    m_begin = m_end = 0;
    while (!stopped()) {
        const std::size_t n = m_link.read(m_buffer.data(), m_buffer.size(), 0);
        if (n == 0) break;
        dropped += n;
    }
    return dropped;
}

void StationLink::drainUntilQuiet() {
    // Capped, so that a station babbling without end cannot hold the reader here.
    for (int i = 0; i < 4096 && !readAborted(); ++i) readRawByte();
    clearAborted();
}

std::vector<std::uint8_t> StationLink::readBurst(std::size_t max, int firstTimeoutMs, int gapMs) {
    std::vector<std::uint8_t> out;
    while (out.size() < max && m_begin < m_end) out.push_back(m_buffer[m_begin++]);
    // Straight from the device, never more than asked for: what follows belongs to whoever
    // reads the port next.
    int timeout = out.empty() ? firstTimeoutMs : gapMs;
    // Only the first device read waits firstTimeoutMs, and only when the buffer gave nothing;
    // later reads wait gapMs. Each read asks for no more than is still wanted. These bytes skip
    // the byte sum and the abort flag.
    while (out.size() < max && !stopped()) {
        const std::size_t n =
            m_link.read(m_buffer.data(), std::min(max - out.size(), m_buffer.size()), timeout);
        if (n == 0) break;
        out.insert(out.end(), m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
        timeout = gapMs;
    }
    return out;
}

}  // namespace kestrelon
