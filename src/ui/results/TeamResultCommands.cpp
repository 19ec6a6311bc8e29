// The relay result list ("Печать протоколов результатов эстафеты", reached through "Протокол
// результатов..." in a relay event) and "Печатать командные результаты..." in the Add-on menu:
// their dialogs and where the HTML goes. The lists are built in evaluation/ and reports/. The
// choices of both dialogs are kept while the program runs; the relay dialog starts from the
// result-list choices stored in the file.
#include <QAction>
#include <QMenu>

#include <optional>

#include "core/document/Change.h"
#include "core/document/Document.h"
#include "core/text/LanguageRows.h"
#include "core/text/LocalText.h"
#include "evaluation/ClubTeams.h"
#include "evaluation/RelayResults.h"
#include "evaluation/ResultRefresh.h"
#include "reports/ClubTeamResults.h"
#include "reports/RelayResultList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/results/TeamResultCommands.h"
#include "ui/start/StartFormDialog.h"

namespace kestrelon::ui {
namespace {

QString local(const char* russian, const char* english) { return fromCp1251(localText(russian, english)); }

// What the operator chose last in this session.
struct Remembered {
    std::optional<RelayListOptions> relay;
    std::string relayPointsFile = "ochki.txt";
    ClubTeamOptions clubs;
    std::string clubPointsFile = "ochki.txt";
};

Remembered& remembered() {
    static Remembered r;
    return r;
}

std::optional<RelayListOptions> askRelayOptions(MainWindow& window, RelayListOptions o) {
    std::string& pointsFile = remembered().relayPointsFile;
    StartFormDialog d(local("Печать протоколов результатов эстафеты", "Print result list of relay"), &window);
    d.addChoice("who", local("Кого печатать", "Sections"),
                {local("Для всех групп", "All categories"), local("Только для отмеченных групп", "Marked categories only")},
                o.relay.onlyMarked ? 1 : 0);
    d.addNumber("firstN", local("Печатать только первых (0 - всех)", "Print only the first (0 - all)"), 0, 255,
                o.relay.firstN);
    d.addChoice("splits", local("содержимое ЧИПа", "Card content"),
                {local("не печатать", "none"), local("только правильные отметки", "correct punches only"),
                 local("все отметки", "all punches")},
                static_cast<int>(o.splits));
    d.addCheck("codes", local("печатать номера КП", "print control codes"), o.splitCodes);
    d.addCheck("points", local("Очки из файла", "Points from a file"), o.pointsFromFile);
    d.addText("pointsFile", local("таблица очков", "points table"), QString::fromStdString(pointsFile));
    d.addCheck("mixed", local("разные команды=в/к", "mixed clubs = out of competition"),
               o.relay.differentClubsOutOfCompetition);
    d.addCheck("qual", local("Печатать выполнение разрядов", "Print qualification"), o.relay.qualification);
    d.addCheck("dns", local("Печатать н/стартовавших", "Print non-starters"), o.relay.nonStarters);
    d.addCheck("limit", local("Печатать контр. время", "Print the time limit"), o.courseTimeLimit);
    d.addCheck("setter", local("Печатать нач. дистанции", "Print the course setter"), o.courseSetter);
    d.addCheck("variants", local("Печатать вариант", "Print the variant"), o.variants);
    d.addCheck("extended", local("расширенный HTML", "extended HTML"), o.extendedHtml);
    d.addCheck("comment", local("Комментарий", "Comment"), o.comment);
    d.addCheck("representative", local("Представитель", "Representative"), o.representative);
    if (!d.ask()) return std::nullopt;
    o.relay.onlyMarked = d.choice("who") == 1;
    o.relay.firstN = d.number("firstN");
    o.splits = static_cast<SplitMode>(d.choice("splits"));
    o.splitCodes = d.checked("codes");
    o.pointsFromFile = d.checked("points");
    pointsFile = d.text("pointsFile").toStdString();
    o.relay.differentClubsOutOfCompetition = d.checked("mixed");
    o.relay.qualification = d.checked("qual");
    o.relay.nonStarters = d.checked("dns");
    o.courseTimeLimit = d.checked("limit");
    o.courseSetter = d.checked("setter");
    o.variants = d.checked("variants");
    o.extendedHtml = d.checked("extended");
    o.comment = d.checked("comment");
    o.representative = d.checked("representative");
    return o;
}

std::optional<ClubTeamOptions> askClubTeamOptions(MainWindow& window, ClubTeamOptions o) {
    std::string& pointsFile = remembered().clubPointsFile;
    StartFormDialog d(local("Печать результатов", "Print result"), &window);
    d.addChoice("who", local("Кого печатать", "Sections"),
                {local("Для всех групп", "All categories"), local("Только для отмеченных групп", "Marked categories only")},
                o.onlyMarked ? 1 : 0);
    d.addNumber("max", local("Не более ... в зачёт (0 = все)", "At most ... count (0 = all)"), 0, 30000, o.maxCounted);
    d.addCheck("counts", local("указывать количество зачётных", "show how many counted"), o.showCounts);
    d.addChoice("kind", local("Протоколы", "Lists"),
                {local("Личные", "Individual"), local("Командные", "Team"), local("Лично-командные", "Individual and team")},
                static_cast<int>(o.kind));
    d.addChoice("points", local("Очки", "Points"),
                {local("не печатать", "none"), local("формула: ОЧКИ*10=A-B*Туч/C*Тпобед", "formula: POINTS*10=A-B*T/C*Twin"),
                 local("из файла", "from a file")},
                static_cast<int>(o.pointsMode));
    d.addNumber("formulaA", QStringLiteral("A"), 0, 32767, o.formulaA);
    d.addNumber("formulaB", QStringLiteral("B"), 0, 32767, o.formulaB);
    d.addNumber("formulaC", QStringLiteral("C"), 1, 32767, o.formulaC);
    d.addText("pointsFile", local("Файл очков", "Points file"), QString::fromStdString(pointsFile));
    d.addCheck("six", local("Тпоб=Тср 6ти мест", "Twin = mean of the first six"), o.winnerMeanOfSix);
    d.addChoice("groups", local("Зачёт", "Scoring"), {local("По группам", "By category"),
                                                       local("Без учёта групп", "All categories together")},
                o.acrossCategories ? 1 : 0);
    d.addCheck("representative", local("Представитель команды", "Team leader"), o.representative);
    if (!d.ask()) return std::nullopt;
    o.onlyMarked = d.choice("who") == 1;
    o.maxCounted = d.number("max");
    o.showCounts = d.checked("counts");
    o.kind = static_cast<ListKind>(d.choice("kind"));
    o.pointsMode = static_cast<PointsMode>(d.choice("points"));
    o.formulaA = d.number("formulaA");
    o.formulaB = d.number("formulaB");
    o.formulaC = d.number("formulaC");
    pointsFile = d.text("pointsFile").toStdString();
    o.winnerMeanOfSix = d.checked("six");
    o.acrossCategories = d.choice("groups") == 1;
    o.representative = d.checked("representative");
    return o;
}

void saveAndOpen(MainWindow& window, const HtmlReport& report, const char* defaultName) {
    const auto path = chooseHtmlFile(window.op(), defaultName, localText("HTML-файл (*.htm)", "HTML file (*.htm)"));
    if (!path) return;
    DesktopReportOpener opener;
    saveHtmlReport(report, *path, window.op(), opener);
}

void printClubTeamResults(MainWindow& window) {
    const auto chosen = askClubTeamOptions(window, remembered().clubs);
    if (!chosen) return;
    remembered().clubs = *chosen;
    std::optional<PointsTable> table;
    if (chosen->pointsMode == PointsMode::File) {
        table = readPointsTable(remembered().clubPointsFile, window.op());
        if (!table) return;
    }
    Document& document = window.document();
    Competition& c = document.competition();
    refreshResults(c, window.services().bonusLegs.inUse());
    // The refresh wrote the results into the runners.
    document.commit(Change().touch(TableKind::Runners));
    const ClubScoreTable scores = clubScoreTable(c, *chosen, table ? &*table : nullptr);
    saveAndOpen(window, clubTeamResultsHtml(c, scores, *chosen), "Протокол_Результатов");
}

}  // namespace

void printRelayResultList(MainWindow& window) {
    Document& document = window.document();
    Competition& c = document.competition();
    RelayListOptions start = remembered().relay.value_or(relayListOptionsFrom(c.settings));
    start.relay.numbering = relayNumbering(c.settings);  // may have changed since
    const auto chosen = askRelayOptions(window, start);
    if (!chosen) return;
    remembered().relay = *chosen;
    std::optional<PointsTable> table;
    if (chosen->pointsFromFile) {
        table = readPointsTable(remembered().relayPointsFile, window.op());
        if (!table) return;
    }
    const std::vector<RelaySection> sections =
        relaySections(c, window.services().bonusLegs.inUse(), chosen->relay, table ? &*table : nullptr);
    document.commit(Change().touch(TableKind::Runners));
    saveAndOpen(window, relayResultListHtml(c, sections, *chosen), "RelayResultList");
}

void installTeamResultCommands(MainWindow& window) {
    QAction* clubs = window.addLanguageAction(window.topMenu(MenuPosition::AddOn), row::kTeamResultsCommand);
    clubs->setObjectName("printClubTeamResults");
    QObject::connect(clubs, &QAction::triggered, &window, [&window] { printClubTeamResults(window); });
}

}  // namespace kestrelon::ui
