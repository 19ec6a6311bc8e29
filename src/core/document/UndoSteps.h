#pragma once
// Undo of bulk changes: an import of a whole file is taken back in one step. Right before such a
// change the document keeps images of the tables it is about to touch, and only those; undoing
// puts the images back through the document's commit, so the indexes, the counters, the
// modified mark, the journal and the views follow as after any change.
//
// The last kMaxSteps steps are kept, newest on top; a new one beyond that drops the oldest. An
// ordinary commit that touches a table of a step after it makes the step stale: putting the
// images back would throw that change away. Undoing a stale step is refused, and the step is
// dropped together with every older one (they lie under it and could only come back through it).

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/document/Change.h"
#include "core/tables/TableKind.h"

namespace kestrelon {

class Competition;

inline constexpr std::size_t kTableKinds = static_cast<std::size_t>(TableKind::ControlPoints) + 1;

// Some tables of a competition and their bins, slot by slot as they are now (empty slots stay
// empty where they were).
class TableImages {
public:
    // false when memory ran out; then it holds nothing.
    bool capture(const Competition& competition, const std::vector<TableKind>& tables);
    // Puts every image back. Each record is allocated before the first table is touched, so a
    // shortage changes nothing (false).
    bool restore(Competition& competition) const;
    const std::vector<TableKind>& tables() const { return m_tables; }
    bool holds(TableKind table) const;

private:
    struct Image {
        std::vector<int> slots;            // occupied slots in rising order
        std::vector<std::uint8_t> records;  // their records, one after another
    };
    struct TableImage {
        TableKind table = TableKind::Runners;
        Image records;
        Image bin;  // the deleted records Undo of a delete brings back; none for control points
    };
    std::vector<TableKind> m_tables;
    std::vector<TableImage> m_images;
};

// Records in the bin of deleted records of a table (0 for the control-point list).
int binCount(const Competition& competition, TableKind table);

struct UndoStep {
    std::string label;  // UTF-8: what the step was (the imported file's name)
    TableImages before;
    std::uint64_t committedAt = 0;        // the document's commit count once the step was committed
    std::vector<TableKind> changedSince;  // tables ordinary commits touched after it: stale when any
    std::array<int, kTableKinds> binsAfter{};  // binCount of each table once the step was committed
    bool stale() const { return !changedSince.empty(); }
    // A record of the table was deleted after the step and is still in the bin: an Undo of the
    // list means that delete first.
    bool deletedSince(const Competition& competition, TableKind table) const;
};

class UndoSteps {
public:
    static constexpr std::size_t kMaxSteps = 3;

    void push(UndoStep step);
    // The step Undo takes back next; nullptr when there is none.
    const UndoStep* top() const { return m_steps.empty() ? nullptr : &m_steps.back(); }
    std::optional<UndoStep> pop();
    // An ordinary commit: every step with a table it touched becomes stale.
    void noteCommit(const Change& change);
    void clear() { m_steps.clear(); }
    std::size_t size() const { return m_steps.size(); }

private:
    std::deque<UndoStep> m_steps;  // back: the newest
};

}  // namespace kestrelon
