// The multi-day commands of the Add-on menu ("Дополнительно"): save the day's results for the multi-day file, read a
// day file into one of the ten day slots, and the overall list (standard, second form, ARDF)
// with the handicap start file for the next day. The work is done in evaluation/ and reports/;
// here are the dialogs and where the files go. The dialogs' choices are kept while the
// program runs, so the secretary reading day after day finds the next day ready.
#include <QAction>
#include <QMenu>

#include <array>

#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "evaluation/DayResultFile.h"
#include "evaluation/MultiDay.h"
#include "reports/MultiDayList.h"
#include "reports/ResultListSettings.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/mainwindow/WindowServices.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/start/StartFormDialog.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

std::string txtFilter() { return lang(row::kFileTxt); }

// The default extension, as the save dialog would add it.
std::string withTxt(std::string path) {
    // find_last_of gives npos when the path has no slash, and npos + 1 wraps to 0, so the dot
    // search then covers the whole string. A dot that appears only in a folder name does not
    // count: "a.b/day" becomes "a.b/day.txt", while "day.res" stays as it is.
    const std::size_t name = path.find_last_of('/') + 1;
    if (path.find('.', name) == std::string::npos) path += ".txt";
    return path;
}

// For day 3 this gives "3 " followed by the day word; the same label serves the day choice and the
// day checks.
QString dayLabel(int day) { return QString::number(day) + " " + fromCp1251(lang(row::kDay)); }

void saveDay(MainWindow& window, bool ardf) {
    // Cancelling the save dialog returns before the competition is touched, so nothing is
    // committed.
    const auto path = window.op().chooseSaveFile(lang(row::kMultiDayResult),
                                                 "результат_многодневки.txt", txtFilter());
    if (!path) return;
    Document& document = window.document();
    // The chosen path gets ".txt" when its file name has no extension; the ardf flag is passed
    // straight through to the saver.
    saveDayResults(document.competition(), window.services().bonusLegs.inUse(), ardf, withTxt(*path), window.op());
    // The refresh wrote results (ARDF: the found controls and their marks) into the runners.
    document.commit(Change().touch(TableKind::Runners));
}

// The day slot read last, 1-based. It lives in a function-local static, so it starts at day 1 and
// is kept for the whole run.
int& dayToRead() {
    static int day = 1;
    return day;
}

void readDay(MainWindow& window, bool ardf) {
    StartFormDialog d(fromCp1251(lang(row::kReadDayFile)), &window);
    std::vector<QString> days;
    // One entry per slot, days 1 to kMultiDayCount. The choice index is 0-based, hence the -1 when
    // the choice is set and the +1 when it is read back.
    for (int day = 1; day <= kMultiDayCount; ++day) days.push_back(dayLabel(day));
    d.addChoice("day", fromCp1251(lang(row::kDay)), days, dayToRead() - 1);
    if (!d.ask()) return;
    // The day is stored before the file prompt, so it is remembered even if that prompt is
    // cancelled.
    dayToRead() = d.choice("day") + 1;
    const auto path = window.op().chooseOpenFile(lang(row::kReadDayFile), txtFilter());
    if (!path) return;
    // The same day slot is used for standard and ARDF reading; only the ardf flag differs.
    readDayResults(window.document(), dayToRead(), *path, ardf, window.op());
}

// The overall-list dialog choices that persist between calls. When handicap is set, a start file
// for the next day is asked for after the list.
struct ListChoices {
    MultiDayListOptions list;
    bool handicap = false;
};

ListChoices& listChoices() {
    // Initialised once, on first use, with the first three days ticked.
    static ListChoices choices = [] {
        ListChoices c;
        c.list.standings.days = {true, true, true};
        return c;
    }();
    return choices;
}

// Fills the dialog from c and writes back into c only on OK, so Cancel leaves the session's
// choices as they were.
bool askListOptions(MainWindow& window, ListChoices& c) {
    StartFormDialog d(fromCp1251(lang(row::kMultiDayResults)), &window);
    // The check keys are day1 to dayN, 1-based; they must match the keys read back below.
    for (int day = 0; day < kMultiDayCount; ++day) {
        d.addCheck(QString("day%1").arg(day + 1), dayLabel(day + 1), c.list.standings.days[static_cast<std::size_t>(day)]);
    }
    d.addCheck("handicap", fromCp1251(lang(row::kExportHandicap)), c.handicap);
    d.addCheck("places", langText(row::kPlaces), c.list.places);
    d.addCheck("points", langText(row::kPoints2), c.list.points);
    d.addCheck("extended", langText(row::kExtendedHtmlResults), c.list.extendedHtml);
    d.addCheck("allCategories", fromCp1251(lang(row::kWithoutCategories)), c.list.standings.allCategories);
    // The choice index is cast straight to MultiDayOrder, so the entries must stay in the enum's
    // order.
    d.addChoice("order", langText(row::kOrderBySum),
                {langText(row::kTimes), langText(row::kPlaces2), langText(row::kPoints3)},
                static_cast<int>(c.list.standings.order));
    if (!d.ask()) return false;
    for (int day = 0; day < kMultiDayCount; ++day) {
        c.list.standings.days[static_cast<std::size_t>(day)] = d.checked(QString("day%1").arg(day + 1));
    }
    c.handicap = d.checked("handicap");
    c.list.places = d.checked("places");
    c.list.points = d.checked("points");
    c.list.extendedHtml = d.checked("extended");
    c.list.standings.allCategories = d.checked("allCategories");
    c.list.standings.order = static_cast<MultiDayOrder>(d.choice("order"));
    return true;
}

enum class ListForm { Standard, Second, Ardf };

void printList(MainWindow& window, ListForm form) {
    ListChoices& choices = listChoices();
    if (!askListOptions(window, choices)) return;
    Document& document = window.document();
    Competition& c = document.competition();
    // A copy is used so that the form flags and the stored formulas are never written into the
    // remembered dialog choices.
    MultiDayListOptions o = choices.list;
    o.secondForm = form == ListForm::Second;
    o.standings.ardf = form == ListForm::Ardf;
    // Formulas A and B and the section index come from the result-list options stored in the event
    // settings, not from this dialog.
    const ResultListOptions stored = resultListOptionsFrom(c.settings);
    o.standings.formulaA = stored.rank.formulaA;
    o.standings.formulaB = stored.rank.formulaB;
    o.groupIndex = stored.groupIndex;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o.standings);
    // The standings are written into the competition and committed before any file is chosen, so
    // they stay even if the HTML prompt is cancelled.
    storeMultiDayFields(c, sections);
    document.commit(Change().touch(TableKind::Runners));
    const auto path = chooseHtmlFile(window.op(), "MultiDay", lang(row::kHTMLFileHtm));
    // A cancelled HTML prompt skips only the list; the handicap start file can still be asked for.
    if (path) {
        DesktopReportOpener opener;
        saveHtmlReport(multiDayListHtml(c, sections, o), *path, window.op(), opener);
    }
    if (!choices.handicap) return;
    const auto startFile = window.op().chooseSaveFile({}, "стартовый протокол.txt", lang(row::kTXTFileTxt));
    // The handicap start text is built from the same sections as the list, and the path gets
    // ".txt" when it has no extension.
    if (startFile) saveTextFile(handicapStartText(c, sections), withTxt(*startFile), window.op());
}

// The window is captured by reference. It is also the connection's context object, so Qt drops the
// connection when the window is destroyed.
void add(MainWindow& window, QAction* action, const char* name, std::function<void(MainWindow&)> run) {
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, &window, [&window, run] { run(window); });
}

}  // namespace

// Adds two groups after separators in the Add-on menu: first the standard day save and read plus
// two list forms, then the ARDF save, read and list. Each action gets an object name.
void installMultiDayCommands(MainWindow& window) {
    QMenu* menu = window.topMenu(MenuPosition::AddOn);
    menu->addSeparator();
    add(window, window.addLanguageAction(menu, row::kSaveDayResults), "saveDayResults",
        [](MainWindow& w) { saveDay(w, false); });
    add(window, window.addLanguageAction(menu, row::kReadDayResults), "readDayResults",
        [](MainWindow& w) { readDay(w, false); });
    add(window, window.addLanguageAction(menu, row::kMultiDayList), "multiDayList",
        [](MainWindow& w) { printList(w, ListForm::Standard); });
    add(window, window.addLanguageAction(menu, row::kCalculateAndPrint),
        "multiDayList2", [](MainWindow& w) { printList(w, ListForm::Second); });
    menu->addSeparator();
    add(window, window.addLanguageAction(menu, row::kSaveMultiDay),
        "saveDayResultsArdf", [](MainWindow& w) { saveDay(w, true); });
    add(window, window.addLanguageAction(menu, row::kReadMultiDay),
        "readDayResultsArdf", [](MainWindow& w) { readDay(w, true); });
    add(window, window.addLanguageAction(menu, row::kCalculateAndPrintARDF),
        "multiDayListArdf", [](MainWindow& w) { printList(w, ListForm::Ardf); });
}

}  // namespace kestrelon::ui
