#pragma once
// "Из другого WDB файла..." / "From WDB-file...": the import options dialog ("Import WDB") and
// the command that picks the file, asks for the options and merges it into the competition.

#include <QDialog>
#include <optional>

#include "core/file/WdbImport.h"

class QCheckBox;

namespace kestrelon {
class Document;
class Operator;
}  // namespace kestrelon

namespace kestrelon::ui {

class ImportWdbDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportWdbDialog(const ImportOptions& initial, QWidget* parent = nullptr);

    ImportOptions options() const;
    // Shows the dialog; nullopt when cancelled.
    static std::optional<ImportOptions> ask(const ImportOptions& initial, QWidget* parent);

private:
    QCheckBox* m_runners;
    QCheckBox* m_onlyMarked;
    QCheckBox* m_courses;
    QCheckBox* m_replaceSettings;
    QCheckBox* m_finish;
    QCheckBox* m_readouts;
};

// The menu command: file choice through op, the checks of the file, the dialog, the import.
// true when something was imported and the view needs repainting.
bool importFromWdbFile(QWidget* parent, Document& document, Operator& op);

}  // namespace kestrelon::ui
