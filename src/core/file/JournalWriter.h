#pragma once
// The open journal of a competition file. Commits append entries; sync() makes them durable
// (write + fdatasync). Entries appended by several threads while a flush is on disk go out
// together in the next flush (group commit). A failed write keeps every entry in memory and
// the file at its last good end; the next sync retries (reopening the file first, for a stick
// that was pulled and put back). The file stays locked (flock) while it is open, so another
// program opening the competition does not replay or remove a journal that is still written.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/file/Journal.h"

namespace kestrelon {

class JournalWriter {
public:
    // Starts a journal at path, which must not exist yet. nullptr with the reason in error.
    static std::unique_ptr<JournalWriter> create(const std::string& path, const JournalHeader& header,
                                                 std::string& error);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    const std::string& path() const { return m_path; }

    // Queues an entry and returns its sequence number; nothing is written yet.
    std::uint64_t append(JournalEntryKind kind, const std::vector<std::uint8_t>& payload);
    // Returns once every entry up to seq is on disk; false when that failed (kept for a retry).
    bool sync(std::uint64_t seq);
    bool syncAll() { return sync(lastSeq()); }

    std::uint64_t lastSeq() const;
    std::uint64_t durableSeq() const;
    // Change entries not yet covered by a saved file.
    std::size_t pendingChanges() const;
    // Flushes done so far (each one write + fdatasync).
    std::uint64_t flushCount() const;
    // The system's reason for the last failure.
    std::string error() const;

    // A file that holds every change up to coveredSeq is about to be renamed into place:
    // records that durably, so the journal knows the file whichever way the rename goes.
    bool checkpoint(std::uint64_t coveredSeq, const FileIdentity& saved);
    // After the rename: a fresh journal based on the saved file with only the newer entries
    // replaces this one (through a temporary file). false leaves the old journal, still valid.
    bool restart(std::uint64_t coveredSeq, const FileIdentity& saved, const std::string& fileName);

    // Closes and deletes the journal file.
    void removeFile();

private:
    struct Entry {
        std::uint64_t seq;
        JournalEntryKind kind;
        std::vector<std::uint8_t> bytes;
    };

    JournalWriter(std::string path, int fd, std::vector<std::uint8_t> header);
    bool flushOnce();
    bool reopen();
    bool failWith(const char* what);

    const std::string m_path;
    std::vector<std::uint8_t> m_header;

    std::mutex m_io;  // held while the file is written, synced or replaced
    int m_fd = -1;
    std::uint64_t m_fileEnd = 0;  // end of the last entry known to be on disk

    mutable std::mutex m_state;
    std::condition_variable m_flushed;
    std::deque<Entry> m_entries;  // every entry since the saved file; the file holds those up to m_durableSeq
    std::uint64_t m_lastSeq = 0;
    std::uint64_t m_durableSeq = 0;
    std::uint64_t m_flushCount = 0;
    std::uint64_t m_flushGeneration = 0;
    bool m_flushing = false;
    bool m_lastFlushFailed = false;
    std::string m_error;
};

}  // namespace kestrelon
