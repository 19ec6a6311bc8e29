/*
 * Finds where the station log for a competition is kept and replays a chosen log through the
 * readout desk. The replay decodes the raw bytes with reading options taken from the current event
 * settings, so a replay follows today's settings rather than those in force when the bytes were
 * logged. The menu action wires a file chooser, the replay and a result message, and re-labels
 * itself when the language changes.
 */
#include "ui/cardreading/StationLogCommands.h"

#include <QAction>
#include <filesystem>
#include <system_error>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/settings/DataFolder.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "timing/StationLog.h"
#include "ui/cardreading/ReadoutDesk.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"
#include "ui/mainwindow/WindowServices.h"

namespace kestrelon::ui {

namespace {

QString commandText() {
    return fromCp1251(lang(row::kReplayStationLog));
}

}  // namespace

std::string stationLogFile(const Document& document, const UserSettings& settings) {
    // An unsaved document has no path, so the log is named after a "new-competition" file in the
    // data folder.
    const std::string base =
        document.path().empty() ? dataFilePath(settings, "new-competition") : document.path();
    std::error_code ignored;  // a folder that cannot be made leaves the log off, not the reading
    // Only the parent folder is created; any error is swallowed and reported through ignored.
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ignored);
    return stationLogPath(base);
}

int replayStationLogFile(MainWindow& window, ReadoutDesk& desk, const std::string& path) {
    bool ok = false;
    const std::vector<std::uint8_t> bytes = readStationLog(path, &ok);
    // -1 tells the caller to report a read failure instead of a count.
    if (!ok) return -1;
    const EventSettings& settings = window.competition().settings;
    const ReadingOptions options = readingOptionsOf(settings);
    const std::vector<ReadoutRecord> cards = replayStationLog(bytes, options);
    // The desk files the decoded cards; the returned count is of the cards decoded, not of those
    // the desk accepted.
    desk.replay(cards);
    return static_cast<int>(cards.size());
}

QAction* replayStationLogCommand(MainWindow& window, ReadoutDesk& desk) {
    auto* action = new QAction(commandText(), &window);
    action->setObjectName(QStringLiteral("replayStationLog"));
    // The lambda holds window and desk by reference, so both must outlive the action; the action
    // is owned by the window.
    QObject::connect(action, &QAction::triggered, &window, [&window, &desk] {
        Operator& op = window.services().op;
        const auto path = op.chooseOpenFile(lang(row::kStationLog),
                                            lang(row::kStationLogLog));
        // A cancelled file choice does nothing.
        if (!path) return;
        const int filed = replayStationLogFile(window, desk, *path);
        if (filed < 0) {
            op.message(lang(row::kCannotRead));
        } else {
            op.message(lang(row::kCardsFiledFrom) +
                       std::to_string(filed));
        }
    });
    // Keeps the action's text in the current language.
    QObject::connect(&window, &MainWindow::languageChanged, action, [action] { action->setText(commandText()); });
    return action;
}

}  // namespace kestrelon::ui
