#pragma once
// The features of the main window and the one place that installs them
// (ui/mainwindow/MainWindowFeature.cpp). Installing runs in two phases: first every feature is
// created from the window and its services (MainWindow::services()), in the order of that file;
// then the features that work together are linked, each link given the created features. No
// feature looks another up.
//
// A new feature: write `install...(MainWindow&)` in its own file (adding its commands with
// window.addLanguageAction(...)), declare it here, and add it to the list in
// MainWindowFeature.cpp; if it works with another feature, add a link function too.

class QAction;
class QToolBar;

namespace kestrelon {
class DataServer;
}

namespace kestrelon::ui {

class CardReadingController;
class FinishTiming;
class MainView;
class MainWindow;

// What the features of one window are, once created.
struct WindowFeatures {
    MainView* view = nullptr;
    FinishTiming* finish = nullptr;
    CardReadingController* cardReading = nullptr;
    QToolBar* toolBar = nullptr;
    DataServer* dataServer = nullptr;
    // The two commands the language table gives the same shortcut (Ctrl+P).
    QAction* printStartList = nullptr;
    QAction* printSplitTimes = nullptr;
    QAction* printResultList = nullptr;  // reached through the menu only (no Ctrl+P)
};

// Phase 1, each in its feature's file.
MainView* installMainView(MainWindow& window, QToolBar*& toolBar);     // ui/views/MainViewFeature.cpp
FinishTiming* installFinishDesk(MainWindow& window);                   // ui/finish/FinishCommands.cpp
CardReadingController* installCardReading(MainWindow& window);         // ui/cardreading/CardReadingCommands.cpp
void installImportWdbCommand(MainWindow& window);                      // ui/dialogs/ImportWdbCommand.cpp
DataServer* installDataServerCommands(MainWindow& window, QToolBar* toolBar);  // ui/dataserver/DataServerCommands.cpp
void installEventInformationCommand(MainWindow& window);               // ui/editors/EventInformationCommand.cpp
void installExchangeCommands(MainWindow& window);                      // ui/scoring/ExchangeCommands.cpp
void installIofCommands(MainWindow& window);                           // ui/iof/IofCommands.cpp
void installPrintingCommands(MainWindow& window);                      // ui/printing/PrintingCommands.cpp
QAction* installReceiptCommands(MainWindow& window);                   // ui/receipt/ReceiptCommands.cpp
void installScoreEventCommands(MainWindow& window);                    // ui/scoring/ScoreEventCommands.cpp
void installStartCommands(MainWindow& window);                         // ui/start/StartCommands.cpp
QAction* installStartListCommands(MainWindow& window);                 // ui/start/StartListCommands.cpp
QAction* installResultListCommands(MainWindow& window);                // ui/results/ResultListCommands.cpp
void installMultiDayCommands(MainWindow& window);                      // ui/results/MultiDayCommands.cpp
void installTeamResultCommands(MainWindow& window);                    // ui/results/TeamResultCommands.cpp

// Phase 2.
void linkMainViewToFinishDesk(MainWindow& window, const WindowFeatures& features);  // ui/views/MainViewFinishLink.cpp
void linkPrintCommandsToViewMode(const WindowFeatures& features);      // ui/receipt/ReceiptCommands.cpp

// Both phases; called once by every MainWindow after its standard menus and before the language.
WindowFeatures installMainWindowFeatures(MainWindow& window);

}  // namespace kestrelon::ui
