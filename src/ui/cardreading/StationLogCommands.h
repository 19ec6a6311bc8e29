#pragma once
// The raw station log of the window: where the reading thread appends every byte the station
// sends (beside the competition file, one file a day), and "Replay station log...", which reads
// the cards of a chosen log again and files them through the readout desk.

#include <string>

class QAction;

namespace kestrelon {
class Document;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class MainWindow;
class ReadoutDesk;

// Today's log beside the competition file; a competition never saved logs into the data folder.
// The folder is created when missing.
std::string stationLogFile(const Document& document, const UserSettings& settings);

// Files the cards of the log at path through the desk; the number of cards filed, or -1 when
// the log cannot be read.
int replayStationLogFile(MainWindow& window, ReadoutDesk& desk, const std::string& path);

// "Replay station log..." ("Перечитать журнал станции..."): chooses a log and replays it.
QAction* replayStationLogCommand(MainWindow& window, ReadoutDesk& desk);

}  // namespace kestrelon::ui
