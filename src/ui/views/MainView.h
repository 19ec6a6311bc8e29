#pragma once
// The main view: the current table of the competition as a text list with a header line and a
// cursor row, or one of the two display pages. Keys, mouse clicks and menu commands act on the
// table of the current mode and on the cursor row. Every change is committed to the document;
// the view repaints after its own commands and on refresh (the window's change signal).

#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>

#include "ui/views/DisplayPagePainter.h"
#include "ui/views/ListMetrics.h"
#include "ui/views/ListPainter.h"

namespace kestrelon {
class Clock;
class Competition;
class Document;
class Operator;
class RandomGenerator;
class ViewNavigator;
}

namespace kestrelon::ui {

class FinishInput;
class MouseLock;

class MainView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Opens the editor of a record (mode, cursor row); returns the row of the edited record
    // or -1 when nothing changed.
    using RecordEditor = std::function<int(ViewMode mode, int row)>;

    MainView(Document& document, Operator& op, const Clock& clock, RandomGenerator& random,
             QWidget* parent = nullptr);
    ~MainView() override;

    ViewMode mode() const;
    int currentRow() const;
    int firstRow() const;
    int pageRows() const;
    const ListMetrics& metrics() const { return m_metrics; }
    MouseLock& mouseLock() { return *m_mouseLock; }

    // Finish-line timing: the Finish view's keys. Not owned.
    void setFinishInput(FinishInput* input) { m_finish = input; }
    void setRecordEditor(RecordEditor editor) { m_editor = std::move(editor); }

    // Refreshes what the mode needs and draws the visible page into area, as on screen.
    void render(QPainter& painter, const QRect& area);

public Q_SLOTS:
    void setMode(ViewMode mode);
    void nextMode();
    void previousMode();
    void openFilter();
    void showRunnersWithBib();
    void showRunnersNotFinished();
    void markAll();
    void unmarkAll();
    void invertMarks();
    void toggleCursorMark();
    void swapWithRemembered();
    void deleteCursorRecord();
    void undoDelete();
    // Ctrl+Z and Edit > Undo: takes back the newest imported file (undoImport) unless a record
    // of the shown table was deleted after it; that delete comes first (undoDelete).
    void undo();
    // The newest imported file as a whole; a refusal is told.
    void undoImport();
    void editCursorRecord();
    void toggleMouseLock();
    // Ctrl+End, and the cursor to a row (both scroll it into view).
    void goToEntryRow();
    void goToRow(int row);
    // Repaints after a change made elsewhere (a readout, a stamp, a dialog).
    void refresh();

Q_SIGNALS:
    void modeChanged(ViewMode mode);
    // A short notice for the status bar.
    void notice(const QString& text);
    // Undo of an imported file was tried: the steps left may have changed.
    void undoStepsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    Competition& competition();
    bool typingFinishNumber() const;
    bool handleListKey(QKeyEvent& event);
    bool handleCommandKey(QKeyEvent& event);
    // A digit key in the Runners view: the heat of the cursor runner.
    void setCursorHeat(int heat);
    void changed();
    void moved();
    // Tells about a mode set here or by another command straight in the view state.
    void noticeModeChange();
    void syncScrollBar();
    int defaultEdit(ViewMode mode, int row);

    Document& m_document;
    Operator& m_operator;
    const Clock& m_clock;
    RandomGenerator& m_random;
    ListMetrics m_metrics;
    ListPainter m_listPainter;
    DisplayPagePainter m_pagePainter;
    std::unique_ptr<ViewNavigator> m_navigator;
    MouseLock* m_mouseLock = nullptr;
    FinishInput* m_finish = nullptr;
    RecordEditor m_editor;
    QTimer m_pageTimer;
    int m_swapRow = -1;  // the row remembered by the first Space
    ViewMode m_shownMode = ViewMode::Runners;
};

}  // namespace kestrelon::ui
