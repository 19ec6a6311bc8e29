/*
 * Replaces a file by writing into a fresh temporary beside it and renaming that over the path only
 * at commit. The original is therefore never left half written. The writer follows symbolic links
 * first, so the real file is replaced and the link itself is left alone. Data is buffered,
 * flushed, synced to disk, passed to an optional check and then renamed, after which the folder
 * entry is synced. Any step that fails records the first error and blocks the rest. The destructor
 * deletes the temporary unless commit succeeded. `removeAbandonedTemporaries` later deletes
 * temporaries left by processes that have died.
 */
#include "core/file/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrelon {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A path with no slash is taken to be in the current folder. For "/x" the folder is "/", and
    // for "a/b" it is "a".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Opens a new file next to path with a name no other writer uses; -1 when that fails.
int createTemporary(const std::string& path, std::string& tempPath) {
    // The counter is shared by every writer in the process and the name includes the process id,
    // so two writers never pick the same name. O_EXCL still guards against names left over on
    // disk.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = temporaryNameFor(path, counter++);
        // 0666 lets the umask decide, as for any new file of the user.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name collision (EEXIST) is retried, up to 100 times; any other error returns -1
        // at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The renamed file must survive a power cut too: flush the folder entry.
void syncFolder(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Errors here are ignored: the rename has already happened, and the folder sync only adds
    // durability.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}
}  // namespace

std::string followLinks(std::string path) {
    constexpr int kMaxLinks = 40;  // as the system allows in one path
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat st {};
        // The loop stops at the first part of the chain that is not a link, or at one that cannot
        // be read with lstat.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        // readlink does not add a terminating null. A result that fills the whole buffer may have
        // been cut off, so the path is kept as it was.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return path;
        const std::string named(target, static_cast<std::size_t>(length));
        // A relative target is resolved against the link's own folder. For example, "/d/link"
        // pointing to "../f" becomes "/d/../f".
        path = named.front() == '/' ? named : folderOf(path) + "/" + named;
    }
    return path;
}


std::string temporaryNameFor(const std::string& path, unsigned counter) {
    // The name has the form "<path>.tmp-<pid>-<counter>", which is the pattern
    // removeAbandonedTemporaries matches.
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter);
}

void removeAbandonedTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    // Temporaries lie beside the file a link points to.
    const fs::path target(followLinks(path));
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code error;
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // The part before the first dash must be a non-empty run of digits, so names that only
        // share the prefix are left alone.
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        // Only a file whose writer no longer exists is abandoned.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(followLinks(std::move(path))) {
    m_fd = createTemporary(m_path, m_tempPath);
    if (m_fd < 0) {
        fail("create");
        // Clearing the name keeps discard from deleting a file this writer did not create.
        m_tempPath.clear();  // not ours to remove
        return;
    }
    // A replaced file keeps its permissions.
    struct stat existing {};
    // Only the permission bits are copied. A new target keeps the mode chosen when the file was
    // opened.
    if (::stat(m_path.c_str(), &existing) == 0) ::fchmod(m_fd, existing.st_mode & 07777);
    // The 1 MiB buffer is allocated only after the temporary file opened successfully.
    m_buffer.resize(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!m_committed) discard();
}

bool AtomicFileWriter::write(const void* src, std::size_t n) {
    if (m_failed) return false;
    const char* data = static_cast<const char*>(src);
    // When the data does not fit, the buffered bytes are written out first. A block at least as
    // large as the whole buffer, such as 2 MiB, then goes straight to the file without being
    // copied.
    if (m_used + n > m_buffer.size()) {
        if (!flushBuffer()) return false;
        if (n >= m_buffer.size()) return writeAll(data, n);
    }
    std::memcpy(m_buffer.data() + m_used, data, n);
    m_used += n;
    return true;
}

bool AtomicFileWriter::commit(const std::function<bool()>& beforeRename) {
    if (m_failed || !flushBuffer()) return false;
    // Syncing before the rename makes sure the new name never points to content that is not yet on
    // disk.
    if (::fsync(m_fd) != 0) return fail("fsync");
    if (beforeRename && !beforeRename()) {
        // Setting errno makes the stored error read "journal: " plus the I/O error text.
        errno = EIO;
        return fail("journal");
    }
    const int fd = m_fd;
    // m_fd is cleared before close, so discard never closes the descriptor a second time, even if
    // close fails.
    m_fd = -1;
    if (::close(fd) != 0) return fail("close");
    // If the rename fails, m_committed stays false and the destructor deletes the temporary,
    // leaving the original in place.
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return fail("rename");
    m_committed = true;
    syncFolder(m_path);
    return true;
}

bool AtomicFileWriter::writeAll(const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(m_fd, data, n);
        // A write interrupted by a signal is retried. A short write moves the pointer forward and
        // writes the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail("write");
        data += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFileWriter::flushBuffer() {
    if (m_failed) return false;
    const bool ok = writeAll(m_buffer.data(), m_used);
    // The buffer is emptied even on failure; the failed state then stops all further writes.
    m_used = 0;
    return ok;
}

bool AtomicFileWriter::fail(const char* what) {
    // Only the first failure's message is kept, so a later step cannot hide the cause. The return
    // value is always false, so callers can return it directly.
    if (!m_failed) m_error = std::string(what) + ": " + std::strerror(errno);
    m_failed = true;
    return false;
}

void AtomicFileWriter::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

}  // namespace kestrelon
