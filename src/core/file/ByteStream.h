#pragma once
// Byte sources and sinks for the binary file formats. The readers and writers work on these so
// that the same code reads a file on disk, a buffer in memory (tests, fuzzing) and writes a file
// through a temporary copy.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrelon {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads exactly n bytes into dst; false (with dst partly filled) when the input ends first
    // or fails.
    virtual bool read(void* dst, std::size_t n) = 0;
    // Skips exactly n bytes; false when the input ends first.
    virtual bool skip(std::size_t n) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // false once a write has failed; later writes keep failing.
    virtual bool write(const void* src, std::size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}
    explicit MemorySource(const std::vector<std::uint8_t>& bytes)
        : MemorySource(bytes.data(), bytes.size()) {}

    bool read(void* dst, std::size_t n) override;
    bool skip(std::size_t n) override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class MemorySink : public ByteSink {
public:
    bool write(const void* src, std::size_t n) override;
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A file opened for reading through a large buffer, so that reading record by record costs no
// system call per record.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // True when a read failed for another reason than the end of the file (a directory, an I/O
    // error), so that the caller does not call the file short.
    bool failed() const;
    bool read(void* dst, std::size_t n) override;
    bool skip(std::size_t n) override;

private:
    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
};

}  // namespace kestrelon
