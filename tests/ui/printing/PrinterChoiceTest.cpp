// The printer of the run: the File menu command, printing into a PDF file as the choice of a
// user without a printer, and the file question when no PDF file is named yet.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "reports/PageFrame.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterChoice.h"

using namespace kestrelon;
using kestrelon::ui::PrinterChoice;

namespace {

// One group with rows "row 1" to "row N" under a header, paged by addGroupPages with default event
// settings; the PDF test expects 61 rows to make two pages.
PageDocument listOf(int rows) {
    PageDocument document;
    document.name = "ResultList";
    PageGroup group;
    group.name = "M21";
    group.columnHeader = "header";
    for (int i = 0; i < rows; ++i) group.rows.push_back("row " + std::to_string(i + 1));
    EventSettings settings{};
    addGroupPages(document, group, settings);
    return document;
}

// Runs pdfinfo and returns the number on its "Pages:" line, skipping that six-character prefix; -1
// when the process does not finish or prints no such line.
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished()) return -1;
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    }
    return -1;
}

}  // namespace

class PrinterChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileMenuHasTheCommand() {
        MemorySettings settings;
        test::RecordingOperator op;
        ui::MainWindow window(settings, &op);
        bool found = false;
        for (QAction* action : window.topMenu(ui::MenuPosition::File)->actions()) {
            // startsWith, as the item text may go on after the command name.
            if (action->text().startsWith(QString::fromUtf8("Выбор принтера")) && action->isEnabled()) found = true;
        }
        QVERIFY(found);
    }

    void theDialogOffersAPdfFileAndCancelKeepsTheChoice() {
        PrinterChoice choice;
        choice.printer().setOutputFormat(QPrinter::PdfFormat);
        choice.printer().setOutputFileName(QStringLiteral("/tmp/kept.pdf"));
        bool shown = false;
        bool pdfOffered = false;
        // The zero-delay timer fires inside the modal loop of choose(), so the dialog is already
        // open; rejecting it ends that loop.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            shown = dialog != nullptr;
            if (!dialog) return;
            for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
                // Any item of any combo box mentioning PDF counts as the PDF file being offered.
                for (int i = 0; i < box->count(); ++i) pdfOffered = pdfOffered || box->itemText(i).contains(QLatin1String("PDF"));
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(!choice.choose(nullptr));
        QVERIFY(shown);
        QVERIFY(pdfOffered);
        // Cancel makes choose() return false and leaves the printer's output file untouched.
        QCOMPARE(choice.printer().outputFileName(), QStringLiteral("/tmp/kept.pdf"));
    }

    void printsIntoAChosenPdfFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.pdf"));
        PrinterChoice choice;
        choice.printer().setOutputFormat(QPrinter::PdfFormat);
        choice.printer().setOutputFileName(path);
        test::RecordingOperator op;
        QVERIFY(choice.print(listOf(61), op));
        QVERIFY(op.messages.empty());
        // Printing is checked first; only the page count needs pdfinfo, so that part alone is
        // skipped without it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("poppler-utils missing");
        QCOMPARE(pdfPages(path), 2);
    }

    void asksForTheFileWhenNoneIsNamed() {
        QTemporaryDir dir;
        PrinterChoice choice;
        choice.printer().setOutputFormat(QPrinter::PdfFormat);
        // An empty output name makes print() ask for a file through the operator; with no
        // fileChoices queued it gets none.
        choice.printer().setOutputFileName({});
        test::RecordingOperator op;
        QVERIFY(!choice.print(listOf(3), op));  // the file question is cancelled: nothing printed
        QVERIFY(op.messages.empty());
        const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
        op.fileChoices.push_back(path.toStdString());
        // With a queued path the same list prints into that file.
        QVERIFY(choice.print(listOf(3), op));
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(PrinterChoiceTest)
#include "PrinterChoiceTest.moc"
