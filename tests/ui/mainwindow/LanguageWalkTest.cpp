// Every text of the window follows the language: walks every menu and action, the toolbars, the
// docks, the status bar and the headers of every view, in English and in Russian.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "core/settings/UserSettings.h"
#include "core/tables/ViewNavigation.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "evaluation/ListRows.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

// One text the window shows, with where naming its place (menu path, toolbar, dock, view mode) so
// a failing check lists exactly which text is wrong.
struct Shown {
    QString where;
    QString text;
};

// True when any character lies in U+0400..U+04FF, the Cyrillic block; one letter is enough, so
// "HTML-файл" counts as Russian.
bool hasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// Only ASCII letters count, so a test-mode text such as "5" or a text of punctuation alone has no
// Latin letter.
bool hasLatin(const QString& text) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

// Depth-first: records the menu's title under its path, then each visible, non-separator item and
// its status tip; a submenu is handled by the recursive call, its path extended as "Outer >
// Inner".
void walkMenu(QMenu* menu, const QString& path, QList<Shown>& out) {
    // Menus that fill their items on opening have them only after this signal, so it must come
    // before actions() is read.
    Q_EMIT menu->aboutToShow();  // menus that set their items as they open
    out.append({path, menu->title()});
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->menu()) {
            walkMenu(action->menu(), path + QStringLiteral(" > ") + action->menu()->title(), out);
            continue;
        }
        out.append({path, action->text()});
        if (!action->statusTip().isEmpty()) out.append({path + QStringLiteral(" (tip)"), action->statusTip()});
    }
    Q_EMIT menu->aboutToHide();
}

// Everything the window shows as text, in every view mode.
QList<Shown> windowTexts(MainWindow& window) {
    QList<Shown> out;
    // A hidden top-level menu is skipped together with all of its items.
    for (QAction* top : window.menuBar()->actions()) {
        if (top->menu() && top->isVisible()) walkMenu(top->menu(), top->menu()->title(), out);
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            out.append({QStringLiteral("toolbar"), action->text()});
            // Tool tips are recorded even when empty; an empty text has neither Cyrillic nor Latin
            // letters, so it passes both tests.
            out.append({QStringLiteral("toolbar tip"), action->toolTip()});
        }
    }
    for (QDockWidget* dock : window.findChildren<QDockWidget*>()) out.append({QStringLiteral("dock"), dock->windowTitle()});
    // The cast result is used without a null check, so the window's main view must be a MainView.
    auto* view = qobject_cast<ui::MainView*>(window.mainView());
    // Headers and status labels depend on the view mode, so each mode is set before its texts are
    // read; the view is left in the last mode.
    for (ViewMode mode : kViewModes) {
        view->setMode(mode);
        const QString where = QStringLiteral("view %1").arg(viewModeNumber(mode));
        for (const ListCell& cell : listHeader(mode)) out.append({where + QStringLiteral(" header"), ui::fromCp1251(cell.text)});
        for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) out.append({where + QStringLiteral(" status"), label->text()});
    }
    return out;
}

// The current texts of both tables as a window shows them (menu labels, whole texts).
QSet<QString> tableTexts() {
    QSet<QString> texts;
    const LanguageTable& table = LanguageTable::current();
    // Rows 0 up to extraEnd() are read and empty rows skipped; each row adds both its menu label
    // and its whole text, since menus show the label while headers and status labels show the full
    // text.
    for (int i = 0; i < table.extraEnd(); ++i) {
        if (table.text(i).empty()) continue;
        texts.insert(ui::LanguageTexts::label(i));
        texts.insert(ui::fromCp1251(table.text(i)));
    }
    return texts;
}

}  // namespace

class LanguageWalkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The QTemporaryDir member already exists here, so any configuration written under
    // XDG_CONFIG_HOME lands in a throwaway folder.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    // The language table is process-wide and setLanguage changes it, so each test ends back in
    // Russian for the next one.
    void cleanup() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void englishShowsNoRussian() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        window.setLanguage(LanguageChoice::English);
        const QList<Shown> texts = windowTexts(window);
        // A floor on the count stops a walk that found almost nothing from passing with an empty
        // list.
        QVERIFY(texts.size() > 150);
        QStringList russian;
        for (const Shown& s : texts) {
            if (hasCyrillic(s.text)) russian << s.where + QStringLiteral(": ") + s.text;
        }
        QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
    }

    // In Russian a text may hold Latin letters ("SI-ЧИП", "HTML-файл", "PRO") only where the
    // Russian column of a table says so; an English text that stands in for a missing row fails.
    void russianShowsOnlyTextsOfTheTables() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // Switching to English first makes the check cover texts rewritten by a language change,
        // not only those set when the window was built.
        window.setLanguage(LanguageChoice::English);
        window.setLanguage(LanguageChoice::Russian);
        const QSet<QString> known = tableTexts();
        QStringList english;
        for (const Shown& s : windowTexts(window)) {
            // A text fails only with Latin letters, no Cyrillic one and no exact match among the
            // table texts; a mixed text like "SI-ЧИП" passes on its Cyrillic.
            if (hasLatin(s.text) && !hasCyrillic(s.text) && !known.contains(s.text))
                english << s.where + QStringLiteral(": ") + s.text;
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    void theViewMenuShowsTheControlPointsLikeEveryOtherView() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        auto* view = qobject_cast<ui::MainView*>(window.mainView());
        const QString controls = ui::LanguageTexts::label(row::kControlPointsView);
        QAction* item = nullptr;
        for (QAction* action : window.topMenu(MenuPosition::View)->actions()) {
            if (action->text() == controls) item = action;
        }
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QCOMPARE(view->mode(), ViewMode::ControlPoints);
        // The mode label is found by its object name and must show the same text as the menu item
        // that chose the mode.
        QCOMPARE(window.statusBar()->findChild<QLabel*>(QStringLiteral("statusMode"))->text(), controls);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(LanguageWalkTest)
#include "LanguageWalkTest.moc"
