// Help's "Users guides": the guide named by "Setup"/"dir" when there is one, otherwise the guide
// shipped beside the program. The opener is recorded instead of starting a browser.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

#include "core/settings/UserSettings.h"
#include "core/text/Language.h"
#include "core/text/MenuText.h"
#include "reports/HtmlReport.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

// Collects every requested path in order, so tests compare paths instead of watching a viewer.
class RecordingOpener : public ReportOpener {
public:
    void open(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> opened;
};

QAction* userGuideAction(const MainWindow& window) {
    // The item is found by the label part of row 64's menu text in the current language, so the
    // lookup works in Russian and English; null when nothing matches.
    const QString label = ui::fromCp1251(splitMenuText(lang(64)).label);
    for (QAction* action : window.topMenu(MenuPosition::Help)->actions()) {
        if (action->text() == label) return action;
    }
    return nullptr;
}

}  // namespace

class UserGuideTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // XDG_CONFIG_HOME points at the temporary folder so no real configuration is touched.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    // Two data rows run the test with Lang 0 and Lang 1.
    void opensTheShippedGuideWhenDirNamesNone_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("russian") << 0;
        QTest::newRow("english") << 1;
    }
    void opensTheShippedGuideWhenDirNamesNone() {
        QFETCH(int, language);
        MemorySettings settings;
        settings.writeInt("Setup", "Lang", language);
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        RecordingOpener opener;
        // The opener must be set before the command runs; the item is expected enabled even with
        // no dir set.
        window.setUserGuideOpener(&opener);
        QAction* guide = userGuideAction(window);
        QVERIFY(guide);
        QVERIFY(guide->isEnabled());
        guide->trigger();
        QCOMPARE(opener.opened.size(), std::size_t(1));
        // With no dir the path is guide.html in the folder of the running executable, and nothing
        // is reported.
        const QString expected = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("guide.html"));
        QCOMPARE(QString::fromStdString(opener.opened[0]), expected);
        QVERIFY(op.messages.empty());
    }

    void opensTheConfiguredGuideWhenDirNamesOne() {
        MemorySettings settings;
        settings.writeString("Setup", "dir", "/srv/club-docs");
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        RecordingOpener opener;
        window.setUserGuideOpener(&opener);
        QAction* guide = userGuideAction(window);
        QVERIFY(guide);
        guide->trigger();
        // The setting is read when the command runs, not when the window was made.
        settings.writeString("Setup", "dir", "");
        guide->trigger();
        QCOMPARE(opener.opened.size(), std::size_t(2));
        // With dir set the first open gets kestrelon.mht inside that folder; once dir is emptied
        // the second falls back to a guide.html path.
        QCOMPARE(opener.opened[0], std::string("/srv/club-docs/kestrelon.mht"));
        QVERIFY(opener.opened[1] != opener.opened[0]);
        QVERIFY(QString::fromStdString(opener.opened[1]).endsWith(QStringLiteral("/guide.html")));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(UserGuideTest)
#include "UserGuideTest.moc"
