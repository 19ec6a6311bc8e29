// The import dialog's options and the whole command with a real file.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/file/DatabaseFile.h"
#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "ui/dialogs/ImportWdbDialog.h"

using namespace kestrelon;
using kestrelon::ui::ImportWdbDialog;

namespace {

// Answers the file choice with one path and records the messages.
class FileOperator : public Operator {
public:
    // Every open-file choice answers with the one path given here; yes/no questions get no, and
    // text and save-file questions get no answer.
    explicit FileOperator(std::string path) : m_path(std::move(path)) {}
    void message(std::string_view text, std::string_view, MessageIcon) override {
        messages.emplace_back(text);
    }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> inputText(std::string_view, std::string_view,
                                         std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override {
        return m_path;
    }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::vector<std::string> messages;

private:
    std::string m_path;
};

// Tests rely on the order findChildren returns: box 0 is runners, 1 only marked, 3 replace
// settings.
QList<QCheckBox*> boxes(QWidget* dialog) {
    return dialog->findChildren<QCheckBox*>();
}

// Presses a button of the next modal dialog once it is shown.
void pressWhenShown(QDialogButtonBox::StandardButton button,
                    std::function<void(QWidget*)> before = {}) {
    // The zero-delay timer fires inside the dialog's modal loop, so the dialog is up when the
    // optional edit runs and the button is clicked. A failed QVERIFY here only leaves the lambda.
    QTimer::singleShot(0, [button, before] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        if (before) before(dialog);
        dialog->findChild<QDialogButtonBox*>()->button(button)->click();
    });
}

}  // namespace

class ImportWdbDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void optionsComeBackAsChecked() {
        ImportOptions initial;
        initial.onlyMarked = true;
        initial.courses = false;
        ImportWdbDialog dialog(initial);
        const auto list = boxes(&dialog);
        // Six option boxes; onlyMarked true and courses false come back as given, while the other
        // options keep their defaults.
        QCOMPARE(list.size(), 6);
        ImportOptions back = dialog.options();
        QVERIFY(back.runners && back.onlyMarked && !back.courses && !back.replaceSettings);
        QVERIFY(back.finish && back.readouts);

        list[0]->setChecked(false);  // no runners: "only marked" has no meaning
        // Clearing the runners box disables the only-marked box.
        QVERIFY(!list[1]->isEnabled());
        list[3]->setChecked(true);
        back = dialog.options();
        QVERIFY(!back.runners && back.replaceSettings);
    }

    void commandImportsTheChosenFileWithTheDialogsOptions() {
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("copy.wdb")).toStdString();
        Document document;
        Competition& c = document.competition();
        c.runners.append()->bib = 1;
        c.runners.append()->bib = 2;
        c.runners[1].marked = 1;
        FileOperator op(path);
        // The file holds two runners, only the second marked; importing it into the same document
        // appends to the runners already there.
        QVERIFY(saveCompetition(path, c, op));

        // Only the marked runner, and the choice is remembered.
        pressWhenShown(QDialogButtonBox::Ok,
                       [](QWidget* dialog) { boxes(dialog)[1]->setChecked(true); });
        QVERIFY(ui::importFromWdbFile(nullptr, document, op));
        // With only marked runners chosen, just bib 2 is added as the third runner, and the choice
        // is kept as importOnlyMarked 1.
        QCOMPARE(c.runners.count(), 3);
        QCOMPARE(int(c.runners[2].bib), 2);
        QCOMPARE(int(c.settings.importOnlyMarked), 1);

        pressWhenShown(QDialogButtonBox::Cancel);
        // Cancel makes the command return false with no runners added and no message.
        QVERIFY(!ui::importFromWdbFile(nullptr, document, op));
        QCOMPARE(c.runners.count(), 3);
        QVERIFY(op.messages.empty());
    }
};

QTEST_MAIN(ImportWdbDialogTest)
#include "ImportWdbDialogTest.moc"
