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
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::ui {
namespace {

// What the operator chose last in this session.
struct Remembered {
    // Empty until the relay dialog is first accepted; until then, printRelayResultList starts the
    // dialog from the result-list settings stored in the file.
    std::optional<RelayListOptions> relay;
    // Both points file paths start as "ochki.txt" and are kept separately for the relay and club
    // dialogs.
    std::string relayPointsFile = "ochki.txt";
    ClubTeamOptions clubs;
    std::string clubPointsFile = "ochki.txt";
};

// A single instance for the run, created on first use.
Remembered& remembered() {
    static Remembered r;
    return r;
}

// Edits a copy of the starting options and returns it only on OK; the points file text goes into
// remembered() through the reference below.
std::optional<RelayListOptions> askRelayOptions(MainWindow& window, RelayListOptions o) {
    // A reference, so the assignment after OK updates the remembered path directly.
    std::string& pointsFile = remembered().relayPointsFile;
    StartFormDialog d(langText(row::kPrintResultList), &window);
    // Two entries, so the chosen index is the onlyMarked flag itself.
    d.addChoice("who", langText(row::kSections),
                {langText(row::kAllCategories), langText(row::kMarkedCategoriesOnly)},
                o.relay.onlyMarked ? 1 : 0);
    d.addNumber("firstN", langText(row::kPrintOnlyFirst), 0, 255,
                o.relay.firstN);
    d.addChoice("splits", langText(row::kCardContent),
                {langText(row::kNone), langText(row::kCorrectPunchesOnly),
                 langText(row::kAllPunches)},
                static_cast<int>(o.splits));
    d.addCheck("codes", langText(row::kPrintControlCodes), o.splitCodes);
    // The file flag and the path are separate, so the path is kept even when the flag is off.
    d.addCheck("points", langText(row::kPointsFromFile), o.pointsFromFile);
    d.addText("pointsFile", langText(row::kPointsTable2), QString::fromStdString(pointsFile));
    d.addCheck("mixed", langText(row::kMixedClubsOut),
               o.relay.differentClubsOutOfCompetition);
    d.addCheck("qual", langText(row::kPrintQualification), o.relay.qualification);
    d.addCheck("dns", langText(row::kPrintNonStarters), o.relay.nonStarters);
    d.addCheck("limit", langText(row::kPrintTimeLimit), o.courseTimeLimit);
    d.addCheck("setter", langText(row::kPrintCourseSetter), o.courseSetter);
    d.addCheck("variants", langText(row::kPrintVariant), o.variants);
    d.addCheck("extended", langText(row::kExtendedHtmlResults), o.extendedHtml);
    d.addCheck("comment", langText(row::kCommentCheck), o.comment);
    d.addCheck("representative", langText(row::kRepresentativeCheck), o.representative);
    // On Cancel neither the options nor the path change.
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

// Works like the relay dialog: a copy goes in, the edited copy comes out on OK, and the path is
// written back through the reference.
std::optional<ClubTeamOptions> askClubTeamOptions(MainWindow& window, ClubTeamOptions o) {
    std::string& pointsFile = remembered().clubPointsFile;
    StartFormDialog d(langText(row::kPrintResult), &window);
    d.addChoice("who", langText(row::kSections),
                {langText(row::kAllCategories), langText(row::kMarkedCategoriesOnly)},
                o.onlyMarked ? 1 : 0);
    d.addNumber("max", langText(row::kAtMostCount), 0, 30000, o.maxCounted);
    d.addCheck("counts", langText(row::kShowHowMany), o.showCounts);
    d.addChoice("kind", langText(row::kLists),
                {langText(row::kIndividualLists), langText(row::kTeam), langText(row::kIndividualAndTeam)},
                static_cast<int>(o.kind));
    // Only three points modes are offered here, indices 0 to 2 cast to PointsMode; the
    // finish-passes entry of the individual list is missing.
    d.addChoice("points", langText(row::kPointsChoice),
                {langText(row::kNone), langText(row::kFormulaPOINTS10),
                 langText(row::kFromFile)},
                static_cast<int>(o.pointsMode));
    d.addNumber("formulaA", QStringLiteral("A"), 0, 32767, o.formulaA);
    d.addNumber("formulaB", QStringLiteral("B"), 0, 32767, o.formulaB);
    d.addNumber("formulaC", QStringLiteral("C"), 1, 32767, o.formulaC);
    d.addText("pointsFile", langText(row::kPointsFile), QString::fromStdString(pointsFile));
    d.addCheck("six", langText(row::kTwinMeanFirst), o.winnerMeanOfSix);
    // Index 1 sets acrossCategories, so teams are scored across all categories together.
    d.addChoice("groups", langText(row::kScoring), {langText(row::kByCategory),
                                                       langText(row::kAllCategoriesTogether)},
                o.acrossCategories ? 1 : 0);
    d.addCheck("representative", langText(row::kTeamLeader), o.representative);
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

// The shared last step of both lists: pick an HTML path, stop silently on cancel, otherwise save
// through saveHtmlReport with a DesktopReportOpener.
void saveAndOpen(MainWindow& window, const HtmlReport& report, const char* defaultName) {
    const auto path = chooseHtmlFile(window.op(), defaultName, lang(row::kHTMLFileHtm));
    if (!path) return;
    DesktopReportOpener opener;
    saveHtmlReport(report, *path, window.op(), opener);
}

void printClubTeamResults(MainWindow& window) {
    // Starts from this session's club choices, not from the event settings, and stores the result
    // only on OK.
    const auto chosen = askClubTeamOptions(window, remembered().clubs);
    if (!chosen) return;
    remembered().clubs = *chosen;
    std::optional<PointsTable> table;
    // The table is read after the choices are remembered, so a failed read keeps them; the command
    // then stops before refreshing.
    if (chosen->pointsMode == PointsMode::File) {
        table = readPointsTable(remembered().clubPointsFile, window.op());
        if (!table) return;
    }
    Document& document = window.document();
    Competition& c = document.competition();
    // Results are refreshed before the club table is scored, and the commit comes after because
    // the refresh changed the runners.
    refreshResults(c, window.services().bonusLegs.inUse());
    // The refresh wrote the results into the runners.
    document.commit(Change().touch(TableKind::Runners));
    // The club table is scored from the refreshed competition; the points pointer is null unless
    // file mode read a table.
    const ClubScoreTable scores = clubScoreTable(c, *chosen, table ? &*table : nullptr);
    saveAndOpen(window, clubTeamResultsHtml(c, scores, *chosen), "Протокол_Результатов");
}

}  // namespace

void printRelayResultList(MainWindow& window) {
    Document& document = window.document();
    Competition& c = document.competition();
    // Once the dialog has been accepted in this session, those choices take precedence over the
    // settings stored in the file.
    RelayListOptions start = remembered().relay.value_or(relayListOptionsFrom(c.settings));
    // Numbering is always taken fresh from the settings, even over remembered choices.
    start.relay.numbering = relayNumbering(c.settings);  // may have changed since
    const auto chosen = askRelayOptions(window, start);
    if (!chosen) return;
    remembered().relay = *chosen;
    std::optional<PointsTable> table;
    // The table is read only when the flag is set, after the choices are remembered, so a failed
    // read still keeps them.
    if (chosen->pointsFromFile) {
        table = readPointsTable(remembered().relayPointsFile, window.op());
        if (!table) return;
    }
    // Team sections are built for the chosen options; the table pointer is null unless the points
    // file was read.
    const std::vector<RelaySection> sections =
        relaySections(c, window.services().bonusLegs.inUse(), chosen->relay, table ? &*table : nullptr);
    // The runners are marked touched before the HTML prompt, so the commit stands even if saving
    // is cancelled.
    document.commit(Change().touch(TableKind::Runners));
    saveAndOpen(window, relayResultListHtml(c, sections, *chosen), "RelayResultList");
}

// Only the club-team command goes into the Add-on menu; the relay list is reached through the
// result-list command of a relay event.
void installTeamResultCommands(MainWindow& window) {
    QAction* clubs = window.addLanguageAction(window.topMenu(MenuPosition::AddOn), row::kTeamResultsCommand);
    clubs->setObjectName("printClubTeamResults");
    QObject::connect(clubs, &QAction::triggered, &window, [&window] { printClubTeamResults(window); });
}

}  // namespace kestrelon::ui
