#pragma once
// The open competition and the file it belongs to: New, Open, Save and Save As end here.

#include <memory>
#include <string>
#include <vector>

#include "core/document/Change.h"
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
    // The competition was written to its file (Save, Save As, the finish autosave); the
    // modified mark is cleared.
    virtual void saved() {}
};

class Document {
public:
    Document() : m_competition(std::make_unique<Competition>()) {}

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
    void rebuildDerived(const Change& change);
    void notifyReplaced();
    void notifySaved();

    std::unique_ptr<Competition> m_competition;
    std::vector<DocumentObserver*> m_observers;
    std::string m_path;
};

}  // namespace kestrelon
