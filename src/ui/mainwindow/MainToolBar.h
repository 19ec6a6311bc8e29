#pragma once
// The toolbar of the main window: one button per view mode, then the commands of the current
// mode (filter and runner lists in the Runners view, the marks wherever records carry one, the
// mouse lock at the finish). It follows the mode and the language.

#include <QToolBar>
#include <vector>

#include "core/tables/ViewMode.h"

namespace kestrelon::ui {

class MainView;

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    MainToolBar(MainView& view, QWidget* parent = nullptr);

    // Shows the commands that act in the mode and checks its button.
    void followMode(ViewMode mode);
    void retext();

private:
    struct ModeCommand {
        QAction* action;
        std::vector<ViewMode> modes;  // empty: every mode
    };
    QAction* addModeButton(ViewMode mode);
    QAction* addCommand(const std::vector<ViewMode>& modes, void (MainView::*slot)());

    MainView& m_view;
    std::vector<QAction*> m_modeButtons;
    std::vector<ModeCommand> m_commands;
    QAction* m_filter = nullptr;
    QAction* m_withBib = nullptr;
    QAction* m_notFinished = nullptr;
    QAction* m_markAll = nullptr;
    QAction* m_unmarkAll = nullptr;
    QAction* m_invert = nullptr;
    QAction* m_lockMouse = nullptr;
};

// The short name of a view mode, for buttons and the status bar.
QString viewModeName(ViewMode mode);

}  // namespace kestrelon::ui
