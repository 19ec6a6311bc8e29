#pragma once
// The view modes and the cursor of the main list: which table a mode shows, how the cursor
// moves through its slots and how the first visible row follows it. The positions live in
// Competition::view, one cursor and one first row per mode, so they are kept while switching.

#include "core/tables/ViewMode.h"

namespace kestrelon {

class Competition;

// Whether the mode shows a table as rows (all but the two display pages).
bool modeHasRows(ViewMode mode);
// Slots of the mode's table: the last row the cursor can reach is one less; 0 for the pages.
int modeRowCapacity(ViewMode mode);
bool modeRowOccupied(const Competition& competition, ViewMode mode, int row);
// The row where a new record is entered: the first empty slot (the last slot of a full table;
// 256 in the control-point list).
int modeEntryRow(const Competition& competition, ViewMode mode);

class ViewNavigator {
public:
    ViewNavigator(Competition& competition, int pageRows);

    void setPageRows(int rows);
    int pageRows() const { return m_pageRows; }
    ViewMode mode() const;
    int currentRow() const;
    int firstRow() const;

    // Down moves only from a row that holds a record and stops at the last slot; Up stops at 0.
    void down();
    void up();
    void pageDown();
    void pageUp();
    void home();      // Ctrl+Home
    void end();       // Ctrl+End: the entry row
    // Mouse click on the index-th visible row; false when that row is outside the table.
    bool selectVisibleRow(int index);
    // Puts the cursor on row (clamped to the table) and scrolls it into view.
    void setCurrentRow(int row);
    // Scrolls without moving the cursor (wheel, scroll bar); clamped to the table.
    void setFirstRow(int row);

    // Entering the Finish view rebuilds bibIndex.
    void setMode(ViewMode mode);
    // Ctrl+Page Down / Ctrl+Page Up; they stop at the last and the first mode.
    void nextMode();
    void previousMode();

private:
    int& cursor();
    int& first();
    void follow();

    Competition& m_competition;
    int m_pageRows;
};

}  // namespace kestrelon
