/*
 * Builds paths to fixture files under a data root, reads them whole as bytes, and provides a
 * scoped temporary folder that writes files and removes them when it goes away.
 */
#pragma once
// Helpers of the exchange tests: fixture paths, a counting observer, temporary files.

#include "support/CommitCounter.h"
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/document/Document.h"

namespace kestrelon::test {

inline std::string exchangeFixture(const std::string& name) {
    // KESTRELON_TEST_DATA overrides the root; otherwise "tests/data" is resolved against the
    // working directory.
    const char* root = std::getenv("KESTRELON_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/exchange/" + name;
}

inline std::string readFixture(const std::string& name) {
    std::ifstream in(exchangeFixture(name), std::ios::binary);
    // If the file cannot be opened, the stream reads nothing and the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file in a fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        // The process id plus a per-process counter keeps folders apart between objects in one run
        // and between test processes running in parallel.
        m_path = std::filesystem::temp_directory_path() /
                 ("kestrelon-exchange-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter()));
        std::filesystem::create_directories(m_path);
    }
    // Removes the folder together with everything written into it.
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete on return.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

private:
    static int& counter() {
        // A function-local static keeps one counter for all TempDir objects in the process.
        static int n = 0;
        return n;
    }
    std::filesystem::path m_path;
};

}  // namespace kestrelon::test
