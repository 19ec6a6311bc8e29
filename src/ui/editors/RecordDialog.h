#pragma once
// One dialog for every record editor: it draws a RecordForm top to bottom (labels from the form,
// so from the language table when the form was made), and on OK puts the typed texts back into
// the form and validates them. A refused value shows its message and keeps the focus in its
// field; the dialog stays open. Enter is OK, Esc is Cancel; in a multi-line field Ctrl+Enter
// starts a new line.

#include <QDialog>
#include <vector>

#include "core/editing/RecordForm.h"

class QFormLayout;

namespace kestrelon {
class Operator;
}

namespace kestrelon::ui {

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    RecordDialog(RecordForm form, Operator& op, QWidget* parent = nullptr);

    // The form with the typed values; valid after the dialog was accepted.
    const RecordForm& form() const { return m_form; }
    // The widget of a field (its object name is the field key); nullptr when there is none.
    QWidget* fieldWidget(const char* key) const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeWidget(const FormField& field);
    void addRow(QFormLayout* layout, const FormField& field, QWidget* widget);
    void readBack();
    void focusField(int index);

    RecordForm m_form;
    Operator& m_operator;
    std::vector<QWidget*> m_widgets;  // one per field, in form order
};

}  // namespace kestrelon::ui
