// "Параметры SPORTident...": the dialog shows every reading setting and gives back what was edited;
// the window's command commits the settings through the document and sets the session switch.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/document/Document.h"
#include "core/settings/UserSettings.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "support/CommitCounter.h"
#include "support/RecordingOperator.h"
#include "ui/cardreading/ReadoutDesk.h"
#include "ui/cardreading/SportidentDialog.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;

class SportidentDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    void showsTheSettingsAndGivesBackWhatWasEdited() {
        EventSettings s{};
        s.zeroTime = static_cast<std::int32_t>(textToTime("10:00:00"));
        s.checkMode = 3;
        s.labyrinthCreate = 1;
        s.receiptHeaderPos = 2;
        setFieldText(s.title[0], "Cup");
        setFieldText(s.goodSound, "ok.wav");
        MemorySettings user;
        test::RecordingOperator op;
        ui::SportidentDialog dialog(s, false, user, op);
        QCOMPARE(dialog.zeroTimeEdit()->text(), QStringLiteral("10:00:00"));
        QCOMPARE(dialog.checkModeGroup()->checkedId(), 3);
        // The check mode group has ten buttons whose ids are the check mode values, here 3 shown
        // and 8 clicked.
        QCOMPARE(dialog.checkModeGroup()->buttons().size(), 10);
        QVERIFY(dialog.labyrinthBox()->isChecked());
        QVERIFY(!dialog.assignAtReadingBox()->isChecked());

        dialog.zeroTimeEdit()->setText(QStringLiteral("09:30:15"));
        dialog.checkModeGroup()->button(8)->click();
        dialog.labyrinthBox()->setChecked(false);
        dialog.assignAtReadingBox()->setChecked(true);
        // settings() builds its result from the settings passed in, so fields the dialog leaves
        // alone, like receiptHeaderPos 2, keep their values.
        const EventSettings edited = dialog.settings();
        QCOMPARE(edited.zeroTime, static_cast<std::int32_t>(textToTime("09:30:15")));
        QCOMPARE(int(edited.checkMode), 8);
        QCOMPARE(int(edited.labyrinthCreate), 0);
        QCOMPARE(int(edited.receiptHeaderPos), 2);
        QCOMPARE(std::string(fieldText(edited.goodSound)), std::string("ok.wav"));
        QCOMPARE(std::string(fieldText(edited.title[0])), std::string("Cup"));  // not shown, kept
        // Assigning at reading is not part of EventSettings; the dialog hands it back separately.
        QVERIFY(dialog.assignAtReading());
        QVERIFY(op.messages.empty());
    }

    void clickingTheSecondCardBoxReminds() {
        EventSettings s{};
        MemorySettings user;
        test::RecordingOperator op;
        ui::SportidentDialog dialog(s, false, user, op);
        // setChecked does not emit clicked, so only the real click below gives the one reminder.
        dialog.commentIsSecondCardBox()->setChecked(true);  // not a click: no reminder
        QVERIFY(op.messages.empty());
        dialog.commentIsSecondCardBox()->click();
        QCOMPARE(op.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(op.messages[0]),
                 QStringLiteral("Не забудьте при включении режима включить \"повторное чтение - дописывать\""));
    }

    void theCommandCommitsTheSettingsAndSetsTheSessionSwitch() {
        MemorySettings settings;
        test::RecordingOperator op;
        ui::MainWindow window(settings, &op);
        QAction* command = window.findChild<QAction*>(QStringLiteral("sportidentProperties"));
        QVERIFY(command);
        QVERIFY(window.topMenu(ui::MenuPosition::Service)->actions().contains(command));
        QCOMPARE(command->text(), QStringLiteral("Параметры SPORTident..."));
        auto* desk = window.findChild<ui::ReadoutDesk*>();
        QVERIFY(desk);
        test::CommitCounter commits(window.document());

        bool seen = false;
        // command->trigger blocks in the dialog's modal loop, so a zero-delay timer runs inside
        // that loop, finds the dialog as the active modal widget, edits it and accepts. Without a
        // dialog, seen stays false and the test fails.
        QTimer::singleShot(0, &window, [&seen] {
            auto* dialog = qobject_cast<ui::SportidentDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            dialog->labyrinthBox()->setChecked(true);
            dialog->assignAtReadingBox()->setChecked(true);
            dialog->accept();
        });
        command->trigger();
        QVERIFY(seen);
        QCOMPARE(int(window.competition().settings.labyrinthCreate), 1);
        // Accepting makes exactly one commit, touching the settings, marks the document modified
        // and passes the assign-at-reading choice to the desk's action and its session switch.
        QCOMPARE(commits.commits, 1);
        QVERIFY(commits.last.touches(ChangePart::Settings));
        QVERIFY(window.document().modified());
        QVERIFY(desk->assignAtReadingAction()->isChecked());
        QVERIFY(desk->switches().assignAtReading);

        // Cancel changes nothing.
        QTimer::singleShot(0, &window, [] {
            // The box is cleared and the dialog rejected: labyrinthCreate stays 1 and no second
            // commit follows.
            if (auto* dialog = qobject_cast<ui::SportidentDialog*>(QApplication::activeModalWidget())) {
                dialog->labyrinthBox()->setChecked(false);
                dialog->reject();
            }
        });
        command->trigger();
        QCOMPARE(int(window.competition().settings.labyrinthCreate), 1);
        QCOMPARE(commits.commits, 1);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(SportidentDialogTest)
#include "SportidentDialogTest.moc"
