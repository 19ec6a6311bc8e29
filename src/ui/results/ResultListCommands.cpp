// "Протокол результатов..." in the Service menu: the "Print result" dialog (a relay event gets the
// relay list instead, ui/results/TeamResultCommands.cpp), its choices kept in
// the event settings, and the list to the printer, an HTML file or an HTML table. The list is
// built in reports/; here are the dialog and where the list goes.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "core/text/LanguageRows.h"
#include "core/document/Change.h"
#include "core/document/Document.h"
#include "core/text/Language.h"
#include "evaluation/ResultSections.h"
#include "reports/ResultList.h"
#include "reports/ResultListSettings.h"
#include "reports/StartDocuments.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/printing/PrinterChoice.h"
#include "ui/results/TeamResultCommands.h"
#include "ui/start/StartFormDialog.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

// The points file of mode "из файла", kept while the program runs.
std::string& pointsFileChoice() {
    // A function-local static, so the path lasts only for the run, unlike the options stored in
    // the event settings; it starts empty.
    static std::string path;
    return path;
}

// The dialog filled from the stored options; nullopt on Cancel.
std::optional<ResultListOptions> askOptions(MainWindow& window, ResultListOptions o) {
    StartFormDialog d(langText(row::kPrintResult), &window);
    // The index is cast straight to ResultListTarget, so the entries must follow the enum's order.
    d.addChoice("target", langText(row::kOutput),
                {langText(row::kCurrentPrinter), langText(row::kHTMLFile),
                 langText(row::kHTMLTableFile)},
                static_cast<int>(o.target));
    d.addCheck("landscape", langText(row::kLandscape), o.landscape);
    // Four entries encode two flags as index = byCourse*2 + onlyMarked, so 3 means marked courses
    // only; they are read back below with >= 2 and % 2.
    d.addChoice("who", langText(row::kSections),
                {langText(row::kAllCategories), langText(row::kMarkedCategoriesOnly),
                 langText(row::kAllCourses), langText(row::kMarkedCoursesOnly)},
                (o.rank.byCourse ? 2 : 0) + (o.rank.onlyMarked ? 1 : 0));
    d.addNumber("firstN", langText(row::kPrintOnlyFirst), 0, 255,
                o.rank.firstN);
    // The kind and points indices are cast straight to ListKind and PointsMode, so these lists
    // must follow the enums' order.
    d.addChoice("kind", langText(row::kLists),
                {langText(row::kIndividualLists), langText(row::kTeam), langText(row::kIndividualAndTeam)},
                static_cast<int>(o.rank.kind));
    d.addChoice("points", langText(row::kPointsChoice),
                {langText(row::kNone), langText(row::kFormulaPOINTS10),
                 langText(row::kFromFile), langText(row::kFinishPasses)},
                static_cast<int>(o.rank.pointsMode));
    // A and B may be 0, but C has a lower bound of 1; all three are capped at 32767.
    d.addNumber("formulaA", QStringLiteral("A"), 0, 32767, o.rank.formulaA);
    d.addNumber("formulaB", QStringLiteral("B"), 0, 32767, o.rank.formulaB);
    d.addNumber("formulaC", QStringLiteral("C"), 1, 32767, o.rank.formulaC);
    d.addText("pointsFile", langText(row::kPointsFile), QString::fromStdString(pointsFileChoice()));
    d.addCheck("six", langText(row::kTwinMeanFirst), o.rank.winnerMeanOfSix);
    d.addCheck("qual", langText(row::kPrintQualification), o.rank.qualification);
    d.addCheck("dns", langText(row::kPrintNonStarters), o.rank.nonStarters);
    d.addCheck("passes", langText(row::kPrintEveryFinish), o.allFinishPasses);
    d.addCheck("laps", langText(row::kCountLaps), o.rank.laps);
    d.addCheck("limit", langText(row::kPrintTimeLimit), o.courseTimeLimit);
    d.addCheck("lag", langText(row::kTimeLagFrom), o.rank.timeLag);
    d.addCheck("representative", langText(row::kRepresentativeCheck), o.representative);
    d.addChoice("splits", langText(row::kCardContent),
                {langText(row::kNone), langText(row::kCorrectPunchesOnly),
                 langText(row::kAllPunches)},
                static_cast<int>(o.splits));
    d.addCheck("codes", langText(row::kPrintControlCodes), o.splitCodes);
    d.addCheck("splitPlaces", langText(row::kPrintSplitPlaces), o.splitPlaces);
    d.addCheck("clock", langText(row::kTimeHhMm), o.splitClock);
    d.addCheck("second", langText(row::kPrintSecondSplit), o.splitSecondLine);
    d.addHeading(langText(row::kMoreHTMLOnly));
    d.addCheck("extended", langText(row::kExtendedHtmlResults), o.extendedHtml);
    d.addCheck("comment", langText(row::kPrintCommentResults), o.comment);
    d.addCheck("index", langText(row::kLinksSections), o.groupIndex);
    // On Cancel nothing is written back, not even the points file path.
    if (!d.ask()) return std::nullopt;
    o.target = static_cast<ResultListTarget>(d.choice("target"));
    o.landscape = d.checked("landscape");
    o.rank.byCourse = d.choice("who") >= 2;
    o.rank.onlyMarked = d.choice("who") % 2 == 1;
    o.rank.firstN = d.number("firstN");
    o.rank.kind = static_cast<ListKind>(d.choice("kind"));
    o.rank.pointsMode = static_cast<PointsMode>(d.choice("points"));
    o.rank.formulaA = d.number("formulaA");
    o.rank.formulaB = d.number("formulaB");
    o.rank.formulaC = d.number("formulaC");
    o.rank.winnerMeanOfSix = d.checked("six");
    o.rank.qualification = d.checked("qual");
    o.rank.nonStarters = d.checked("dns");
    o.allFinishPasses = d.checked("passes");
    o.rank.laps = d.checked("laps");
    o.courseTimeLimit = d.checked("limit");
    o.rank.timeLag = d.checked("lag");
    o.representative = d.checked("representative");
    o.splits = static_cast<SplitMode>(d.choice("splits"));
    o.splitCodes = d.checked("codes");
    o.splitPlaces = d.checked("splitPlaces");
    o.splitClock = d.checked("clock");
    o.splitSecondLine = d.checked("second");
    o.extendedHtml = d.checked("extended");
    o.comment = d.checked("comment");
    o.groupIndex = d.checked("index");
    // The path is stored whatever the points mode is, so switching to file mode later finds it
    // filled.
    pointsFileChoice() = d.text("pointsFile").toStdString();
    return o;
}

void printResultList(MainWindow& window) {
    Document& document = window.document();
    // A relay event goes entirely to the relay list, and this dialog is never shown.
    if (document.competition().settings.relay) return printRelayResultList(window);
    const auto chosen = askOptions(window, resultListOptionsFrom(document.competition().settings));
    if (!chosen) return;
    const ResultListOptions& o = *chosen;
    // The choices are shown again next time, also for the next session of this file.
    storeResultListOptions(document.competition().settings, o);
    // The options are stored and committed before the points file is read, so a failed read still
    // keeps the dialog choices.
    document.commit(Change().touchSettings());
    std::optional<PointsTable> table;
    // Only the file mode reads a table; if no table comes back, the command ends before any
    // ranking, after the settings commit.
    if (o.rank.pointsMode == PointsMode::File) {
        table = readPointsTable(pointsFileChoice(), window.op());
        if (!table) return;
    }
    Competition& c = document.competition();
    // The table pointer is null unless file mode read a table.
    const std::vector<ResultSection> sections =
        rankSections(c, window.services().bonusLegs.inUse(), o.rank, window.op(), table ? &*table : nullptr);
    // The refresh wrote results and places (ARDF: the fox counts) into the runners.
    document.commit(Change().touch(TableKind::Runners));
    // Printer output is paginated first; an empty page set shows the nothing-to-print message
    // instead of sending an empty job.
    if (o.target == ResultListTarget::Printer) {
        const PageDocument pages = resultListPages(c, sections, o);
        if (pages.pages.empty()) return window.op().message(nothingToPrintMessage());
        printReport(pages, window.op());
        return;
    }
    // Both HTML targets share this save prompt; the difference between them travels inside o to
    // resultListHtml.
    const auto path = chooseHtmlFile(window.op(), "ResultList", lang(row::kHTMLFileHtm));
    if (!path) return;
    DesktopReportOpener opener;
    saveHtmlReport(resultListHtml(c, sections, o), *path, window.op(), opener);
}

}  // namespace

// The action is added to the Service menu and named printResultList.
QAction* installResultListCommands(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::Service), row::kResultListCommand);
    action->setObjectName("printResultList");
    // Ctrl+P already prints the start list or the split-time receipt, by view; a third holder
    // would make the key ambiguous, so the result list is reached through the menu.
    action->setShortcut(QKeySequence());
    QObject::connect(action, &QAction::triggered, &window, [&window] { printResultList(window); });
    return action;
}

}  // namespace kestrelon::ui
