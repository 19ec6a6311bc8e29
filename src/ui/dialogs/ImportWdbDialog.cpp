/*
 * Shows the six import switches of a WDB merge and drives the menu command around them.
 * importFromWdbFile asks op for a path, checks the file, opens the dialog preset from the open
 * competition's defaults, then hands the chosen options to importWdbFile. ask wraps exec so that a
 * cancel yields nullopt, and options copies each box's state into a fresh ImportOptions.
 */
#include "ui/dialogs/ImportWdbDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core/text/Cp1251.h"
#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/services/Operator.h"
#include "ui/mainwindow/QtText.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::ui {

namespace {

// Creates a check box already set to its starting state and owned by parent, so Qt deletes it with
// the dialog.
QCheckBox* checkBox(const QString& text, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}
}  // namespace

ImportWdbDialog::ImportWdbDialog(const ImportOptions& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(langText(row::kImportWdbTitle));
    m_runners = checkBox(langText(row::kRunnersClubsCategories),
                         initial.runners, this);
    m_onlyMarked = checkBox(langText(row::kOnlyMarked), initial.onlyMarked, this);
    m_courses = checkBox(langText(row::kCourses), initial.courses, this);
    m_replaceSettings =
        checkBox(langText(row::kReplaceCompetitionData),
                 initial.replaceSettings, this);
    m_finish = checkBox(langText(row::kImportFinishLines),
                        initial.finish, this);
    m_readouts = checkBox(langText(row::kImportSICard),
                          initial.readouts, this);
    // "Только отмеченных" narrows the runners, so it only means something when they come.
    m_onlyMarked->setEnabled(initial.runners);
    // Keeps the sub-option in step: unchecking the runners box disables "only marked" at once, and
    // checking it enables it again.
    connect(m_runners, &QCheckBox::toggled, m_onlyMarked, &QWidget::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_runners);
    auto* marked = new QHBoxLayout;
    // The 20-pixel indent shows "only marked" as a sub-option of the runners box.
    marked->addSpacing(20);
    marked->addWidget(m_onlyMarked);
    layout->addLayout(marked);
    // The remaining four boxes follow in this fixed order, each on a row of its own.
    for (QCheckBox* box : {m_courses, m_replaceSettings, m_finish, m_readouts}) {
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ImportOptions ImportWdbDialog::options() const {
    ImportOptions o;
    o.runners = m_runners->isChecked();
    o.onlyMarked = m_onlyMarked->isChecked();
    o.courses = m_courses->isChecked();
    o.replaceSettings = m_replaceSettings->isChecked();
    o.finish = m_finish->isChecked();
    o.readouts = m_readouts->isChecked();
    return o;
}

std::optional<ImportOptions> ImportWdbDialog::ask(const ImportOptions& initial, QWidget* parent) {
    ImportWdbDialog dialog(initial, parent);
    // Any result other than Accepted, closing the window included, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
}

bool importFromWdbFile(QWidget* parent, Document& document, Operator& op) {
    const auto path =
        op.chooseOpenFile(lang(row::kImportFromWdb), lang(row::kWdbFilter));
    // A cancelled file choice or a file that fails its checks ends the command before any dialog
    // is shown, so nothing changes.
    if (!path || !checkImportFile(*path, op)) return false;
    const auto options = ImportWdbDialog::ask(defaultImportOptions(document.competition()), parent);
    if (!options) return false;
    // The result's imported flag is what tells the caller to repaint.
    return importWdbFile(*path, document, *options, op).imported;
}

}  // namespace kestrelon::ui
