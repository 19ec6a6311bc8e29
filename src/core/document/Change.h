#pragma once
// What one change of the competition touched. The document's commit takes it: it rebuilds what
// depends on those parts (start-number index, finish passes, counters), sets the modified mark,
// and tells every observer once. A part named as a whole (touch) stands for any change within
// it; single records (touchRecord) let observers such as the journal write just those records.

#include <cstdint>
#include <vector>

#include "core/tables/Competition.h"

namespace kestrelon {

enum class ChangePart : std::uint16_t {
    Runners = 1u << 0,
    Clubs = 1u << 1,
    Categories = 1u << 2,
    Courses = 1u << 3,
    Finish = 1u << 4,
    Readouts = 1u << 5,
    ControlPoints = 1u << 6,
    Settings = 1u << 7,  // the event settings block
    View = 1u << 8,      // the view state saved with the file; alone it does not mark modified
};

struct RecordRef {
    TableKind table;
    int slot;
    bool operator==(const RecordRef&) const = default;
};

class Change {
public:
    static Change all();

    // The whole table (or the control-point list) may have changed.
    Change& touch(TableKind table);
    // One record of a table changed, was created, or was emptied (slot -1: the whole table).
    Change& touchRecord(TableKind table, int slot);
    Change& touchSettings();
    Change& touchView();

    bool touches(ChangePart part) const { return (m_parts & static_cast<std::uint16_t>(part)) != 0; }
    bool touches(TableKind table) const;
    bool empty() const { return m_parts == 0; }
    // true when the table was touched as a whole, not only through single records.
    bool wholeTable(TableKind table) const;
    const std::vector<RecordRef>& records() const { return m_records; }
    // A change of the view state alone is not a change of the competition's content.
    bool changesContent() const;

    // Adds what other touched, so several changes can be committed as one.
    Change& merge(const Change& other);

private:
    std::uint16_t m_parts = 0;
    std::uint16_t m_wholeTables = 0;
    std::vector<RecordRef> m_records;
};

ChangePart partOf(TableKind table);

}  // namespace kestrelon
