// kestrelon: the competition desktop application.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/document/Startup.h"
#include "core/settings/SetupSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/ExtraRows.h"
#include "platform/IniSettings.h"
#include "platform/SystemLocale.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Screenshot.h"

namespace {

constexpr const char* kVersion = "kestrelon 0.1.0";

constexpr const char* kUsage =
    "Usage: kestrelon [FILE.wdb]\n"
    "       kestrelon --screenshot OUT.png [--mode 0..8] [--row N|end] [--size WxH] [--editor] FILE\n"
    "       kestrelon RegServer | UnregServer\n"
    "\n"
    "Runs orienteering competitions on the day of the event.\n"
    "\n"
    "  FILE.wdb              open this competition (otherwise the last one with AutoLoad=1,\n"
    "                        or a new one)\n"
    "  --screenshot OUT.png  draw the main window showing FILE into OUT.png and end; needs no\n"
    "                        display (--mode view mode, --row cursor row or 'end', --size WxH,\n"
    "                        --editor the record editor of that row)\n"
    "  RegServer, UnregServer\n"
    "                        automation-server registration: nothing to do here, exits 0\n"
    "                        (also /RegServer, -RegServer, ...)\n"
    "  --help                show this help\n"
    "  --version             show the version\n"
    "\n"
    "Headless work (scripts, servers): kestrelon-cli --help\n";

std::vector<std::string> commandLineArguments() {
    // QApplication has already taken out its own options (-platform, -style, ...).
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return arguments;
}

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) return true;
    }
    return false;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether Qt will find somewhere to draw. Platforms that need no display server (offscreen,
// minimal, vnc, eglfs, linuxfb...) are the user's explicit choice and always pass.
bool displayAvailable(int argc, char** argv) {
    std::string platform = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) platform = argv[i + 1];
    }
    if (platform.empty()) return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    if (platform.rfind("xcb", 0) == 0) return isSet("DISPLAY");
    if (platform.rfind("wayland", 0) == 0) return isSet("WAYLAND_DISPLAY");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Automation-server registration has nothing to do on this platform; no display is needed.
    for (int i = 1; i < argc; ++i) {
        if (kestrelon::isRegistrationSwitch(argv[i])) return 0;
    }
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        std::printf("%s\n", kVersion);
        return 0;
    }
    kestrelon::platform::IniSettings settings;
    // A first start takes the language of the desktop and keeps it from then on.
    kestrelon::settleStartLanguage(settings, kestrelon::platform::messagesLocale());
    // A screenshot needs no display.
    if (kestrelon::ui::wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!displayAvailable(argc, argv)) {
        // Qt would abort with a long message; one line says what to do instead.
        kestrelon::applyLanguage(settings);
        std::fprintf(stderr, "%s\n", kestrelon::cp1251ToUtf8(kestrelon::lang(kestrelon::row::kNoDisplay)).c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrelon"));
    QApplication::setApplicationName(QStringLiteral("Kestrelon"));

    std::vector<std::string> arguments = commandLineArguments();
    const auto screenshot = kestrelon::ui::takeScreenshotOptions(arguments);
    const kestrelon::StartupPlan plan = kestrelon::planStartup(arguments, settings);
    if (plan.step == kestrelon::StartupStep::ExitAtOnce) return 0;

    // The window applies the language as it is built, so a message while opening the file is
    // already in the user's language.
    kestrelon::ui::MainWindow window(settings);
    if (!window.start(plan)) return 1;
    window.applyLanguage();
    if (screenshot) return kestrelon::ui::takeScreenshot(window, *screenshot);
    window.showAtStoredPlace();
    // Lets scripts and smoke tests start the program and see it exit cleanly.
    if (qEnvironmentVariableIsSet("KESTRELON_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
