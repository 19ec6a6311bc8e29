#pragma once
// The data server in the "Server" menu of the main window.

namespace kestrelon {
class FinishEntrySink;
}

namespace kestrelon::ui {

class MainWindow;

// Where the readout handling hands its new finish entries: the window's data server (it sends
// only while sending is on), or a sink that sends nothing when the window has none.
FinishEntrySink& dataServerOf(MainWindow& window);

}  // namespace kestrelon::ui
