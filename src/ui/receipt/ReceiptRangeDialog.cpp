/*
 * A modal dialog for choosing which range of stored readouts to reprint. Two spin boxes start from
 * the values passed in, and values() reads them back after exec(). OK is wired to accept() and
 * Cancel to reject().
 */
#include "ui/receipt/ReceiptRangeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/text/LanguageRows.h"
#include "core/tables/Competition.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {
namespace {


QSpinBox* spinBox(int value, const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // Both boxes allow 0, meaning the current row or "to the end"; the upper bound is the readout
    // table's capacity, and QSpinBox clamps a passed-in value that lies outside it.
    box->setRange(0, ReadoutTable::kCapacity);
    box->setValue(value);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

ReceiptRangeDialog::ReceiptRangeDialog(const ReceiptRangeValues& values, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(row::kTitle)));
    // Both boxes are children of the dialog, so Qt deletes them along with it.
    m_first = spinBox(values.first, "firstReadout", this);
    m_count = spinBox(values.count, "readoutCount", this);
    auto* form = new QFormLayout;
    form->addRow(fromCp1251(lang(row::kFirst)), m_first);
    form->addRow(fromCp1251(lang(row::kCount)), m_count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ReceiptRangeValues ReceiptRangeDialog::values() const {
    // Reads the boxes as they stand, whether the dialog was accepted or not; the caller checks
    // exec() first.
    return {m_first->value(), m_count->value()};
}

}  // namespace kestrelon::ui
