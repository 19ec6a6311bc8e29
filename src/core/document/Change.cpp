/*
 * Change keeps two bit masks and a list of single records. partOf gives each table kind the bit at
 * its enum value, so that tables and ChangePart share one bit layout. touch sets the bit in both
 * masks, while touchRecord sets it only in the parts mask and adds a record reference that is not
 * already listed. merge combines the masks and adds the other change's references through
 * touchRecord, so no reference is listed twice.
 */
#include "core/document/Change.h"

#include <algorithm>

namespace kestrelon {

namespace {
constexpr std::uint16_t bit(ChangePart part) { return static_cast<std::uint16_t>(part); }
}  // namespace

ChangePart partOf(TableKind table) {
    // A table kind of value 2 gives 1 << 2, the third ChangePart bit.
    return static_cast<ChangePart>(1u << static_cast<int>(table));
}

Change Change::all() {
    Change change;
    // Every table kind up to ControlPoints is marked whole, so wholeTable is true for each one.
    for (int t = 0; t <= static_cast<int>(TableKind::ControlPoints); ++t) change.touch(static_cast<TableKind>(t));
    return change.touchSettings().touchView();
}

Change& Change::touch(TableKind table) {
    m_parts |= bit(partOf(table));
    m_wholeTables |= bit(partOf(table));
    return *this;
}

Change& Change::touchRecord(TableKind table, int slot) {
    if (slot < 0) return touch(table);  // a record not found in its table: say the whole table
    m_parts |= bit(partOf(table));
    const RecordRef ref{table, slot};
    // The linear search keeps each (table, slot) pair listed only once.
    if (std::find(m_records.begin(), m_records.end(), ref) == m_records.end()) m_records.push_back(ref);
    return *this;
}

Change& Change::touchSettings() {
    m_parts |= bit(ChangePart::Settings);
    return *this;
}

Change& Change::touchView() {
    m_parts |= bit(ChangePart::View);
    return *this;
}

bool Change::touches(TableKind table) const { return touches(partOf(table)); }

bool Change::wholeTable(TableKind table) const { return (m_wholeTables & bit(partOf(table))) != 0; }

// The View bit is masked out, so a change that holds only View (0x100) gives 0 and counts as no
// content.
bool Change::changesContent() const { return (m_parts & ~bit(ChangePart::View)) != 0; }

Change& Change::merge(const Change& other) {
    m_parts |= other.m_parts;
    m_wholeTables |= other.m_wholeTables;
    for (const RecordRef& ref : other.m_records) touchRecord(ref.table, ref.slot);
    return *this;
}

}  // namespace kestrelon
