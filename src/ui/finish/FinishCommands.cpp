// Hand timing in the main window: the finish commands in the "Сервис" menu, the finish clock in
// the status bar, right-click stamping anywhere in the main view and the finish view's keys
// while the finish view is shown.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include "core/services/SoundPlayer.h"
#include "core/text/LanguageRows.h"
#include "core/text/TimeText.h"
#include "timing/FinishList.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/WindowServices.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

// Owns the controller and routes the main window's input to it: right clicks in the main view
// (the one way to stamp) and the finish view's keys.
class FinishFeature : public QObject {
public:
    explicit FinishFeature(MainWindow& window)
        : QObject(&window), m_window(window), m_timing(new FinishTiming(window.services(), &window, this)) {
        addMenuCommands(*window.topMenu(MenuPosition::Service));
        showClock();
        showNotes();
        connect(&window, &MainWindow::competitionOpened, m_timing, &FinishTiming::competitionReplaced);
        qApp->installEventFilter(this);
        m_timing->timers().start();
    }

    FinishTiming* timing() const { return m_timing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return inMainView(watched) && m_timing->handleStampClick(static_cast<QMouseEvent*>(event));
            case QEvent::ShortcutOverride:
                // Claimed keys come back as key presses instead of firing a menu shortcut.
                if (finishViewInput(watched) && m_timing->usesFinishKey(static_cast<QKeyEvent*>(event))) {
                    event->accept();
                    return true;
                }
                return false;
            case QEvent::KeyPress:
                return finishViewInput(watched) && m_timing->handleFinishKey(static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

private:
    bool inMainView(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* view = m_window.mainView();
        return widget && view && (widget == view || view->isAncestorOf(widget));
    }
    // Keys reach the finish view when it is shown and nothing else in the window has the focus.
    bool finishViewInput(QObject* watched) const {
        if (m_window.competition().view.mode != ViewMode::Finish) return false;
        return inMainView(watched) || (watched == &m_window && !QApplication::focusWidget());
    }

    void addMenuCommands(QMenu& menu) {
        menu.addSeparator();
        connect(m_window.addLanguageAction(&menu, row::kStatusCommand), &QAction::triggered, m_timing,
                &FinishTiming::editStatuses);
        QAction* autosave = m_window.addLanguageAction(&menu, row::kFinishAutosave);
        autosave->setCheckable(true);
        connect(autosave, &QAction::triggered, m_timing, &FinishTiming::setFinishAutosave);
        // The check mark follows the open competition's setting.
        connect(&menu, &QMenu::aboutToShow, autosave,
                [this, autosave] { autosave->setChecked(m_window.competition().settings.finishAutosave); });
        connect(m_window.addLanguageAction(&menu, row::kExportFinish), &QAction::triggered, m_timing,
                &FinishTiming::exportFinishList);
        connect(m_window.addLanguageAction(&menu, row::kImportFinish), &QAction::triggered, m_timing,
                &FinishTiming::importFinishList);
        connect(m_window.addLanguageAction(&menu, row::kPrepareFinishCommand), &QAction::triggered, m_timing,
                &FinishTiming::prepareFinish);
        connect(m_window.addLanguageAction(&menu, row::kRemoveQuickRepeats), &QAction::triggered,
                m_timing, &FinishTiming::removeQuickRepeats);
        connect(m_window.addLanguageAction(&menu, row::kBonusLegsCommand), &QAction::triggered, m_timing,
                &FinishTiming::editBonusLegs);
        addSwitches(menu);
    }

    // Two switches of the finish desk.
    void addSwitches(QMenu& menu) {
        menu.addSeparator();
        QAction* nextDay = m_window.addLanguageAction(&menu, row::kNextDay);
        nextDay->setCheckable(true);
        connect(nextDay, &QAction::toggled, m_timing, &FinishTiming::setNextDay);
        QAction* beeper = m_window.addLanguageAction(&menu, row::kStartBeeper);
        beeper->setCheckable(true);
        connect(beeper, &QAction::toggled, this, [this](bool on) {
            if (on) {
                const WindowServices& services = m_window.services();
                services.sound.preload(services.dataFile("1.wav"));
                services.sound.preload(services.dataFile("0.wav"));
            }
            m_timing->timers().setBeeperOn(on);
        });
    }

    void showClock() {
        auto* clock = new QLabel(&m_window);
        m_window.statusBar()->addPermanentWidget(clock);
        connect(&m_timing->timers(), &FinishTimers::clockTicked, clock, [this, clock](quint32 value) {
            clock->setText(QString::fromStdString(timeToText(value, m_window.competition().settings.timePrecision)));
        });
    }

    // A finish note stays in the status bar until the next number replaces or clears it.
    void showNotes() {
        connect(m_timing, &FinishTiming::finishNote, this, [this](const QString& note) {
            QStatusBar* bar = m_window.statusBar();
            if (!note.isEmpty()) {
                bar->showMessage(note);
            } else if (!m_lastNote.isEmpty() && bar->currentMessage() == m_lastNote) {
                bar->clearMessage();
            }
            m_lastNote = note;
        });
    }

    MainWindow& m_window;
    FinishTiming* m_timing;
    QString m_lastNote;
};

}  // namespace

FinishTiming* installFinishDesk(MainWindow& window) { return (new FinishFeature(window))->timing(); }

}  // namespace kestrelon::ui
