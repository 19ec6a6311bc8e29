/*
 * Maps each view mode to its table's capacity, occupied rows and entry row, and moves the main
 * list's cursor through them. ViewNavigator keeps no position of its own: cursor() and first()
 * return references into Competition::view for the current mode, so every move writes straight
 * into the competition. Most moves end in follow(), which scrolls the first visible row just
 * enough to keep the cursor on the page. The commentator and overview pages have no rows, and
 * every move returns at once on them.
 */
#include "core/tables/ViewNavigation.h"

#include <algorithm>

#include "core/tables/Competition.h"

namespace kestrelon {

bool modeHasRows(ViewMode mode) { return tableShownBy(mode).has_value(); }

int modeRowCapacity(ViewMode mode) {
    switch (mode) {
        case ViewMode::Runners: return RunnerTable::kCapacity;
        case ViewMode::Clubs: return ClubTable::kCapacity;
        case ViewMode::Categories: return CategoryTable::kCapacity;
        case ViewMode::Courses: return CourseTable::kCapacity;
        case ViewMode::Finish: return FinishTable::kCapacity;
        case ViewMode::Readouts: return ReadoutTable::kCapacity;
        // The control-point list has no records to count, so its size is the fixed count of
        // points.
        case ViewMode::ControlPoints: return kControlPointCount;
        // Commentator and Overview have no table, so they report 0 rows.
        default: return 0;
    }
}

bool modeRowOccupied(const Competition& c, ViewMode mode, int row) {
    switch (mode) {
        case ViewMode::Runners: return c.runners.at(row) != nullptr;
        case ViewMode::Clubs: return c.clubs.at(row) != nullptr;
        case ViewMode::Categories: return c.categories.at(row) != nullptr;
        case ViewMode::Courses: return c.courses.at(row) != nullptr;
        case ViewMode::Finish: return c.finish.at(row) != nullptr;
        case ViewMode::Readouts: return c.readouts.at(row) != nullptr;
        // Every row of the fixed control-point list counts as occupied. For tables, at() gives
        // nullptr outside the table, so out-of-range rows read as empty.
        case ViewMode::ControlPoints: return row >= 0 && row < kControlPointCount;
        default: return false;
    }
}

int modeEntryRow(const Competition& c, ViewMode mode) {
    const std::optional<TableKind> table = tableShownBy(mode);
    if (!table) return 0;
    if (*table == TableKind::ControlPoints) return kControlPointCount - 1;
    // Clamped so that a full table gives its last slot rather than one past the end.
    return std::min(c.count(*table), modeRowCapacity(mode) - 1);
}

// At least one page row, so follow() always leaves the cursor on the page.
ViewNavigator::ViewNavigator(Competition& c, int pageRows) : m_competition(c), m_pageRows(std::max(1, pageRows)) {}

void ViewNavigator::setPageRows(int rows) {
    m_pageRows = std::max(1, rows);
    // Scrolls again after a resize so a shorter page still shows the cursor.
    if (modeHasRows(mode())) follow();
}

ViewMode ViewNavigator::mode() const { return m_competition.view.mode; }
int ViewNavigator::currentRow() const { return m_competition.view.currentRow[mode()]; }
int ViewNavigator::firstRow() const { return m_competition.view.firstRow[mode()]; }
int& ViewNavigator::cursor() { return m_competition.view.currentRow[mode()]; }
int& ViewNavigator::first() { return m_competition.view.firstRow[mode()]; }

void ViewNavigator::follow() {
    // Example with 20 page rows: first 0 and cursor 25 gives first 25-20+1 = 6, and cursor 25
    // becomes the last visible row.
    if (cursor() < first()) first() = cursor();
    if (cursor() >= first() + m_pageRows) first() = cursor() - m_pageRows + 1;
    first() = std::max(0, first());
}

void ViewNavigator::down() {
    if (!modeHasRows(mode())) return;
    // Refusing to leave an empty row keeps the cursor at or before the first empty slot of a
    // packed table.
    if (!modeRowOccupied(m_competition, mode(), cursor())) return;
    if (cursor() + 1 >= modeRowCapacity(mode())) return;
    ++cursor();
    follow();
}

void ViewNavigator::up() {
    if (!modeHasRows(mode()) || cursor() <= 0) return;
    --cursor();
    follow();
}

void ViewNavigator::pageDown() {
    if (!modeHasRows(mode())) return;
    // Never past the entry row, as Down never leaves an empty row.
    const int limit = std::min(std::max(cursor(), modeEntryRow(m_competition, mode())), modeRowCapacity(mode()) - 1);
    const int target = std::min(cursor() + m_pageRows, limit);
    // Scrolls by the same distance the cursor moves, so the cursor keeps its place on the screen
    // where it can.
    first() += target - cursor();
    cursor() = target;
    follow();
}

void ViewNavigator::pageUp() {
    if (!modeHasRows(mode())) return;
    const int target = std::max(0, cursor() - m_pageRows);
    first() = std::max(0, first() - (cursor() - target));
    cursor() = target;
    follow();
}

void ViewNavigator::home() {
    if (!modeHasRows(mode())) return;
    // Both are 0, so no follow() is needed.
    cursor() = 0;
    first() = 0;
}

void ViewNavigator::end() {
    if (!modeHasRows(mode())) return;
    cursor() = modeEntryRow(m_competition, mode());
    follow();
}

bool ViewNavigator::selectVisibleRow(int index) {
    if (!modeHasRows(mode()) || index < 0 || index >= m_pageRows) return false;
    const int row = first() + index;
    // A click may select any slot inside the table, empty ones too, and needs no scrolling because
    // the row is already visible.
    if (row >= modeRowCapacity(mode())) return false;
    cursor() = row;
    return true;
}

void ViewNavigator::setCurrentRow(int row) {
    if (!modeHasRows(mode())) return;
    cursor() = std::clamp(row, 0, modeRowCapacity(mode()) - 1);
    follow();
}

void ViewNavigator::setFirstRow(int row) {
    if (!modeHasRows(mode())) return;
    // No follow(), so the cursor may scroll out of view.
    first() = std::clamp(row, 0, std::max(0, modeRowCapacity(mode()) - 1));
}

// Only the mode changes. The cursor and first row stored for each mode come back when it is shown
// again.
void ViewNavigator::setMode(ViewMode mode) { m_competition.view.mode = mode; }

void ViewNavigator::nextMode() { setMode(nextViewMode(mode())); }
void ViewNavigator::previousMode() { setMode(previousViewMode(mode())); }

}  // namespace kestrelon
