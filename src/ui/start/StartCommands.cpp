// The start commands of the Service menu: start numbers (F4, which steps the runner's status in
// the Finish view), start times (F5), double numbers, the alphabetical sort, the draw, shifting
// and cutting start times, results into start times, legs by number range and the database
// optimisation. The logic lives in core/start; here are the dialogs, questions and enabling.
#include <QAction>
#include <QMenu>

#include "core/text/LanguageRows.h"
#include "core/document/Document.h"
#include "core/start/StartAssignment.h"
#include "core/start/TableOrder.h"
#include "core/tables/ViewNavigation.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "evaluation/ResultRefresh.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/start/StartFormDialog.h"
#include "ui/views/MainView.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

// Values the dialogs keep while the program runs.
struct Remembered {
    // Defaults for the first use. The values then hold whatever the last confirmed dialog of each
    // command set.
    int runnersPerStart = 1;
    bool subtract = false;
    QString shift = QStringLiteral("00:00:00");
    // Index into the five readout sort choices of sortTable, later cast to ReadoutSortKey.
    int readoutKey = 0;
    int legFrom = 0, legTo = 0, legValue = 0;
};
// The function-local static is built on the first call and shared by every command in this file.
Remembered& remembered() {
    static Remembered values;
    return values;
}

MainView* mainView(MainWindow& window) {
    return qobject_cast<MainView*>(window.mainView());
}

ViewMode viewMode(MainWindow& window) {
    MainView* view = mainView(window);
    // Uses the live view's mode, or the mode stored in the competition when there is no MainView.
    return view ? view->mode() : window.competition().view.mode;
}

int runnerCount(MainWindow& window) {
    return window.competition().runners.count();
}

// True only in the Runners view with at least atLeast runners. For example, draw passes 2, so a
// single runner disables it.
bool inRunners(MainWindow& window, int atLeast) {
    return viewMode(window) == ViewMode::Runners &&
           runnerCount(window) >= atLeast;
}

bool typingFinishNumber(MainWindow& window) {
    FinishTiming* timing = window.features().finish;
    // False when the finish timing feature is absent.
    return timing && timing->isTypingBib();
}

void showChange(MainWindow& window) {
    if (MainView* view = mainView(window)) view->refresh();
}

TimePrecision precision(MainWindow& window) {
    // Taking the stored value modulo 3 keeps the cast inside the first three TimePrecision values.
    // For example, 4 becomes 1.
    return static_cast<TimePrecision>(window.competition().settings.timePrecision % 3);
}

// Acts on the current row of the Finish view. It does nothing while a bib is being typed or when
// that row has no finish record.
void stepFinishStatus(MainWindow& window) {
    MainView* view = mainView(window);
    if (!view || typingFinishNumber(window)) return;
    const FinishRecord* line = window.competition().finish.at(view->currentRow());
    if (!line) return;
    // The gate bit is cleared from the finish bib before the runner is looked up. The view
    // refreshes only when stepRunnerStatus reports a change.
    if (stepRunnerStatus(window.document(), line->bib & ~kFinishGateBit)) showChange(window);
}

void setStartNumbers(MainWindow& window) {
    // In the Finish view, F4 steps the runner status instead of numbering. This mirrors the enable
    // rule of the menu item.
    if (viewMode(window) == ViewMode::Finish) return stepFinishStatus(window);
    if (!inRunners(window, 1)) return;
    const EventSettings& s = window.competition().settings;
    StartFormDialog dialog(langText(row::kSettingStartNumbers), &window);
    // The stored next bib and step are capped at 29999 to fit the spin range; a stored 40000 opens
    // as 29999.
    dialog.addNumber("first", langText(row::kStartWith), 0, 29999,
                     std::min<int>(s.nextBib, 29999));
    dialog.addNumber("step", langText(row::kNumberStep), 0, 29999,
                     std::min<int>(s.bibStep, 29999));
    if (!dialog.ask()) return;
    // Both values are at most 29999, so the uint16 casts keep them unchanged.
    assignStartNumbers(window.document(), static_cast<std::uint16_t>(dialog.number("first")),
                       static_cast<std::uint16_t>(dialog.number("step")));
    showChange(window);
}

void setStartTimes(MainWindow& window) {
    if (!inRunners(window, 1)) return;
    const EventSettings& s = window.competition().settings;
    StartFormDialog dialog(langText(row::kSettingStartTimes), &window);
    // The first start time and the interval come from the settings each time, shown at the event's
    // precision. Only the runners per start come from the remembered values.
    dialog.addText(
        "first", langText(row::kStartWith),
        fromCp1251(timeToText(static_cast<std::uint32_t>(s.nextStartTime), precision(window))));
    dialog.addText(
        "interval", langText(row::kTimeStep),
        fromCp1251(timeToText(static_cast<std::uint32_t>(s.startInterval), precision(window))));
    dialog.addNumber("perStart", langText(row::kRunnersPerStart), 1, 1000,
                     remembered().runnersPerStart);
    if (!dialog.ask()) return;
    remembered().runnersPerStart = dialog.number("perStart");
    assignStartTimes(window.document(), textToTime(toCp1251(dialog.text("first"))),
                     textToTime(toCp1251(dialog.text("interval"))), remembered().runnersPerStart);
    showChange(window);
}

void checkDoubleNumbers(MainWindow& window) {
    Operator& op = window.op();
    if (!op.askYesNo(
            lang(row::kCheckDatabaseFor),
            lang(row::kCheck)))
        return;
    // The check itself runs before any choice. When no runner is duplicated, the user is informed
    // and only the Runners touch is committed.
    if (findDoubleNumbers(window.document()).duplicatedRunners == 0) {
        op.message(lang(row::kNoDoubleNumbers), {},
                   MessageIcon::Information);
        window.document().commit(
            Change().touch(TableKind::Runners));  // the lap counts are rebuilt in every case
        return;
    }
    // Declining to gather the duplicates still commits the Runners touch, as in the case with no
    // duplicates.
    if (!op.askYesNo(lang(row::kThereAreDouble),
                     lang(row::kErrorTitle))) {
        window.document().commit(Change().touch(TableKind::Runners));
        return;
    }
    gatherDoubleNumbers(window.document());
    // After gathering, the view switches to Runners and moves to the first row.
    if (MainView* view = mainView(window)) {
        view->setMode(ViewMode::Runners);
        view->goToRow(0);
    }
    showChange(window);
}

void sortTable(MainWindow& window) {
    // Only views that show a record table can be sorted; any other view does nothing.
    const std::optional<TableKind> table = recordTableShownBy(viewMode(window));
    if (!table) return;
    // Only readouts ask for a key. Other tables are sorted with the remembered key passed along
    // unchanged.
    if (*table == TableKind::Readouts) {
        StartFormDialog dialog(fromCp1251(lang(row::kSortReadouts)), &window);
        dialog.addChoice(
            "key", QString(),
            {langText(row::kBySICard),
             langText(row::kByStartNumber),
             langText(row::kByStartTime),
             langText(row::kByFinishTime), langText(row::kByClub)},
            remembered().readoutKey);
        if (!dialog.ask()) return;
        remembered().readoutKey = dialog.choice("key");
    }
    // The view refreshes only when sortAlphabetically reports more than zero.
    if (sortAlphabetically(window.document(), *table,
                           static_cast<ReadoutSortKey>(remembered().readoutKey)) > 0)
        showChange(window);
}

void draw(MainWindow& window) {
    if (!inRunners(window, 2)) return;
    const EventSettings& s = window.competition().settings;
    StartFormDialog dialog(langText(row::kDrawTitle), &window);
    dialog.addHeading(langText(row::kHowDraw));
    // Both check boxes start from the event settings. The choices go only to drawRunners and are
    // not written back here.
    dialog.addCheck("clubs", langText(row::kSeparateClubs),
                    s.drawSeparateClubs != 0);
    dialog.addCheck("heats", langText(row::kKeepHeatsLegs),
                    s.drawKeepHeats != 0);
    if (!dialog.ask()) return;
    const DrawRun run = drawRunners(window.document(), {.separateClubs = dialog.checked("clubs"),
                                                        .keepHeats = dialog.checked("heats")});
    showChange(window);
    // The warning about clubs that could not be separated appears after the view has been
    // refreshed with the draw.
    if (!run.clubsSeparated)
        window.op().message(lang(row::kClubsNotSeparated), {}, MessageIcon::Warning);
}

void addToStartTimes(MainWindow& window) {
    if (!inRunners(window, 1)) return;
    Remembered& r = remembered();
    StartFormDialog dialog(langText(row::kStartTimeTitle), &window);
    dialog.addText(
        "time",
        langText(row::kChangeStartTime),
        r.shift);
    dialog.addChoice("how", QString(), {langText(row::kAdd), langText(row::kSubtract)},
                     r.subtract ? 1 : 0);
    if (!dialog.ask()) return;
    // The shift is kept as the typed text, so the next dialog shows exactly what was entered. The
    // second choice means subtract.
    r.shift = dialog.text("time");
    r.subtract = dialog.choice("how") == 1;
    shiftStartTimes(window.document(), textToTime(toCp1251(r.shift)), r.subtract);
    showChange(window);
}

void dropSeconds(MainWindow& window) {
    // Unlike the other start-time commands, this one needs only the Runners view, not a minimum
    // number of runners.
    if (viewMode(window) != ViewMode::Runners) return;
    if (!window.op().askYesNo(
            lang(row::kDropSecondsAnd),
            lang(row::kStartChange)))
        return;
    dropStartSeconds(window.document());
    showChange(window);
}

void copyResultToStart(MainWindow& window) {
    if (!window.op().askYesNo(lang(row::kCopyResultsInto)))
        return;
    // Results are recalculated with the bonus legs in use before they are copied, so the start
    // times take the current results.
    refreshResults(window.competition(), window.services().bonusLegs.inUse());
    copyResultsToStart(window.document());
    showChange(window);
}

void setLeg(MainWindow& window) {
    Remembered& r = remembered();
    // The dialog repeats after each assignment while the Runners view still has runners, and
    // Cancel ends it. The range and leg entered are remembered for the next round and the next
    // call.
    while (inRunners(window, 1)) {
        StartFormDialog dialog(langText(row::kSettingLeg), &window);
        dialog.addNumber("from", langText(row::kFromNumber), 0, 29999, r.legFrom);
        dialog.addNumber("to", langText(row::kToNumber), 0, 29999, r.legTo);
        dialog.addNumber("value", langText(row::kLeg), 0, 100, r.legValue);
        if (!dialog.ask()) return;
        r.legFrom = dialog.number("from");
        r.legTo = dialog.number("to");
        r.legValue = dialog.number("value");
        setLegByNumbers(window.document(), r.legFrom, r.legTo,
                        static_cast<std::uint32_t>(r.legValue));
        showChange(window);
    }
}

void optimise(MainWindow& window) {
    // Every check box starts unchecked on each call; nothing is remembered here.
    StartFormDialog dialog(langText(row::kOptimizeTitle), &window);
    dialog.addHeading(langText(row::kRunners));
    dialog.addCheck("names", langText(row::kFixNames), false);
    dialog.addCheck("comments", langText(row::kCommentCheck), false);
    dialog.addCheck("runnerIds", langText(row::kRenumberIDs), false);
    dialog.addCheck("values", langText(row::kSINumberLeg),
                    false);
    dialog.addHeading(langText(row::kCategories));
    // The categories and clubs use the same row text as the runners' renumbering, under their own
    // headings.
    dialog.addCheck("categoryIds", langText(row::kRenumberIDs), false);
    dialog.addHeading(langText(row::kClubs));
    dialog.addCheck("clubIds", langText(row::kRenumberIDs), false);
    if (!dialog.ask()) return;
    optimiseDatabase(window.document(), {.fixNames = dialog.checked("names"),
                                         .cutComments = dialog.checked("comments"),
                                         .renumberRunners = dialog.checked("runnerIds"),
                                         .clearBadValues = dialog.checked("values"),
                                         .renumberCategories = dialog.checked("categoryIds"),
                                         .renumberClubs = dialog.checked("clubIds")});
    showChange(window);
}

// Pairs a menu item with the rule that enables it while the Service menu is open.
struct StartCommand {
    QAction* action;
    std::function<bool(MainWindow&)> enabled;
};

}  // namespace

void installStartCommands(MainWindow& window) {
    QMenu* menu = window.topMenu(MenuPosition::Service);
    std::vector<StartCommand> commands;
    // The lambda captures the vector and the window by reference and is used only during this
    // installation. Each call connects the command and records its rule.
    auto add = [&](QAction* action, void (*run)(MainWindow&),
                   std::function<bool(MainWindow&)> enabled) {
        QObject::connect(action, &QAction::triggered, &window, [&window, run] { run(window); });
        commands.push_back({action, std::move(enabled)});
    };
    // This rule mirrors the early returns in setStartNumbers.
    add(window.addLanguageAction(menu, row::kSetNumbers), setStartNumbers, [](MainWindow& w) {
        return inRunners(w, 1) ||
               (viewMode(w) == ViewMode::Finish && !typingFinishNumber(w));
    });
    add(window.addLanguageAction(menu, row::kSetTimes), setStartTimes,
        [](MainWindow& w) { return inRunners(w, 1); });
    add(window.addLanguageAction(menu, row::kCheckDouble), checkDoubleNumbers,
        [](MainWindow& w) { return inRunners(w, 2); });
    add(window.addLanguageAction(menu, row::kSort), sortTable,
        [](MainWindow& w) { return recordTableShownBy(viewMode(w)).has_value(); });
    add(window.addLanguageAction(menu, row::kDraw), draw,
        [](MainWindow& w) { return inRunners(w, 2); });
    add(window.addLanguageAction(menu, row::kAddTime), addToStartTimes,
        [](MainWindow& w) { return inRunners(w, 1); });
    add(window.addLanguageAction(menu, row::kDropSeconds), dropSeconds,
        [](MainWindow& w) { return viewMode(w) == ViewMode::Runners; });
    add(window.addLanguageAction(menu, row::kCopyResult), copyResultToStart,
        [](MainWindow&) { return true; });
    add(window.addLanguageAction(menu, row::kSetLeg), setLeg,
        [](MainWindow& w) { return inRunners(w, 1); });
    // The optimisation item is built by hand so it can carry an object name. retext sets its text
    // now and again on each language change.
    QAction* optimiseAction = menu->addAction(QString());
    optimiseAction->setObjectName("optimiseDatabase");
    auto retext = [optimiseAction] {
        optimiseAction->setText(langText(row::kOptimiseDatabase));
    };
    retext();
    QObject::connect(&window, &MainWindow::languageChanged, optimiseAction, retext);
    add(optimiseAction, optimise, [](MainWindow&) { return true; });

    // The menu shows what applies now; while it is closed every item stays enabled so that F4
    // and F5 reach their command, which checks the same rule itself.
    QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, commands] {
        for (const StartCommand& c : commands) c.action->setEnabled(c.enabled(window));
    });
    // On closing, every item is enabled again, whatever the rules returned.
    QObject::connect(menu, &QMenu::aboutToHide, &window, [commands] {
        for (const StartCommand& c : commands) c.action->setEnabled(true);
    });
}

}  // namespace kestrelon::ui
