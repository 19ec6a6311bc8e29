// "Импорт IOF XML 3.0..." and "Экспорт IOF XML 3.0..." in the File menu: entry, class, course and
// start lists in; the start list, the results with splits or the courses out (the kind is
// chosen in a small dialog).
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

#include "core/text/LanguageRows.h"
#include "core/text/Language.h"
#include "evaluation/ResultRefresh.h"
#include "exchange/IofExport.h"
#include "exchange/IofImport.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"
#include "ui/views/MainView.h"
#include "core/text/ExtraRows.h"
#include "ui/views/UndoImport.h"

namespace kestrelon::ui {
namespace {

// The report: counts, then every mapped name, unknown class and skipped entry (UTF-8 names, so
// the original letters show).
QString reportText(const IofImportResult& result) {
    const IofImportReport& r = result.report;
    // The report is built in a fixed order: the list kind, then one line per nonzero count, then
    // each non-empty list after a blank line. A count of 0, such as no clubs created, leaves its
    // line out.
    QString text = langText(row::kList) + ": " + QString::fromStdString(r.listKind) + "\n";
    auto count = [&](int label, int n) {
        if (n > 0) text += langText(label) + ": " + QString::number(n) + "\n";
    };
    count(row::kRunnersCreated, r.runnersCreated);
    count(row::kRunnersUpdated, r.runnersUpdated);
    count(row::kClubsCreated, r.clubsCreated);
    count(row::kCategoriesCreated, r.categoriesCreated);
    count(row::kCoursesAssignedCategories, r.categoriesUpdated);
    count(row::kCoursesCreated, r.coursesCreated);
    count(row::kControlsPlaced, r.controlsPlaced);
    if (!r.mappedNames.empty()) {
        text += "\n" + langText(row::kMappedNames) + ":\n";
        for (const IofRenamed& m : r.mappedNames)
            text += QString::fromStdString(m.original) + " -> " + QString::fromStdString(m.stored) + "\n";
    }
    if (!r.unknownClasses.empty()) {
        text += "\n" + langText(row::kUnknownClasses) + ":\n";
        for (const std::string& c : r.unknownClasses) text += QString::fromStdString(c) + "\n";
    }
    if (!r.skipped.empty()) {
        text += "\n" + langText(row::kSkipped) + ":\n";
        for (const IofSkipped& s : r.skipped)
            text += QString::number(s.line) + ": " + QString::fromStdString(s.name) + " (" +
                    QString::fromStdString(s.reason) + ")\n";
    }
    return text;
}

void importIof(MainWindow& window) {
    const auto path = window.op().chooseOpenFile(lang(row::kImportIofTitle),
                                                 "IOF XML (*.xml)");
    // No path means the operator cancelled the file choice, and nothing is imported.
    if (!path) return;
    // The commit count taken before importing tells later whether the import itself left an undo
    // step; an older step has a committedAt no greater than this.
    const std::uint64_t commitsBefore = window.document().commitCount();
    const IofImportResult result = importIofFile(window.document(), *path, false);
    if (!result.ok) {
        // On failure the error text is shown, and the view is neither refreshed nor given a
        // report.
        QMessageBox::warning(&window, langText(row::kImportIofTitle),
                             langText(row::kFileWasNot) +
                                 "\n" + QString::fromStdString(result.error));
        return;
    }
    // The main view is refreshed only when it is a MainView; any other widget in that place is
    // left alone.
    if (auto* view = qobject_cast<MainView*>(window.mainView())) view->refresh();
    QString text = reportText(result);
    // The undo notice is added only when the newest undo step was committed after the import
    // began.
    if (const UndoStep* step = window.document().undoStep(); step && step->committedAt > commitsBefore)
        text += "\n" + fromCp1251(undoImportNotice(step->label));
    QMessageBox::information(&window, langText(row::kImportIofTitle), text);
}

std::optional<IofListKind> askListKind(QWidget* parent) {
    // The dialog lives on the stack and owns the buttons, so their checked state can still be read
    // after exec returns, and all are freed with it.
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(row::kExportIofTitle));
    auto* start = new QRadioButton(langText(row::kIofStartList), &dialog);
    auto* results = new QRadioButton(langText(row::kResultsWithSplits), &dialog);
    auto* courses = new QRadioButton(langText(row::kCourses), &dialog);
    // Radio buttons that share one parent are mutually exclusive, so with results preselected
    // exactly one is checked when OK is pressed.
    results->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(start), static_cast<QWidget*>(results),
                       static_cast<QWidget*>(courses), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // CourseData is the remaining case, reached when neither of the first two is checked.
    return start->isChecked()     ? IofListKind::StartList
           : results->isChecked() ? IofListKind::ResultList
                                  : IofListKind::CourseData;
}

void exportIof(MainWindow& window) {
    const std::optional<IofListKind> kind = askListKind(&window);
    if (!kind) return;
    // The suggested file name follows the kind chosen.
    const char* name = *kind == IofListKind::StartList    ? "StartList.xml"
                       : *kind == IofListKind::ResultList ? "ResultList.xml"
                                                          : "CourseData.xml";
    const auto path = window.op().chooseSaveFile(lang(row::kExportIofTitle),
                                                 name, "IOF XML (*.xml)");
    if (!path) return;
    // Results are refreshed with the bonus legs in use before a result list is written; start
    // lists and courses are written as they stand.
    if (*kind == IofListKind::ResultList)
        refreshResults(window.competition(), window.services().bonusLegs.inUse());
    if (!writeIofExport(window.competition(), *kind, *path))
        window.op().message(lang(row::kCannotWrite));  // "Не могу записать в файл!"
}

QAction* addLocalAction(MainWindow& window, QMenu* menu, int text, void (*command)(MainWindow&)) {
    QAction* action = menu->addAction(langText(text));
    // The window is captured by reference and is also the context object, so the connection ends
    // when the window is destroyed.
    QObject::connect(action, &QAction::triggered, &window, [&window, command] { command(window); });
    // The label is reset on each language change; with the action as context, the connection goes
    // when the action does.
    QObject::connect(&window, &MainWindow::languageChanged, action,
                     [action, text] { action->setText(langText(text)); });
    return action;
}

}  // namespace

// Adds the import and export entries to the File menu, then moves them into the group of exchange
// commands.
void installIofCommands(MainWindow& window) {
    QMenu* file = window.topMenu(MenuPosition::File);
    QAction* in = addLocalAction(window, file, row::kImportIofCommand, importIof);
    QAction* out = addLocalAction(window, file, row::kExportIofCommand, exportIof);
    in->setObjectName("importIofXml");
    out->setObjectName("exportIofXml");
    // Beside the other exchange commands, before the separator that ends them.
    int separators = 0;
    // With fewer than two separators, before stays null and insertAction puts both entries at the
    // end of the menu.
    QAction* before = nullptr;
    for (QAction* a : file->actions()) {
        if (a->isSeparator() && ++separators == 2) {
            before = a;
            break;
        }
    }
    for (QAction* a : {in, out}) {
        // Each action is removed before it is inserted so it appears once; inserting both before
        // the same separator keeps import above export.
        file->removeAction(a);
        file->insertAction(before, a);
    }
}

}  // namespace kestrelon::ui
