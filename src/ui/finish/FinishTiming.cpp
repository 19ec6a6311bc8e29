/*
 * Drives hand timing at the finish: right clicks stamp the current clock, keys of the finish view
 * feed start-number typing and row commands, and menu slots open the finish dialogs and list
 * commands. usesFinishKey decides which keys the view must receive and handleFinishKey then acts
 * on them. finishRowChanged asks for a repaint of the typing row, and finishNote follows each
 * entered number.
 */
#include "ui/finish/FinishTiming.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "core/document/Document.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/LivePlace.h"
#include "evaluation/ResultRefresh.h"
#include "timing/FinishAutosave.h"
#include "timing/FinishCleanup.h"
#include "timing/FinishFile.h"
#include "timing/FinishList.h"
#include "timing/FinishStatus.h"
#include "timing/FinishWarnings.h"
#include "ui/cardreading/BonusLegsDialog.h"
#include "ui/finish/FinishPrepareDialog.h"
#include "ui/finish/FinishStatusDialog.h"
#include "ui/mainwindow/QtText.h"
#include "ui/mainwindow/WindowServices.h"

namespace kestrelon::ui {

FinishTiming::FinishTiming(const WindowServices& services, QWidget* dialogParent, QObject* parent)
    : QObject(parent),
      m_document(services.document),
      m_op(services.op),
      m_dialogParent(dialogParent),
      m_timers(services.clock, services.random, services.sound, services.settings,
               [this] { return static_cast<int>(competition().settings.timePrecision); }, this),
      m_bonusLegs(services.bonusLegs),
      m_results(services.document, m_bonusLegs) {}

Competition& FinishTiming::competition() { return m_document.competition(); }

void FinishTiming::stamp() {
    // currentClockValue first catches up a clock left behind by a held event loop; a negative
    // result means nothing was stamped, and then nothing is autosaved.
    if (stampCrossing(m_document, m_timers.currentClockValue(), m_nextDay, m_op) < 0) return;
    autosaveFinish(m_document, m_op);
}

bool FinishTiming::handleStampClick(const QMouseEvent* event) {
    // Releases are not counted, so a single click stamps once; the return value tells the caller
    // the click was consumed.
    const bool rightClick = event->button() == Qt::RightButton &&
                            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick);
    if (rightClick) stamp();
    return rightClick;
}

bool FinishTiming::isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
            return true;
        default:
            return false;
    }
}

bool FinishTiming::usesFinishKey(const QKeyEvent* event) const {
    const int key = event->key();
    // The keypad flag is dropped so keypad digits, Enter, Ins and Del pass the same tests as the
    // main keys; keypad Del with nothing else held counts as no modifier.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return !(modifiers & Qt::ControlModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    if (key == Qt::Key_Insert || key == Qt::Key_Delete) return modifiers == Qt::NoModifier || m_typing.typing();
    // Backspace, Esc and navigation are claimed only while typing, so at other times they keep
    // their usual meaning.
    if (!m_typing.typing()) return false;
    if (key == Qt::Key_Backspace) return !(modifiers & Qt::AltModifier);
    return key == Qt::Key_Escape || isNavigationKey(key);
}

bool FinishTiming::handleFinishKey(const QKeyEvent* event) {
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !ctrl) {
        m_typing.digit(competition(), key - Qt::Key_0, m_op);
        Q_EMIT finishRowChanged(finishCursor(competition()));
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctrl) {
            // While a number is being typed Ctrl+Enter does nothing, and a line without a number
            // (bib 0) opens no editor; the key is still reported as used.
            const FinishRecord* entry = m_typing.typing() ? nullptr : entryAtCursor(competition());
            if (entry && entry->bib != 0) Q_EMIT editRunnerRequested(entry->bib);
        } else {
            enterNumber();
        }
        return true;
    }
    if (m_typing.typing()) return handleTypingKey(event);
    if (key == Qt::Key_Insert) {
        toggleMarkAtCursor(m_document);
        return true;
    }
    if (key == Qt::Key_Delete) {
        deleteAtCursor();
        return true;
    }
    return false;
}

// While a number is being typed only Backspace and Esc act; navigation and row commands are
// swallowed so the cursor cannot leave the row.
bool FinishTiming::handleTypingKey(const QKeyEvent* event) {
    const int row = finishCursor(competition());
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::AltModifier)) {
        m_typing.backspace();
        Q_EMIT finishRowChanged(row);
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        m_typing.escape();
        Q_EMIT finishRowChanged(row);
        return true;
    }
    // Alt+Backspace ends up here and is swallowed without acting.
    return isNavigationKey(event->key()) || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert ||
           event->key() == Qt::Key_Backspace;
}

void FinishTiming::enterNumber() {
    // The row is read before enter runs, so a refused number repaints the row where it was drawn.
    const int row = finishCursor(competition());
    const std::optional<BibEntered> entered = m_typing.enter(m_document, m_op);
    if (!entered) {
        Q_EMIT finishRowChanged(row);
        return;
    }
    // The live place is reckoned with the bonus legs in use before the warning for the entered row
    // is shown and the list is autosaved.
    currentPlace(competition(), entered->bib, m_bonusLegs.inUse());
    Q_EMIT finishNote(fromCp1251(finishWarningText(finishWarningAt(competition(), entered->row))));
    autosaveFinish(m_document, m_op);
}

void FinishTiming::deleteAtCursor() {
    Competition& c = competition();
    if (!c.deleteRecord(TableKind::Finish, finishCursor(c), m_op)) return;
    // The commit is made only when a record was removed, so Del on nothing leaves no change.
    m_document.commit(Change().touch(TableKind::Finish));

}

void FinishTiming::setNextDay(bool on) { m_nextDay = on; }

void FinishTiming::setFinishAutosave(bool on) {
    Competition& c = competition();
    // The setting is stored as 1 or 0, and nothing is committed when it already matches.
    if (static_cast<bool>(c.settings.finishAutosave) == on) return;
    c.settings.finishAutosave = on ? 1 : 0;
    m_document.commit(Change().touchSettings());
}

void FinishTiming::exportFinishList() { exportFinishCommand(competition(), m_op); }

void FinishTiming::importFinishList() { importFinishCommand(m_document, m_op); }

void FinishTiming::prepareFinish() {
    FinishPrepareDialog dialog(m_dialogParent);
    if (dialog.exec() != QDialog::Accepted) return;
    // The call is qualified because the member of the same name would hide the free function in
    // unqualified lookup.
    kestrelon::prepareFinish(m_document, dialog.choice());
}

void FinishTiming::removeQuickRepeats() {
    removeQuickRepeatsCommand(m_document, m_op);
}

void FinishTiming::editStatuses() {
    FinishStatusDialog dialog(
        m_document, m_lastStatus,
        [this](int bib, int status) {
            // Each OK/Next applies at once, so statuses set before Close stay set; the last status
            // chosen is kept for the next opening of the dialog.
            m_lastStatus = status;
            setRunnerStatus(m_document, bib, status, m_op);
        },
        m_dialogParent);
    dialog.exec();
}

void FinishTiming::editBonusLegs() { BonusLegsDialog::edit(m_bonusLegs, m_dialogParent); }

void FinishTiming::afterRunnerEdited() { refreshResults(competition(), m_bonusLegs.inUse()); }

void FinishTiming::competitionReplaced() {
    // Only an open typing is dropped, which discards digits that belonged to the old competition.
    if (m_typing.typing()) m_typing.escape();
}

}  // namespace kestrelon::ui
