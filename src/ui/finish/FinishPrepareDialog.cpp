/*
 * Asks which parts of the finish to clear before a race. Three check boxes map one to one onto the
 * fields of FinishPreparation: setChoice writes them and choice reads them back, and OK or Cancel
 * ends the modal run.
 */
#include "ui/finish/FinishPrepareDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

FinishPrepareDialog::FinishPrepareDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(row::kPrepareFinish)));
    m_clearFinish = new QCheckBox(fromCp1251(lang(row::kClearFinish)), this);
    m_restoreRunners = new QCheckBox(fromCp1251(lang(row::kRestoreRunners)), this);
    m_clearReadouts = new QCheckBox(fromCp1251(lang(row::kClearReadouts)), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clearFinish);
    layout->addWidget(m_restoreRunners);
    layout->addWidget(m_clearReadouts);
    layout->addWidget(buttons);
    // The boxes start from a default-built FinishPreparation, so its member defaults decide which
    // boxes are ticked when the dialog opens.
    setChoice(FinishPreparation{});
}

FinishPreparation FinishPrepareDialog::choice() const {
    // The braces fill FinishPreparation's fields by position, so this order must match its
    // declaration order: clearFinish, restoreRunners, clearReadouts.
    return {m_clearFinish->isChecked(), m_restoreRunners->isChecked(), m_clearReadouts->isChecked()};
}

void FinishPrepareDialog::setChoice(const FinishPreparation& choice) {
    m_clearFinish->setChecked(choice.clearFinish);
    m_restoreRunners->setChecked(choice.restoreRunners);
    m_clearReadouts->setChecked(choice.clearReadouts);
}

}  // namespace kestrelon::ui
