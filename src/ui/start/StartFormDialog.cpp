/*
 * Builds a modal form from calls to the add methods, each placing a labelled widget into one
 * QFormLayout and recording it in a per-kind map under its name. The caller adds the fields, then
 * calls ask, which appends OK and Cancel below the form and runs the dialog; the getters read the
 * widgets by name afterwards. Every widget is parented to the dialog, so the maps hold non-owning
 * pointers that live as long as it does.
 */
#include "ui/start/StartFormDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrelon::ui {

StartFormDialog::StartFormDialog(const QString& title, QWidget* parent)
    : QDialog(parent), m_form(new QFormLayout) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
}

void StartFormDialog::addNumber(const QString& name, const QString& label, int minimum, int maximum,
                                int value) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    m_form->addRow(label, box);
    // A repeated name replaces the stored pointer, so the getter reads the later widget while the
    // earlier one stays in the form.
    m_numbers[name] = box;
}

void StartFormDialog::addText(const QString& name, const QString& label, const QString& value) {
    auto* edit = new QLineEdit(value, this);
    edit->setObjectName(name);
    // QLineEdit cuts a longer starting value to this limit.
    edit->setMaxLength(12);
    m_form->addRow(label, edit);
    m_texts[name] = edit;
}

void StartFormDialog::addHeading(const QString& label) {
    // Escaping makes any markup characters in label show literally inside the bold tags.
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(label.toHtmlEscaped()), this);
    m_form->addRow(heading);
}

void StartFormDialog::addCheck(const QString& name, const QString& label, bool checked) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(name);
    box->setChecked(checked);
    m_form->addRow(box);
    m_checks[name] = box;
}

void StartFormDialog::addChoice(const QString& name, const QString& title,
                                const std::vector<QString>& labels, int index) {
    auto* group = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName(name);
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        auto* button = new QRadioButton(labels[static_cast<std::size_t>(i)], group);
        // Each button's id is its position in labels, so checkedId later equals the chosen index;
        // an index outside the list leaves no button checked.
        button->setObjectName(name + QString::number(i));
        button->setChecked(i == index);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    m_form->addRow(group);
    m_choices[name] = buttons;
}

int StartFormDialog::number(const QString& name) const {
    // map::at throws std::out_of_range for a name never registered by the matching add method; the
    // same holds for the other getters.
    return m_numbers.at(name)->value();
}
QString StartFormDialog::text(const QString& name) const {
    return m_texts.at(name)->text();
}
bool StartFormDialog::checked(const QString& name) const {
    return m_checks.at(name)->isChecked();
}
int StartFormDialog::choice(const QString& name) const {
    const int id = m_choices.at(name)->checkedId();
    // checkedId is -1 when no button is checked, for instance when addChoice got an index of -1 or
    // past the end; that case reads as 0.
    return id < 0 ? 0 : id;
}

bool StartFormDialog::ask() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
    return exec() == QDialog::Accepted;
}

}  // namespace kestrelon::ui
