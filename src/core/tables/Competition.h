#pragma once
// The open competition: every table, the bins of deleted records, the event settings, the
// control points, the derived start-number indexes and the view state saved with the file.
// Only the user-interface thread changes it.

#include <array>
#include <cstdint>
#include <memory>

#include "core/tables/Records.h"
#include "core/tables/SlotTable.h"
#include "core/tables/TableKind.h"
#include "core/tables/ViewMode.h"

namespace kestrelon {

class Operator;

inline constexpr int kMaxBib = 30000;     // bibIndex and lapCount cover 0..29999
inline constexpr int kReservedCapacity = 30000;

using RunnerTable = SlotTable<RunnerRecord, 30000>;
using ClubTable = SlotTable<ClubRecord, 10000>;
using CategoryTable = SlotTable<CategoryRecord, 10000>;
using CourseTable = SlotTable<CourseRecord, 10000>;
using FinishTable = SlotTable<FinishRecord, 20000>;
using ReadoutTable = SlotTable<ReadoutRecord, 30000>;
using ReservedTable = SlotTable<ReservedRecord, kReservedCapacity>;

// Where each view mode stands; saved in the settings block of the file.
struct ViewState {
    PerViewMode<int> currentRow;
    PerViewMode<int> firstRow;
    ViewMode mode = ViewMode::Runners;
};

class Competition {
public:
    Competition();
    Competition(const Competition&) = delete;
    Competition& operator=(const Competition&) = delete;

    RunnerTable runners, runnerBin;
    ClubTable clubs, clubBin;
    CategoryTable categories, categoryBin;
    CourseTable courses, courseBin;
    FinishTable finish, finishBin;
    ReadoutTable readouts, readoutBin;
    ReservedTable reserved;
    std::array<ControlPointRecord, kControlPointCount> controlPoints{};
    EventSettings settings{};

    // Derived, never saved: slot of the runner per start number (-1 none), finish entries per
    // start number that has a runner. Rebuilt only by the document's change path and by loading
    // (Document::commit, Document::rebuildAll); read them, never write them.
    std::array<int, kMaxBib> bibIndex{};
    std::array<std::uint16_t, kMaxBib> lapCount{};

    ViewState view;
    // Set by Document::commit, cleared by Document on New, Open and Save.
    bool modified = false;

    // Exchanges the whole content with other (tables, bins, settings, indexes, view state), so a
    // file can be read into a fresh competition and taken over only when it loaded cleanly.
    void swapContents(Competition& other) noexcept;

    // Frees every record of every table and bin, re-creates the control points, resets the view
    // state, the list filters and three option bytes, and rebuilds the indexes.
    void clearAll();

    // Index of the first empty slot, -1 when full; the control-point list answers 256.
    int findFreeSlot(TableKind table) const;
    int count(TableKind table) const;
    // A zero-filled record in the first free slot; its index, or -1 (full, or out of memory
    // with the message shown). The caller commits the new record.
    int createRecord(TableKind table, Operator& op);
    // Largest identifier in the table and its bin, plus 1 (runners: only ids up to 30000).
    int nextId(TableKind table) const;

    // New records with their identifier and default name; nullptr when not created.
    RunnerRecord* addRunner(Operator& op);
    ClubRecord* addClub(Operator& op);
    CategoryRecord* addCategory(Operator& op);
    CourseRecord* addCourse(Operator& op);

    // Linear look-up by identifier; nullptr when nothing matches.
    ClubRecord* findClub(int id);
    CategoryRecord* findCategory(int id);
    CourseRecord* findCourse(int id);
    const ClubRecord* findClub(int id) const;
    const CategoryRecord* findCategory(int id) const;
    const CourseRecord* findCourse(int id) const;
    // The runner with a start number through bibIndex; nullptr when none.
    RunnerRecord* runnerByBib(int bib);
    const RunnerRecord* runnerByBib(int bib) const;

    // Deletes the record at row of a table 0..5: refuses clubs, categories and courses in use,
    // asks before deleting a finish line. The record moves to the bin. true when deleted; the
    // caller commits the table.
    bool deleteRecord(TableKind table, int row, Operator& op);
    // Brings back the most recently deleted record of the table, at its end. Returns the new
    // row, or -1 when the bin is empty.
    int undoDelete(TableKind table);

    // Tests use this to see the out-of-memory path without exhausting memory.
    void setAllocationFailureForTesting(bool fail) { m_failAllocations = fail; }

private:
    // The derived state belongs to the change path: only the document rebuilds it.
    friend class Document;
    // Counters of clubs, categories and courses from the runners and the finish list.
    void recomputeCounters();
    // bibIndex from the runners (the later slot wins a shared number).
    void buildBibIndex();
    // lapCount from the finish list, for numbers that have a runner.
    void countFinishPasses();

    template <class Table>
    int createIn(Table& table, Operator& op, bool runnerMessage);
    bool inUse(TableKind table, int row, Operator& op);

    bool m_failAllocations = false;
};

}  // namespace kestrelon
