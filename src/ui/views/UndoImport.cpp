/*
 * Builds the Windows-1251 texts about undoing an imported file and the Edit menu item that takes
 * the file back. Each text joins language rows around the step label, quoted and converted from
 * UTF-8. The refusal text for a stale step names the tables changed since the import. One update
 * lambda refreshes the item on document, file, language, menu-opening and undo-attempt signals.
 * The same lambda posts the status-bar notice once for each new step.
 */
#include "ui/views/UndoImport.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "core/text/Cp1251.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"
#include "ui/views/MainView.h"

namespace kestrelon::ui {

namespace {

// A file name may hold letters outside Windows-1251: they show as "?".
std::string quoted(const std::string& label) {
    return lang(row::kText) + utf8ToCp1251(label) + lang(row::kText2);
}

std::string tableNames(const std::vector<TableKind>& tables) {
    // Names are joined with ", "; an empty list gives an empty string.
    std::string out;
    for (TableKind table : tables) {
        if (!out.empty()) out += ", ";
        switch (table) {
            case TableKind::Runners: out += lang(row::kRunners2); break;
            case TableKind::Clubs: out += lang(row::kClubs2); break;
            case TableKind::Categories: out += lang(row::kCategories2); break;
            case TableKind::Courses: out += lang(row::kCourses2); break;
            case TableKind::Finish: out += lang(row::kFinishList); break;
            case TableKind::Readouts: out += lang(row::kSICardReadouts); break;
            case TableKind::ControlPoints: out += lang(row::kSectionControlPoints); break;
        }
    }
    return out;
}

QString menuText(const Document& document) {
    const UndoStep* step = document.undoStep();
    const std::string text = lang(row::kUndoImport);
    // With no step the item shows the plain text without a label.
    return fromCp1251(step ? text + " " + quoted(step->label) : text);
}

}  // namespace

std::string undoImportNotice(const std::string& label) {
    return lang(row::kImport) + quoted(label) +
           lang(row::kCanBeUndone);
}

std::string undoImportDone(const std::string& label) {
    return lang(row::kImport) + quoted(label) +
           lang(row::kWasUndone);
}

std::string undoImportRefusal(const Document::UndoResult& result) {
    using Status = Document::UndoResult::Status;
    const std::string name = quoted(result.label);
    // Only a stale step lists tables, taken from changedSince in the order given.
    if (result.status == Status::Stale) {
        return lang(row::kImport) + name +
               lang(row::kCanNoLonger) +
               tableNames(result.changedSince) +
               lang(row::kChangedAfterIt);
    }
    if (result.status == Status::OutOfMemory) {
        return lang(row::kNotEnoughMemory) +
               name + lang(row::kNothingWasChanged);
    }
    // Any other status, including Undone, gives an empty text, so undoImport shows no message.
    return {};
}

void installUndoImportAction(MainWindow& window, MainView* view, QAction* undo) {
    QMenu* edit = window.topMenu(MenuPosition::Edit);
    auto* action = new QAction(edit);
    action->setObjectName("undoImport");
    // Right below Undo.
    const auto actions = edit->actions();
    // If Undo is missing, indexOf gives -1 and next is 0. If Undo is last, next equals the size.
    // Both pass nullptr, which appends the item at the end.
    const auto next = actions.indexOf(undo) + 1;
    edit->insertAction(next > 0 && next < actions.size() ? actions[next] : nullptr, action);
    Document& document = window.document();
    // The commit count of the newest step already announced, so each import is told once.
    auto announced = std::make_shared<std::uint64_t>(0);
    auto update = [&window, &document, action, announced] {
        action->setText(menuText(document));
        action->setEnabled(document.undoStep() != nullptr);
        const UndoStep* step = document.undoStep();
        // Stale steps are not announced. Example: with 0 announced, a step committed at 5 is told
        // once; later updates on the same step stay silent until a newer commit.
        if (step && !step->stale() && step->committedAt > *announced) {
            *announced = step->committedAt;
            // The notice stays for 30000 ms, that is 30 seconds.
            window.statusBar()->showMessage(fromCp1251(undoImportNotice(step->label)), 30000);
        }
    };
    update();
    QObject::connect(action, &QAction::triggered, view, &MainView::undoImport);
    QObject::connect(&window, &MainWindow::documentChanged, action, update);
    QObject::connect(&window, &MainWindow::competitionOpened, action, update);
    QObject::connect(&window, &MainWindow::languageChanged, action, update);
    // The text and enabled state are also refreshed just before the Edit menu opens.
    QObject::connect(edit, &QMenu::aboutToShow, action, update);
    QObject::connect(view, &MainView::undoStepsChanged, action, update);
    QObject::connect(view, &MainView::notice, &window,
                     [&window](const QString& text) { window.statusBar()->showMessage(text, 30000); });
}

}  // namespace kestrelon::ui
