// The standard menus of the main window: the File commands, the languages and the user guide
// work here; the commands of other parts of the program appear as disabled placeholders until
// their feature claims them through addLanguageAction.
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>
#include <array>

#include "core/settings/SetupSettings.h"
#include "core/text/ExtraRows.h"
#include "ui/mainwindow/MainWindow.h"

namespace kestrelon::ui {
namespace {

// The row of a top-level menu title: the language table names the first five.
int titleRow(int position) {
    // Only these five positions have rows of their own; any other position is used unchanged as
    // its own row of the language table.
    switch (static_cast<MenuPosition>(position)) {
        case MenuPosition::MarkedRoute:
            return row::kMarkedRouteMenu;
        case MenuPosition::Online:
            return row::kOnlineMenu;
        case MenuPosition::Server:
            return row::kServerMenu;
        case MenuPosition::Pro:
            return row::kProMenu;
        case MenuPosition::Adventure:
            return row::kAdventureMenu;
        default:
            return position;
    }
}

}  // namespace

void MainWindow::buildMenus() {
    for (int position = 0; position < kTopMenuCount; ++position) {
        // Titles start empty. The Help menu keeps a fixed question mark, and every other title is
        // tracked by m_texts under the row that titleRow gives.
        m_topMenus[position] = menuBar()->addMenu(QString());
        if (position == static_cast<int>(MenuPosition::Help)) {
            m_topMenus[position]->setTitle(QStringLiteral("?"));
        } else {
            m_texts.track(m_topMenus[position], titleRow(position));
        }
        // The filter is installed before any item is added, so each later ActionAdded or
        // ActionRemoved of this menu updates its visibility.
        m_topMenus[position]->installEventFilter(this);
    }
    buildFileMenu(topMenu(MenuPosition::File));
    addPlaceholders(topMenu(MenuPosition::Edit), {15, 16, 17, 0, 20});
    QMenu* view = topMenu(MenuPosition::View);
    addPlaceholders(view, {21, 22, 23, 24, 25, 26, 0, 27, 28, 12, 0, 29, 0});
    // It is added after the View placeholders, so it comes last. It is checked before the
    // connection, so that first check does not touch the status bar.
    QAction* statusLine = addLanguageAction(view, 19);
    statusLine->setCheckable(true);
    statusLine->setChecked(true);
    connect(statusLine, &QAction::toggled, statusBar(), &QWidget::setVisible);
    addPlaceholders(topMenu(MenuPosition::Service),
                    {31, 32, 33, 34, 35, 36, 37, 38, 49, 0, 60, 30, 61, 62});
    addPlaceholders(topMenu(MenuPosition::AddOn), {57, 58, 59});
    addPlaceholders(topMenu(MenuPosition::MarkedRoute), {65, 66, 67, 68, 69, 70});
    buildHelpMenu(topMenu(MenuPosition::Help));
    // A menu that never receives an item gets no ActionAdded event, so this pass is what hides it.
    for (QMenu* menu : m_topMenus) updateTopMenuVisibility(menu);
}

void MainWindow::buildFileMenu(QMenu* menu) {
    addCommand(menu, 5, &MainWindow::newCompetition);
    addCommand(menu, 6, &MainWindow::openChosen);
    addCommand(menu, 7, &MainWindow::save);
    addCommand(menu, 8, &MainWindow::saveAs);
    addPlaceholders(menu, {0, 13, 14, 0, 9});
    m_recentSeparator = menu->addSeparator();
    // One action per slot, with empty text until refreshRecentFiles fills it. Each lambda captures
    // its own slot number by value.
    for (int slot = 0; slot < RecentFileList::kSize; ++slot) {
        m_recentActions[slot] = menu->addAction(QString());
        connect(m_recentActions[slot], &QAction::triggered, this,
                [this, slot] { openRecent(slot); });
    }
    menu->addSeparator();
    QAction* exit = addLanguageAction(menu, 11);
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildHelpMenu(QMenu* menu) {
    // The order here fixes the indexes in m_languageActions that refreshLanguageChecks relies on:
    // 0 Russian, 1 English, 2 Test.
    const std::array<std::pair<int, LanguageChoice>, 3> languages = {{
        {row::kRussianLanguage, LanguageChoice::Russian},
        {row::kEnglishLanguage, LanguageChoice::English},
        {row::kTestLanguage, LanguageChoice::Test},
    }};
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const auto [name, choice] = languages[i];
        QAction* action = menu->addAction(QString());
        m_texts.track(action, name);
        // Check marks set by refreshLanguageChecks; a click on the current one keeps it.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, choice] { setLanguage(choice); });
        m_languageActions[i] = action;
    }
    menu->addSeparator();
    addCommand(menu, 64, &MainWindow::openUserGuide);
    addCommand(menu, 63, &MainWindow::showAbout);
}

// 0 in the list stands for a separator.
void MainWindow::addPlaceholders(QMenu* menu, std::initializer_list<int> indexes) {
    // An index is both the text row of the placeholder and its key in m_placeholders; a later use
    // of the same index replaces the earlier record.
    for (int index : indexes) {
        if (index == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString());
        m_texts.track(action, index);
        action->setEnabled(false);
        m_placeholders[index] = {action, menu};
    }
}

// The member function pointer makes the command run on this window when the action is triggered.
QAction* MainWindow::addCommand(QMenu* menu, int index, void (MainWindow::*command)()) {
    QAction* action = addLanguageAction(menu, index);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void MainWindow::refreshRecentFiles() {
    const auto& entries = m_files->recent().entries();
    for (int slot = 0; slot < RecentFileList::kSize; ++slot) {
        QAction* action = m_recentActions[slot];
        // Slots past the end of the list are hidden, not removed, so the actions stay in place
        // between refreshes.
        const bool used = slot < static_cast<int>(entries.size());
        action->setVisible(used);
        if (!used) continue;
        QString path = QString::fromStdString(entries[slot]);
        // Ampersands are doubled so Qt shows them instead of taking them as mnemonics. For
        // example, slot 0 with A&B.txt becomes &1 A&&B.txt.
        action->setText(QStringLiteral("&%1 %2").arg(slot + 1).arg(
            path.replace(QLatin1Char('&'), QStringLiteral("&&"))));
        // It is converted again because replace above changed path in place; the status tip shows
        // the path unescaped.
        action->setStatusTip(QString::fromStdString(entries[slot]));
    }
    m_recentSeparator->setVisible(!entries.empty());
}

void MainWindow::refreshLanguageChecks() {
    const LanguageChoice current = languageSetting(m_settings);
    // Each action is compared with the stored choice, so exactly one mark is set whenever the
    // setting holds one of these three choices, whatever the click did.
    m_languageActions[0]->setChecked(current == LanguageChoice::Russian);
    m_languageActions[1]->setChecked(current == LanguageChoice::English);
    m_languageActions[2]->setChecked(current == LanguageChoice::Test);
}

void MainWindow::updateTopMenuVisibility(QMenu* menu) {
    const auto actions = menu->actions();
    const bool hasItems = std::any_of(actions.begin(), actions.end(),
                                      [](const QAction* a) { return !a->isSeparator(); });
    // Hiding the menu's own action removes its title from the menu bar while the menu holds
    // nothing but separators.
    menu->menuAction()->setVisible(hasItems);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) {
        // Sent after the action list changed.
        if (auto* menu = qobject_cast<QMenu*>(watched)) updateTopMenuVisibility(menu);
    }
    // The base class decides the return value, so these events are never consumed here.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kestrelon::ui
