#include "core/document/Document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/file/DatabaseFile.h"

namespace kestrelon {

Document::~Document() {
    const auto observers = std::exchange(m_observers, {});
    for (DocumentObserver* observer : observers) observer->documentGone();
}

void Document::commit(const Change& change) {
    if (change.empty()) return;
    m_undo.noteCommit(change);
    publish(change);
}

void Document::commitUndoable(const Change& change, UndoStep step) {
    if (change.empty()) return;
    step.committedAt = m_commitCount + 1;
    for (std::size_t t = 0; t < kTableKinds; ++t)
        step.binsAfter[t] = binCount(*m_competition, static_cast<TableKind>(t));
    // Kept before observers are told, so they see the step with the change.
    m_undo.push(std::move(step));
    publish(change);
}

Document::UndoResult Document::undoLastStep() {
    UndoResult result;
    const UndoStep* step = m_undo.top();
    if (!step) return result;
    result.label = step->label;
    if (step->stale()) {
        result.status = UndoResult::Status::Stale;
        result.changedSince = step->changedSince;
        m_undo.clear();
        return result;
    }
    if (!step->before.restore(*m_competition)) {
        result.status = UndoResult::Status::OutOfMemory;
        return result;
    }
    const std::optional<UndoStep> undone = m_undo.pop();
    Change change;
    for (TableKind table : undone->before.tables()) change.touch(table);
    publish(change);
    result.status = UndoResult::Status::Undone;
    return result;
}

void Document::publish(const Change& change) {
    ++m_commitCount;
    rebuildDerived(change);
    if (change.changesContent()) m_competition->modified = true;
    // Durable before anyone shows it as taken.
    m_journal.record(*m_competition, change);
    // A copy: an observer may add or remove observers while it is told.
    const auto observers = m_observers;
    for (DocumentObserver* observer : observers) observer->committed(change);
}

void Document::rebuildDerived(const Change& change) {
    Competition& c = *m_competition;
    const bool runners = change.touches(TableKind::Runners);
    const bool finish = change.touches(TableKind::Finish);
    if (runners) c.buildBibIndex();
    // Passes are counted only for numbers that have a runner.
    if (runners || finish) c.countFinishPasses();
    if (runners || finish || change.touches(TableKind::Clubs) || change.touches(TableKind::Categories) ||
        change.touches(TableKind::Courses))
        c.recomputeCounters();
}

void Document::rebuildIndexes(Competition& c) {
    c.buildBibIndex();
    c.countFinishPasses();
}

void Document::rebuildAllDerived(Competition& c) {
    rebuildIndexes(c);
    c.recomputeCounters();
}

void Document::addObserver(DocumentObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Document::removeObserver(DocumentObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Document::notifyReplaced() {
    const auto observers = m_observers;
    for (DocumentObserver* observer : observers) observer->replaced();
}

void Document::notifySaved() {
    const auto observers = m_observers;
    for (DocumentObserver* observer : observers) observer->saved();
}

void Document::newCompetition() {
    m_undo.clear();
    // A new competition starts from default settings, not the previous file's.
    m_competition->settings = EventSettings{};
    m_competition->clearAll();
    m_competition->modified = false;
    m_path.clear();
    m_journal.attach({});
    notifyReplaced();
}

bool Document::open(const std::string& path, Operator& op) {
    // Read into a fresh competition first: a file that fails to load leaves the open one as it was.
    auto loaded = std::make_unique<Competition>();
    // Our own journal of this very file is closed first, so the load replays what it holds.
    if (path == m_path) m_journal.attach({});
    m_journal.waitForBackgroundSave();
    if (!loadCompetition(path, *loaded, op)) {
        if (path == m_path) m_journal.attach(m_path);
        return false;
    }
    m_competition->swapContents(*loaded);
    m_undo.clear();
    // The counters stored in the file may be stale; the lists show them recounted.
    m_competition->recomputeCounters();
    m_path = path;
    m_journal.attach(path);
    notifyReplaced();
    return true;
}

bool Document::save(Operator& op) {
    if (m_path.empty()) return false;
    if (!m_journal.save(m_path, *m_competition, op)) return false;
    m_competition->modified = false;
    notifySaved();
    return true;
}

bool Document::saveInBackground(Operator& op) {
    return m_journal.saveInBackground(*m_competition, op);
}

void Document::finishBackgroundSave(Operator& op) {
    if (!m_journal.finishBackgroundSave(*m_competition, op)) return;
    m_competition->modified = false;
    notifySaved();
}

void Document::commitUncommittedFinish() {
    if (m_path.empty() || m_journal.finishTableJournaled(*m_competition)) return;
    commit(Change().touch(TableKind::Finish));
}

bool Document::saveAs(const std::string& path, Operator& op) {
    if (!m_journal.save(path, *m_competition, op)) return false;
    m_path = path;
    m_competition->modified = false;
    notifySaved();
    return true;
}

}  // namespace kestrelon

namespace kestrelon {

UndoableChange::UndoableChange(Document& document, std::string label, const std::vector<TableKind>& tables)
    : m_document(document) {
    m_step.label = std::move(label);
    // Out of memory: the change still goes through, it only cannot be undone.
    m_captured = m_step.before.capture(document.competition(), tables);
}

void UndoableChange::commit(const Change& change) {
    bool imaged = m_captured && !change.touches(ChangePart::Settings) && !change.touches(ChangePart::View);
    for (int t = 0; imaged && t <= static_cast<int>(TableKind::ControlPoints); ++t) {
        const auto table = static_cast<TableKind>(t);
        if (change.touches(table) && !m_step.before.holds(table)) imaged = false;
    }
    m_captured = false;
    if (!imaged) {
        m_document.commit(change);
        return;
    }
    m_document.commitUndoable(change, std::move(m_step));
}

}  // namespace kestrelon
