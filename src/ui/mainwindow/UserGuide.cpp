/*
 * Builds the path of guide.html in the folder of the running executable.
 */
#include "ui/mainwindow/UserGuide.h"

#include <QCoreApplication>
#include <QDir>

namespace kestrelon::ui {

std::string shippedUserGuidePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("guide.html")).toStdString();
}

}  // namespace kestrelon::ui
