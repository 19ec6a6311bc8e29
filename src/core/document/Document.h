#pragma once
// The open competition and the file it belongs to: New, Open, Save and Save As end here.

#include <memory>
#include <string>
#include <vector>

#include "core/document/Change.h"
#include "core/document/DocumentJournal.h"
#include "core/document/UndoSteps.h"
#include "core/tables/Competition.h"

namespace kestrelon {

class Operator;

// Follows the document: every committed change, and the opening of another competition.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // After the derived state was rebuilt and the modified mark set; once per commit.
    virtual void committed(const Change& change) = 0;
    // New or Open replaced the whole competition (and perhaps the file name).
    virtual void replaced() {}
    // The document itself goes away, before observers that may outlive it (the window's parts
    // are deleted after the window's document): it must not be used any more.
    virtual void documentGone() {}
    // The competition was written to its file (Save, Save As, the finish autosave); the
    // modified mark is cleared.
    virtual void saved() {}
};

class Document {
public:
    Document() : m_competition(std::make_unique<Competition>()) {}
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Competition& competition() { return *m_competition; }
    const Competition& competition() const { return *m_competition; }
    // UTF-8 path of the file, empty for a new competition that was never saved.
    const std::string& path() const { return m_path; }
    bool modified() const { return m_competition->modified; }

    // The one way to change the competition: make the change, then commit what it touched.
    // Rebuilds the start-number index, the finish passes and the counters where the change
    // touched what they depend on, marks the document modified (not for the view state alone),
    // and tells every observer, in the order they were added.
    void commit(const Change& change);
    // The start-number index and the finish passes of a competition built outside any
    // document: a file just read, the sample, a test's hand-made tables. Not a way to change
    // the open competition: that is commit.
    static void rebuildIndexes(Competition& competition);
    // The indexes and the counters, for tables rebuilt outside the document (a journal replay).
    static void rebuildAllDerived(Competition& competition);

    // Bulk changes undone in one step (an import of a whole file; see UndoSteps.h). Such a change
    // is made through an UndoableChange, which keeps the before-images.
    struct UndoResult {
        enum class Status { Undone, Nothing, Stale, OutOfMemory };
        Status status = Status::Nothing;
        std::string label;                    // of the step undone or refused
        std::vector<TableKind> changedSince;  // Stale: the tables changed after it
    };
    // The step Undo takes back next; nullptr when there is none.
    const UndoStep* undoStep() const { return m_undo.top(); }
    // Puts the tables of the newest step back, as one commit. A stale step is refused and
    // dropped with every older one; the competition is left as it is.
    UndoResult undoLastStep();
    // Commits so far (the view state's alone included): tells which came first.
    std::uint64_t commitCount() const { return m_commitCount; }

    // The change journal beside the file: every commit is on disk in it before commit returns.
    DocumentJournal& journal() { return m_journal; }
    // Where journal and background-save failures are told; nullptr: nowhere.
    void setOperator(Operator* op) { m_journal.setOperator(op); }
    // The full save on a worker thread (finish autosave). false when there is no file name.
    bool saveInBackground(Operator& op);
    // Takes a finished background save's result (call it now and then on this thread).
    void finishBackgroundSave(Operator& op);
    // Commits the finish table as a whole when it was changed without a commit, so that the
    // journal holds every entry before a save may lag behind (the finish autosave).
    void commitUncommittedFinish();
    // The operator chose not to save: the journal's changes are given up with the competition.
    void discardJournal() { m_journal.discard(); }

    // Observers are not owned; remove one before it goes away.
    void addObserver(DocumentObserver* observer);
    void removeObserver(DocumentObserver* observer);

    void newCompetition();
    // On failure the open competition and its file name stay as they were.
    bool open(const std::string& path, Operator& op);
    // Saves to path(); false when there is no file name yet or the save failed.
    bool save(Operator& op);
    bool saveAs(const std::string& path, Operator& op);

private:
    friend class UndoableChange;
    // The commit of a bulk change whose before-images the step holds; it does not make older
    // steps stale, since undoing this one first brings their tables back as they left them.
    void commitUndoable(const Change& change, UndoStep step);
    // What every commit does: derived state, modified mark, journal, observers.
    void publish(const Change& change);
    void rebuildDerived(const Change& change);
    void notifyReplaced();
    void notifySaved();

    std::unique_ptr<Competition> m_competition;
    std::vector<DocumentObserver*> m_observers;
    std::string m_path;
    DocumentJournal m_journal;
    UndoSteps m_undo;
    std::uint64_t m_commitCount = 0;
};

// A bulk change that Undo takes back in one step:
//   UndoableChange undoable(document, "entries.xml", {TableKind::Runners, TableKind::Clubs});
//   ... change those tables ...
//   undoable.commit(Change().touch(TableKind::Runners).touch(TableKind::Clubs));
// The images are taken when it is made, so make it right before the change. Without commit (a
// refused import) nothing is kept. A change that touches anything not imaged (the settings, the
// view state, another table) is committed as usual but cannot be undone.
class UndoableChange {
public:
    UndoableChange(Document& document, std::string label, const std::vector<TableKind>& tables);
    void commit(const Change& change);

private:
    Document& m_document;
    UndoStep m_step;
    bool m_captured = false;
};

}  // namespace kestrelon
