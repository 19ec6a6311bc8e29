/*
 * Builds the main toolbar: exclusive checkable buttons, one per mode in kViewModes order, and
 * command actions tagged with the modes they belong to. followMode checks the button for the mode
 * and hides commands that do not list it. retext re-sets every text from the language table.
 * viewModeName gives the mode names shared with the status bar.
 */
#include "ui/mainwindow/MainToolBar.h"

#include <QAction>
#include <QActionGroup>

#include "core/tables/ViewNavigation.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MouseLock.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

QString viewModeName(ViewMode mode) {
    // The language rows of the View menu's mode commands.
    switch (mode) {
        case ViewMode::Runners: return LanguageTexts::label(21);
        case ViewMode::Clubs: return LanguageTexts::label(23);
        case ViewMode::Categories: return LanguageTexts::label(22);
        case ViewMode::Courses: return LanguageTexts::label(24);
        case ViewMode::Finish: return LanguageTexts::label(25);
        case ViewMode::Readouts: return LanguageTexts::label(26);
        // These two modes use a whole language row through lang(), without the accelerator split
        // or "&" doubling that label() applies.
        case ViewMode::Commentator: return fromCp1251(lang(row::kCommentatorPage));
        case ViewMode::ControlPoints: return LanguageTexts::label(row::kControlPointsView);
        case ViewMode::Overview: return fromCp1251(lang(row::kOverview));
    }
    // Reached only for a value outside the listed enumerators; the name is then empty.
    return {};
}

MainToolBar::MainToolBar(MainView& view, QWidget* parent) : QToolBar(parent), m_view(view) {
    setObjectName(QStringLiteral("mainToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An exclusive action group, so checking one mode button unchecks the others.
    auto* group = new QActionGroup(this);
    for (ViewMode mode : kViewModes) group->addAction(addModeButton(mode));
    addSeparator();
    const std::vector<ViewMode> runners{ViewMode::Runners};
    const std::vector<ViewMode> marked{ViewMode::Runners, ViewMode::Clubs, ViewMode::Categories, ViewMode::Courses,
                                       ViewMode::Finish};
    m_filter = addCommand(runners, &MainView::openFilter);
    m_withBib = addCommand(runners, &MainView::showRunnersWithBib);
    m_notFinished = addCommand(runners, &MainView::showRunnersNotFinished);
    m_markAll = addCommand(marked, &MainView::markAll);
    m_unmarkAll = addCommand(marked, &MainView::unmarkAll);
    m_invert = addCommand(marked, &MainView::invertMarks);
    // An empty mode list keeps the mouse-lock command visible in every mode.
    m_lockMouse = addCommand({}, &MainView::toggleMouseLock);
    m_lockMouse->setCheckable(true);
    // Keeps the check mark in step with the lock when it is toggled other than by this button.
    connect(&view.mouseLock(), &MouseLock::lockedChanged, m_lockMouse, &QAction::setChecked);
    // Actions start with empty texts, so retext must run before the toolbar is shown. followMode
    // then sets visibility for the starting mode.
    retext();
    followMode(view.mode());
}

QAction* MainToolBar::addModeButton(ViewMode mode) {
    QAction* action = addAction(QString());
    action->setCheckable(true);
    // With the view as connection context, the connection ends if the view is destroyed. Each
    // lambda keeps its own mode.
    connect(action, &QAction::triggered, &m_view, [this, mode] { m_view.setMode(mode); });
    m_modeButtons.push_back(action);
    return action;
}

QAction* MainToolBar::addCommand(const std::vector<ViewMode>& modes, void (MainView::*slot)()) {
    QAction* action = addAction(QString());
    // The member-function pointer is called on m_view when the action triggers.
    connect(action, &QAction::triggered, &m_view, slot);
    m_commands.push_back({action, modes});
    return action;
}

void MainToolBar::followMode(ViewMode mode) {
    // Button i stands for kViewModes[i], because the constructor adds the buttons in that order.
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i) m_modeButtons[i]->setChecked(kViewModes[i] == mode);
    for (const ModeCommand& command : m_commands) {
        // In Clubs mode, for example, the mark commands list Clubs and stay visible, while the
        // filter lists only Runners and is hidden.
        const bool shown = command.modes.empty() ||
                           std::find(command.modes.begin(), command.modes.end(), mode) != command.modes.end();
        command.action->setVisible(shown);
    }
}

void MainToolBar::retext() {
    // Short button texts keep every command on a laptop screen; the tooltips name the modes.
    const QString shortNames[] = {
        viewModeName(ViewMode::Runners), viewModeName(ViewMode::Clubs), viewModeName(ViewMode::Categories),
        viewModeName(ViewMode::Courses), viewModeName(ViewMode::Finish),
        fromCp1251(lang(row::kSiCardsShort)), fromCp1251(lang(row::kCommentator)), fromCp1251(lang(row::kControlsShort)),
        viewModeName(ViewMode::Overview)};
    // shortNames is indexed by button position, so it must hold one name per mode, in kViewModes
    // order.
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i) {
        m_modeButtons[i]->setText(shortNames[i]);
        // The tooltip carries the full mode name behind the short button text.
        m_modeButtons[i]->setToolTip(viewModeName(kViewModes[i]));
    }
    // The key is appended to the label as literal text, for the button only.
    m_filter->setText(LanguageTexts::label(row::kFilter) + QStringLiteral(" (F2)"));
    m_withBib->setText(LanguageTexts::label(row::kWithBib));
    m_notFinished->setText(LanguageTexts::label(row::kNotFinished));
    m_markAll->setText(QStringLiteral("+"));
    m_markAll->setToolTip(fromCp1251(lang(row::kMarkAll)));
    // U+2212, the typographic minus, to match the width of "+".
    m_unmarkAll->setText(QStringLiteral("\u2212"));
    m_unmarkAll->setToolTip(fromCp1251(lang(row::kUnmarkAll)));
    m_invert->setText(QStringLiteral("*"));
    m_invert->setToolTip(fromCp1251(lang(row::kInvertMarks)));
    m_lockMouse->setText(LanguageTexts::label(row::kLockMouse));
}

}  // namespace kestrelon::ui
