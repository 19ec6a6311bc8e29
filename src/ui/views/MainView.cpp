/*
 * Shows the competition as a scroll area whose vertical bar holds a row index, not a pixel offset.
 * The navigator owns the mode, cursor and first row, and the view reads them back. Each paint
 * first reports any mode change made elsewhere and re-ranges the scroll bar with its signals
 * blocked. It then sets the page rows from the area height, refreshes the competition and hands
 * drawing to the list painter or a display-page painter. Mouse, wheel and resize events move the
 * navigator and ask for a repaint. A one-second timer repaints only while a mode without rows is
 * shown.
 */
#include "ui/views/MainView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "core/services/Clock.h"
#include "core/document/Document.h"
#include "core/tables/ViewNavigation.h"
#include "evaluation/ListRows.h"
#include "ui/editors/RecordEditors.h"
#include "ui/finish/FinishInput.h"
#include "ui/mainwindow/MouseLock.h"

namespace kestrelon::ui {

namespace {
// Rows moved per wheel notch: one notch is 120 units of angleDelta, so +120 moves the first row up
// by 3.
constexpr int kWheelRows = 3;
constexpr int kPageRedrawMs = 1000;
}  // namespace

MainView::MainView(Document& document, Operator& op, const Clock& clock, RandomGenerator& random,
                   QWidget* parent)
    : QAbstractScrollArea(parent),
      m_document(document),
      m_operator(op),
      m_clock(clock),
      m_random(random),
      m_listPainter(m_metrics),
      m_pagePainter(m_metrics),
      m_navigator(std::make_unique<ViewNavigator>(document.competition(), 1)),
      m_mouseLock(new MouseLock(this)) {
    // StrongFocus lets the view take focus by click and by Tab, so key presses reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Qt does not erase the viewport before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus given to the viewport is forwarded to the view, which handles the keys.
    viewport()->setFocusProxy(this);
    // The default editor; setRecordEditor can replace it, and editCursorRecord does nothing if it
    // is ever empty.
    m_editor = [this](ViewMode mode, int row) { return defaultEdit(mode, row); };
    // Dragging the bar sets the first row directly. syncScrollBar blocks this signal, so its own
    // setValue does not feed back here.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_navigator->setFirstRow(value);
        viewport()->update();
    });
    // The display pages show running times: they are redrawn every second while shown.
    m_pageTimer.setInterval(kPageRedrawMs);
    connect(&m_pageTimer, &QTimer::timeout, this, [this] {
        // Only modes without rows (the display pages) repaint on the tick; lists repaint on
        // changes and moves.
        if (!modeHasRows(mode())) viewport()->update();
    });
    m_pageTimer.start();
    // Starts from the navigator's mode, so noticeModeChange emits only on a real change.
    m_shownMode = mode();
}

MainView::~MainView() = default;

Competition& MainView::competition() { return m_document.competition(); }
ViewMode MainView::mode() const { return m_navigator->mode(); }
int MainView::currentRow() const { return m_navigator->currentRow(); }
int MainView::firstRow() const { return m_navigator->firstRow(); }
int MainView::pageRows() const { return m_navigator->pageRows(); }

bool MainView::typingFinishNumber() const {
    // True only in the Finish mode, with a finish input attached, while it reports a number being
    // typed.
    return mode() == ViewMode::Finish && m_finish && m_finish->typing();
}

void MainView::render(QPainter& painter, const QRect& area) {
    Competition& c = competition();
    // Page rows come from the area given, so rendering into an area of another height also changes
    // the navigator's page size.
    m_navigator->setPageRows(m_metrics.pageRows(area.height()));
    const ViewMode mode = this->mode();
    // Must come before either painter, which expects the competition refreshed for this mode and
    // page.
    refreshBeforePaint(c, mode, firstRow(), pageRows());
    if (mode == ViewMode::Commentator) {
        m_pagePainter.paintCommentator(painter, area, c, m_clock.timeOfDay());
    } else if (mode == ViewMode::Overview) {
        m_pagePainter.paintOverview(painter, area, c, m_clock.timeOfDay());
    } else {
        // The typing part stays empty unless a start number is being typed; then the painter gets
        // the cursor row and the digits so far.
        ListPaintState state{mode, firstRow(), currentRow(), pageRows(), {}};
        if (typingFinishNumber()) state.typing = FinishTyping{currentRow(), m_finish->typedNumber()};
        m_listPainter.paint(painter, area, c, state);
    }
}

void MainView::paintEvent(QPaintEvent*) {
    // The mode change is reported before drawing, and the bar is re-ranged because the rows may
    // have changed since the last paint.
    noticeModeChange();
    syncScrollBar();
    QPainter painter(viewport());
    render(painter, viewport()->rect());
}

void MainView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Keeps the page step and range in step with the new height before the next paint.
    m_navigator->setPageRows(m_metrics.pageRows(viewport()->height()));
    syncScrollBar();
}

void MainView::syncScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    // Without the blocker, setRange and setValue would emit valueChanged and call setFirstRow from
    // inside this sync.
    const QSignalBlocker block(bar);
    if (!modeHasRows(mode())) {
        bar->setRange(0, 0);
        return;
    }
    // The bar must reach the entry row, the cursor and the current first row, whichever is last.
    // Example: entry row 50, 20 page rows, first row 0, cursor 3 give last 50 and a range of
    // 0..31. A first row of 40 widens the range to 0..40, so setValue is not clamped.
    const int last = std::max({modeEntryRow(competition(), mode()), currentRow(), firstRow()});
    bar->setRange(0, std::max(firstRow(), last - pageRows() + 1));
    bar->setPageStep(pageRows());
    bar->setValue(firstRow());
}

// Empty on purpose: the base class would scroll viewport pixels, but the valueChanged handler
// repaints from the new first row instead.
void MainView::scrollContentsBy(int, int) {
    // The rows are drawn from the first visible row; nothing to move pixel-wise.
}

void MainView::mousePressEvent(QMouseEvent* event) {
    // A right click stamps a crossing: the finish desk takes it before the view (see
    // ui/finish/FinishCommands.cpp).
    if (event->button() != Qt::LeftButton || typingFinishNumber()) return;
    // rowAt turns the click height into a visible row; the view repaints only when the navigator
    // accepts that row.
    if (m_navigator->selectVisibleRow(m_metrics.rowAt(event->position().toPoint().y()))) moved();
}

void MainView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A left double-click edits the row under the mouse.
    if (event->button() == Qt::LeftButton && !typingFinishNumber() && mode() != ViewMode::Finish) {
        editCursorRecord();
    }
}

// Accepted, so the release does not propagate to the parent widget.
void MainView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void MainView::wheelEvent(QWheelEvent* event) {
    // Integer division: touchpad deltas under 120 give 0 steps and are dropped; -240 gives -2
    // steps, which is 6 rows down.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || !modeHasRows(mode())) return;
    // The lowest first row that still shows the entry row or the cursor, whichever is later, at
    // the page bottom: entry row 50 with 20 page rows gives 31.
    const int limit = std::max(0, std::max(modeEntryRow(competition(), mode()), currentRow()) - pageRows() + 1);
    // The upper bound is never below the current first row, so a wheel turn never pulls the list
    // back when it is already past the limit.
    m_navigator->setFirstRow(std::clamp(firstRow() - steps * kWheelRows, 0, std::max(limit, firstRow())));
    viewport()->update();
}

// changed and moved both only repaint; the scroll bar is re-ranged in paintEvent.
void MainView::changed() { viewport()->update(); }

void MainView::moved() { viewport()->update(); }

void MainView::refresh() {
    // Catches a mode set straight in the view state by a command outside the view.
    noticeModeChange();
    viewport()->update();
}

void MainView::noticeModeChange() {
    if (mode() == m_shownMode) return;
    m_shownMode = mode();
    // The row remembered by the first Space is dropped on every mode change.
    m_swapRow = -1;
    Q_EMIT modeChanged(m_shownMode);
}

// Forwards editRecord's result: the row of the edited record, or -1.
int MainView::defaultEdit(ViewMode mode, int row) { return editRecord(m_document, m_operator, mode, row, this); }

}  // namespace kestrelon::ui
