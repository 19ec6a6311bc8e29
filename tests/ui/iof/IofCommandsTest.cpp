// The IOF XML 3.0 items of the File menu, in both languages.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "core/settings/UserSettings.h"
#include "core/text/Language.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

class IofCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Sent to an empty temporary folder, any configuration the window writes stays away from
        // the user's own files.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        // Set for the whole run, before any window is made.
        qputenv("KESTRELON_NONINTERACTIVE", "1");
    }

    void fileMenuHoldsBothCommandsInEitherLanguage() {
        // Russian first, because the Russian texts are checked before the switch.
        LanguageTable::current().apply(LanguageChoice::Russian);
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QAction* importAction = nullptr;
        QAction* exportAction = nullptr;
        // The actions are found by object name, which stays put while their texts change with the
        // language.
        for (QAction* a : window.topMenu(MenuPosition::File)->actions()) {
            if (a->objectName() == QLatin1String("importIofXml")) importAction = a;
            if (a->objectName() == QLatin1String("exportIofXml")) exportAction = a;
        }
        QVERIFY(importAction && exportAction);
        QCOMPARE(importAction->text(), QStringLiteral("Импорт IOF XML 3.0..."));
        QCOMPARE(exportAction->text(), QStringLiteral("Экспорт IOF XML 3.0..."));
        // The same action objects are renamed in place when the language changes.
        window.setLanguage(LanguageChoice::English);
        QCOMPARE(importAction->text(), QStringLiteral("Import IOF XML 3.0..."));
        QCOMPARE(exportAction->text(), QStringLiteral("Export IOF XML 3.0..."));
        // Russian is restored for whatever runs after this test.
        LanguageTable::current().apply(LanguageChoice::Russian);
    }

private:
    // The temporary folder lives as long as the test object, so the path in XDG_CONFIG_HOME stays
    // valid for the whole run.
    QTemporaryDir m_dir;
};

QTEST_MAIN(IofCommandsTest)
#include "IofCommandsTest.moc"
