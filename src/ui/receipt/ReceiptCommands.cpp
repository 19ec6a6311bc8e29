// "Print split-time..." ("Печатать информашку...", Ctrl+P) in the Service menu with the
// card-reading commands: the receipts of a range of stored readouts on the printer of the run.
#include "ui/receipt/ReceiptCommands.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "core/text/LanguageRows.h"
#include "core/document/Change.h"
#include "core/document/Document.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/DataFolder.h"
#include "core/tables/ViewNavigation.h"
#include "evaluation/receipt/ReceiptBuilder.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/receipt/ReceiptPrinting.h"
#include "ui/receipt/ReceiptRangeDialog.h"
#include "ui/views/MainView.h"

namespace kestrelon::ui {
namespace {


MainView* mainView(MainWindow& window) {
    return qobject_cast<MainView*>(window.mainView());
}

// The receipt context of the window; run() gets it and the receipts' changes are committed after.
template <class Run>
auto withReceiptContext(MainWindow& window, Run run) {
    // A reprint plays no readout sounds; the readout handling has played them.
    SilentSoundPlayer sound;
    const BonusLegs legs = window.services().bonusLegs.inUse();
    FolderPointsTables tables(dataFolder(window.settings()));
    const MainView* view = mainView(window);
    const bool adventure = view && view->mode() == ViewMode::ControlPoints;
    const ReceiptContext context{
        {window.competition(), window.op(), sound, window.settings()}, legs, tables, adventure};
    return run(context);
}

// The course selection, the points of score events and the time-limit status may have changed
// runners.
bool changesRunners(const Receipt& receipt, const EventSettings& settings) {
    const int mode = settings.checkMode;
    return receipt.runnerChanged || receipt.kind == ReceiptKind::Score || mode == 5 || mode == 6;
}

void commitRunners(MainWindow& window) {
    window.document().commit(Change().touch(TableKind::Runners));
    if (MainView* view = mainView(window)) view->refresh();
}

struct RangeMemory {
    int nextFirst = 0;  // the readout after the last one printed (1-based), 0 none yet
    int count = 0;
};

// The readout number of the current row: the readouts view's row, else the row it last had.
int currentReadout(MainWindow& window) {
    const MainView* view = mainView(window);
    if (view && view->mode() == ViewMode::Readouts) return view->currentRow();
    return window.competition().view.currentRow[ViewMode::Readouts];
}

void printSplitTimes(MainWindow& window) {
    static RangeMemory memory;  // kept while the program runs
    ReceiptRangeDialog dialog({memory.nextFirst, memory.count}, &window);
    if (dialog.exec() != QDialog::Accepted) return;
    const ReceiptRangeValues values = dialog.values();
    memory.count = values.count;
    const int first = values.first > 0 ? values.first - 1 : currentReadout(window);
    bool changed = false;
    std::vector<Receipt> receipts;
    const int end = withReceiptContext(window, [&](const ReceiptContext& context) {
        return forEachReceipt(context, {first, values.count}, [&](const PrintedReceipt& printed) {
            changed = changesRunners(printed.receipt, window.competition().settings) || changed;
            receipts.push_back(printed.receipt);
        });
    });
    if (end > first) memory.nextFirst = end + 1;
    if (changed) commitRunners(window);
    // One job: a PDF file gets every receipt, a roll printer one page each.
    printReceipts(receipts, window.competition().settings, window.op());
}

}  // namespace

QAction* installReceiptCommands(MainWindow& window) {
    QMenu* service = window.topMenu(MenuPosition::Service);
    QAction* action = window.addLanguageAction(service, row::kPrintSplitTimes);
    action->setObjectName("printSplitTimes");
    QObject::connect(action, &QAction::triggered, &window, [&window] { printSplitTimes(window); });
    return action;
}


Receipt buildWindowReceipt(MainWindow& window, RunnerRecord* runner, const ReadoutRecord& readout) {
    if (!runner) return buildNoRunnerReceipt(window.competition(), readout);
    const Receipt receipt = withReceiptContext(window, [&](const ReceiptContext& context) {
        return buildReceipt(context, *runner, readout);
    });
    if (changesRunners(receipt, window.competition().settings)) commitRunners(window);
    return receipt;
}

// Split-time receipts print from the card readouts, start lists from every other view: the two
// commands share Ctrl+P, and only an enabled action takes its shortcut.
void linkPrintCommandsToViewMode(const WindowFeatures& features) {
    if (!features.view || !features.printSplitTimes || !features.printStartList) return;
    QAction* splitTimes = features.printSplitTimes;
    QAction* startList = features.printStartList;
    auto follow = [splitTimes, startList](ViewMode mode) {
        const bool readouts = mode == ViewMode::Readouts;
        splitTimes->setEnabled(readouts);
        startList->setEnabled(!readouts);
    };
    follow(features.view->mode());
    QObject::connect(features.view, &MainView::modeChanged, splitTimes, follow);
}

}  // namespace kestrelon::ui
