#pragma once
// Where the main window opens: the size, place and state (maximized, toolbars, docks) it had
// when it was last closed, kept in the per-user settings ("Window"/"Geometry", "State"); on a
// first start most of the available screen.

#include <QRect>

class QMainWindow;

namespace kestrelon {
class UserSettings;
}

namespace kestrelon::ui {

// Most of an available screen area, centred: the first-start window.
QRect firstStartGeometry(const QRect& available);

// Puts the window where it was; false when nothing was stored (the window then gets the
// first-start geometry and is to be shown maximized).
bool restoreWindowPlacement(QMainWindow& window, const UserSettings& settings);
void saveWindowPlacement(const QMainWindow& window, UserSettings& settings);

}  // namespace kestrelon::ui
