#pragma once
// The small dialogs of the start commands: a titled form of number boxes, time texts, check
// boxes and one-of choices, read back by the name given to each field.

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace kestrelon::ui {

class StartFormDialog : public QDialog {
public:
    StartFormDialog(const QString& title, QWidget* parent);

    void addNumber(const QString& name, const QString& label, int minimum, int maximum, int value);
    // A time text of at most 12 characters.
    void addText(const QString& name, const QString& label, const QString& value);
    // A bold line that heads the fields after it.
    void addHeading(const QString& label);
    void addCheck(const QString& name, const QString& label, bool checked);
    // Radio buttons under a group title; index chosen.
    void addChoice(const QString& name, const QString& title, const std::vector<QString>& labels,
                   int index);

    int number(const QString& name) const;
    QString text(const QString& name) const;
    bool checked(const QString& name) const;
    int choice(const QString& name) const;

    // Adds the OK and Cancel buttons and runs the dialog; true on OK.
    bool ask();

private:
    QFormLayout* m_form;
    std::map<QString, QSpinBox*> m_numbers;
    std::map<QString, QLineEdit*> m_texts;
    std::map<QString, QCheckBox*> m_checks;
    std::map<QString, QButtonGroup*> m_choices;
};

}  // namespace kestrelon::ui
