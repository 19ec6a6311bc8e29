/*
 * Keeps a competition's journal file open, locked and appended to. create writes the header into a
 * locked temporary file, flushes it and renames it into place. append only queues encoded entries
 * under m_state, and sync runs a group commit: one caller flushes while the others wait on a
 * generation counter. flushOnce, under m_io, writes every entry above m_durableSeq at m_fileEnd
 * and fdatasyncs before advancing either. A failure closes the descriptor except on out-of-space
 * errors, and the next flush reopens it. restart replaces the file with a new header and the
 * uncovered changes.
 */
#include "core/file/JournalWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/file/AtomicFile.h"

namespace kestrelon {

namespace {
// E.g. "a/b.wdb" gives "a", "/x" gives "/", "x" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncing the folder makes a rename in it durable; failures are ignored.
void syncFolder(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Loops over short writes and retries on EINTR; a zero-byte write is reported as EIO so errno
// always holds a reason.
bool writeAllAt(int fd, const std::uint8_t* data, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, data, n, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        n -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

// A complete journal file written next to path under a temporary name and flushed; its
// descriptor (locked) or -1.
int writeTemporary(const std::string& path, const std::vector<std::vector<std::uint8_t>*>& parts,
                   std::string& tempPath, std::uint64_t& size) {
    // Distinct temporary names for each call in this process.
    static std::atomic<unsigned> counter{0};
    tempPath = temporaryNameFor(path, counter++);
    const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    size = 0;
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    for (const auto* part : parts) {
        ok = ok && writeAllAt(fd, part->data(), part->size(), size);
        size += part->size();
    }
    // The descriptor stays open and locked, so after the rename the lock is on the file at the
    // journal path.
    if (ok && ::fdatasync(fd) == 0) return fd;
    // Keeps the failing call's errno across close and unlink for the caller's reason().
    const int saved = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    errno = saved;
    return -1;
}

// Reads errno at the call, so it must come before any other call that may change it.
std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

// Entries start right after the header, which is already on disk.
JournalWriter::JournalWriter(std::string path, int fd, std::vector<std::uint8_t> header)
    : m_path(std::move(path)), m_header(std::move(header)), m_fd(fd), m_fileEnd(m_header.size()) {}

JournalWriter::~JournalWriter() {
    if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<JournalWriter> JournalWriter::create(const std::string& path, const JournalHeader& header,
                                                     std::string& error) {
    struct stat existing {};
    // lstat also sees a dangling symbolic link, so nothing at path is ever overwritten.
    if (::lstat(path.c_str(), &existing) == 0) {
        error = "exists";
        return nullptr;
    }
    auto bytes = encodeJournalHeader(header);
    std::string tempPath;
    std::uint64_t size = 0;
    const int fd = writeTemporary(path, {&bytes}, tempPath, size);
    if (fd < 0) {
        error = reason("create");
        return nullptr;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = reason("rename");
        ::close(fd);
        ::unlink(tempPath.c_str());
        return nullptr;
    }
    syncFolder(path);
    return std::unique_ptr<JournalWriter>(new JournalWriter(path, fd, std::move(bytes)));
}

std::uint64_t JournalWriter::append(JournalEntryKind kind, const std::vector<std::uint8_t>& payload) {
    std::lock_guard state(m_state);
    // Numbers start at 1 and rise by one per entry, under the same lock as the queue.
    const std::uint64_t seq = ++m_lastSeq;
    m_entries.push_back({seq, kind, encodeJournalEntry(kind, seq, payload)});
    return seq;
}

bool JournalWriter::sync(std::uint64_t seq) {
    std::unique_lock state(m_state);
    while (m_durableSeq < seq) {
        // Flushes run without m_state, so appends continue meanwhile. E.g. A syncs 3 while B's
        // flush of 1 and 2 is on disk: A waits, then flushes 3 and anything appended since.
        if (m_flushing) {
            // Someone else's flush is on disk; ours goes in the next one, or was in that one.
            const std::uint64_t generation = m_flushGeneration;
            m_flushed.wait(state, [&] { return m_flushGeneration != generation; });
            // A failed flush that did not cover seq ends this wait without another attempt; the
            // entries stay queued for a later sync.
            if (m_lastFlushFailed && m_durableSeq < seq) return false;
            continue;
        }
        m_flushing = true;
        state.unlock();
        const bool ok = flushOnce();
        state.lock();
        m_flushing = false;
        m_lastFlushFailed = !ok;
        ++m_flushGeneration;
        m_flushed.notify_all();
        if (!ok) return false;
    }
    return true;
}

bool JournalWriter::flushOnce() {
    std::lock_guard io(m_io);
    std::vector<iovec> pieces;
    std::uint64_t target = 0;
    std::size_t bytes = 0;
    {
        std::lock_guard state(m_state);
        // Entries never move while m_io is held: only restart() drops them, under m_io too.
        for (Entry& entry : m_entries) {
            if (entry.seq <= m_durableSeq) continue;
            pieces.push_back({entry.bytes.data(), entry.bytes.size()});
            bytes += entry.bytes.size();
            // Entries are in rising order, so target ends as the highest collected sequence
            // number.
            target = entry.seq;
        }
        if (pieces.empty()) return true;
    }
    if (m_fd < 0 && !reopen()) return false;
    std::uint64_t offset = m_fileEnd;
    for (const iovec& piece : pieces) {
        if (!writeAllAt(m_fd, static_cast<const std::uint8_t*>(piece.iov_base), piece.iov_len, offset))
            return failWith("write");
        offset += piece.iov_len;
    }
    if (::fdatasync(m_fd) != 0) return failWith("fdatasync");
    // m_fileEnd moves only after fdatasync, so a failure leaves the next write starting at the
    // last good end.
    m_fileEnd = offset;
    std::lock_guard state(m_state);
    // max keeps the durable mark from moving back.
    m_durableSeq = std::max(m_durableSeq, target);
    ++m_flushCount;
    m_error.clear();
    (void)bytes;
    return true;
}

// After a failure the descriptor may belong to a device that went away: open the file anew. It
// must still start with our header and reach the last good end.
bool JournalWriter::reopen() {
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return failWith("open");
    std::vector<std::uint8_t> head(m_header.size());
    struct stat info {};
    // The file must be at least as long as the known good end, begin with the same header bytes,
    // and be lockable.
    const bool same = ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= m_fileEnd &&
                      ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                      head == m_header && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!same) {
        ::close(fd);
        // Gives the failure a reason in m_error.
        errno = EIO;
        return failWith("reopen");
    }
    m_fd = fd;
    return true;
}

bool JournalWriter::failWith(const char* what) {
    const std::string text = reason(what);
    // A write that failed half-way leaves bytes past m_fileEnd; the retry writes over them.
    if (m_fd >= 0 && errno != ENOSPC && errno != EFBIG && errno != EDQUOT) {
        ::close(m_fd);
        m_fd = -1;
    }
    std::lock_guard state(m_state);
    m_error = text;
    return false;
}

bool JournalWriter::checkpoint(std::uint64_t coveredSeq, const FileIdentity& saved) {
    // Syncing through the checkpoint's own number makes every earlier entry durable too.
    return sync(append(JournalEntryKind::Checkpoint, checkpointPayload(coveredSeq, saved)));
}

bool JournalWriter::restart(std::uint64_t coveredSeq, const FileIdentity& saved, const std::string& fileName) {
    // Both locks for the whole step: no flush and no append can run while the file is replaced.
    std::lock_guard io(m_io);
    std::lock_guard state(m_state);
    std::vector<std::uint8_t> header = encodeJournalHeader({saved, fileName});
    std::vector<std::vector<std::uint8_t>*> parts{&header};
    for (Entry& entry : m_entries) {
        // E.g. coveredSeq 7 with entries 1 to 9 and a checkpoint at 8: the new file holds the
        // header and entry 9 only.
        if (entry.seq > coveredSeq && entry.kind == JournalEntryKind::Change) parts.push_back(&entry.bytes);
    }
    std::string tempPath;
    std::uint64_t size = 0;
    const int fd = writeTemporary(m_path, parts, tempPath, size);
    // On either failure the old file, descriptor and entries are left untouched.
    if (fd < 0) {
        m_error = reason("restart");
        return false;
    }
    if (::rename(tempPath.c_str(), m_path.c_str()) != 0) {
        m_error = reason("restart");
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(m_path);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    m_fileEnd = size;
    m_header = std::move(header);
    // Keeps exactly the entries written into the new file.
    std::erase_if(m_entries, [&](const Entry& e) {
        return e.seq <= coveredSeq || e.kind == JournalEntryKind::Checkpoint;
    });
    // Everything kept went into the new file and is on disk now.
    m_durableSeq = m_lastSeq;
    m_error.clear();
    return true;
}

void JournalWriter::removeFile() {
    // Under m_io so no flush is writing meanwhile; queued entries stay in memory.
    std::lock_guard io(m_io);
    ::unlink(m_path.c_str());
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::uint64_t JournalWriter::lastSeq() const {
    std::lock_guard state(m_state);
    return m_lastSeq;
}

std::uint64_t JournalWriter::durableSeq() const {
    std::lock_guard state(m_state);
    return m_durableSeq;
}

std::size_t JournalWriter::pendingChanges() const {
    std::lock_guard state(m_state);
    // Counts durable and queued change entries alike, since only restart drops entries.
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.kind == JournalEntryKind::Change;
    }));
}

std::uint64_t JournalWriter::flushCount() const {
    std::lock_guard state(m_state);
    return m_flushCount;
}

std::string JournalWriter::error() const {
    std::lock_guard state(m_state);
    return m_error;
}

}  // namespace kestrelon
