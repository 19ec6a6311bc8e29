/*
 * Computes the fingerprint by mixing the input, as 8-byte words in the machine's byte order, into
 * one 64-bit state. update keeps up to 7 leftover bytes, so feeding data in pieces gives the same
 * result as feeding it at once; that lets identifyFile, reading 1 MiB at a time, match contentHash
 * over the same bytes. value pads the leftover with zeros, mixes in the total length and scrambles
 * the state, all on a copy, so the running hash is unchanged.
 */
#include "core/file/ContentHash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrelon {

namespace {
constexpr std::uint64_t kMultiplyA = 0x87C37B91114253D5ull;
constexpr std::uint64_t kMultiplyB = 0x4CF5AD432745937Full;

constexpr std::uint64_t rotateLeft(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
}  // namespace

// Each step is a bijection of the state for a fixed word and of the word for a fixed state,
// so two inputs that differ in one word never meet again.
void ContentHash::mix(std::uint64_t word) {
    m_state = rotateLeft(m_state ^ (word * kMultiplyA), 31) * kMultiplyB;
}

void ContentHash::update(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    m_length += n;
    // A partial word is completed first: with 2 bytes held and 7 new, 6 of them fill the word,
    // which is mixed, and the last one becomes the new tail.
    if (m_tailSize > 0) {
        const std::size_t take = std::min(n, sizeof m_tail - m_tailSize);
        std::memcpy(m_tail + m_tailSize, p, take);
        m_tailSize += take;
        p += take;
        n -= take;
        if (m_tailSize < sizeof m_tail) return;
        std::uint64_t word;
        std::memcpy(&word, m_tail, 8);
        mix(word);
        m_tailSize = 0;
    }
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    std::memcpy(m_tail, p, n);
    m_tailSize = n;
}

std::uint64_t ContentHash::value() const {
    ContentHash copy = *this;
    if (copy.m_tailSize > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, copy.m_tail, copy.m_tailSize);
        copy.mix(word);
    }
    // Mixing in the length tells apart inputs that differ only by trailing zero bytes, which the
    // zero padding alone would make equal.
    std::uint64_t h = copy.m_state ^ m_length;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return h;
}

std::uint64_t contentHash(const void* data, std::size_t n) {
    ContentHash hash;
    hash.update(data, n);
    return hash.value();
}

std::optional<FileIdentity> identifyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ContentHash hash;
    std::vector<char> buffer(1 << 20);
    FileIdentity identity;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        hash.update(buffer.data(), static_cast<std::size_t>(got));
        identity.size += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    identity.hash = hash.value();
    return identity;
}

}  // namespace kestrelon
