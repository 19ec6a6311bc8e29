#pragma once
// Hand timing at the finish line: right-clicks stamp crossings, the operator types the numbers
// into the finish view, and the finish-list commands run from the menus. Numbers entered get
// their live place at once, and with finish autosave on every stamp and number is saved. Every
// change is committed to the document; views follow the window's change signal.
//
// The finish view calls handleFinishKey for its keys and asks isTypingBib / typedBib while it
// paints (the typed number is drawn on the cursor row). Stamping is a right-click anywhere in
// the main view, through handleStampClick.

#include <QObject>
#include <QPointer>
#include <cstdint>

#include "core/settings/BonusLegs.h"
#include "evaluation/ResultsFollowChanges.h"
#include "timing/BibTyping.h"
#include "ui/finish/FinishTimers.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace kestrelon {
class BonusLegSettings;
class Competition;
class Document;
class Operator;
}  // namespace kestrelon

namespace kestrelon::ui {

struct WindowServices;

class FinishTiming : public QObject {
    Q_OBJECT
public:
    // dialogParent: the window the dialogs belong to.
    FinishTiming(const WindowServices& services, QWidget* dialogParent, QObject* parent = nullptr);

    FinishTimers& timers() { return m_timers; }
    BonusLegSettings& bonusLegs() { return m_bonusLegs; }
    bool isTypingBib() const { return m_typing.typing(); }
    int typedBib() const { return m_typing.number(); }
    bool nextDay() const { return m_nextDay; }
    int lastStatusChosen() const { return m_lastStatus; }

    // A key of the finish view; true when it was used (or must do nothing while a number is
    // being typed, as navigation does).
    bool handleFinishKey(const QKeyEvent* event);
    // Whether handleFinishKey takes this key now; such keys must reach the finish view rather
    // than a menu shortcut (Del, for one, must not delete while a number is being typed).
    bool usesFinishKey(const QKeyEvent* event) const;

    // A right press or right double-click stamps (a double-click therefore stamps twice).
    bool handleStampClick(const QMouseEvent* event);

public Q_SLOTS:
    void stamp();
    void setNextDay(bool on);
    void setFinishAutosave(bool on);
    void exportFinishList();
    void importFinishList();
    void prepareFinish();
    void removeQuickRepeats();
    void editStatuses();
    void editBonusLegs();
    // After the runner editor opened from the finish view closed with OK.
    void afterRunnerEdited();
    // Another competition is open: a number being typed belongs to the old one.
    void competitionReplaced();

Q_SIGNALS:
    // Repaint the cursor row (typing; the competition did not change).
    void finishRowChanged(int row);
    // Ctrl+Enter on a line with a number: edit that runner (a new one when there is none).
    void editRunnerRequested(int bib);
    // After each number entered: what to look at again in that line ("bib 999: no runner",
    // "bib 101: second crossing"), or empty when nothing. Never a question: typing goes on.
    void finishNote(const QString& note);

private:
    Competition& competition();
    bool handleTypingKey(const QKeyEvent* event);
    void enterNumber();
    void deleteAtCursor();
    static bool isNavigationKey(int key);

    Document& m_document;
    Operator& m_op;
    QPointer<QWidget> m_dialogParent;
    FinishTimers m_timers;
    BibTyping m_typing;
    BonusLegSettings& m_bonusLegs;
    bool m_nextDay = false;
    int m_lastStatus = 0;
    // Results are refreshed with the bonus legs in use at every committed change of the list.
    ResultsFollowChanges m_results;
};

}  // namespace kestrelon::ui
