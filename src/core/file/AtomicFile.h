#pragma once
// Replaces a file as a whole or not at all: the new content goes to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target. A failure at any step leaves
// the previous file as it was and removes the temporary file. A path that is a symbolic link
// replaces the file the link names, and the link stays.

#include <functional>
#include <string>
#include <vector>

#include "core/file/ByteStream.h"

namespace kestrelon {

// "path.tmp-PID-N": the temporary name of a file being replaced by process PID.
std::string temporaryNameFor(const std::string& path, unsigned counter);

// A link is followed to the file it names (through further links, relative ones from the
// link's folder), so that saving replaces that file and the link stays, and the journal lies
// beside that file; a link to a missing file leads to where that file is created.
std::string followLinks(std::string path);
// Removes temporary files of path left by processes that are gone (killed during a save).
void removeAbandonedTemporaries(const std::string& path);

class AtomicFileWriter : public ByteSink {
public:
    // Creates the temporary file next to path; isOpen() tells whether that worked.
    explicit AtomicFileWriter(std::string path);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool write(const void* src, std::size_t n) override;
    // Writes what is buffered, flushes the file to disk and renames it over the target.
    // beforeRename runs once the content is on disk; false from it stops the rename.
    bool commit(const std::function<bool()>& beforeRename = {});
    // The system's reason for the first failure, empty when none.
    const std::string& error() const { return m_error; }

private:
    bool writeAll(const char* data, std::size_t n);
    bool flushBuffer();
    bool fail(const char* what);
    void discard();

    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
    bool m_committed = false;
    std::string m_error;
};

}  // namespace kestrelon
