// kestrelon: the competition desktop application.
#include <QApplication>
#include <QTimer>

#include "core/document/Startup.h"
#include "platform/IniSettings.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Screenshot.h"

namespace {

std::vector<std::string> commandLineArguments() {
    // QApplication has already taken out its own options (-platform, -style, ...).
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // Automation-server registration has nothing to do on this platform; no display is needed.
    for (int i = 1; i < argc; ++i) {
        if (kestrelon::isRegistrationSwitch(argv[i])) return 0;
    }
    // A screenshot needs no display.
    if (kestrelon::ui::wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrelon"));
    QApplication::setApplicationName(QStringLiteral("Kestrelon"));

    kestrelon::platform::IniSettings settings;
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
    window.showMaximized();
    // Lets scripts and smoke tests start the program and see it exit cleanly.
    if (qEnvironmentVariableIsSet("KESTRELON_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
