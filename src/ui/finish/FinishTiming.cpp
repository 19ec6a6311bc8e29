#include "ui/finish/FinishTiming.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "core/document/Document.h"
#include "evaluation/LivePlace.h"
#include "evaluation/ResultRefresh.h"
#include "timing/FinishAutosave.h"
#include "timing/FinishCleanup.h"
#include "timing/FinishFile.h"
#include "timing/FinishList.h"
#include "timing/FinishStatus.h"
#include "ui/cardreading/BonusLegsDialog.h"
#include "ui/finish/FinishPrepareDialog.h"
#include "ui/finish/FinishStatusDialog.h"

namespace kestrelon::ui {

FinishTiming::FinishTiming(const Services& services, QWidget* dialogParent, QObject* parent)
    : QObject(parent),
      m_document(services.document),
      m_op(services.op),
      m_dialogParent(dialogParent),
      m_timers(services.clock, services.random, services.sound, services.settings,
               [this] { return static_cast<int>(competition().settings.timePrecision); }, this),
      m_bonusLegs(services.settings),
      m_results(services.document, m_bonusLegs) {}

Competition& FinishTiming::competition() { return m_document.competition(); }

void FinishTiming::stamp() {
    if (stampCrossing(competition(), m_timers.currentClockValue(), m_nextDay, m_op) < 0) return;
    // The row being typed into is not repainted under the operator's fingers.
    if (!m_typing.typing()) Q_EMIT finishListChanged();
    autosaveFinish(m_document, m_op);
}

bool FinishTiming::handleStampClick(const QMouseEvent* event) {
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

FinishTiming* FinishTiming::of(QObject* window) { return window ? window->findChild<FinishTiming*>() : nullptr; }

bool FinishTiming::usesFinishKey(const QKeyEvent* event) const {
    const int key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return !(modifiers & Qt::ControlModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    if (key == Qt::Key_Insert || key == Qt::Key_Delete) return modifiers == Qt::NoModifier || m_typing.typing();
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
            const FinishRecord* entry = m_typing.typing() ? nullptr : entryAtCursor(competition());
            if (entry && entry->bib != 0) Q_EMIT editRunnerRequested(entry->bib);
        } else {
            enterNumber();
        }
        return true;
    }
    if (m_typing.typing()) return handleTypingKey(event);
    if (key == Qt::Key_Insert) {
        toggleMarkAtCursor(competition());
        Q_EMIT finishListChanged();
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
        m_typing.escape(competition());
        Q_EMIT finishRowChanged(row);
        return true;
    }
    return isNavigationKey(event->key()) || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert ||
           event->key() == Qt::Key_Backspace;
}

void FinishTiming::enterNumber() {
    const int row = finishCursor(competition());
    const std::optional<BibEntered> entered = m_typing.enter(competition(), m_op);
    if (!entered) {
        Q_EMIT finishRowChanged(row);
        return;
    }
    currentPlace(competition(), entered->bib, m_bonusLegs.inUse());
    Q_EMIT finishListChanged();
    autosaveFinish(m_document, m_op);
}

void FinishTiming::deleteAtCursor() {
    Competition& c = competition();
    if (!c.deleteRecord(TableKind::Finish, finishCursor(c), m_op)) return;
    m_document.commit(Change().touch(TableKind::Finish));
    Q_EMIT finishListChanged();
}

void FinishTiming::setNextDay(bool on) { m_nextDay = on; }

void FinishTiming::setFinishAutosave(bool on) {
    Competition& c = competition();
    if (static_cast<bool>(c.settings.finishAutosave) == on) return;
    c.settings.finishAutosave = on ? 1 : 0;
    c.modified = true;
}

void FinishTiming::exportFinishList() { exportFinishCommand(competition(), m_op); }

void FinishTiming::importFinishList() {
    importFinishCommand(competition(), m_op);
    Q_EMIT competitionEdited();
}

void FinishTiming::prepareFinish() {
    FinishPrepareDialog dialog(m_dialogParent);
    if (dialog.exec() != QDialog::Accepted) return;
    kestrelon::prepareFinish(competition(), dialog.choice());
    m_document.commit(Change().touch(TableKind::Finish).touch(TableKind::Runners).touch(TableKind::Readouts));
    Q_EMIT competitionEdited();
}

void FinishTiming::removeQuickRepeats() {
    removeQuickRepeatsCommand(competition(), m_op);
    Q_EMIT finishListChanged();
}

void FinishTiming::editStatuses() {
    FinishStatusDialog dialog(
        competition(), m_lastStatus,
        [this](int bib, int status) {
            m_lastStatus = status;
            // Status 8 may add a finish line too.
            if (setRunnerStatus(competition(), bib, status, m_op))
                m_document.commit(Change().touch(TableKind::Runners).touch(TableKind::Finish));
        },
        m_dialogParent);
    dialog.exec();
    Q_EMIT competitionEdited();
}

void FinishTiming::editBonusLegs() {
    if (BonusLegsDialog::edit(m_bonusLegs, m_dialogParent)) Q_EMIT competitionEdited();
}

void FinishTiming::afterRunnerEdited() {
    competition().buildBibIndex();
    refreshResults(competition(), m_bonusLegs.inUse());
    Q_EMIT finishListChanged();
}

void FinishTiming::competitionReplaced() {
    if (m_typing.typing()) m_typing.escape(competition());
}

}  // namespace kestrelon::ui
