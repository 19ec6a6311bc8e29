/*
 * Builds the main frame: a File menu whose single item closes the window, an empty label as the
 * central widget, and a status message taken from the text before the first tab of a language row.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QLabel>

#include "core/Language.h"
#include "ui/QtText.h"

namespace kestrelon::ui {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_operator(this) {
    setWindowTitle(QStringLiteral("Kestrelon"));
    QMenu* file = menuBar()->addMenu(fromCp1251(lang(0)));
    QAction* exit = file->addAction(fromCp1251(lang(11)));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    setCentralWidget(new QLabel(this));
    statusBar()->showMessage(fromCp1251(lang(21)).section(QLatin1Char('\t'), 0, 0));
}

MainWindow::~MainWindow() = default;

}  // namespace kestrelon::ui
