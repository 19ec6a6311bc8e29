#pragma once
// The document's side of the change journal and of saving. Every committed change is written
// to "FILE.journal" and made durable before the commit returns; full saves of the .wdb file run
// on a worker thread from a snapshot taken here, and each one that reaches the disk cuts the
// journal back to the changes it does not hold. The journal file is created at the first change
// after a file was opened or saved, and removed when nothing in it is unsaved.
// Everything here except the worker runs on the thread that changes the competition.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/document/Change.h"
#include "core/file/ContentHash.h"
#include "core/file/JournalWriter.h"
#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Operator;

class DocumentJournal {
public:
    DocumentJournal() = default;
    // Waits for a background save; removes a journal that holds nothing unsaved.
    ~DocumentJournal();
    DocumentJournal(const DocumentJournal&) = delete;
    DocumentJournal& operator=(const DocumentJournal&) = delete;

    // Where journal failures are told (once until writing works again); nullptr: nowhere.
    void setOperator(Operator* op) { m_operator = op; }

    // The competition now belongs to path (empty: to no file), as loaded from it.
    void attach(const std::string& path);
    // The changes in the journal were given up (the operator chose not to save): removes it.
    void discard();

    // Journals what change touched, as it is in the competition now. Returns once it is on
    // disk, unless a batch is open or the journal cannot be written (then it stays queued).
    void record(const Competition& competition, const Change& change);
    // false when the finish table differs from what was last journaled of it: it was changed
    // without a commit (a call site not yet on the change path).
    bool finishTableJournaled(const Competition& competition) const;
    void beginBatch() { ++m_batchDepth; }
    void endBatch();

    // Saves to path at once; a failure is shown and returns false.
    bool save(const std::string& path, Competition& competition, Operator& op);
    // Asks for a save on the worker thread. It starts at once unless one is running or the
    // last one started less than the save interval ago; then finishBackgroundSave starts it.
    // false when the competition has no file yet.
    bool saveInBackground(Competition& competition, Operator& op);
    // Takes the result of a finished background save: a failure is shown once (and the save
    // tried again), a success ends the modified state when nothing changed since its snapshot
    // (true then). Starts a save that was asked for when its time has come, and retries a
    // journal that could not be written. Call it now and then.
    bool finishBackgroundSave(Competition& competition, Operator& op);
    // The least time between the starts of two background saves: each takes a snapshot of the
    // tables on this thread, and the journal keeps every change safe meanwhile.
    void setSaveInterval(std::chrono::milliseconds interval) { m_saveInterval = interval; }
    // Every committed change is durable in the journal, so a full save may lag behind.
    bool holdsEverything() const;
    bool backgroundSaveRunning() const { return m_saveRunning; }
    void waitForBackgroundSave();

    // For tests and measurements.
    const JournalWriter* writer() const { return m_writer.get(); }

private:
    struct SaveResult {
        bool done = false;
        bool ok = false;
        std::string error;
    };

    void startBackgroundSave(Competition& competition);
    // The result of a finished background save; true when it holds every change.
    bool takeFinishedSave(Competition& competition, Operator& op);
    bool ensureWriter();
    void journalUnjournaled(const Competition& competition);
    void retry(const Competition& competition);
    void syncOrReport(std::uint64_t seq);
    void reportJournalFailure(const std::string& text);
    void closeJournal();
    // Writes image over m_path; with a journal, checkpoints it before the rename and restarts
    // the journal after. Runs on the worker or, for Save, on the calling thread.
    bool writeFile(const std::string& path, const std::vector<std::uint8_t>& image, std::uint64_t coveredSeq,
                   bool useJournal, std::string& error);
    // Tables with empty slots between records: the saved file packs them, so the entries that
    // follow a snapshot need those tables as they are in memory.
    void recordLayoutAfterSnapshot(const Competition& competition);

    std::string m_path;
    Operator* m_operator = nullptr;
    std::unique_ptr<JournalWriter> m_writer;
    Change m_unjournaled;  // committed but not yet in the journal (it could not be started)
    int m_batchDepth = 0;
    std::uint64_t m_batchSeq = 0;
    std::uint64_t m_lastChangeSeq = 0;  // of the last change this side appended
    std::optional<std::uint64_t> m_finishHash;  // of the finish table as last journaled
    bool m_failureShown = false;

    // Held from the checkpoint of a save to its journal restart, and while a journal is started,
    // so a journal is never based on a file that is being replaced.
    std::mutex m_fileMutex;
    std::optional<FileIdentity> m_diskIdentity;  // the file on disk as we last wrote it

    std::thread m_thread;
    std::mutex m_resultMutex;
    SaveResult m_result;
    std::uint64_t m_snapshotSeq = 0;
    EventSettings m_snapshotSettings{};
    std::shared_ptr<std::vector<std::uint8_t>> m_image;  // the snapshot's buffer, kept for the next one
    std::chrono::milliseconds m_saveInterval{2000};
    std::chrono::steady_clock::time_point m_lastSaveStart{};
    bool m_saveRunning = false;  // started and its result not yet taken
    bool m_saveWanted = false;
    bool m_saveFailureShown = false;
};

// Commits made while one is alive share one journal flush when it ends (a burst read in one go).
class Document;
class CommitBatch {
public:
    explicit CommitBatch(Document& document);
    ~CommitBatch();
    CommitBatch(const CommitBatch&) = delete;
    CommitBatch& operator=(const CommitBatch&) = delete;

private:
    Document& m_document;
};

}  // namespace kestrelon
