// Puts the main view into the main window with its View-menu commands, toolbar and status-bar
// fields. The view, the status bar and the toolbar follow the window's one change signal.
#include <QAction>
#include <QMenu>

#include "core/tables/ViewNavigation.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/MainStatusBar.h"
#include "ui/mainwindow/MainToolBar.h"
#include "ui/views/MainView.h"
#include "ui/views/UndoImport.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/MouseLock.h"
#include "ui/mainwindow/WindowServices.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::ui {
namespace {

// Each action captures its mode by value and calls setMode, so a View menu item does nothing while
// a start number is typed.
void addModeCommands(MainWindow& window, MainView* view) {
    QMenu* menu = window.topMenu(MenuPosition::View);
    // Menu rows 21..26 in the order of the menu; the modes they show.
    const std::pair<int, ViewMode> modes[] = {{21, ViewMode::Runners}, {22, ViewMode::Categories},
                                              {23, ViewMode::Clubs},   {24, ViewMode::Courses},
                                              {25, ViewMode::Finish},  {26, ViewMode::Readouts}};
    // The first member is the language row passed to addLanguageAction as the item text.
    for (const auto& [text, mode] : modes) {
        QAction* action = window.addLanguageAction(menu, text);
        // With the view as context, the connection goes away when the view is destroyed.
        QObject::connect(action, &QAction::triggered, view, [view, mode] { view->setMode(mode); });
    }
    // Captures window by reference; it is used only while this function runs.
    auto pageCommand = [&](QMenu* target, ViewMode mode, int text) {
        QAction* action = window.addLanguageAction(target, text);
        QObject::connect(action, &QAction::triggered, view, [view, mode] { view->setMode(mode); });
    };
    pageCommand(menu, ViewMode::Commentator, row::kCommentatorPage);
    pageCommand(menu, ViewMode::ControlPoints, row::kControlPointsView);
    pageCommand(menu, ViewMode::Overview, row::kOverview);
    QAction* adventure = window.addLanguageAction(window.topMenu(MenuPosition::Adventure), row::kAdventure);
    // The Adventure menu item opens the same ControlPoints mode as the View menu item.
    QObject::connect(adventure, &QAction::triggered, view, [view] { view->setMode(ViewMode::ControlPoints); });
}

void addListCommands(MainWindow& window, MainView* view) {
    QMenu* menu = window.topMenu(MenuPosition::View);
    QObject::connect(window.addLanguageAction(menu, row::kFilterCommand), &QAction::triggered, view, &MainView::openFilter);
    QObject::connect(window.addLanguageAction(menu, row::kNotFinished), &QAction::triggered, view,
                     &MainView::showRunnersNotFinished);
    QObject::connect(window.addLanguageAction(menu, row::kWithBib), &QAction::triggered, view,
                     &MainView::showRunnersWithBib);
    QAction* lock = window.addLanguageAction(menu, row::kLockMouse);
    // Clicking the item sets the lock to its new check state.
    lock->setCheckable(true);
    QObject::connect(lock, &QAction::triggered, view, [view](bool on) { view->mouseLock().setLocked(on); });
    // The check mark follows the lock when it changes some other way, such as Scroll Lock.
    QObject::connect(&view->mouseLock(), &MouseLock::lockedChanged, lock, &QAction::setChecked);
    QMenu* edit = window.topMenu(MenuPosition::Edit);
    QAction* undo = window.addLanguageAction(edit, row::kUndo);
    QObject::connect(undo, &QAction::triggered, view, &MainView::undo);
    // Installed after Undo exists, so the undo-import item can be placed right below it.
    installUndoImportAction(window, view, undo);
    QObject::connect(window.addLanguageAction(edit, row::kDelete), &QAction::triggered, view,
                     &MainView::deleteCursorRecord);
}

MainToolBar* addToolBar(MainWindow& window, MainView* view) {
    // The toolbar works on the view and is parented to the window.
    auto* toolBar = new MainToolBar(*view, &window);
    window.addToolBar(Qt::TopToolBarArea, toolBar);
    QAction* shown = window.addLanguageAction(window.topMenu(MenuPosition::View), row::kToolBar);
    shown->setCheckable(true);
    // The toolbar starts shown; the checkable item hides and shows it.
    shown->setChecked(true);
    QObject::connect(shown, &QAction::toggled, toolBar, &QWidget::setVisible);
    QObject::connect(view, &MainView::modeChanged, toolBar, &MainToolBar::followMode);
    QObject::connect(&window, &MainWindow::languageChanged, toolBar, &MainToolBar::retext);
    // After a file is opened, the toolbar re-reads the view's mode directly rather than waiting
    // for modeChanged.
    QObject::connect(&window, &MainWindow::competitionOpened, toolBar, [toolBar, view] { toolBar->followMode(view->mode()); });
    return toolBar;
}

}  // namespace

// toolBar receives the created toolbar for the caller.
MainView* installMainView(MainWindow& window, QToolBar*& toolBar) {
    WindowServices& services = window.services();
    auto* view = new MainView(services.document, services.op, services.clock, services.random, &window);
    window.setMainView(view);
    addModeCommands(window, view);
    addListCommands(window, view);
    toolBar = addToolBar(window, view);
    // The status bar refreshes on a mode change, a document change, a newly opened file and a
    // language switch.
    auto* status = new MainStatusBar(window, *view);
    QObject::connect(view, &MainView::modeChanged, status, &MainStatusBar::refresh);
    QObject::connect(&window, &MainWindow::documentChanged, status, &MainStatusBar::refresh);
    QObject::connect(&window, &MainWindow::competitionOpened, status, &MainStatusBar::refresh);
    QObject::connect(&window, &MainWindow::languageChanged, status, &MainStatusBar::refresh);
    // A change, another file, or another language: the list shows new rows and headers.
    QObject::connect(&window, &MainWindow::documentChanged, view, &MainView::refresh);
    QObject::connect(&window, &MainWindow::competitionOpened, view, &MainView::refresh);
    QObject::connect(&window, &MainWindow::languageChanged, view, &MainView::refresh);
    // Focus goes to the view so the list keys work at once.
    view->setFocus();
    return view;
}

}  // namespace kestrelon::ui
