// The course-setting and ski-timing exchange in the File menu: OCAD 8 course text, OCAD 9
// course XML, the ski-timing result import and the runner export in its layout.
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text/LanguageRows.h"
#include "core/settings/DataFolder.h"
#include "core/text/Language.h"
#include "exchange/CourseImport.h"
#include "exchange/SkiXml.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/views/MainView.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {
namespace {


// Redraws the main view after an import has changed the document. When the central widget is not a
// MainView, nothing is redrawn.
void showChange(MainWindow& window) {
    if (auto* view = qobject_cast<MainView*>(window.mainView())) view->refresh();
}

// "Импорт отметки из OCAD8": how relay numbers "2.1" become course names. nullopt on Cancel.
std::optional<int> askRelayFactor(QWidget* parent, int current) {
    // The dialog is on the stack and owns every widget created below, so all of them go away when
    // the function returns. The two radio buttons share the group box as parent, which makes them
    // exclusive.
    QDialog dialog(parent);
    dialog.setWindowTitle(fromCp1251(lang(row::kImportOcad8Title)));
    auto* group = new QGroupBox(fromCp1251(lang(row::kConvertRelayNumbers)), &dialog);
    auto* hundred = new QRadioButton(QStringLiteral("2.1 -> 102"), group);
    auto* thousand = new QRadioButton(QStringLiteral("2.1 -> 1002"), group);
    (current == kRelayFactorThousand ? thousand : hundred)->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(hundred);
    groupLayout->addWidget(thousand);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Closing the window with its title bar button also makes exec return Rejected, so it counts
    // as Cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return thousand->isChecked() ? kRelayFactorThousand : kRelayFactorHundred;
}

void importOcad8(MainWindow& window) {
    // Only a confirmed choice updates this value. A Cancel in the factor dialog leaves the earlier
    // choice as the next preselection.
    static int factor = kRelayFactorHundred;  // kept while the program runs
    const std::optional<int> chosen = askRelayFactor(&window, factor);
    if (!chosen) return;
    // The factor is stored before the file is chosen, so cancelling the file dialog still keeps
    // the new choice.
    factor = *chosen;
    const auto path = window.op().chooseOpenFile(lang(row::kImportOcad8), "Text-file (*.txt)");
    // The view is refreshed only when a path was chosen and importOcad8File reports success.
    if (path && importOcad8File(window.document(), *path, factor, window.op())) showChange(window);
}

void importOcad9(MainWindow& window) {
    const auto path = window.op().chooseOpenFile(lang(row::kImportOcad9), "XML (*.xml)");
    if (path && importOcad9File(window.document(), *path, window.op())) showChange(window);
}

void importSkiResults(MainWindow& window) {
    static std::string raceFilter;  // kept while the program runs
    const auto typed = window.op().inputText(
        lang(row::kRaceIdEmpty), lang(row::kSearch152),
        raceFilter);
    // Cancel on the text prompt ends the import at once and keeps the previous filter.
    if (!typed) return;
    // The typed text is stored before the file dialog opens, so it survives a cancelled file
    // choice. It is passed to the import exactly as typed.
    raceFilter = *typed;
    const auto path = window.op().chooseOpenFile(
        lang(row::kImportXMLResults), "XML (*.xml)");
    if (path && importSkiResultFile(window.document(), *path, raceFilter, window.op()))
        showChange(window);
}

void exportSki(MainWindow& window) {
    const auto path = window.op().chooseSaveFile(lang(row::kExportXML),
                                                 "XML-List.xml", "XML-files (*.xml)");
    if (!path) return;
    // The layout comes from xml.txt in the data folder. No view refresh is requested after the
    // export.
    exportSkiXmlFile(window.competition(), *path, dataFilePath(window.settings(), "xml.txt"),
                     window.op());
}

// An item whose text follows the language, placed in `menu` (not at the end of the placeholders).
QAction* addLocalAction(MainWindow& window, QMenu* menu, int text, void (*command)(MainWindow&)) {
    // The triggered connection has the window as its context and the relabelling connection has
    // the action. Each one ends when its context object is destroyed, so the captured window
    // reference is only used while that object exists.
    QAction* action = menu->addAction(fromCp1251(lang(text)));
    QObject::connect(action, &QAction::triggered, &window, [&window, command] { command(window); });
    QObject::connect(&window, &MainWindow::languageChanged, action,
                     [action, text] { action->setText(fromCp1251(lang(text))); });
    return action;
}

// The separator behind the File menu's import commands (the second one), nullptr when none.
QAction* endOfImports(QMenu* file) {
    // Counts separators in menu order and stops at the second. With fewer than two, nullptr is
    // returned, and insertAction then appends at the end of the menu.
    int separators = 0;
    for (QAction* a : file->actions()) {
        if (a->isSeparator() && ++separators == 2) return a;
    }
    return nullptr;
}

}  // namespace

void installExchangeCommands(MainWindow& window) {
    QMenu* file = window.topMenu(MenuPosition::File);
    QAction* ocad8 = window.addLanguageAction(file, row::kImportOcad8);
    QObject::connect(ocad8, &QAction::triggered, &window, [&window] { importOcad8(window); });
    QAction* ocad9 = window.addLanguageAction(file, row::kImportOcad9);
    QObject::connect(ocad9, &QAction::triggered, &window, [&window] { importOcad9(window); });
    QAction* results = addLocalAction(window, file, row::kImportXMLResults,
                                      importSkiResults);
    QAction* exportXml = addLocalAction(window, file, row::kExportXML, exportSki);
    // Object names do not change with the language, unlike the texts.
    results->setObjectName("importSkiXml");
    exportXml->setObjectName("exportSkiXml");
    QAction* before = endOfImports(file);
    // Each action is removed first, so the menu never holds it twice. It is then inserted before
    // the same separator, so the four items end up in this order just above it, or at the end of
    // the menu when there is no second separator.
    for (QAction* a : {ocad8, ocad9, results, exportXml}) {
        file->removeAction(a);
        file->insertAction(before, a);
    }
}

}  // namespace kestrelon::ui
