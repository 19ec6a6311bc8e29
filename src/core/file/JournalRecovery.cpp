/*
 * Replays a competition file's journal into the competition just loaded from it, then makes the
 * result permanent. The steps run in a fixed order: clear leftover temporaries, open the journal
 * (read-write, else read-only) and try to lock it, decode it, and find where the file on disk
 * stands in it. Next come replaying the newer change entries, packing tables and rebuilding
 * derived data. Only when the lock is held does it save the file with a checkpoint written first,
 * then delete the journal.
 */
#include "core/file/JournalRecovery.h"

#include "core/document/Document.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file/AtomicFile.h"
#include "core/file/DatabaseFile.h"
#include "core/file/JournalTexts.h"
#include "core/services/Operator.h"

namespace kestrelon {

namespace {
// Reads the descriptor to its end in 64 KiB chunks, retrying reads interrupted by a signal; true
// only on reaching end of file.
bool readAll(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

// The journal file held open and, when we may change it, locked.
struct OpenJournal {
    // Closed by the destructor on every return path, which also drops the flock lock taken on it.
    int fd = -1;
    bool locked = false;
    ~OpenJournal() {
        if (fd >= 0) ::close(fd);
    }
};

// Writes one checkpoint entry at offset at, overwriting whatever lies past it, and flushes it; a
// short write counts as failure.
bool appendCheckpoint(int fd, std::uint64_t at, std::uint64_t seq, std::uint64_t coveredSeq,
                      const FileIdentity& saved) {
    const auto bytes = encodeJournalEntry(JournalEntryKind::Checkpoint, seq, checkpointPayload(coveredSeq, saved));
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size()) &&
           ::fdatasync(fd) == 0;
}
}  // namespace

// contents is assigned only when the whole file was read; its status still has to be checked by
// the caller.
bool readJournalFile(const std::string& journalPath, JournalContents& contents) {
    const int fd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<std::uint8_t> bytes;
    const bool ok = readAll(fd, bytes);
    ::close(fd);
    if (ok) contents = decodeJournal(bytes);
    return ok;
}

JournalRecovery recoverFromJournal(const std::string& path, Competition& competition, Operator& op) {
    JournalRecovery result;
    const std::string journalPath = journalPathFor(path);
    // A process killed while saving leaves its temporary copies behind.
    removeAbandonedTemporaries(path);
    removeAbandonedTemporaries(journalPath);
    OpenJournal journal;
    journal.fd = ::open(journalPath.c_str(), O_RDWR | O_CLOEXEC);
    // A journal that cannot be opened for writing can still be replayed into memory.
    if (journal.fd < 0) journal.fd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (journal.fd < 0) {
        // errno comes from the last open; a missing journal is the usual case and is not reported.
        if (errno != ENOENT) op.message(journalUnreadableText(journalPath), {}, MessageIcon::Warning);
        return result;
    }
    // Non-blocking: fails at once when another process holds the lock, as an open writer does.
    journal.locked = ::flock(journal.fd, LOCK_EX | LOCK_NB) == 0;
    std::vector<std::uint8_t> bytes;
    const auto file = identifyFile(path);
    if (!readAll(journal.fd, bytes) || !file) {
        op.message(journalUnreadableText(journalPath), {}, MessageIcon::Warning);
        return result;
    }
    const JournalContents contents = decodeJournal(bytes);
    if (contents.status != JournalContents::Status::Ok) {
        op.message(journalUnreadableText(journalPath), {}, MessageIcon::Warning);
        return result;
    }
    std::uint64_t afterSeq = 0;
    if (!journalStartFor(contents, *file, afterSeq)) {
        op.message(journalOfAnotherFileText(journalPath), {}, MessageIcon::Warning);
        return result;
    }
    // Ends as the highest applied sequence number, which the checkpoint records as covered.
    std::uint64_t lastSeq = afterSeq;
    for (const JournalEntry& entry : contents.entries) {
        // Entries the saved file already holds, and checkpoints, change nothing.
        if (entry.seq <= afterSeq || entry.kind != JournalEntryKind::Change) continue;
        applyJournalEntry(competition, entry);
        lastSeq = entry.seq;
        ++result.recovered;
    }
    if (result.recovered == 0) {
        // Only the lock holder may delete it; otherwise a journal another program is still writing
        // would vanish.
        if (journal.locked) ::unlink(journalPath.c_str());
        return result;
    }
    // The saved file packs every table; memory must match it for the journal that follows.
    competition.runners.pack();
    competition.clubs.pack();
    competition.categories.pack();
    competition.courses.pack();
    competition.finish.pack();
    competition.readouts.pack();
    Document::rebuildAllDerived(competition);
    competition.modified = true;
    std::string text = journalRecoveredText(result.recovered);
    if (contents.damagedRegions > 0) text += "\n" + journalDamagedText(contents.damagedRegions);
    op.message(text);
    // Without the lock the changes stay in memory only, the competition stays modified, and the
    // journal is left to its writer.
    if (!journal.locked) {
        op.message(journalInUseText(journalPath), {}, MessageIcon::Warning);
        return result;
    }
    // The checkpoint goes where the good entries end, over a torn tail.
    const std::uint64_t checkpointSeq = contents.entries.empty() ? 1 : contents.entries.back().seq + 1;
    std::string error;
    // The callback runs with the new file's identity before that file goes into place, so the
    // journal names it whichever way the save ends.
    const bool saved = writeCompetitionImage(
        path, competitionImage(competition),
        [&](const FileIdentity& identity) {
            return appendCheckpoint(journal.fd, contents.validEnd, checkpointSeq, lastSeq, identity);
        },
        error);
    // The journal is kept as it is and the competition stays modified, so the changes are not
    // lost.
    if (!saved) {
        showCannotWrite(path, error, op);
        return result;
    }
    ::unlink(journalPath.c_str());
    competition.modified = false;
    result.saved = true;
    return result;
}

}  // namespace kestrelon
