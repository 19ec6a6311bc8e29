#pragma once
// The main frame: the menu bar, the slot of the main view and the status bar. It owns the open
// competition and the file commands on it.
//
// How features plug in (add commands from your own file; list the feature in
// ui/mainwindow/MainWindowFeature.cpp, see MainWindowFeature.h):
//
//   QMenu* topMenu(MenuPosition p)        The top-level menus by position: 0 File, 1 Edit, 2 View,
//                                         3 Service, 4 Add-on (titles from table entries 0..4),
//                                         5 "Marked route", 6 "On-line", 7 "Server", 8 "?"
//                                         (languages, user guide, about), 9 "PRO", 10 "Adventure".
//                                         A top-level menu with no items is hidden.
//   QAction* addLanguageAction(QMenu* m, int index)
//                                         An item whose text is table entry `index`, re-set at
//                                         every language change; the accelerator after the tab
//                                         becomes its shortcut (clear it with setShortcut({}) when
//                                         a context needs it). When the standard menus hold a
//                                         disabled placeholder for that entry, the placeholder is
//                                         returned enabled in its place (moved to m if elsewhere),
//                                         so menus keep their order. Keep enabled state right
//                                         (e.g. on the menu's aboutToShow and on
//                                         competitionOpened): shortcuts of enabled items fire
//                                         even while the menu is closed, and several enabled
//                                         items with one shortcut (Ctrl+P) block each other.
//                                         Texts of our own are rows of the supplementary
//                                         table (core/text/ExtraRows.h), taken the same way.
//   QMenu* addLanguageMenu(QMenu* parent, int index)
//                                         A sub-menu titled by a table entry.
//   WindowServices& services()            The document, operator, settings, clock, sound, random
//                                         generator, bonus legs, finish-entry sink, data folder.
//   Document& document(), Competition& competition()
//                                         The open competition (UI thread only). Change it only
//                                         through document().commit(...).
//   Operator& op()                        Messages, questions and file choices for commands.
//   UserSettings& settings()              The per-user settings (INI file in the program).
//   DocumentFiles& files()                New/Open/Save/Save As and the recent list.
//   void setMainView(QWidget* view), QWidget* mainView()
//                                         The central widget; the window takes ownership.
//   const WindowFeatures& features()      The installed features (view, finish desk, reading).
//   signal documentChanged()              After every commit to the document and every save
//                                         (the modified mark): the title, the views and the
//                                         status bar follow it.
//   signal competitionOpened()            Another competition is open (start-up, New, Open,
//                                         recent file, drop) or the file name changed (Save As).
//   signal languageChanged()              After the language changed and the menus follow it.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "core/document/Document.h"
#include "core/document/DocumentFiles.h"
#include "core/text/Language.h"
#include "core/document/Startup.h"
#include "core/services/Clock.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/FinishEntrySink.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtOperator.h"
#include "ui/mainwindow/QtSoundPlayer.h"
#include "ui/mainwindow/WindowServices.h"

namespace kestrelon {
class ReportOpener;
class UserSettings;
}

namespace kestrelon::ui {

enum class MenuPosition : int {
    File = 0,
    Edit = 1,
    View = 2,
    Service = 3,
    AddOn = 4,
    MarkedRoute = 5,
    Online = 6,
    Server = 7,
    Help = 8,
    Pro = 9,
    Adventure = 10,
};
inline constexpr int kTopMenuCount = 11;

class MainWindow : public QMainWindow, private DocumentObserver {
    Q_OBJECT
public:
    // settings must outlive the window. op: nullptr for Qt message boxes; tests pass their own.
    explicit MainWindow(UserSettings& settings, Operator* op = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMenu* topMenu(MenuPosition position) const;
    QMenu* topMenu(int position) const;
    QAction* addLanguageAction(QMenu* menu, int index);
    QMenu* addLanguageMenu(QMenu* parent, int index);

    WindowServices& services() { return m_services; }
    Document& document() { return m_document; }
    Competition& competition() { return m_document.competition(); }
    Operator& op() { return *m_operator; }
    UserSettings& settings() { return m_settings; }
    DocumentFiles& files() { return *m_files; }
    const WindowFeatures& features() const { return m_features; }

    void setMainView(QWidget* view);
    QWidget* mainView() const;

    // The start-up steps that need the window: opens the named or the last file, or starts a new
    // competition. false when the named file failed and the program must end.
    bool start(const StartupPlan& plan);
    // Writes "Setup"/"Lang" and applies it.
    void setLanguage(LanguageChoice choice);
    // Applies "Setup"/"Lang" to the table and re-texts the menu bar.
    void applyLanguage();
    // With the save question; false when cancelled or when the file failed.
    bool openFile(const QString& path);
    // Where "Users guides" sends the guide; nullptr: the desktop's browser. Tests pass their own.
    void setUserGuideOpener(ReportOpener* opener) { m_guideOpener = opener; }
    // Shows the window where it was when last closed (its size, place, maximized or not,
    // toolbars and docks); on a first start maximized over most of the screen.
    void showAtStoredPlace();

Q_SIGNALS:
    void documentChanged();
    void competitionOpened();
    void languageChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placeholder {
        QPointer<QAction> action;
        QPointer<QMenu> menu;
    };

    // MainWindowMenus.cpp: the standard menus.
    void buildMenus();
    void buildFileMenu(QMenu* menu);
    void buildHelpMenu(QMenu* menu);
    void addPlaceholders(QMenu* menu, std::initializer_list<int> indexes);
    QAction* addCommand(QMenu* menu, int index, void (MainWindow::*command)());
    void refreshRecentFiles();
    void refreshLanguageChecks();
    void updateTopMenuVisibility(QMenu* menu);

    // File commands.
    void newCompetition();
    void openChosen();
    void save();
    void saveAs();
    void openRecent(int slot);
    // Runs a command of files() and tells the rest of the window what changed.
    bool runFileCommand(const std::function<bool()>& command);
    void openUserGuide();
    void showAbout();
    // After the competition was replaced or renamed.
    void competitionReplaced();
    void refreshTitle();
    // DocumentObserver: every commit and every save reaches the window as documentChanged.
    void committed(const Change& change) override;
    void saved() override;

    UserSettings& m_settings;
    Document m_document;
    QtOperator m_qtOperator;
    Operator* m_operator;
    // The one clock, sound player, bonus-leg set and (until the data server sends them)
    // finish-entry sink of the window.
    SystemClock m_clock;
    QtSoundPlayer m_sound;
    BonusLegSettings m_bonusLegs;
    IdleFinishEntrySink m_noDataServer;
    WindowServices m_services;
    WindowFeatures m_features;
    std::unique_ptr<DocumentFiles> m_files;
    LanguageTexts m_texts;
    std::array<QMenu*, kTopMenuCount> m_topMenus{};
    std::map<int, Placeholder> m_placeholders;
    std::array<QAction*, RecentFileList::kSize> m_recentActions{};
    QAction* m_recentSeparator = nullptr;
    std::array<QAction*, 3> m_languageActions{};
    ReportOpener* m_guideOpener = nullptr;
};

}  // namespace kestrelon::ui
