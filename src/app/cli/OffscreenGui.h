#pragma once
// Printed pages and receipts are drawn with Qt Gui; the command line does that on the offscreen
// platform, so no display is needed. Keep the returned object while drawing.

#include <QGuiApplication>
#include <memory>

namespace kestrelon::cli {

inline std::unique_ptr<QGuiApplication> startOffscreenGui() {
    if (QGuiApplication::instance()) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kestrelon-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace kestrelon::cli
