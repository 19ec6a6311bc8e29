/*
 * Sets a status on runners by start number, one runner after another, and edits the user-named
 * statuses. The twelve name fields are loaded from the event settings on construction. Each
 * OK/Next writes changed names back in one commit, hands the typed number and chosen status to the
 * apply callback, rebuilds the status list from the edited names and clears the number for the
 * next runner. The status is kept as item data, so status() reads it rather than the item text.
 */
#include "ui/finish/FinishStatusDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document/Document.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {
constexpr int kStatusCount = 9;
constexpr int kNameLength = 11;    // char[12] with its terminating zero

// The language rows of the fixed statuses; 0 for the four named by the user.
int statusTextRow(int status) {
    // Statuses 3..6 have no fixed row; they are shown by the names the user gave them.
    switch (status) {
        case 0: return 89;  // "Восстановлен"
        case 1: return 90;  // "Снят непр.отметка"
        case 2: return 91;  // "Снят контр.время"
        case 7: return 92;  // "Сошел"
        case 8: return 93;  // "Не стартовал"
        default: return 0;
    }
}

// Fields 0..7: the names of statuses 1..8; fields 8..11: the further names of statuses 3..6.
using StatusName = char[12];
StatusName& nameField(EventSettings& settings, int field) {
    // The reference points into the settings themselves, so writes through it change the event;
    // field 9, for one, is extraStatusNames[1].
    return field < 8 ? settings.statusNames[field] : settings.extraStatusNames[field - 8];
}
}  // namespace

FinishStatusDialog::FinishStatusDialog(Document& document, int status, Apply apply, QWidget* parent)
    : QDialog(parent), m_document(document), m_apply(std::move(apply)) {
    setWindowTitle(fromCp1251(lang(row::kStatusTitle)));
    m_bib = new QLineEdit(this);
    m_bib->setValidator(new QIntValidator(0, 65535, m_bib));
    m_status = new QComboBox(this);
    auto* names = new QGridLayout;
    for (int field = 0; field < 12; ++field) {
        m_names[field] = new QLineEdit(this);
        m_names[field]->setMaxLength(kNameLength);
        m_names[field]->setText(fromCp1251(fieldText(nameField(m_document.competition().settings, field))));
        // Each label shows the status its field names: fields 0..7 show 1..8 and fields 8..11 show
        // 3..6 (field 8 shows 3). The first eight sit in columns 0 and 1 on rows 0..7, the other
        // four in columns 2 and 3 on rows 0..3.
        const int shownStatus = field < 8 ? field + 1 : field - 5;
        names->addWidget(new QLabel(QString::number(shownStatus), this), field % 8, (field / 8) * 2);
        names->addWidget(m_names[field], field % 8, (field / 8) * 2 + 1);
    }
    fillStatusChoice();
    setStatus(status);

    auto* next = new QPushButton(fromCp1251(lang(row::kOkNext)), this);
    next->setDefault(true);
    auto* close = new QPushButton(fromCp1251(lang(row::kFinishAbort)), this);
    connect(next, &QPushButton::clicked, this, &FinishStatusDialog::applyAndNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(fromCp1251(lang(row::kBib)), m_bib);
    form->addRow(QString(), m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(names);
    layout->addLayout(buttons);
}

void FinishStatusDialog::fillStatusChoice() {
    // On the first call the list is empty and the index is -1, so nothing is restored; later calls
    // keep the operator's choice across the rebuild.
    const int current = m_status->currentIndex();
    m_status->clear();
    for (int status = 0; status < kStatusCount; ++status) {
        const int row = statusTextRow(status);
        // A named status takes the text now in its field, saved or not; status 4 reads m_names[3],
        // and an empty name shows as "4".
        QString text = row ? fromCp1251(lang(row)) : m_names[status - 1]->text();
        if (text.isEmpty()) text = QString::number(status);
        m_status->addItem(text, status);
    }
    if (current >= 0) m_status->setCurrentIndex(current);
}

int FinishStatusDialog::status() const { return m_status->currentData().toInt(); }
void FinishStatusDialog::setBib(const QString& text) { m_bib->setText(text); }
// Out-of-range values are clamped, e.g. 12 becomes 8 and -1 becomes 0; the index equals the status
// because the items are added in status order.
void FinishStatusDialog::setStatus(int status) { m_status->setCurrentIndex(qBound(0, status, kStatusCount - 1)); }
void FinishStatusDialog::setName(int field, const QString& name) { m_names[field]->setText(name); }
QString FinishStatusDialog::bibText() const { return m_bib->text(); }

void FinishStatusDialog::storeNames() {
    Change change;
    for (int field = 0; field < 12; ++field) {
        StatusName& stored = nameField(m_document.competition().settings, field);
        const std::string name = toCp1251(m_names[field]->text());
        // Names are compared in the stored encoding, so only names that really differ mark the
        // settings as touched.
        if (fieldText(stored) == name) continue;
        setFieldText(stored, name);
        change.touchSettings();
    }
    m_document.commit(change);
}

void FinishStatusDialog::applyAndNext() {
    storeNames();
    // An empty number field gives 0 from toInt; the validator limits typed numbers to 0..65535.
    m_apply(m_bib->text().toInt(), status());
    fillStatusChoice();
    m_bib->clear();
    m_bib->setFocus();
}

}  // namespace kestrelon::ui
