// "Print split-time..." through the main window: the range dialog, the announcement of a card
// without runner, one PDF page per receipt as long as its lines, the printer's page kept for
// the lists, and the next range starting after the last readout printed.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/tables/ViewNavigation.h"
#include "core/document/Document.h"
#include "core/document/Startup.h"
#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterChoice.h"
#include "ui/receipt/ReceiptRangeDialog.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Answers the range dialog once it is shown: records the preset first number, sets the range.
void answerRangeDialog(int first, int count, int* presetFirst) {
    test::whenDialogShown<ui::ReceiptRangeDialog>([=](ui::ReceiptRangeDialog& dialog) {
        auto* firstBox = dialog.findChild<QSpinBox*>(QStringLiteral("firstReadout"));
        *presetFirst = firstBox->value();
        firstBox->setValue(first);
        dialog.findChild<QSpinBox*>(QStringLiteral("readoutCount"))->setValue(count);
        dialog.accept();
    });
}

}  // namespace

class ReceiptCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        LanguageTable::current().apply(LanguageChoice::Russian);
    }

    void rangeOfReadoutsPrintsOnePagePerReceipt() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils missing");
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        fill(window.competition(), op);

        QAction* action = window.findChild<QAction*>(QStringLiteral("printSplitTimes"));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        // Ctrl+P prints receipts in the card readouts and start lists everywhere else.
        QVERIFY(!action->isEnabled());
        window.features().view->setMode(ViewMode::Readouts);
        QVERIFY(action->isEnabled());
        QVERIFY(!window.features().printStartList->isEnabled());

        QPrinter& printer = ui::PrinterChoice::current().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("receipts.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));

        int preset = -1;
        answerRangeDialog(1, 0, &preset);
        action->trigger();
        QCOMPARE(preset, 0);
        QCOMPARE(op.messages,
                 std::vector<std::string>{"Владелец ЧИПа не найден, печатаю все отметки!"});
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
                 qPrintable(info));
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("Иванов")));
        QVERIFY(text.contains(QStringLiteral("Неизвестный участник")));
        // The lists keep their sheet.
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);

        answerRangeDialog(0, 1, &preset);
        action->trigger();
        QCOMPARE(preset, 3);  // the readout after the two printed
    }

private:
    // Mode 0; runner 7 carries card 700; card 900 has no runner.
    static void fill(Competition& c, Operator& op) {
        CourseRecord& course = *c.addCourse(op);
        course.controls[0] = 31;
        CategoryRecord& category = *c.addCategory(op);
        category.courseId = static_cast<std::int16_t>(course.id);
        RunnerRecord& runner = *c.addRunner(op);
        setFieldText(runner.name, utf8ToCp1251("Иванов Иван"));
        runner.bib = 7;
        runner.cardNumber = 700;
        runner.categoryId = static_cast<std::int16_t>(category.id);
        for (const int card : {700, 900}) {
            ReadoutRecord& readout = c.readouts[c.createRecord(TableKind::Readouts, op)];
            readout.cardNumber = card;
            readout.punchCount = 1;
            readout.punches[0] = {31, {}, 3600000};
        }
        Document::rebuildIndexes(c);
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(ReceiptCommandsTest)
#include "ReceiptCommandsTest.moc"
