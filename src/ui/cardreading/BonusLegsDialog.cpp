/*
 * Edits kBonusLegCount pairs of control codes with one row per leg: a "from" spin box and a "to"
 * spin box. setLegs and legs() copy the pairs into the boxes and back out of them. edit() opens
 * the dialog on settings.open(), and only on OK does it pass the edited pairs to
 * settings.accept().
 */
#include "ui/cardreading/BonusLegsDialog.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrelon::ui {

namespace {
// Upper bound of every spin box. A stored code outside 0..255 is clamped by QSpinBox when it is
// shown.
constexpr int kMaxControlCode = 255;

QSpinBox* codeBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, kMaxControlCode);
    return box;
}
}  // namespace

BonusLegsDialog::BonusLegsDialog(const BonusLegs& shown, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(row::kBonusTitle)));
    auto* grid = new QGridLayout;
    // Row k of the grid holds leg k: a label, the from box, a label and the to box.
    for (int k = 0; k < kBonusLegCount; ++k) {
        m_from[k] = codeBox(this);
        m_to[k] = codeBox(this);
        grid->addWidget(new QLabel(fromCp1251(lang(row::kBonusFrom)), this), k, 0);
        grid->addWidget(m_from[k], k, 1);
        grid->addWidget(new QLabel(fromCp1251(lang(row::kBonusTo)), this), k, 2);
        grid->addWidget(m_to[k], k, 3);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The boxes must exist before setLegs fills them, which is why this call comes last.
    setLegs(shown);
}

BonusLegs BonusLegsDialog::legs() const {
    BonusLegs legs{};
    for (int k = 0; k < kBonusLegCount; ++k) legs[k] = {m_from[k]->value(), m_to[k]->value()};
    return legs;
}

void BonusLegsDialog::setLegs(const BonusLegs& legs) {
    for (int k = 0; k < kBonusLegCount; ++k) {
        m_from[k]->setValue(legs[k].fromCode);
        m_to[k]->setValue(legs[k].toCode);
    }
}

bool BonusLegsDialog::edit(BonusLegSettings& settings, QWidget* parent) {
    BonusLegsDialog dialog(settings.open(), parent);
    // Cancel returns before accept(), so the settings keep whatever open() left in use.
    if (dialog.exec() != QDialog::Accepted) return false;
    settings.accept(dialog.legs());
    return true;
}

}  // namespace kestrelon::ui
