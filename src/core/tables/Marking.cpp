/*
 * Implements marking over the five list tables whose records carry a mark. Overloaded markOf and
 * setMark hide where each record type keeps its mark, so the templates applyTo, toggleIn and
 * markedIn work on any of those tables. withTable maps a view mode to the matching table and
 * returns false when there is none. Every changing command ends with Document::commit: the
 * whole-table commands touch the table, toggleMark only the one record.
 */
#include "core/tables/Marking.h"

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"

namespace kestrelon {

namespace {

bool markOf(const RunnerRecord& r) { return r.marked != 0; }
bool markOf(const ClubRecord& r) { return r.marked != 0; }
// Categories and finish lines share their mark byte with other data, so only the one bit may
// change.
bool markOf(const CategoryRecord& r) { return (r.flags & kCategoryMarked) != 0; }
bool markOf(const CourseRecord& r) { return r.marked != 0; }
bool markOf(const FinishRecord& r) { return (r.source & kFinishMarkBit) != 0; }

void setMark(RunnerRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(ClubRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(CourseRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(CategoryRecord& r, bool on) {
    // Only bit 0 changes: flags 0x07 unmarked becomes 0x06, keeping qualification mode 3 in bits
    // 1..7. The cast narrows the int result of the promoted expression back to a byte.
    r.flags = static_cast<std::uint8_t>(on ? (r.flags | kCategoryMarked) : (r.flags & ~kCategoryMarked));
}
void setMark(FinishRecord& r, bool on) {
    // Unmarking source 0x85 gives 0x05, so the device number in bits 0..6 survives.
    r.source = static_cast<std::uint8_t>(on ? (r.source | kFinishMarkBit) : (r.source & ~kFinishMarkBit));
}

template <class Table>
void applyTo(Table& table, MarkAction action) {
    for (auto& r : table) {
        // InvertAll flips each record on its own, so marked and unmarked rows swap instead of all
        // ending in one state. The walk uses the table's range iteration.
        setMark(r, action == MarkAction::MarkAll ? true : action == MarkAction::UnmarkAll ? false : !markOf(r));
    }
}

template <class Table>
bool toggleIn(Table& table, int row) {
    auto* r = table.at(row);
    // An empty row is left alone and reported as false, so the caller commits nothing.
    if (!r) return false;
    setMark(*r, !markOf(*r));
    return true;
}

template <class Table>
bool markedIn(const Table& table, int row) {
    const auto* r = table.at(row);
    return r && markOf(*r);
}

// Calls f with the table of a mode that has marks; false for the other modes.
template <class C, class F>
bool withTable(C& c, ViewMode mode, F f) {
    // A mode with no table becomes ControlPoints through value_or. That case, readouts and control
    // points all reach the default and return false without calling f.
    switch (tableShownBy(mode).value_or(TableKind::ControlPoints)) {
        case TableKind::Runners: return f(c.runners);
        case TableKind::Clubs: return f(c.clubs);
        case TableKind::Categories: return f(c.categories);
        case TableKind::Courses: return f(c.courses);
        case TableKind::Finish: return f(c.finish);
        default: return false;
    }
}

// Column of the question table: the finish view asks about runners.
int questionColumn(ViewMode mode) {
    // Every mode other than clubs, categories and courses maps to column 0, so the finish view
    // reuses the runner questions.
    switch (mode) {
        case ViewMode::Clubs: return 1;
        case ViewMode::Categories: return 2;
        case ViewMode::Courses: return 3;
        default: return 0;
    }
}

}  // namespace

bool modeHasMarks(ViewMode mode) {
    const std::optional<TableKind> table = tableShownBy(mode);
    // Must agree with withTable: both exclude readouts, control points and modes without a table.
    return table && *table != TableKind::Readouts && *table != TableKind::ControlPoints;
}

int markQuestionText(ViewMode mode, MarkAction action) {
    // Rows: runners (also the finish view), clubs, categories, courses.
    static constexpr int kTexts[3][4] = {
        {377, 380, 381, 438},  // "Отметить ВСЕХ участников?" ...
        {449, 447, 450, 451},  // "Снять отметку у ВСЕХ участников?" ...
        {366, 369, 371, 373},  // "Инвертировать отметку у ВСЕХ участников?" ...
    };
    // Tested first, so the array is never indexed for a mode without marks.
    if (!modeHasMarks(mode)) return -1;
    // The row is the MarkAction value (MarkAll 0, UnmarkAll 1, InvertAll 2). For example, invert
    // all in the courses view reads row 2, column 3.
    return kTexts[static_cast<int>(action)][questionColumn(mode)];
}

void applyMarkAction(Document& document, ViewMode mode, MarkAction action) {
    const bool applied = withTable(document.competition(), mode, [&](auto& table) {
        applyTo(table, action);
        return true;
    });
    // The commit is skipped when the mode has no marks, so nothing is reported as changed.
    if (applied) document.commit(Change().touch(*tableShownBy(mode)));
}

bool askAndApplyMarkAction(Document& document, ViewMode mode, MarkAction action, Operator& op) {
    const int question = markQuestionText(mode, action);
    // A mode without marks returns false before any question is shown.
    if (question < 0 || !op.askYesNo(lang(question), lang(row::kAttention))) return false;
    applyMarkAction(document, mode, action);
    return true;
}

bool toggleMark(Document& document, ViewMode mode, int row) {
    const bool toggled = withTable(document.competition(), mode, [&](auto& table) { return toggleIn(table, row); });
    // Only this one record is reported as changed, not the whole table.
    if (toggled) document.commit(Change().touchRecord(*tableShownBy(mode), row));
    return toggled;
}

bool isMarked(const Competition& c, ViewMode mode, int row) {
    return withTable(c, mode, [&](const auto& table) { return markedIn(table, row); });
}

}  // namespace kestrelon
