/*
 * Memory sources walk a position over a borrowed buffer, the memory sink appends to its own
 * vector, and the file source reads through stdio with a 1 MiB buffer. Read and skip take what
 * there is and return false when it was less than n.
 */
#include "core/file/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace kestrelon {

namespace {
constexpr std::size_t kFileBufferSize = 1 << 20;
}

// With 10 bytes at position 8, read(dst, 4) copies 2, leaves the position at 10 and returns false.
bool MemorySource::read(void* dst, std::size_t n) {
    const std::size_t available = std::min(n, m_size - m_pos);
    if (available > 0) std::memcpy(dst, m_data + m_pos, available);
    m_pos += available;
    return available == n;
}

bool MemorySource::skip(std::size_t n) {
    const std::size_t available = std::min(n, m_size - m_pos);
    m_pos += available;
    return available == n;
}

bool MemorySink::write(const void* src, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
    return true;
}

FileSource::FileSource(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {
    if (!m_file) return;
    m_buffer.resize(kFileBufferSize);
    // This must come before any read; the destructor closes the stream before m_buffer is
    // destroyed.
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
}

FileSource::~FileSource() {
    if (m_file) std::fclose(m_file);
}

bool FileSource::failed() const {
    return !m_file || std::ferror(m_file) != 0;
}

bool FileSource::read(void* dst, std::size_t n) {
    return m_file && std::fread(dst, 1, n, m_file) == n;
}

bool FileSource::skip(std::size_t n) {
    // Reading through the buffer instead of seeking keeps "past the end" detectable.
    char scratch[4096];
    while (n > 0) {
        const std::size_t step = std::min(n, sizeof scratch);
        if (!read(scratch, step)) return false;
        n -= step;
    }
    return true;
}

}  // namespace kestrelon
