#include "ui/finish/FinishPrepareDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {
constexpr int kTitle = 329;           // "Подготовка финиша"
constexpr int kClearFinish = 330;     // "Очистить финиш"
constexpr int kClearReadouts = 331;   // "Очистить содержимое ЧИПов"
constexpr int kRestoreRunners = 332;  // "Восстановить спортсменам"
}  // namespace

FinishPrepareDialog::FinishPrepareDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(kTitle)));
    m_clearFinish = new QCheckBox(fromCp1251(lang(kClearFinish)), this);
    m_restoreRunners = new QCheckBox(fromCp1251(lang(kRestoreRunners)), this);
    m_clearReadouts = new QCheckBox(fromCp1251(lang(kClearReadouts)), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clearFinish);
    layout->addWidget(m_restoreRunners);
    layout->addWidget(m_clearReadouts);
    layout->addWidget(buttons);
    setChoice(FinishPreparation{});
}

FinishPreparation FinishPrepareDialog::choice() const {
    return {m_clearFinish->isChecked(), m_restoreRunners->isChecked(), m_clearReadouts->isChecked()};
}

void FinishPrepareDialog::setChoice(const FinishPreparation& choice) {
    m_clearFinish->setChecked(choice.clearFinish);
    m_restoreRunners->setChecked(choice.restoreRunners);
    m_clearReadouts->setChecked(choice.clearReadouts);
}

}  // namespace kestrelon::ui
