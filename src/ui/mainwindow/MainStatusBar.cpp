/*
 * Adds three permanent labels to the window's status bar: the file, the view mode and the record
 * count. They refresh from a one-second timer and from direct refresh calls. Each refresh reads
 * the file's name and path, the competition's modified flag and the view's current mode.
 */
#include "ui/mainwindow/MainStatusBar.h"

#include <QLabel>
#include <QStatusBar>

#include "core/tables/Competition.h"
#include "core/tables/ViewNavigation.h"
#include "ui/mainwindow/MainToolBar.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MainWindow.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

QLabel* addField(QStatusBar* bar, const QString& name) {
    auto* label = new QLabel(bar);
    // The object name tells the three otherwise identical labels apart.
    label->setObjectName(name);
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    return label;
}

// The records of the mode's table; the display pages count the runners.
int recordCount(const Competition& c, ViewMode mode) {
    const std::optional<TableKind> table = tableShownBy(mode);
    // Modes that show no table, such as the display pages, count runners.
    if (!table) return c.runners.count();
    // The control-point view reports the fixed kControlPointCount rather than a table count.
    if (*table == TableKind::ControlPoints) return kControlPointCount;
    return c.count(*table);
}

}  // namespace

MainStatusBar::MainStatusBar(MainWindow& window, MainView& view)
    : QObject(&window), m_window(window), m_view(view) {
    QStatusBar* bar = window.statusBar();
    m_file = addField(bar, QStringLiteral("statusFile"));
    m_mode = addField(bar, QStringLiteral("statusMode"));
    m_records = addField(bar, QStringLiteral("statusRecords"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &MainStatusBar::refresh);
    m_timer.start();
    // Fills the fields at once, so they are not empty for the timer's first second.
    refresh();
}

void MainStatusBar::refresh() {
    const Competition& c = m_window.competition();
    const QString name = QString::fromStdString(m_window.files().displayName());
    // A modified competition gets a trailing " *", as in "race.wdb *".
    m_file->setText(name + (c.modified ? QStringLiteral(" *") : QString()));
    m_file->setToolTip(QString::fromStdString(m_window.document().path()));
    m_mode->setText(viewModeName(m_view.mode()));
    // The count is passed as a string argument into the language row's text, then converted from
    // CP1251.
    m_records->setText(fromCp1251(langArgs(row::kRecordCount, {std::to_string(recordCount(c, m_view.mode()))})));
}

}  // namespace kestrelon::ui
