/*
 * Takes and puts back byte images of chosen competition tables and their bins, and keeps the stack
 * of undo steps built on them. capture walks each requested table once through withTableAndBin and
 * copies every occupied slot's number and record bytes. restore first allocates fresh records for
 * every image and queues one fill per table. Only when all of that succeeded does it run the
 * fills, so a memory shortage leaves the competition as it was. UndoSteps keeps at most kMaxSteps
 * steps, and noteCommit marks a step stale when a later content change touches a table it imaged.
 */
#include "core/document/UndoSteps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

#include "core/tables/Competition.h"

namespace kestrelon {

namespace {

// f(table, bin) for a record table; false for the control-point list.
template <class C, class F>
bool withTableAndBin(C& c, TableKind table, F f) {
    // The control-point list has no bin and is not a slotted table, so it reports false and
    // callers copy it as one block instead.
    switch (table) {
        case TableKind::Runners: f(c.runners, c.runnerBin); return true;
        case TableKind::Clubs: f(c.clubs, c.clubBin); return true;
        case TableKind::Categories: f(c.categories, c.categoryBin); return true;
        case TableKind::Courses: f(c.courses, c.courseBin); return true;
        case TableKind::Finish: f(c.finish, c.finishBin); return true;
        case TableKind::Readouts: f(c.readouts, c.readoutBin); return true;
        case TableKind::ControlPoints: return false;
    }
    return false;
}

template <class Table>
void captureTable(const Table& table, std::vector<int>& slots, std::vector<std::uint8_t>& records) {
    using Record = typename Table::RecordType;
    // Reserving for the occupied count first keeps the appends below from reallocating; a shortage
    // throws bad_alloc here or in an append, which capture catches.
    slots.reserve(static_cast<std::size_t>(table.occupied()));
    records.reserve(static_cast<std::size_t>(table.occupied()) * sizeof(Record));
    table.forEachOccupied([&](int slot, const Record& record) {
        slots.push_back(slot);
        // Each record is kept as its raw bytes, sizeof(Record) apiece, so record i starts at byte
        // i * sizeof(Record); allocateRecords reads them back with the same stride.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
        records.insert(records.end(), p, p + sizeof record);
    });
}

template <class Record>
using Fresh = std::vector<std::unique_ptr<Record>>;

template <class Record>
bool allocateRecords(const std::vector<int>& slots, const std::vector<std::uint8_t>& records,
                     Fresh<Record>& out) {
    out.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The nothrow new turns a shortage into a false return instead of an exception, so restore
        // can give up before any table is cleared.
        std::unique_ptr<Record> record(new (std::nothrow) Record{});
        if (!record) return false;
        std::memcpy(record.get(), records.data() + i * sizeof(Record), sizeof(Record));
        out.push_back(std::move(record));
    }
    return true;
}

template <class Table>
void refill(Table& table, const std::vector<int>& slots, Fresh<typename Table::RecordType>& fresh) {
    // The table is emptied first and each record put back at its old slot number, so gaps between
    // occupied slots come back where they were.
    table.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) table.put(slots[i], std::move(fresh[i]));
}

bool contains(const std::vector<TableKind>& tables, TableKind table) {
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

}  // namespace

bool TableImages::capture(const Competition& c, const std::vector<TableKind>& tables) {
    m_tables.clear();
    m_images.clear();
    try {
        for (TableKind table : tables) {
            // A table named twice is imaged once, so m_tables lists each table a single time for
            // holds and noteCommit.
            if (contains(m_tables, table)) continue;
            TableImage image;
            image.table = table;
            const bool recordTable = withTableAndBin(c, table, [&](const auto& t, const auto& bin) {
                captureTable(t, image.records.slots, image.records.records);
                captureTable(bin, image.bin.slots, image.bin.records);
            });
            if (!recordTable) {
                // For the control-point list the whole fixed array is copied as one block of
                // bytes, and the slot list stays empty.
                const auto* p = reinterpret_cast<const std::uint8_t*>(c.controlPoints.data());
                image.records.records.assign(p, p + sizeof c.controlPoints);
            }
            m_images.push_back(std::move(image));
            m_tables.push_back(table);
        }
    } catch (const std::bad_alloc&) {
        m_tables.clear();
        m_images.clear();
        return false;
    }
    return true;
}

bool TableImages::restore(Competition& c) const {
    // Allocate everything first (per table: its records and its bin), then put it in place.
    std::vector<std::function<void()>> fills;
    bool ok = true;
    try {
        for (const TableImage& image : m_images) {
            const bool recordTable = withTableAndBin(c, image.table, [&](auto& t, auto& bin) {
                using Record = typename std::decay_t<decltype(t)>::RecordType;
                // The fresh records sit behind shared pointers because std::function needs a
                // copyable callable, and a vector of unique_ptr cannot be copied.
                auto records = std::make_shared<Fresh<Record>>();
                auto binned = std::make_shared<Fresh<Record>>();
                if (!allocateRecords<Record>(image.records.slots, image.records.records, *records) ||
                    !allocateRecords<Record>(image.bin.slots, image.bin.records, *binned)) {
                    // Setting ok is needed because return only leaves the lambda; the check after
                    // withTableAndBin then ends restore.
                    ok = false;
                    return;
                }
                fills.push_back([&t, &bin, &image, records, binned] {
                    refill(t, image.records.slots, *records);
                    refill(bin, image.bin.slots, *binned);
                });
            });
            if (!recordTable) {
                fills.push_back([&c, &image] {
                    std::memcpy(c.controlPoints.data(), image.records.records.data(), sizeof c.controlPoints);
                });
            }
            if (!ok) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Only now, with every record of every image allocated, is any table cleared and refilled.
    for (const auto& fill : fills) fill();
    return true;
}

bool TableImages::holds(TableKind table) const { return contains(m_tables, table); }

int binCount(const Competition& c, TableKind table) {
    int count = 0;
    withTableAndBin(c, table, [&](const auto&, const auto& bin) { count = bin.occupied(); });
    return count;
}

bool UndoStep::deletedSince(const Competition& c, TableKind table) const {
    // Example: binsAfter holds 2 for the table and its bin now has 3 records, so a record was
    // deleted after the step was committed.
    return binCount(c, table) > binsAfter[static_cast<std::size_t>(table)];
}

void UndoSteps::push(UndoStep step) {
    m_steps.push_back(std::move(step));
    while (m_steps.size() > kMaxSteps) m_steps.pop_front();
}

std::optional<UndoStep> UndoSteps::pop() {
    if (m_steps.empty()) return std::nullopt;
    std::optional<UndoStep> step(std::move(m_steps.back()));
    m_steps.pop_back();
    return step;
}

void UndoSteps::noteCommit(const Change& change) {
    if (!change.changesContent()) return;
    for (UndoStep& step : m_steps) {
        for (TableKind table : step.before.tables()) {
            // Only tables the step imaged count, and each one is listed once in changedSince
            // however many commits touch it.
            if (change.touches(table) && !contains(step.changedSince, table)) step.changedSince.push_back(table);
        }
    }
}

}  // namespace kestrelon
