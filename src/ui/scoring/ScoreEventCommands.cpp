// The adventure menu of score events (rogaine, adventure races): parameters, punch insertion,
// ideal-time search, rogaine points, the CSV import of points and positions, clearing, the
// control-point view and the breakdown report "Расшифровка...".
#include <QAction>
#include <QMenu>

#include "core/text/LanguageRows.h"
#include "core/document/Document.h"
#include "core/file/AtomicFile.h"
#include "core/settings/DataFolder.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "evaluation/ScoreBreakdown.h"
#include "evaluation/ScoreSetup.h"
#include "exchange/ExchangeFiles.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/scoring/ScoreDialogs.h"
#include "ui/views/MainView.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

// The central widget can be of another type, so every caller checks the result for nullptr.
MainView* mainView(MainWindow& window) {
    return qobject_cast<MainView*>(window.mainView());
}

// After a commit: the title mark and the list follow.
void showChange(MainWindow& window) {
    if (MainView* view = mainView(window)) view->refresh();
}

// The bonus legs in use are passed to the breakdown builder.
BonusLegs bonusLegsInUse(MainWindow& window) {
    return window.services().bonusLegs.inUse();
}

void editParameters(MainWindow& window) {
    // The dialog only reads the settings. They change in store, which runs only after Accepted and
    // is followed by a settings commit and a refresh.
    ScoreParametersDialog dialog(window.competition().settings, &window);
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.store(window.competition().settings);
    window.document().commit(Change().touchSettings());
    showChange(window);
}

void insertPunches(MainWindow& window) {
    static InsertPunchValues remembered;  // kept for the next call while the program runs
    // The dialog reopens after each insertion or error message, so several punches can be inserted
    // in a row; only Cancel leaves. Each new round starts from the last values entered, even when
    // that attempt failed.
    for (;;) {
        InsertPunchDialog dialog(remembered, &window);
        if (dialog.exec() != QDialog::Accepted) return;
        remembered = dialog.values();
        const InsertPunch done = insertPunchAfter(window.competition(), remembered.code,
                                                  remembered.afterCode, remembered.bib);
        // Both failure results show a message and commit nothing. Every other result commits the
        // readout slot reported by insertPunchAfter.
        if (done.result == InsertPunchResult::NoSuchRunner) {
            window.op().message(
                lang(row::kNoRunnerWith));
        } else if (done.result == InsertPunchResult::NoSuchPunch) {
            window.op().message(
                lang(row::kNoSuchControl));
        } else {
            window.document().commit(Change().touchRecord(TableKind::Readouts, done.readoutSlot));
            showChange(window);
        }
    }
}

// Cancel gives nullopt. Otherwise the typed text goes through leadingInt, and its result is
// returned as the control code.
std::optional<int> askControlCode(MainWindow& window, int promptIndex) {
    const std::optional<std::string> typed =
        window.op().inputText(lang(promptIndex), lang(row::kSearch152), "");
    if (!typed) return std::nullopt;
    return leadingInt(*typed);
}

void searchIdealTime(MainWindow& window) {
    // The start control is asked first, then the finish control. Cancelling either prompt stops
    // before any search.
    const std::optional<int> from = askControlCode(window, row::kGiveStartControl);
    if (!from) return;
    const std::optional<int> to = askControlCode(window, row::kGiveFinishControl);
    if (!to) return;
    const std::optional<IdealTime> best = findIdealTime(window.competition(), *from, *to);
    if (!best) {
        window.op().message(lang(row::kNoSuchPair));
        return;
    }
    // The runner slot reported by findIdealTime indexes the runners table. Its name and the best
    // time fill the two arguments of the result row.
    const RunnerRecord& runner = window.competition().runners[best->runnerSlot];
    window.op().message(langArgs(row::kBestResult, {timeToText(best->time), fieldText(runner.name)}));
}

void assignRogaine(MainWindow& window) {
    const std::string question =
        lang(row::kRogaineQuestion);
    // Answering No leaves the control points untouched. After assignRogainePoints, the whole
    // ControlPoints table is committed as touched.
    if (!window.op().askYesNo(question)) return;
    assignRogainePoints(window.competition().controlPoints);
    window.document().commit(Change().touch(TableKind::ControlPoints));
    showChange(window);
}

void importPointsCsv(MainWindow& window) {
    const std::string question = lang(row::kCsvQuestion);
    // Two steps can stop the import: the yes/no question and the file dialog. A file that cannot
    // be read is reported through tellCannotRead, and nothing is imported.
    if (!window.op().askYesNo(question)) return;
    const std::optional<std::string> path =
        window.op().chooseOpenFile(lang(row::kCsvImport), "CSV (*.csv)");
    if (!path) return;
    const std::optional<std::string> text = readWholeFile(*path);
    if (!text) {
        tellCannotRead(window.op());
        return;
    }
    importControlPointCsv(*text, window.competition().controlPoints);
    window.document().commit(Change().touch(TableKind::ControlPoints));
    showChange(window);
}

void clearControlPoints(MainWindow& window) {
    const std::string question =
        lang(row::kClearQuestion);
    if (!window.op().askYesNo(question)) return;
    clearControlPointValues(window.competition().controlPoints);
    window.document().commit(Change().touch(TableKind::ControlPoints));
    showChange(window);
}

void writeBreakdown(MainWindow& window) {
    const std::optional<std::string> path =
        window.op().chooseSaveFile(lang(row::kBreakdown),
                                   "Протокол_Результатов.htm", "HTML (*.htm)");
    if (!path) return;
    FolderPointsTables tables(dataFolder(window.settings()));
    // The breakdown is built, the Runners table is committed and the view is refreshed before the
    // file is written. A failed write therefore still leaves that commit in place.
    const ScoreBreakdown breakdown =
        buildScoreBreakdown(window.competition(), bonusLegsInUse(window), tables);
    window.document().commit(Change().touch(TableKind::Runners));
    showChange(window);
    // A missing points-table code only shows an error; the HTML is still written.
    if (breakdown.run.missingTableCode)
        window.op().message(breakdown.run.message(), {}, MessageIcon::Error);
    AtomicFileWriter file(*path);
    // Any of three steps can fail: opening, writing or committing the atomic file. Each failure
    // gives the same error, and the report is not opened.
    if (!file.isOpen() || !file.write(breakdown.html.data(), breakdown.html.size()) ||
        !file.commit()) {
        window.op().message(
            lang(row::kCannotWriteChosen), {},
            MessageIcon::Error);
        return;
    }
    // The report is opened only after the file has been committed successfully.
    DesktopReportOpener().open(*path);
}

// Taking the command as a template parameter lets it be a function or a lambda. It is copied into
// the triggered slot.
template <class Command>
QAction* addCommand(MainWindow& window, QMenu* menu, int index, Command command) {
    QAction* action = window.addLanguageAction(menu, index);
    QObject::connect(action, &QAction::triggered, &window, [&window, command] { command(window); });
    return action;
}

}  // namespace

void installScoreEventCommands(MainWindow& window) {
    QMenu* menu = window.topMenu(MenuPosition::Adventure);
    addCommand(window, menu, row::kParameters, editParameters);
    addCommand(window, menu, row::kInsertAfter, insertPunches);
    addCommand(window, menu, row::kIdealSearch, searchIdealTime);
    menu->addSeparator();
    addCommand(window, menu, row::kRogaine, assignRogaine);
    addCommand(window, menu, row::kCsvImport, importPointsCsv);
    addCommand(window, menu, row::kClear, clearControlPoints);
    menu->addSeparator();
    QAction* mode = window.addLanguageAction(menu, row::kAdventure);
    // The check mark is set from the current view mode each time the menu opens. Triggering the
    // item only switches to the control-point view, even when the click clears the mark, and never
    // switches back.
    mode->setCheckable(true);
    QObject::connect(mode, &QAction::triggered, &window, [&window] {
        if (MainView* view = mainView(window)) view->setMode(ViewMode::ControlPoints);
    });
    QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, mode] {
        const MainView* view = mainView(window);
        mode->setChecked(view && view->mode() == ViewMode::ControlPoints);
    });
    // The breakdown item is added with addAction, so it gets its own object name and its own
    // relabelling on languageChanged.
    QAction* breakdown = menu->addAction(fromCp1251(lang(row::kBreakdownCommand)));
    breakdown->setObjectName("scoreBreakdown");
    QObject::connect(breakdown, &QAction::triggered, &window,
                     [&window] { writeBreakdown(window); });
    QObject::connect(&window, &MainWindow::languageChanged, breakdown, [breakdown] {
        breakdown->setText(fromCp1251(lang(row::kBreakdownCommand)));
    });
}

}  // namespace kestrelon::ui
