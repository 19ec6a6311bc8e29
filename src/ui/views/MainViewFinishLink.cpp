// Links the main view with finish timing and card reading once they are in the window: the view
// draws the number being typed and repaints when the finish list or the readouts change, and
// Ctrl+Enter on a finish line opens the runner of its number. Registered under a name that sorts
// after those features.
#include <QKeyEvent>

#include "core/tables/Competition.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/finish/FinishInput.h"
#include "ui/finish/FinishTiming.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/editors/RecordEditors.h"

namespace kestrelon::ui {
namespace {

// The finish controller as the view sees it. The window's event filter hands right clicks and
// finish keys to the controller before the view; this serves what gets through.
class FinishTimingInput : public QObject, public FinishInput {
public:
    FinishTimingInput(FinishTiming& timing, QObject* parent) : QObject(parent), m_timing(timing) {}

    bool finishKey(QKeyEvent& event, int) override { return m_timing.handleFinishKey(&event); }
    void stamp() override { m_timing.stamp(); }
    bool typing() const override { return m_timing.isTypingBib(); }
    int typedNumber() const override { return m_timing.typedBib(); }

private:
    FinishTiming& m_timing;
};

void linkMainViewToFinishTiming(MainWindow& window) {
    auto* view = qobject_cast<MainView*>(window.mainView());
    if (!view) return;
    if (auto* reading = window.findChild<CardReadingController*>()) {
        QObject::connect(reading, &CardReadingController::competitionChanged, view, &MainView::refresh);
    }
    FinishTiming* timing = FinishTiming::of(&window);
    if (!timing) return;
    view->setFinishInput(new FinishTimingInput(*timing, view));
    QObject::connect(timing, &FinishTiming::finishListChanged, view, &MainView::refresh);
    QObject::connect(timing, &FinishTiming::finishRowChanged, view, &MainView::refresh);
    QObject::connect(timing, &FinishTiming::competitionEdited, view, &MainView::refresh);
    QObject::connect(timing, &FinishTiming::editRunnerRequested, view, [&window, view, timing](int bib) {
        if (editRunnerWithBib(window.document(), window.op(), bib, &window) < 0) return;
        timing->afterRunnerEdited();
        view->refresh();
    });
}

}  // namespace

KESTRELON_MAIN_WINDOW_FEATURE(linkMainViewToFinishTiming)

}  // namespace kestrelon::ui
