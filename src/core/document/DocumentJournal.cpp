/*
 * DocumentJournal keeps a change journal beside the competition's file. record merges each content
 * change into m_unjournaled, and journalUnjournaled writes it as one appended entry. That entry is
 * synced at once, or, while a CommitBatch is open, when the outermost batch ends. A full save goes
 * through writeFile: under m_fileMutex, the writer must checkpoint the covered sequence before the
 * write counts as done, and the journal then restarts from that point. A background save fills the
 * image on the calling thread and writes it on m_thread. takeFinishedSave collects the result, and
 * finishBackgroundSave retries failed journal writes and starts saves at most once per
 * m_saveInterval.
 */
#include "core/document/DocumentJournal.h"

#include <filesystem>

#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/file/JournalTexts.h"
#include "core/file/WdbWriter.h"
#include "core/services/Operator.h"

namespace kestrelon {

namespace {
// This is the fixed order in which whole tables enter a journal entry.
constexpr TableKind kTables[] = {TableKind::Runners, TableKind::Clubs,   TableKind::Categories,
                                 TableKind::Courses, TableKind::Finish,  TableKind::Readouts,
                                 TableKind::ControlPoints};

void addChange(JournalChangeBuilder& builder, const Competition& c, const Change& change) {
    for (TableKind table : kTables) {
        if (change.wholeTable(table)) builder.addTable(c, table);
    }
    for (const RecordRef& ref : change.records()) {
        // A record of a table written whole is skipped, since the table entry already holds it.
        if (!change.wholeTable(ref.table)) builder.addRecord(c, ref.table, ref.slot);
    }
    if (change.touches(ChangePart::Settings)) builder.addSettings(c);
}

template <class Table>
bool hasGaps(const Table& table) {
    // The result is true when some slot below count() is empty.
    return table.occupied() != table.count();
}

std::uint64_t finishTableHash(const Competition& c) {
    ContentHash hash;
    // The slot number is hashed with each record, so moving a record to another slot also changes
    // the hash.
    c.finish.forEachOccupied([&](int slot, const FinishRecord& record) {
        hash.update(&slot, sizeof slot);
        hash.update(&record, sizeof record);
    });
    return hash.value();
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
}  // namespace

DocumentJournal::~DocumentJournal() {
    // The worker is joined before the writer is closed, because the worker's writeFile uses
    // m_writer.
    waitForBackgroundSave();
    closeJournal();
}

void DocumentJournal::attach(const std::string& path) {
    waitForBackgroundSave();
    // The flag is cleared after the join, so a finished background result is dropped without being
    // taken.
    m_saveRunning = false;
    closeJournal();
    // With an empty path, record returns at once and nothing is journaled until another attach.
    m_path = path;
    m_unjournaled = Change();
    m_lastChangeSeq = 0;
    m_finishHash.reset();
    m_failureShown = false;
    m_saveFailureShown = false;
    m_saveWanted = false;
    std::lock_guard files(m_fileMutex);
    m_diskIdentity.reset();
}

void DocumentJournal::discard() {
    waitForBackgroundSave();
    if (m_writer) m_writer->removeFile();
    m_writer.reset();
    m_unjournaled = Change();
    m_lastChangeSeq = 0;
}

void DocumentJournal::closeJournal() {
    if (!m_writer) return;
    // A journal whose every change is in the saved file has nothing to give back.
    if (m_writer->pendingChanges() == 0 && m_unjournaled.empty() && m_writer->error().empty())
        m_writer->removeFile();
    m_writer.reset();
}

bool DocumentJournal::ensureWriter() {
    if (m_writer) return true;
    std::lock_guard files(m_fileMutex);
    // The identity is read once per path. The writer is created only at the first journaled
    // change, so a file that is opened but never changed gets no journal.
    if (!m_diskIdentity) m_diskIdentity = identifyFile(m_path);
    if (!m_diskIdentity) {
        reportJournalFailure(journalWriteFailedText(journalPathFor(m_path), "cannot read " + m_path));
        return false;
    }
    std::string error;
    m_writer = JournalWriter::create(journalPathFor(m_path), {*m_diskIdentity, fileNameOf(m_path)}, error);
    if (m_writer) return true;
    // The writer's "exists" error selects the message about a journal already in the way.
    reportJournalFailure(error == "exists" ? journalInTheWayText(journalPathFor(m_path))
                                           : journalWriteFailedText(journalPathFor(m_path), error));
    return false;
}

void DocumentJournal::reportJournalFailure(const std::string& text) {
    // One message is shown per run of failures. A successful sync or an attach allows the next
    // one.
    if (m_failureShown) return;
    m_failureShown = true;
    if (m_operator) m_operator->message(text, {}, MessageIcon::Warning);
}

void DocumentJournal::syncOrReport(std::uint64_t seq) {
    if (m_writer->sync(seq)) {
        m_failureShown = false;
        return;
    }
    reportJournalFailure(journalWriteFailedText(m_writer->path(), m_writer->error()));
}

void DocumentJournal::record(const Competition& competition, const Change& change) {
    if (m_path.empty() || !change.changesContent()) return;
    // The change is merged before the writer is ensured, so a failure keeps it for retry.
    m_unjournaled.merge(change);
    journalUnjournaled(competition);
}

void DocumentJournal::journalUnjournaled(const Competition& competition) {
    if (!ensureWriter()) return;
    JournalChangeBuilder builder;
    addChange(builder, competition, m_unjournaled);
    // This hash lets finishTableJournaled tell later whether the finish table changed without a
    // commit.
    if (m_unjournaled.touches(TableKind::Finish)) m_finishHash = finishTableHash(competition);
    // The change is cleared even when the builder adds nothing, for example a change with no
    // records, no whole table and no settings.
    m_unjournaled = Change();
    if (builder.empty()) return;
    const std::uint64_t seq = m_writer->append(JournalEntryKind::Change, builder.payload());
    m_lastChangeSeq = seq;
    // Inside a batch, only the sequence is noted, and endBatch syncs it once.
    if (m_batchDepth > 0) {
        m_batchSeq = seq;
        return;
    }
    syncOrReport(seq);
}

void DocumentJournal::retry(const Competition& competition) {
    if (m_path.empty() || m_batchDepth > 0) return;
    if (!m_unjournaled.empty()) {
        journalUnjournaled(competition);
    } else if (m_writer && m_writer->durableSeq() < m_lastChangeSeq) {
        syncOrReport(m_lastChangeSeq);
    }
}

void DocumentJournal::endBatch() {
    // Only the end of the outermost batch syncs. A batch sequence of 0 means nothing was appended.
    if (m_batchDepth > 0 && --m_batchDepth == 0 && m_writer && m_batchSeq > 0) {
        syncOrReport(m_batchSeq);
        m_batchSeq = 0;
    }
}

bool DocumentJournal::writeFile(const std::string& path, const std::vector<std::uint8_t>& image,
                                std::uint64_t coveredSeq, bool useJournal, std::string& error) {
    // The lock is taken inside the callback, once the image is written, and held until return. The
    // checkpoint, m_diskIdentity and restart therefore change under the same mutex that
    // ensureWriter and attach use.
    std::unique_lock files(m_fileMutex, std::defer_lock);
    FileIdentity saved;
    const bool ok = writeCompetitionImage(
        path, image,
        [&](const FileIdentity& identity) {
            files.lock();
            saved = identity;
            // Without a durable checkpoint the journal could no longer name the file on disk.
            if (!useJournal || !m_writer) return true;
            // A checkpoint that fails fails the whole write, with the writer's error.
            if (m_writer->checkpoint(coveredSeq, identity)) return true;
            error = m_writer->error();
            return false;
        },
        error);
    if (!ok) return false;
    m_diskIdentity = saved;
    // The journal starts again after coveredSeq and names the file just written.
    if (useJournal && m_writer) m_writer->restart(coveredSeq, saved, fileNameOf(path));
    return true;
}

void DocumentJournal::recordLayoutAfterSnapshot(const Competition& c) {
    Change layout;
    // A table whose occupied count differs from its count is recorded whole as a new entry, after
    // the snapshot's covered sequence.
    if (hasGaps(c.runners)) layout.touch(TableKind::Runners);
    if (hasGaps(c.clubs)) layout.touch(TableKind::Clubs);
    if (hasGaps(c.categories)) layout.touch(TableKind::Categories);
    if (hasGaps(c.courses)) layout.touch(TableKind::Courses);
    if (hasGaps(c.finish)) layout.touch(TableKind::Finish);
    if (hasGaps(c.readouts)) layout.touch(TableKind::Readouts);
    if (!layout.empty()) record(c, layout);
}

bool DocumentJournal::save(const std::string& path, Competition& competition, Operator& op) {
    // A running background save ends first; this save supersedes any that was asked for.
    waitForBackgroundSave();
    // A finished background result is applied first, so its view settings and failure state come
    // before this save's.
    takeFinishedSave(competition, op);
    m_saveWanted = false;
    const bool sameFile = path == m_path;
    if (sameFile && m_writer) m_writer->syncAll();
    // For the same file, everything appended is synced and covered by the checkpoint. For another
    // file, nothing is covered and the journal is not used.
    const std::uint64_t covered = sameFile && m_writer ? m_writer->lastSeq() : 0;
    const EventSettings settings = settingsForSave(competition);
    std::string error;
    if (!writeFile(path, competitionImage(competition), covered, sameFile, error)) {
        showCannotWrite(path, error, op);
        return false;
    }
    // Only the three saved view fields are copied back from the settings that were written.
    competition.settings.savedViewMode = settings.savedViewMode;
    competition.settings.savedCurrentRow = settings.savedCurrentRow;
    competition.settings.savedFirstRow = settings.savedFirstRow;
    if (!sameFile) {
        // The changes now live in the other file; the old file's journal has nothing to give.
        if (m_writer) m_writer->removeFile();
        m_writer.reset();
        m_lastChangeSeq = 0;
        m_path = path;
    }
    m_unjournaled = Change();
    if (m_writer) recordLayoutAfterSnapshot(competition);
    return true;
}

bool DocumentJournal::saveInBackground(Competition& competition, Operator& op) {
    if (m_path.empty()) return false;
    m_saveWanted = true;
    // The save starts at once only when no save is running and the interval since the last start
    // has passed. Otherwise it waits for a later call.
    finishBackgroundSave(competition, op);
    return true;
}

void DocumentJournal::startBackgroundSave(Competition& competition) {
    m_saveWanted = false;
    // The interval is measured from the start of a save, not from its end.
    m_lastSaveStart = std::chrono::steady_clock::now();
    // A journal that failed before gets another try with every save.
    if (m_writer && m_writer->durableSeq() < m_writer->lastSeq()) syncOrReport(m_writer->lastSeq());
    m_snapshotSeq = m_writer ? m_writer->lastSeq() : 0;
    m_snapshotSettings = settingsForSave(competition);
    // A buffer still held by a running worker (use_count above 1) is not refilled; a new one is
    // made instead.
    if (!m_image || m_image.use_count() > 1) m_image = std::make_shared<std::vector<std::uint8_t>>();
    fillCompetitionImage(competition, *m_image);
    if (m_writer) recordLayoutAfterSnapshot(competition);
    {
        std::lock_guard result(m_resultMutex);
        m_result = SaveResult{};
    }
    m_saveRunning = true;
    // The lambda copies the image pointer, the covered sequence and the path, so an attach to
    // another path cannot change what this write does.
    m_thread = std::thread([this, image = m_image, covered = m_snapshotSeq, path = m_path] {
        std::string error;
        const bool ok = writeFile(path, *image, covered, true, error);
        std::lock_guard result(m_resultMutex);
        m_result = SaveResult{true, ok, error};
    });
}

bool DocumentJournal::finishBackgroundSave(Competition& competition, Operator& op) {
    // A journal that could not be written is tried again now and then, not only at the next change.
    retry(competition);
    bool allSaved = takeFinishedSave(competition, op);
    if (m_saveWanted && !m_saveRunning && !m_path.empty() &&
        std::chrono::steady_clock::now() - m_lastSaveStart >= m_saveInterval) {
        startBackgroundSave(competition);
        allSaved = false;
    }
    return allSaved;
}

bool DocumentJournal::takeFinishedSave(Competition& competition, Operator& op) {
    if (!m_saveRunning) return false;
    SaveResult result;
    {
        std::lock_guard lock(m_resultMutex);
        if (!m_result.done) return false;
        result = m_result;
    }
    // The join is short because the worker has already stored its result.
    waitForBackgroundSave();
    m_saveRunning = false;
    if (!result.ok) {
        // A failed save is wanted again, and its message is shown once until a save succeeds.
        m_saveWanted = true;  // tried again after the interval
        if (!m_saveFailureShown) {
            m_saveFailureShown = true;
            showCannotWrite(m_path, result.error, op);
        }
        return false;
    }
    m_saveFailureShown = false;
    competition.settings.savedViewMode = m_snapshotSettings.savedViewMode;
    competition.settings.savedCurrentRow = m_snapshotSettings.savedCurrentRow;
    competition.settings.savedFirstRow = m_snapshotSettings.savedFirstRow;
    // The result is true only when nothing waits unjournaled and the writer reports no pending
    // changes.
    return m_unjournaled.empty() && (!m_writer || m_writer->pendingChanges() == 0);
}

bool DocumentJournal::finishTableJournaled(const Competition& competition) const {
    // This is false until the finish table was journaled at least once since attach.
    return m_finishHash && *m_finishHash == finishTableHash(competition);
}

bool DocumentJournal::holdsEverything() const {
    // Checkpoints the worker adds meanwhile do not count: only the changes made here.
    return m_writer && m_unjournaled.empty() && m_writer->durableSeq() >= m_lastChangeSeq;
}

void DocumentJournal::waitForBackgroundSave() {
    if (m_thread.joinable()) m_thread.join();
}

// The batch starts in the constructor and ends in the destructor, so the commits made in its scope
// are synced once when it goes out of scope.
CommitBatch::CommitBatch(Document& document) : m_document(document) { m_document.journal().beginBatch(); }

CommitBatch::~CommitBatch() { m_document.journal().endBatch(); }

}  // namespace kestrelon
