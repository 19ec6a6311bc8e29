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
bool markOf(const CategoryRecord& r) { return (r.flags & kCategoryMarked) != 0; }
bool markOf(const CourseRecord& r) { return r.marked != 0; }
bool markOf(const FinishRecord& r) { return (r.source & kFinishMarkBit) != 0; }

void setMark(RunnerRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(ClubRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(CourseRecord& r, bool on) { r.marked = on ? 1 : 0; }
void setMark(CategoryRecord& r, bool on) {
    r.flags = static_cast<std::uint8_t>(on ? (r.flags | kCategoryMarked) : (r.flags & ~kCategoryMarked));
}
void setMark(FinishRecord& r, bool on) {
    r.source = static_cast<std::uint8_t>(on ? (r.source | kFinishMarkBit) : (r.source & ~kFinishMarkBit));
}

template <class Table>
void applyTo(Table& table, MarkAction action) {
    for (auto& r : table) {
        setMark(r, action == MarkAction::MarkAll ? true : action == MarkAction::UnmarkAll ? false : !markOf(r));
    }
}

template <class Table>
bool toggleIn(Table& table, int row) {
    auto* r = table.at(row);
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
bool withTable(C& c, int mode, F f) {
    switch (static_cast<TableKind>(mode)) {
        case TableKind::Runners: return f(c.runners);
        case TableKind::Clubs: return f(c.clubs);
        case TableKind::Categories: return f(c.categories);
        case TableKind::Courses: return f(c.courses);
        case TableKind::Finish: return f(c.finish);
        default: return false;
    }
}

}  // namespace

bool modeHasMarks(int mode) { return mode >= 0 && mode <= static_cast<int>(TableKind::Finish); }

int markQuestionText(int mode, MarkAction action) {
    // Rows: runners (also the finish view), clubs, categories, courses.
    static constexpr int kTexts[3][4] = {
        {377, 380, 381, 438},  // "Отметить ВСЕХ участников?" ...
        {449, 447, 450, 451},  // "Снять отметку у ВСЕХ участников?" ...
        {366, 369, 371, 373},  // "Инвертировать отметку у ВСЕХ участников?" ...
    };
    if (!modeHasMarks(mode)) return -1;
    const int column = mode == static_cast<int>(TableKind::Finish) ? 0 : mode;
    return kTexts[static_cast<int>(action)][column];
}

void applyMarkAction(Document& document, int mode, MarkAction action) {
    const bool applied = withTable(document.competition(), mode, [&](auto& table) {
        applyTo(table, action);
        return true;
    });
    if (applied) document.commit(Change().touch(static_cast<TableKind>(mode)));
}

bool askAndApplyMarkAction(Document& document, int mode, MarkAction action, Operator& op) {
    const int question = markQuestionText(mode, action);
    if (question < 0 || !op.askYesNo(lang(question), lang(row::kAttention))) return false;
    applyMarkAction(document, mode, action);
    return true;
}

bool toggleMark(Document& document, int mode, int row) {
    const bool toggled = withTable(document.competition(), mode, [&](auto& table) { return toggleIn(table, row); });
    if (toggled) document.commit(Change().touchRecord(static_cast<TableKind>(mode), row));
    return toggled;
}

bool isMarked(const Competition& c, int mode, int row) {
    return withTable(c, mode, [&](const auto& table) { return markedIn(table, row); });
}

}  // namespace kestrelon
