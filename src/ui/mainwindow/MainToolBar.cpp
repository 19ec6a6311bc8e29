#include "ui/mainwindow/MainToolBar.h"

#include <QAction>
#include <QActionGroup>

#include "core/tables/ViewNavigation.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MouseLock.h"
#include "core/text/LocalText.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {
// Language rows of the mode commands 0..5: Runners, Clubs, Categories, Courses, Finish, SI-card.
constexpr int kModeTexts[] = {21, 23, 22, 24, 25, 26};
}  // namespace

QString viewModeName(int mode) {
    if (mode >= 0 && mode <= static_cast<int>(ViewMode::Readouts)) return LanguageTexts::label(kModeTexts[mode]);
    switch (static_cast<ViewMode>(mode)) {
        case ViewMode::Commentator: return fromCp1251(localText("Комментаторский модуль", "Commentator page"));
        case ViewMode::ControlPoints: return LanguageTexts::label(row::kAdventure);
        case ViewMode::Overview: return fromCp1251(localText("Обзор", "Overview"));
        default: return {};
    }
}

MainToolBar::MainToolBar(MainView& view, QWidget* parent) : QToolBar(parent), m_view(view) {
    setObjectName(QStringLiteral("mainToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* group = new QActionGroup(this);
    for (int mode = kFirstViewMode; mode <= kLastViewMode; ++mode) group->addAction(addModeButton(mode));
    addSeparator();
    const std::vector<int> marked{0, 1, 2, 3, 4};
    m_filter = addCommand({0}, &MainView::openFilter);
    m_withBib = addCommand({0}, &MainView::showRunnersWithBib);
    m_notFinished = addCommand({0}, &MainView::showRunnersNotFinished);
    m_markAll = addCommand(marked, &MainView::markAll);
    m_unmarkAll = addCommand(marked, &MainView::unmarkAll);
    m_invert = addCommand(marked, &MainView::invertMarks);
    m_lockMouse = addCommand({}, &MainView::toggleMouseLock);
    m_lockMouse->setCheckable(true);
    connect(&view.mouseLock(), &MouseLock::lockedChanged, m_lockMouse, &QAction::setChecked);
    retext();
    followMode(view.mode());
}

QAction* MainToolBar::addModeButton(int mode) {
    QAction* action = addAction(QString());
    action->setCheckable(true);
    connect(action, &QAction::triggered, &m_view, [this, mode] { m_view.setMode(mode); });
    m_modeButtons.push_back(action);
    return action;
}

QAction* MainToolBar::addCommand(const std::vector<int>& modes, void (MainView::*slot)()) {
    QAction* action = addAction(QString());
    connect(action, &QAction::triggered, &m_view, slot);
    m_commands.push_back({action, modes});
    return action;
}

void MainToolBar::followMode(int mode) {
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i) m_modeButtons[i]->setChecked(static_cast<int>(i) == mode);
    for (const ModeCommand& command : m_commands) {
        const bool shown = command.modes.empty() ||
                           std::find(command.modes.begin(), command.modes.end(), mode) != command.modes.end();
        command.action->setVisible(shown);
    }
}

void MainToolBar::retext() {
    // Short button texts keep every command on a laptop screen; the tooltips name the modes.
    const QString shortNames[] = {
        viewModeName(0), viewModeName(1), viewModeName(2), viewModeName(3), viewModeName(4),
        fromCp1251(localText("ЧИПы", "SI-cards")), fromCp1251(localText("Комментатор", "Commentator")), fromCp1251(localText("КП", "Controls")),
        viewModeName(8)};
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i) {
        m_modeButtons[i]->setText(shortNames[i]);
        m_modeButtons[i]->setToolTip(viewModeName(static_cast<int>(i)));
    }
    m_filter->setText(LanguageTexts::label(row::kFilter) + QStringLiteral(" (F2)"));
    m_withBib->setText(LanguageTexts::label(row::kWithBib));
    m_notFinished->setText(LanguageTexts::label(row::kNotFinished));
    m_markAll->setText(QStringLiteral("+"));
    m_markAll->setToolTip(fromCp1251(localText("Отметить все", "Mark all")));
    m_unmarkAll->setText(QStringLiteral("\u2212"));
    m_unmarkAll->setToolTip(fromCp1251(localText("Снять все отметки", "Unmark all")));
    m_invert->setText(QStringLiteral("*"));
    m_invert->setToolTip(fromCp1251(localText("Инвертировать отметки", "Invert the marks")));
    m_lockMouse->setText(LanguageTexts::label(row::kLockMouse));
}

}  // namespace kestrelon::ui
