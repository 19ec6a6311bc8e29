#pragma once
// A small editor behind Enter in the list: the name (and for runners the start number) of the
// cursor record, or of a new record on an empty row. The full record editors replace it.

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace kestrelon {
class Competition;
class Document;
class Operator;
}

namespace kestrelon::ui {

class QuickEditDialog : public QDialog {
    Q_OBJECT
public:
    // mode 0..3; row is the cursor row (an empty row means a new record, for runners with
    // newBib as its number).
    QuickEditDialog(Competition& competition, int mode, int row, int newBib = 0, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_name; }
    QSpinBox* bibEdit() const { return m_bib; }

private:
    QLineEdit* m_name = nullptr;
    QSpinBox* m_bib = nullptr;
};

// Opens the editor for the cursor row and writes it back on OK, creating the record at the
// first free slot when the row is empty. Returns the row of the edited record, -1 when nothing
// changed. Modes without an editor do nothing. The edit is committed.
int quickEditRecord(Document& document, int mode, int row, Operator& op, QWidget* parent, int newBib = 0);

// The runner with a start number, or a new runner with that number (Ctrl+Enter on a finish
// line). Returns the runner's row, -1 when cancelled.
int quickEditRunnerWithBib(Document& document, int bib, Operator& op, QWidget* parent);

}  // namespace kestrelon::ui
