// The commands and keys of the main view: mode switching, marks, filter and lists, delete and
// undo (of a delete or of an imported file), swap, edit, and the list keys with their stopping rules.
#include <QKeyEvent>
#include <QScrollBar>

#include "core/document/Document.h"
#include "core/tables/Marking.h"
#include "core/services/Random.h"
#include "core/tables/RunnerFilter.h"
#include "core/tables/RunnerLists.h"
#include "core/tables/ViewNavigation.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/finish/FinishInput.h"
#include "core/services/Operator.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/QtText.h"
#include "ui/views/MainView.h"
#include "ui/views/UndoImport.h"
#include "ui/mainwindow/MouseLock.h"

namespace kestrelon::ui {

// While a start number is typed into a finish line, the commands bound to a mode do nothing,
// whether they come as a key, a menu item or a toolbar button.
void MainView::setMode(ViewMode mode) {
    if (typingFinishNumber()) return;
    // Choosing the shown mode again only repaints and emits no modeChanged.
    if (mode == this->mode()) {
        viewport()->update();
        return;
    }
    // The navigator switches first; noticeModeChange then sees it differ from the shown mode and
    // emits modeChanged.
    m_navigator->setMode(mode);
    viewport()->update();
    noticeModeChange();
}

void MainView::nextMode() {
    if (!typingFinishNumber()) setMode(nextViewMode(mode()));
}

void MainView::previousMode() {
    if (!typingFinishNumber()) setMode(previousViewMode(mode()));
}

void MainView::openFilter() {
    if (typingFinishNumber()) return;
    Competition& c = competition();
    drawBeforeFilterDialog(m_random);
    // The dialog starts from the filter stored in the settings; a cancel leaves the settings and
    // the list untouched.
    FilterDialog dialog(c, RunnerFilter::fromSettings(c.settings), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The accepted filter is written back into the settings before searchRunners runs on the
    // document.
    dialog.filter().storeIn(c.settings);
    searchRunners(m_document, m_random);
    changed();
    // These commands may set the mode straight in the view state; noticeModeChange reports that
    // after the repaint.
    noticeModeChange();
}

void MainView::showRunnersWithBib() {
    if (typingFinishNumber()) return;
    kestrelon::showRunnersWithBib(m_document);
    changed();
    noticeModeChange();
}

void MainView::showRunnersNotFinished() {
    if (typingFinishNumber()) return;
    kestrelon::showRunnersNotFinished(m_document);
    changed();
    noticeModeChange();
}

void MainView::markAll() {
    // askAndApplyMarkAction decides whether anything is applied; the view repaints only when it
    // reports true.
    if (!typingFinishNumber() && askAndApplyMarkAction(m_document, mode(), MarkAction::MarkAll, m_operator)) changed();
}

void MainView::unmarkAll() {
    if (!typingFinishNumber() && askAndApplyMarkAction(m_document, mode(), MarkAction::UnmarkAll, m_operator)) changed();
}

void MainView::invertMarks() {
    if (!typingFinishNumber() && askAndApplyMarkAction(m_document, mode(), MarkAction::InvertAll, m_operator)) changed();
}

void MainView::toggleCursorMark() {
    // A failed toggle leaves the cursor in place. On success the cursor steps down, so repeated
    // Insert marks consecutive rows.
    if (typingFinishNumber() || !toggleMark(m_document, mode(), currentRow())) return;
    m_navigator->down();
    changed();
}

void MainView::swapWithRemembered() {
    // Only the Runners view swaps; in other modes Space leaves any remembered row alone.
    if (mode() != ViewMode::Runners) return;
    // The first Space remembers the cursor row and the second swaps. Example: Space on row 4, move
    // to row 9, Space swaps rows 4 and 9.
    if (m_swapRow < 0) {
        m_swapRow = currentRow();
        return;
    }
    const int remembered = m_swapRow;
    // Cleared before the swap, so a refused swap also starts over.
    m_swapRow = -1;
    if (swapRunners(m_document, remembered, currentRow())) changed();
}

void MainView::deleteCursorRecord() {
    const std::optional<TableKind> table = recordTableShownBy(mode());
    // Modes that show no record table (the display pages) have no table, so Delete does nothing
    // there.
    if (typingFinishNumber() || !table) return;
    // A refused delete commits nothing.
    if (!competition().deleteRecord(*table, currentRow(), m_operator)) return;
    m_document.commit(Change().touch(*table));
    changed();
}

void MainView::undo() {
    const UndoStep* step = m_document.undoStep();
    const std::optional<TableKind> table = recordTableShownBy(mode());
    // The import is undone when a step exists, unless the shown table had a delete after it. With
    // no step, or such a delete, the delete is taken back instead.
    if (step && !(table && step->deletedSince(competition(), *table))) {
        undoImport();
    } else {
        undoDelete();
    }
}

void MainView::undoImport() {
    if (typingFinishNumber()) return;
    const Document::UndoResult result = m_document.undoLastStep();
    // Emitted on every attempt, whatever the status, so the Edit menu item re-reads the step.
    Q_EMIT undoStepsChanged();
    if (result.status == Document::UndoResult::Status::Undone) {
        changed();
        Q_EMIT notice(fromCp1251(undoImportDone(result.label)));
        return;
    }
    const std::string refusal = undoImportRefusal(result);
    // An empty refusal, as for a status that is neither stale nor out of memory, shows no message.
    if (!refusal.empty()) m_operator.message(refusal, lang(row::kAttention), MessageIcon::Warning);
}

void MainView::undoDelete() {
    const std::optional<TableKind> table = recordTableShownBy(mode());
    if (typingFinishNumber() || !table) return;
    // A negative row means there was no delete to take back.
    const int row = competition().undoDelete(*table);
    if (row < 0) return;
    // The cursor moves to the restored record before the change is committed.
    m_navigator->setCurrentRow(row);
    m_document.commit(Change().touchRecord(*table, row));
    changed();
}

void MainView::editCursorRecord() {
    if (!modeHasRows(mode()) || mode() == ViewMode::Finish || !m_editor) return;
    // The cursor follows the row the editor returns, which is the edited record's row; -1 leaves
    // it where it was.
    const int row = m_editor(mode(), currentRow());
    if (row < 0) return;
    m_navigator->setCurrentRow(row);
    changed();
}

void MainView::toggleMouseLock() { m_mouseLock->toggle(); }

void MainView::setCursorHeat(int heat) {
    RunnerRecord* r = competition().runners.at(currentRow());
    // A null record (no runner at the cursor row) changes nothing.
    if (!r) return;
    // The digit goes straight into the heat: key 3 gives heat 3.
    r->heat = static_cast<std::uint32_t>(heat);
    m_document.commit(Change().touchRecord(TableKind::Runners, currentRow()));
    changed();
}

void MainView::goToEntryRow() {
    m_navigator->end();
    moved();
}

void MainView::goToRow(int row) {
    m_navigator->setCurrentRow(row);
    moved();
}

void MainView::keyPressEvent(QKeyEvent* event) {
    // In the Finish view the finish input sees each key first; a key it handles only repaints and
    // goes no further.
    if (mode() == ViewMode::Finish && m_finish && m_finish->finishKey(*event, currentRow())) {
        viewport()->update();
        return;
    }
    // While a start number is typed, the list keys and the row commands wait.
    if (typingFinishNumber()) return;
    // List keys come before command keys; a key neither takes gets the scroll area's default
    // handling.
    if (handleListKey(*event) || handleCommandKey(*event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

bool MainView::handleListKey(QKeyEvent& event) {
    // With Ctrl, PageUp and PageDown switch mode instead of paging, and Home and End act only with
    // Ctrl.
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Up: m_navigator->up(); break;
        case Qt::Key_Down: m_navigator->down(); break;
        case Qt::Key_PageUp:
            if (ctrl) previousMode(); else m_navigator->pageUp();
            break;
        case Qt::Key_PageDown:
            if (ctrl) nextMode(); else m_navigator->pageDown();
            break;
        case Qt::Key_Home:
            // A plain Home or End falls through; handleCommandKey does not take it either.
            if (!ctrl) return false;
            m_navigator->home();
            break;
        case Qt::Key_End:
            if (!ctrl) return false;
            m_navigator->end();
            break;
        default: return false;
    }
    // One repaint for every handled key, mode switches included.
    moved();
    return true;
}

bool MainView::handleCommandKey(QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    const int key = event.key();
    // Ctrl+Z and Alt+Backspace both undo, in any mode.
    if ((key == Qt::Key_Z && (mods & Qt::ControlModifier)) || (key == Qt::Key_Backspace && (mods & Qt::AltModifier))) {
        undo();
        return true;
    }
    // Digits set the heat only in the Runners view and without Ctrl or Alt, so Ctrl and Alt digit
    // combinations are not taken here.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && mode() == ViewMode::Runners &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        setCursorHeat(key - Qt::Key_0);
        return true;
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: editCursorRecord(); return true;
        case Qt::Key_Delete: deleteCursorRecord(); return true;
        case Qt::Key_Insert: toggleCursorMark(); return true;
        case Qt::Key_Plus: markAll(); return true;
        case Qt::Key_Underscore: unmarkAll(); return true;
        case Qt::Key_Minus:
            // Only the keypad minus unmarks; the main keyboard's minus is left unhandled.
            if (!keypad) return false;
            unmarkAll();
            return true;
        case Qt::Key_Asterisk:
            // Only the keypad's "*": on the main keyboard it is Shift+8.
            if (!keypad) return false;
            invertMarks();
            return true;
        case Qt::Key_Space: swapWithRemembered(); return true;
        case Qt::Key_F2: openFilter(); return true;
        case Qt::Key_F6:
            // Shift+F6 lists runners with a bib; F6 alone lists those not finished.
            if (mods & Qt::ShiftModifier) showRunnersWithBib(); else showRunnersNotFinished();
            return true;
        case Qt::Key_F9: setMode(ViewMode::Runners); return true;
        case Qt::Key_F10: setMode(ViewMode::Categories); return true;
        case Qt::Key_F11: setMode(ViewMode::Clubs); return true;
        case Qt::Key_F12: setMode(ViewMode::Courses); return true;
        case Qt::Key_F3: setMode(ViewMode::Finish); return true;
        case Qt::Key_ScrollLock: toggleMouseLock(); return true;
        default: return false;
    }
}

}  // namespace kestrelon::ui
