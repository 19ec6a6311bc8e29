#include "ui/printing/DesktopReportOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "ui/mainwindow/QtOperator.h"

namespace kestrelon::ui {

void DesktopReportOpener::open(const std::string& path) {
    // Scripts and tests run without anybody to look at the page.
    if (QtOperator::nonInteractive() || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace kestrelon::ui
