/*
 * Stores saveGeometry and saveState as Base64 strings in the Window section of the user settings
 * and applies them back. Without a usable stored geometry, the window gets its screen's available
 * area less a 3 % margin.
 */
#include "ui/mainwindow/WindowPlacement.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <string>

#include "core/settings/UserSettings.h"

namespace kestrelon::ui {
namespace {

constexpr std::string_view kSection = "Window";

QByteArray readBytes(const UserSettings& settings, std::string_view key) {
    const std::string text = settings.readString(kSection, key, "");
    // A missing key reads as an empty string, giving empty bytes, which restoreWindowPlacement
    // treats as nothing stored.
    return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

}  // namespace

QRect firstStartGeometry(const QRect& available) {
    // A margin of 3 % on each side leaves the window visibly a window on a 1366x768 laptop.
    const int marginX = available.width() * 3 / 100;
    // This uses integer arithmetic: 1366x768 gives margins of 40 and 23, leaving 1286x722.
    const int marginY = available.height() * 3 / 100;
    return available.adjusted(marginX, marginY, -marginX, -marginY);
}

bool restoreWindowPlacement(QMainWindow& window, const UserSettings& settings) {
    const QByteArray geometry = readBytes(settings, "Geometry");
    if (!geometry.isEmpty() && window.restoreGeometry(geometry)) {
        const QByteArray state = readBytes(settings, "State");
        // The state is applied only after a geometry was restored.
        if (!state.isEmpty()) window.restoreState(state);
        return true;
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) window.setGeometry(firstStartGeometry(screen->availableGeometry()));
    return false;
}

void saveWindowPlacement(const QMainWindow& window, UserSettings& settings) {
    settings.writeString(kSection, "Geometry", window.saveGeometry().toBase64().toStdString());
    settings.writeString(kSection, "State", window.saveState().toBase64().toStdString());
}

}  // namespace kestrelon::ui
