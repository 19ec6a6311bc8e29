#pragma once
// A fast 64-bit fingerprint of bytes: the identity of a saved competition file (which file a
// journal continues) and the checksum of every journal record. Any change of a single 8-byte
// word always changes the result; it is not meant to resist deliberate forgery.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrelon {

class ContentHash {
public:
    void update(const void* data, std::size_t n);
    std::uint64_t value() const;

private:
    void mix(std::uint64_t word);

    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
    std::uint64_t m_length = 0;
    unsigned char m_tail[8]{};
    std::size_t m_tailSize = 0;
};

std::uint64_t contentHash(const void* data, std::size_t n);

// A file as a journal knows it: its size and fingerprint.
struct FileIdentity {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileIdentity&) const = default;
};

// nullopt when the file cannot be read.
std::optional<FileIdentity> identifyFile(const std::string& path);

}  // namespace kestrelon
