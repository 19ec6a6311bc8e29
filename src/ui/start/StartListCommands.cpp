// The start documents of the File menu: the start list to the printer or to HTML, the extracts
// per club, the runner cards, the start chessboard and the relay start list. The documents are
// built in reports/ and core/start; here are their dialogs and where they go.
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/text/LanguageRows.h"
#include "core/start/Chessboard.h"
#include "core/text/Language.h"
#include "reports/StartDocuments.h"
#include "reports/StartList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/printing/PrinterChoice.h"
#include "ui/start/StartFormDialog.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {

// The choices of the dialogs, kept while the program runs.
struct StartListChoice {
    int target = 0;  // 0 printer, 1 HTML
    int who = 0;     // all categories, marked categories, all courses, marked courses
    // options keeps the check boxes between runs and is also read by writeRelayStartList, so the
    // relay list follows the last accepted start-list choices.
    StartListOptions options;
};
// A function-local static, created on first use and kept for the rest of the run, so each dialog
// opens with the previous answers.
StartListChoice& startListChoice() {
    static StartListChoice choice;
    return choice;
}

// Lets the user pick an HTML file, offering defaultName, and writes the report there; nothing is
// written when chooseHtmlFile yields no path.
void saveHtml(MainWindow& window, const HtmlReport& html, const char* defaultName) {
    const auto path = chooseHtmlFile(window.op(), defaultName,
                                     lang(row::kHTMLFileHtm));
    if (!path) return;
    DesktopReportOpener opener;
    saveHtmlReport(html, *path, window.op(), opener);
}

// The dialog is filled from the remembered choices and only on OK writes every answer back before
// building either an HTML report or printed pages; Cancel leaves the stored choices unchanged.
void printStartList(MainWindow& window) {
    StartListChoice& choice = startListChoice();
    StartListOptions& o = choice.options;
    StartFormDialog dialog(langText(row::kStartListTitle), &window);
    dialog.addChoice("target", langText(row::kOutput),
                     {langText(row::kCurrentPrinter), langText(row::kHTMLFile)},
                     choice.target);
    // The order of these four labels is the encoding decoded after ask: indexes 2 and 3 mean by
    // course, odd indexes mean marked only.
    dialog.addChoice("who", langText(row::kSections),
                     {langText(row::kAllCategories),
                      langText(row::kMarkedCategoriesOnly),
                      langText(row::kAllCourses),
                      langText(row::kMarkedCoursesOnly)},
                     choice.who);
    dialog.addCheck("markedRunners", langText(row::kMarkedRunnersOnly),
                    o.onlyMarkedRunners);
    dialog.addCheck("cards", langText(row::kPrintSICard),
                    o.cardNumbers);
    dialog.addCheck("extended", langText(row::kExtendedHTML), o.extendedHtml);
    dialog.addCheck("comment", langText(row::kPrintComment), o.comment);
    dialog.addCheck("representative", langText(row::kRepresentativeCheck), o.representative);
    dialog.addCheck("landscape", langText(row::kLandscape), o.landscape);
    if (!dialog.ask()) return;
    choice.target = dialog.choice("target");
    choice.who = dialog.choice("who");
    // Example: who 3 (marked courses) gives byCourse true and onlyMarkedGroups true; who 0 gives
    // both false; who 2 gives by course over all courses.
    o.byCourse = choice.who >= 2;
    o.onlyMarkedGroups = choice.who % 2 == 1;
    o.onlyMarkedRunners = dialog.checked("markedRunners");
    o.cardNumbers = dialog.checked("cards");
    o.extendedHtml = dialog.checked("extended");
    o.comment = dialog.checked("comment");
    o.representative = dialog.checked("representative");
    o.landscape = dialog.checked("landscape");
    const Competition& c = window.competition();
    // HTML output skips the page layout and the empty-document check below.
    if (choice.target == 1) return saveHtml(window, startListHtml(c, o), "StartList");
    const PageDocument pages = startListPages(c, o);
    // An empty page list shows a message instead of sending nothing to the printer.
    if (pages.pages.empty()) return window.op().message(nothingToPrintMessage());
    printReport(pages, window.op());
}

// Options and the club choice are function-local statics, so they survive between calls; who
// starts at 1, the all-clubs entry.
void printExtracts(MainWindow& window) {
    static ExtractOptions o;
    static int who = 1;
    StartFormDialog dialog(langText(row::kExtractsTitle), &window);
    dialog.addChoice(
        "who", QString(),
        {langText(row::kCurrentRunners), langText(row::kAllClubs),
         langText(row::kMarkedClubsOnly)},
        who);
    dialog.addCheck("markedRunners", langText(row::kMarkedRunnersOnly),
                    o.onlyMarkedRunners);
    dialog.addCheck("cards", langText(row::kPrintSICard),
                    o.cardNumbers);
    dialog.addCheck("fees", langText(row::kPrintStartFee), o.fees);
    dialog.addCheck("signature",
                    langText(row::kRepresentativeSSignature),
                    o.signature);
    // The text goes through Cp1251 in both directions, and addText limits it to 12 characters.
    dialog.addText("textAfter", langText(row::kTextAfterExtract),
                   fromCp1251(o.textAfter));
    dialog.addCheck("relay", fromCp1251(lang(304)), o.relayNumbers);
    dialog.addCheck("top", langText(row::kRepresentativeAtTop),
                    o.representativeTop);
    if (!dialog.ask()) return;
    who = dialog.choice("who");
    // who maps to two flags: 0 sets currentRunners, 2 sets onlyMarkedClubs, and 1 leaves both
    // false.
    o.currentRunners = who == 0;
    o.onlyMarkedClubs = who == 2;
    o.onlyMarkedRunners = dialog.checked("markedRunners");
    o.cardNumbers = dialog.checked("cards");
    o.fees = dialog.checked("fees");
    o.signature = dialog.checked("signature");
    o.textAfter = toCp1251(dialog.text("textAfter"));
    o.relayNumbers = dialog.checked("relay");
    o.representativeTop = dialog.checked("top");
    const PageDocument pages = extractPages(window.competition(), o);
    if (pages.pages.empty()) return window.op().message(nothingToPrintMessage());
    printReport(pages, window.op());
}

// Same pattern as the other dialogs: static options prefill the form, are written back only on OK,
// and the pages are printed unless there are none.
void printRunnerCards(MainWindow& window) {
    static RunnerCardOptions o;
    StartFormDialog dialog(langText(row::kRunnerCardsTitle), &window);
    dialog.addChoice("cells", QString(),
                     {langText(row::kFromCourse),
                      langText(row::kOther2Reserve)},
                     o.cellsFromCourse ? 0 : 1);
    // The spin box keeps the cell count within 0 to 100.
    dialog.addNumber("count", langText(row::kCells), 0, 100, o.cellCount);
    // The label choice index is cast to and from CellLabel, so these three labels must stay in the
    // order of that enum's values.
    dialog.addChoice("label", QString(),
                     {langText(row::kPosition),
                      langText(row::kControlCode31),
                      langText(row::kPositionAndControl)},
                     static_cast<int>(o.label));
    dialog.addCheck("newSheet",
                    langText(row::kEachClubOn),
                    o.newSheetPerClub);
    dialog.addCheck("marked", langText(row::kMarkedRunnersOnly),
                    o.onlyMarkedRunners);
    if (!dialog.ask()) return;
    // Index 0 of the first choice means cells taken from the course; index 1 means the other
    // entry.
    o.cellsFromCourse = dialog.choice("cells") == 0;
    o.cellCount = dialog.number("count");
    o.label = static_cast<CellLabel>(dialog.choice("label"));
    o.newSheetPerClub = dialog.checked("newSheet");
    o.onlyMarkedRunners = dialog.checked("marked");
    const PageDocument pages = runnerCardPages(window.competition(), o);
    if (pages.pages.empty()) return window.op().message(nothingToPrintMessage());
    printReport(pages, window.op());
}

// Shows the chessboard text in a read-only, non-wrapping fixed-width view so its columns line up;
// the marked-only box rebuilds the text on each toggle and its state is kept in a static.
void showChessboard(MainWindow& window) {
    static bool onlyMarked = false;
    QDialog dialog(&window);
    // Any "..." in the menu text is removed for the window title.
    dialog.setWindowTitle(fromCp1251(lang(row::kChessboard)).remove(QStringLiteral("...")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* marked = new QCheckBox(langText(row::kMarkedOnly), &dialog);
    marked->setObjectName("onlyMarked");
    marked->setChecked(onlyMarked);
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName("chessboard");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The lambda captures locals by reference; this holds because the connection below uses the
    // dialog, which lives until exec returns, as its context.
    auto fill = [&] {
        onlyMarked = marked->isChecked();
        // Carriage returns are dropped so CRLF line ends show as single line breaks.
        text->setPlainText(fromCp1251(startChessboard(window.competition(), onlyMarked))
                               .remove(QLatin1Char('\r')));
    };
    fill();
    QObject::connect(marked, &QCheckBox::toggled, &dialog, fill);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button emits rejected, which closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(marked);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(700, 500);
    dialog.exec();
}

// No dialog of its own: it reuses the representative and card-number checks last accepted in the
// start list dialog, or their defaults before that.
void writeRelayStartList(MainWindow& window) {
    const auto& o = startListChoice().options;
    saveHtml(window, relayStartListHtml(window.competition(), o.representative, o.cardNumbers),
             "RelayStartList");
}

}  // namespace

// Adds the start-list commands to the File menu, connects each to its handler with the window as
// connection context, and returns the start list action.
QAction* installStartListCommands(MainWindow& window) {
    QMenu* menu = window.topMenu(MenuPosition::File);
    // run is a plain function pointer copied into the slot; the window is captured by reference
    // and is also the connection context, so the slot goes with it.
    auto add = [&](QAction* action, void (*run)(MainWindow&)) {
        QObject::connect(action, &QAction::triggered, &window, [&window, run] { run(window); });
    };
    QAction* startList = window.addLanguageAction(menu, row::kStartList);
    add(startList, printStartList);
    add(window.addLanguageAction(menu, row::kExtracts), printExtracts);
    add(window.addLanguageAction(menu, row::kRunnerCards), printRunnerCards);
    add(window.addLanguageAction(menu, row::kChessboard), showChessboard);
    // The relay entry is created with empty text and labelled by retext, which reruns on every
    // languageChanged signal so the label follows the current language.
    QAction* relay = menu->addAction(QString());
    relay->setObjectName("relayStartList");
    auto retext = [relay] {
        relay->setText(langText(row::kRelayStartList));
    };
    retext();
    QObject::connect(&window, &MainWindow::languageChanged, relay, retext);
    add(relay, writeRelayStartList);
    return startList;
}

}  // namespace kestrelon::ui
