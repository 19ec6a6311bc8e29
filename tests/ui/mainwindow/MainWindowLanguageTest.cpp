// The menu bar follows the language table at once: top-level titles, items, test mode.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/text/Language.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

using kestrelon::test::findAction;

// Titles of the top menus at indexes 0 to 4, read by plain int rather than by MenuPosition.
QStringList topTitles(const MainWindow& window) {
    QStringList titles;
    for (int i = 0; i <= 4; ++i) titles << window.topMenu(i)->title();
    return titles;
}

// A feature's command, added the way the features add theirs.
void installTestFeature(MainWindow& window) {
    // Puts row 384's item into the Online menu; the test below expects it as "Параметры
    // SPORTident..." in Russian and "SPORTident property..." in English.
    window.addLanguageAction(window.topMenu(MenuPosition::Online), 384);
}

}  // namespace

class MainWindowLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    // Restores Russian in the shared table after each test.
    void cleanup() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void startsInTheLanguageOfTheSettings() {
        MemorySettings settings;
        // Lang 1 selects English before the window builds its menus.
        settings.writeInt("Setup", "Lang", 1);
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QCOMPARE(topTitles(window), (QStringList{"File", "Edit", "View", "Service", "Add-on"}));
        QVERIFY(findAction(window.topMenu(MenuPosition::File), "New"));
    }

    void languageCommandsRetextTheMenusAtOnce() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QSignalSpy changed(&window, &MainWindow::languageChanged);
        QMenu* file = window.topMenu(MenuPosition::File);
        QMenu* help = window.topMenu(MenuPosition::Help);
        QAction* newItem = file->actions().at(0);

        QCOMPARE(topTitles(window),
                 (QStringList{"Файл", "Редактирование", "Вид", "Сервис", "Дополнительно"}));
        QCOMPARE(newItem->text(), QStringLiteral("Создать"));
        // The table's accelerator becomes the item's shortcut.
        QCOMPARE(newItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QAction* russian = findAction(help, "Русский");
        QAction* english = findAction(help, "English");
        QAction* testMode = findAction(help, "Тест");
        QVERIFY(russian && english && testMode);
        // With no Lang value written, the window starts in Russian.
        QVERIFY(russian->isChecked());

        english->trigger();
        // Each language command stores its choice under Setup/Lang: English as 1, test mode as 2.
        QCOMPARE(settings.readInt("Setup", "Lang", -1), 1);
        QCOMPARE(topTitles(window), (QStringList{"File", "Edit", "View", "Service", "Add-on"}));
        QCOMPARE(newItem->text(), QStringLiteral("New"));
        QVERIFY(findAction(window.topMenu(MenuPosition::View), "Runners"));
        QVERIFY(english->isChecked() && !russian->isChecked());
        QCOMPARE(changed.count(), 1);

        testMode->trigger();
        QCOMPARE(settings.readInt("Setup", "Lang", -1), 2);
        // Test mode shows each row number instead of its text: the top menus read 0 to 4 and New
        // reads 5.
        QCOMPARE(topTitles(window), (QStringList{"0", "1", "2", "3", "4"}));
        QCOMPARE(newItem->text(), QStringLiteral("5"));
        QVERIFY(findAction(window.topMenu(MenuPosition::View), "21"));
        QVERIFY(findAction(help, "64"));
        // The accelerator stays although the text no longer shows it.
        QCOMPARE(newItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        // lang() reads the same shared table, so it answers with the row number in test mode too.
        QCOMPARE(QString::fromStdString(lang(474)), QStringLiteral("474"));
        QVERIFY(testMode->isChecked() && !english->isChecked());

        russian->trigger();
        QCOMPARE(newItem->text(), QStringLiteral("Создать"));
        // In Russian the Pro menu keeps the title "PRO", while the Adventure title and the
        // language item's own text switch with the language.
        QCOMPARE(window.topMenu(MenuPosition::Pro)->title(), QStringLiteral("PRO"));
        QCOMPARE(window.topMenu(MenuPosition::Adventure)->title(), QStringLiteral("Адвенча"));
        QCOMPARE(window.topMenu(MenuPosition::MarkedRoute)->title(), QStringLiteral("Маркированная трасса"));
        QCOMPARE(russian->text(), QStringLiteral("Русский"));
        english->trigger();
        QCOMPARE(window.topMenu(MenuPosition::Adventure)->title(), QStringLiteral("Adventure"));
        QCOMPARE(russian->text(), QStringLiteral("Russian"));
        russian->trigger();
        // Five switches so far: English, test, Russian, English, Russian; the count is read before
        // the repeated trigger below.
        QCOMPARE(changed.count(), 5);
        russian->trigger();  // the current language stays checked
        QVERIFY(russian->isChecked() && !english->isChecked() && !testMode->isChecked());
    }

    void featureItemsFollowTheLanguageAndTakeThePlaceholders() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // An entry no feature has claimed yet.
        QMenu* edit = window.topMenu(MenuPosition::Edit);
        // An Edit entry no feature has claimed yet is shown disabled, already carrying its Ctrl+F
        // shortcut.
        QAction* placeholder = findAction(edit, "Поиск...");
        QVERIFY(placeholder && !placeholder->isEnabled());
        QCOMPARE(placeholder->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        const int position = edit->actions().indexOf(placeholder);

        // Claiming row 17 in the same menu returns that very action, enabled and at the same
        // position, instead of adding a second one.
        QAction* claimed = window.addLanguageAction(edit, 17);
        QCOMPARE(claimed, placeholder);
        QVERIFY(claimed->isEnabled());
        QCOMPARE(edit->actions().indexOf(claimed), position);

        // Claimed from another menu: the placeholder goes, the item appears where asked.
        QMenu* pro = window.topMenu(MenuPosition::Pro);
        // The Pro menu stays hidden while empty and appears with its first item.
        QVERIFY(!pro->menuAction()->isVisible());
        QAction* printClubs = window.addLanguageAction(pro, 57);
        QVERIFY(pro->menuAction()->isVisible());
        // Claiming row 57 for Pro removes its placeholder from the Add-on menu.
        QVERIFY(!findAction(window.topMenu(MenuPosition::AddOn), "Печатать коллективы"));
        QCOMPARE(printClubs->text(), QStringLiteral("Печатать коллективы"));

        QAction* reading = window.addLanguageAction(pro, 333);
        // The shortcut comes from the table row, here F8.
        QCOMPARE(reading->shortcut(), QKeySequence(Qt::Key_F8));
        QMenu* sub = window.addLanguageMenu(pro, 172);

        // Claimed items, new items and the submenu title are all retexted by a later language
        // change.
        window.setLanguage(LanguageChoice::English);
        QCOMPARE(claimed->text(), QStringLiteral("Find..."));
        QCOMPARE(printClubs->text(), QStringLiteral("Print clubs/teams"));
        QCOMPARE(reading->text(), QStringLiteral("Run reading SiCards"));
        QCOMPARE(sub->title(), QStringLiteral("Multiday result"));
        window.setLanguage(LanguageChoice::Test);
        QCOMPARE(reading->text(), QStringLiteral("333"));
        QCOMPARE(sub->title(), QStringLiteral("172"));

        delete reading;  // a feature may drop its item; the next change must not touch it
        // The claimed item still turning Russian shows the change ran on after meeting the deleted
        // one.
        window.setLanguage(LanguageChoice::Russian);
        QCOMPARE(claimed->text(), QStringLiteral("Поиск..."));
    }

    void aFeatureCommandShowsItsMenuAndFollowsTheLanguage() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // The Online menu stays hidden until a feature adds a command to it.
        QVERIFY(!window.topMenu(MenuPosition::Online)->menuAction()->isVisible());
        installTestFeature(window);
        QMenu* server = window.topMenu(MenuPosition::Online);  // a menu no feature fills yet
        QVERIFY(server->menuAction()->isVisible());
        QVERIFY(findAction(server, "Параметры SPORTident..."));
        window.setLanguage(LanguageChoice::English);
        QVERIFY(findAction(server, "SPORTident property..."));
    }

    void tableAcceleratorsBecomeShortcuts() {
        using ui::LanguageTexts;
        // Table texts join modifier and key with '-'; a text naming no key, such as a file-name
        // hint, gives an empty sequence.
        QCOMPARE(LanguageTexts::shortcutFromText("Ctrl-P"), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(LanguageTexts::shortcutFromText("Alt-F2"), QKeySequence(Qt::ALT | Qt::Key_F2));
        QCOMPARE(LanguageTexts::shortcutFromText("Shift-F6"), QKeySequence(Qt::SHIFT | Qt::Key_F6));
        QCOMPARE(LanguageTexts::shortcutFromText("Del"), QKeySequence(Qt::Key_Delete));
        QCOMPARE(LanguageTexts::shortcutFromText("ScrollLock"), QKeySequence(Qt::Key_ScrollLock));
        QCOMPARE(LanguageTexts::shortcutFromText("ablN.txt (0 - no take)"), QKeySequence());
        // Row 29 names its key only in Russian.
        QCOMPARE(LanguageTexts::shortcut(29), QKeySequence(Qt::Key_ScrollLock));
        QCOMPARE(LanguageTexts::shortcut(15), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(LanguageTexts::shortcut(26), QKeySequence());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(MainWindowLanguageTest)
#include "MainWindowLanguageTest.moc"
