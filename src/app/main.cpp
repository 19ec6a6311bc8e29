// kestrelon: the competition desktop application.
#include <QApplication>
#include <QTimer>

#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrelon"));
    QApplication::setApplicationName(QStringLiteral("Kestrelon"));
    kestrelon::ui::MainWindow window;
    window.showMaximized();
    // Lets scripts and smoke tests start the program and see it exit cleanly.
    if (qEnvironmentVariableIsSet("KESTRELON_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
