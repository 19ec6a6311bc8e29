// The window's place and the language survive a restart; a first start fills most of the screen
// and speaks the language of the locale.
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"
#include "core/text/Language.h"
#include "platform/IniSettings.h"
#include "platform/SystemLocale.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/WindowPlacement.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

class FirstStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Configuration files from every test land in the temporary folder.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    void cleanup() {
        // LC_ALL is unset and Russian restored so that a locale or language chosen by one test
        // does not leak into the next.
        qunsetenv("LC_ALL");
        LanguageTable::current().apply(LanguageChoice::Russian);
    }

    void aFirstStartFillsMostOfTheScreen() {
        const QRect laptop(0, 0, 1366, 738);  // 1366x768 less a panel
        // 738 is the usable height that the worked example uses for a 1366x768 screen with a
        // panel.
        const QRect window = ui::firstStartGeometry(laptop);
        QVERIFY(laptop.contains(window));
        // At least 90% of each side: 1229 of 1366 pixels wide and 664 of 738 high, in integer
        // division.
        QVERIFY(window.width() >= 1366 * 9 / 10 && window.height() >= 738 * 9 / 10);
        QCOMPARE(window.center(), laptop.center());
        // The result follows the given area's own origin: the area at (100, 50) gives a window
        // whose corner lies 30 and 15 pixels inside it.
        QCOMPARE(ui::firstStartGeometry(QRect(100, 50, 1000, 500)).topLeft(), QPoint(130, 65));

        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow fresh(settings, &op);
        // Empty settings hold no stored place, so restoring fails and the window keeps the
        // first-start geometry of its screen's usable area.
        QVERIFY(!ui::restoreWindowPlacement(fresh, settings));
        const QRect available = fresh.screen()->availableGeometry();
        QCOMPARE(fresh.geometry(), ui::firstStartGeometry(available));
    }

    void theWindowReopensWhereItWasClosed() {
        // A real INI file in the temporary folder, so the stored place goes through the same
        // settings as a restart would.
        platform::IniSettings settings((m_config.path() + QStringLiteral("/place.ini")).toStdString());
        test::RecordingOperator op;
        QRect closedAt;
        {
            MainWindow window(settings, &op);
            window.showAtStoredPlace();
            QVERIFY(window.isMaximized());  // nothing stored yet
            // Normal state first, so the geometry set next is the window's own and not a maximized
            // one.
            window.showNormal();
            window.setGeometry(60, 70, 640, 420);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            closedAt = window.geometry();
            // Closing the window writes its place, which the check after the block requires.
            QVERIFY(window.close());
        }
        QVERIFY(!settings.readString("Window", "Geometry", "").empty());
        MainWindow again(settings, &op);
        // Restoring succeeds this time, and the shown window comes back at the closed geometry,
        // not maximized.
        QVERIFY(ui::restoreWindowPlacement(again, settings));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry(), closedAt);
        QVERIFY(!again.isMaximized());
    }

    void aFirstStartSpeaksTheLanguageOfTheLocale() {
        struct Case {
            const char* locale;
            const char* fileMenu;
            int lang;
        } const cases[] = {{"ru_RU.UTF-8", "Файл", 0}, {"en_GB.UTF-8", "File", 1}, {"de_DE.UTF-8", "File", 1}};
        for (const Case& c : cases) {
            qputenv("LC_ALL", c.locale);
            MemorySettings settings;
            // The language is settled from LC_ALL before the window exists, so the window starts
            // in it.
            settleStartLanguage(settings, platform::messagesLocale());
            test::RecordingOperator op;
            MainWindow window(settings, &op);
            QCOMPARE(window.topMenu(MenuPosition::File)->title(), QString::fromUtf8(c.fileMenu));
            QCOMPARE(settings.readInt("Setup", "Lang", -1), c.lang);
        }
        // The stored choice stays when the locale changes.
        MemorySettings settings;
        qputenv("LC_ALL", "ru_RU.UTF-8");
        // The first call stores Russian; the second, under an English locale, finds a stored
        // choice and keeps it.
        settleStartLanguage(settings, platform::messagesLocale());
        qputenv("LC_ALL", "en_US.UTF-8");
        settleStartLanguage(settings, platform::messagesLocale());
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QCOMPARE(window.topMenu(MenuPosition::File)->title(), QStringLiteral("Файл"));
    }

private:
    // Lives as long as the test object, so the configuration path stays valid across all the test
    // functions.
    QTemporaryDir m_config;
};

QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
