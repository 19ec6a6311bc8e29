// Links the main view with the finish desk: the view draws the number being typed and takes the
// finish view's keys through it, and Ctrl+Enter on a finish line opens the runner of its number.
// Repainting after changes needs no link: the view follows the window's change signal.
#include <QKeyEvent>

#include "core/tables/Competition.h"
#include "ui/finish/FinishInput.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/editors/RecordEditors.h"
#include "ui/views/MainView.h"

namespace kestrelon::ui {
namespace {

// The finish controller as the view sees it. The window's event filter hands right clicks and
// finish keys to the controller before the view; this serves what gets through.
class FinishTimingInput : public QObject, public FinishInput {
public:
    FinishTimingInput(FinishTiming& timing, QObject* parent) : QObject(parent), m_timing(timing) {}

    bool finishKey(QKeyEvent& event, int) override { return m_timing.handleFinishKey(&event); }
    bool typing() const override { return m_timing.isTypingBib(); }
    int typedNumber() const override { return m_timing.typedBib(); }

private:
    FinishTiming& m_timing;
};

}  // namespace

void linkMainViewToFinishDesk(MainWindow& window, const WindowFeatures& features) {
    MainView* view = features.view;
    FinishTiming* timing = features.finish;
    if (!view || !timing) return;
    view->setFinishInput(new FinishTimingInput(*timing, view));
    QObject::connect(timing, &FinishTiming::finishRowChanged, view, &MainView::refresh);
    QObject::connect(timing, &FinishTiming::editRunnerRequested, view, [&window, timing](int bib) {
        if (editRunnerWithBib(window.document(), window.op(), bib, &window) < 0) return;
        timing->afterRunnerEdited();
    });
}

}  // namespace kestrelon::ui
