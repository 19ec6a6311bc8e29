/*
 * Builds the two dialogs of the adventure menu on Qt form layouts and fills each field from the
 * values passed in. ScoreParametersDialog shows the race time and the extra time as time text and
 * the penalty in a spin box. store writes them back into EventSettings, so the settings change
 * only when the caller calls it, normally after Accepted. InsertPunchDialog uses three spin boxes
 * and hands them back together through values(). Shared helpers supply the language text, spin
 * boxes bounded below by 0, and the Ok/Cancel wiring.
 */
#include "ui/scoring/ScoreDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/text/LanguageRows.h"
#include "core/tables/Records.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {
namespace {


QString text(int index) {
    // Language rows are CP1251 text and are converted to QString here.
    return fromCp1251(lang(index));
}

QSpinBox* spinBox(int maximum, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // QSpinBox clamps the start value to the range. For example, a stored value of 40000 shows as
    // 29999 in the bib box.
    box->setRange(0, maximum);
    box->setValue(value);
    return box;
}

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

ScoreParametersDialog::ScoreParametersDialog(const EventSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(text(row::kParameters));
    auto* form = new QFormLayout;
    m_raceTime = new QLineEdit(
        fromCp1251(timeToText(static_cast<std::uint32_t>(settings.scoreRaceTime))), this);
    m_extraTime = new QLineEdit(
        fromCp1251(timeToText(static_cast<std::uint32_t>(settings.scoreExtraTime))), this);
    // The penalty is bounded to 0..100000, so a negative stored penalty shows as 0 and is saved as
    // 0 by store.
    m_penalty = spinBox(100000, settings.penaltySeconds, this);
    m_raceTime->setObjectName("raceTime");
    m_extraTime->setObjectName("extraTime");
    m_penalty->setObjectName("penalty");
    form->addRow(text(row::kRaceTime), m_raceTime);
    form->addRow(text(row::kExtraTime), m_extraTime);
    form->addRow(text(row::kPenalty), m_penalty);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

void ScoreParametersDialog::store(EventSettings& settings) const {
    // Each store parses the current text with textToTime. Nothing is written before store is
    // called.
    settings.scoreRaceTime = static_cast<std::int32_t>(textToTime(toCp1251(m_raceTime->text())));
    settings.scoreExtraTime = static_cast<std::int32_t>(textToTime(toCp1251(m_extraTime->text())));
    settings.penaltySeconds = m_penalty->value();
}

InsertPunchDialog::InsertPunchDialog(const InsertPunchValues& values, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(text(row::kInsertAfter));
    // Control codes are limited to 0..255 and the bib to 0..29999.
    m_code = spinBox(255, values.code, this);
    m_after = spinBox(255, values.afterCode, this);
    m_bib = spinBox(29999, values.bib, this);
    m_code->setObjectName("code");
    m_after->setObjectName("afterCode");
    m_bib->setObjectName("bib");
    auto* form = new QFormLayout;
    form->addRow(text(row::kWhichControl), m_code);
    form->addRow(text(row::kAfterWhich), m_after);
    form->addRow(text(row::kBib529), m_bib);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

InsertPunchValues InsertPunchDialog::values() const {
    // The values are returned in field order: code, afterCode, bib.
    return {m_code->value(), m_after->value(), m_bib->value()};
}

}  // namespace kestrelon::ui
