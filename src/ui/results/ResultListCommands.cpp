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
#include "core/text/LocalText.h"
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

namespace kestrelon::ui {
namespace {


QString local(const char* russian, const char* english) { return fromCp1251(localText(russian, english)); }

// The points file of mode "из файла", kept while the program runs.
std::string& pointsFileChoice() {
    static std::string path;
    return path;
}

// The dialog filled from the stored options; nullopt on Cancel.
std::optional<ResultListOptions> askOptions(MainWindow& window, ResultListOptions o) {
    StartFormDialog d(local("Печать результатов", "Print result"), &window);
    d.addChoice("target", local("Куда печатать", "Output"),
                {local("Текущий принтер", "Current printer"), local("HTML-файл", "HTML file"),
                 local("HTML-файл-таблица", "HTML table file")},
                static_cast<int>(o.target));
    d.addCheck("landscape", QStringLiteral("Landscape"), o.landscape);
    d.addChoice("who", local("Кого печатать", "Sections"),
                {local("Для всех групп", "All categories"), local("Только для отмеченных групп", "Marked categories only"),
                 local("Для всех дистанций", "All courses"), local("Только для отмеченных дистанций", "Marked courses only")},
                (o.rank.byCourse ? 2 : 0) + (o.rank.onlyMarked ? 1 : 0));
    d.addNumber("firstN", local("Печатать только первых (0 - всех)", "Print only the first (0 - all)"), 0, 255,
                o.rank.firstN);
    d.addChoice("kind", local("Протоколы", "Lists"),
                {local("Личные", "Individual"), local("Командные", "Team"), local("Лично-командные", "Individual and team")},
                static_cast<int>(o.rank.kind));
    d.addChoice("points", local("Очки", "Points"),
                {local("не печатать", "none"), local("формула: ОЧКИ*10=A-B*Туч/C*Тпобед", "formula: POINTS*10=A-B*T/C*Twin"),
                 local("из файла", "from a file"), local("Кол-во прохождений", "Finish passes")},
                static_cast<int>(o.rank.pointsMode));
    d.addNumber("formulaA", QStringLiteral("A"), 0, 32767, o.rank.formulaA);
    d.addNumber("formulaB", QStringLiteral("B"), 0, 32767, o.rank.formulaB);
    d.addNumber("formulaC", QStringLiteral("C"), 1, 32767, o.rank.formulaC);
    d.addText("pointsFile", local("Файл очков", "Points file"), QString::fromStdString(pointsFileChoice()));
    d.addCheck("six", local("Тпоб=Тср 6ти мест", "Twin = mean of the first six"), o.rank.winnerMeanOfSix);
    d.addCheck("qual", local("Печатать выполнение разрядов", "Print qualification"), o.rank.qualification);
    d.addCheck("dns", local("Печатать н/стартовавших", "Print non-starters"), o.rank.nonStarters);
    d.addCheck("passes", local("Печатать все прохождения через финиш", "Print every finish pass"), o.allFinishPasses);
    d.addCheck("laps", local("С учетом количества кругов", "Count the laps"), o.rank.laps);
    d.addCheck("limit", local("Печатать контр. время", "Print the time limit"), o.courseTimeLimit);
    d.addCheck("lag", local("Отставание от лидера", "Time lag from the leader"), o.rank.timeLag);
    d.addCheck("representative", local("Представитель", "Representative"), o.representative);
    d.addChoice("splits", local("содержимое ЧИПа", "Card content"),
                {local("не печатать", "none"), local("только правильные отметки", "correct punches only"),
                 local("все отметки", "all punches")},
                static_cast<int>(o.splits));
    d.addCheck("codes", local("печатать номера КП", "print control codes"), o.splitCodes);
    d.addCheck("splitPlaces", local("печатать места в сплитах", "print split places"), o.splitPlaces);
    d.addCheck("clock", local("время чч:мм:сс", "time hh:mm:ss"), o.splitClock);
    d.addCheck("second", local("Печатать 2-ю строку в сплитах", "Print a second split line"), o.splitSecondLine);
    d.addHeading(local("Дополнительно (только HTML)", "More (HTML only)"));
    d.addCheck("extended", local("расширенный HTML", "extended HTML"), o.extendedHtml);
    d.addCheck("comment", local("Печатать коментарий", "Print the comment"), o.comment);
    d.addCheck("index", local("Ссылки на группы", "Links to the sections"), o.groupIndex);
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
    pointsFileChoice() = d.text("pointsFile").toStdString();
    return o;
}

void printResultList(MainWindow& window) {
    Document& document = window.document();
    if (document.competition().settings.relay) return printRelayResultList(window);
    const auto chosen = askOptions(window, resultListOptionsFrom(document.competition().settings));
    if (!chosen) return;
    const ResultListOptions& o = *chosen;
    // The choices are shown again next time, also for the next session of this file.
    storeResultListOptions(document.competition().settings, o);
    document.commit(Change().touchSettings());
    std::optional<PointsTable> table;
    if (o.rank.pointsMode == PointsMode::File) {
        table = readPointsTable(pointsFileChoice(), window.op());
        if (!table) return;
    }
    Competition& c = document.competition();
    const std::vector<ResultSection> sections =
        rankSections(c, window.services().bonusLegs.inUse(), o.rank, window.op(), table ? &*table : nullptr);
    // The refresh wrote results and places (ARDF: the fox counts) into the runners.
    document.commit(Change().touch(TableKind::Runners));
    if (o.target == ResultListTarget::Printer) {
        const PageDocument pages = resultListPages(c, sections, o);
        if (pages.pages.empty()) return window.op().message(nothingToPrintMessage());
        printReport(pages, window.op());
        return;
    }
    const auto path = chooseHtmlFile(window.op(), "ResultList", localText("HTML-файл (*.htm)", "HTML file (*.htm)"));
    if (!path) return;
    DesktopReportOpener opener;
    saveHtmlReport(resultListHtml(c, sections, o), *path, window.op(), opener);
}

}  // namespace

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
