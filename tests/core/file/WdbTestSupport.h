#pragma once
// Helpers for the database-file tests: a scratch folder, files built byte by byte, and
// competitions filled with arbitrary bytes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/file/WdbWriter.h"

namespace kestrelon::test {

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wdbtest-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }
    // Names of the files in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file image assembled piece by piece.
class FileBuilder {
public:
    FileBuilder& word(std::int32_t value) { return raw(&value, sizeof value); }
    FileBuilder& zeros(std::size_t n) {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    FileBuilder& raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return *this;
    }
    FileBuilder& bytes(const Bytes& b) { return raw(b.data(), b.size()); }
    const Bytes& result() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// An old record image with values put at offsets.
class Image {
public:
    explicit Image(std::size_t size) : m_bytes(size, 0) {}
    template <class T>
    Image& put(std::size_t offset, T value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    Image& text(std::size_t offset, const std::string& cp1251) {
        std::memcpy(m_bytes.data() + offset, cp1251.data(), cp1251.size());
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Deterministic arbitrary bytes.
class Filler {
public:
    explicit Filler(std::uint32_t seed) : m_state(seed) {}
    template <class Record>
    void fill(Record& record) {
        auto* p = reinterpret_cast<std::uint8_t*>(&record);
        for (std::size_t i = 0; i < sizeof record; ++i) p[i] = next();
    }
    std::uint8_t next() {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(m_state >> 16);
    }

private:
    std::uint32_t m_state;
};

template <class Table>
void addFilled(Table& table, int n, Filler& filler) {
    for (int i = 0; i < n; ++i) filler.fill(*table.append());
}

// The settings bytes that every load resets, already as a load leaves them, so that a round
// trip gives the same file.
inline void settleAfterLoadBytes(EventSettings& s) {
    for (int offset = 1448; offset <= 1452; ++offset) s.bytes()[offset] = 1;
    s.bytes()[1107] = s.bytes()[1108] = 255;
    s.bytes()[1456] = 0;
    if (s.serverPort == 0) s.serverPort = 1000;
}

// Every table, the control points, the settings and the reserved records with arbitrary bytes.
inline void fillCompetition(Competition& c, std::uint32_t seed, int scale = 1) {
    Filler filler(seed);
    addFilled(c.runners, 40 * scale, filler);
    addFilled(c.clubs, 12 * scale, filler);
    addFilled(c.categories, 9 * scale, filler);
    addFilled(c.courses, 7 * scale, filler);
    addFilled(c.finish, 30 * scale, filler);
    addFilled(c.readouts, 11 * scale, filler);
    addFilled(c.reserved, 3 * scale, filler);
    for (auto& point : c.controlPoints) filler.fill(point);
    filler.fill(c.settings);
    settleAfterLoadBytes(c.settings);
    c.view = ViewState{};
    c.view.mode = *viewModeFromNumber(c.settings.savedViewMode % static_cast<int>(kViewModes.size()));
    c.settings.savedViewMode = static_cast<std::uint8_t>(viewModeNumber(c.view.mode));
    c.view.currentRow[c.view.mode] = c.settings.savedCurrentRow;
    c.view.firstRow[c.view.mode] = c.settings.savedFirstRow;
}

// The competition's content as the writer sees it, settings as they are in memory.
inline Bytes imageOf(const Competition& c) {
    MemorySink sink;
    writeWdb(sink, c, c.settings);
    return sink.bytes();
}

}  // namespace kestrelon::test
