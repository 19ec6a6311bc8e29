/*
 * Builds the main window around one owned Document, a DocumentFiles for file commands and a
 * WindowServices bundle given to features. The constructor builds the menus, installs the
 * features, applies the language and starts a timer that collects finished background saves. The
 * window observes the document, turning each commit and save into documentChanged. File commands
 * go through runFileCommand, which compares the replacement counter before and after to choose
 * between competitionOpened and a plain title refresh.
 */
#include "ui/mainwindow/MainWindow.h"

#include <QTimer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "core/services/Random.h"
#include "core/text/MenuText.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"
#include "ui/mainwindow/QtText.h"
#include "ui/mainwindow/UserGuide.h"
#include "ui/printing/DesktopReportOpener.h"
#include "ui/mainwindow/WindowPlacement.h"

namespace kestrelon::ui {
namespace {

// The first local ".wdb" file among dropped URLs; empty when there is none.
QString droppedWdbFile(const QMimeData* data) {
    // Null mime data or data without URLs gives an empty result.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".wdb"), Qt::CaseInsensitive)) {
            return url.toLocalFile();
        }
    }
    return {};
}

}  // namespace

// m_services holds references to members declared before it in the class. That declaration order
// must stay, or it would bind to unconstructed members. A null op falls back to the Qt operator.
MainWindow::MainWindow(UserSettings& settings, Operator* op, QWidget* parent)
    : QMainWindow(parent),
      m_settings(settings),
      m_qtOperator(this),
      m_operator(op ? op : &m_qtOperator),
      m_bonusLegs(settings),
      m_services{m_document, *m_operator, m_settings, m_clock, m_sound, RandomGenerator::shared(), m_bonusLegs,
                 m_noDataServer},
      m_files(std::make_unique<DocumentFiles>(m_document, m_settings, *m_operator)) {
    setAcceptDrops(true);
    setCentralWidget(new QWidget(this));
    // statusBar() creates the bar if it is missing, so it exists before features add fields to it.
    statusBar();
    // The menus and their placeholders must exist before the features ask for topMenu and
    // addLanguageAction, and the features before applyLanguage.
    buildMenus();
    m_document.addObserver(this);
    m_features = installMainWindowFeatures(*this);
    applyLanguage();
    refreshRecentFiles();
    refreshTitle();
    // Journal failures reach the operator; a finished background save is taken on this thread.
    m_document.setOperator(m_operator);
    auto* backgroundSaveTimer = new QTimer(this);
    connect(backgroundSaveTimer, &QTimer::timeout, this, [this] { m_document.finishBackgroundSave(*m_operator); });
    // Every 500 ms the UI thread takes any finished background save.
    backgroundSaveTimer->start(500);
}

// Unregisters before the member document is destroyed, so it calls no observer methods on a window
// being torn down.
MainWindow::~MainWindow() { m_document.removeObserver(this); }

void MainWindow::committed(const Change&) {
    refreshTitle();
    Q_EMIT documentChanged();
}

void MainWindow::saved() {
    // A save from a command (the finish autosave) clears the mark without a file command.
    refreshTitle();
    Q_EMIT documentChanged();
}

QMenu* MainWindow::topMenu(MenuPosition position) const {
    return topMenu(static_cast<int>(position));
}

QMenu* MainWindow::topMenu(int position) const {
    // Out-of-range positions such as -1 or 11 give nullptr.
    return position >= 0 && position < kTopMenuCount ? m_topMenus[position] : nullptr;
}

QAction* MainWindow::addLanguageAction(QMenu* menu, int index) {
    // A placeholder is used only once, because its entry is erased. Reused in the same menu, it
    // comes back enabled and keeps its menu position.
    if (auto it = m_placeholders.find(index); it != m_placeholders.end()) {
        Placeholder placeholder = it->second;
        m_placeholders.erase(it);
        if (placeholder.action && placeholder.menu == menu) {
            placeholder.action->setEnabled(true);
            return placeholder.action;
        }
        // A placeholder in another menu is deleted and a new action is made in the requested menu.
        // Deleting the null data() of an already deleted placeholder does nothing.
        delete placeholder.action.data();
    }
    QAction* action = menu->addAction(QString());
    m_texts.track(action, index);
    return action;
}

QMenu* MainWindow::addLanguageMenu(QMenu* parent, int index) {
    QMenu* menu = parent->addMenu(QString());
    m_texts.track(menu, index);
    return menu;
}

void MainWindow::setMainView(QWidget* view) {
    setCentralWidget(view);
}

QWidget* MainWindow::mainView() const {
    return centralWidget();
}

bool MainWindow::start(const StartupPlan& plan) {
    bool ok = true;
    switch (plan.step) {
        case StartupStep::OpenNamedFile:
            // Only a failed named file makes start return false; a failed last file still
            // continues with ok true.
            ok = m_files->openFile(plan.path);
            break;
        case StartupStep::OpenLastFile:
            m_files->openFile(plan.path);
            break;
        case StartupStep::NewCompetition:
            m_document.newCompetition();
            break;
        case StartupStep::ExitAtOnce:
            ok = false;
            break;
    }
    // Runs in every case, ExitAtOnce included, so the recent list, title and competitionOpened
    // listeners are always updated once.
    competitionReplaced();
    return ok;
}

void MainWindow::setLanguage(LanguageChoice choice) {
    setLanguageSetting(m_settings, choice);
    applyLanguage();
}

void MainWindow::applyLanguage() {
    kestrelon::applyLanguage(m_settings);
    // Enables positions File through AddOn, then Pro and Adventure; positions 5 to 8 are not
    // touched here.
    for (int position = 0; position <= static_cast<int>(MenuPosition::AddOn); ++position) {
        m_topMenus[position]->setEnabled(true);
    }
    m_topMenus[static_cast<int>(MenuPosition::Pro)]->setEnabled(true);
    m_topMenus[static_cast<int>(MenuPosition::Adventure)]->setEnabled(true);
    // Re-texting follows kestrelon::applyLanguage, so labels are read from the newly chosen table.
    m_texts.retext();
    refreshLanguageChecks();
    refreshTitle();
    Q_EMIT languageChanged();
}

bool MainWindow::openFile(const QString& path) {
    return runFileCommand([this, &path] { return m_files->open(path.toStdString()); });
}

void MainWindow::showAtStoredPlace() {
    // restoreWindowPlacement returns false when nothing is stored, as on a first start, and the
    // window then opens maximized.
    if (restoreWindowPlacement(*this, m_settings)) {
        show();
    } else {
        showMaximized();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // saveIfWanted returning false (cancelled or failed) keeps the window open; placement is
    // stored only when it really closes.
    if (m_files->saveIfWanted()) {
        saveWindowPlacement(*this, m_settings);
        event->accept();
    } else {
        event->ignore();
        refreshTitle();
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Not accepting the enter event means Qt offers no drop for anything other than a local .wdb
    // file.
    if (!droppedWdbFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedWdbFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openFile(path);
}

void MainWindow::newCompetition() {
    runFileCommand([this] { return m_files->newCompetition(); });
}

void MainWindow::openChosen() {
    runFileCommand([this] { return m_files->openChosen(); });
}

void MainWindow::save() {
    runFileCommand([this] { return m_files->save(); });
}

void MainWindow::saveAs() {
    runFileCommand([this] { return m_files->saveAs(); });
}

void MainWindow::openRecent(int slot) {
    runFileCommand([this, slot] { return m_files->openRecent(slot); });
}

bool MainWindow::runFileCommand(const std::function<bool()>& command) {
    const int before = m_files->replacements();
    const bool done = command();
    // A changed counter means another competition, or a new name, is now open. For example, before
    // is 3, an open succeeds and the counter reads 4, so competitionOpened is emitted. A save or a
    // cancelled open leaves it at 3 and only the recent list and title refresh.
    if (m_files->replacements() != before) {
        competitionReplaced();
    } else {
        refreshRecentFiles();
        refreshTitle();
    }
    return done;
}

void MainWindow::openUserGuide() {
    // A missing guide is the desktop's to report.
    DesktopReportOpener desktop;
    // Without an injected opener, the desktop opener, which lives only for this call, is used.
    ReportOpener& opener = m_guideOpener ? *m_guideOpener : desktop;
    opener.open(userGuideToOpen(m_settings, shippedUserGuidePath()));
}

void MainWindow::showAbout() {
    op().message("Kestrelon 0.1.0", std::string(splitMenuText(lang(382)).label),
                 MessageIcon::Information);
}

void MainWindow::competitionReplaced() {
    refreshRecentFiles();
    refreshTitle();
    Q_EMIT competitionOpened();
}

void MainWindow::refreshTitle() {
    // Qt shows "[*]" as "*" only while windowModified is set, giving for example "race.wdb* -
    // Kestrelon".
    setWindowTitle(QString::fromStdString(m_files->displayName()) +
                   QStringLiteral("[*] - Kestrelon"));
    setWindowModified(m_document.modified());
}

}  // namespace kestrelon::ui
