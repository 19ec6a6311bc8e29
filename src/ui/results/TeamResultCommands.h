#pragma once
// The relay result list and the club-team results of the main window
// (ui/results/TeamResultCommands.cpp).

namespace kestrelon::ui {

class MainWindow;

// The relay dialog and list: "Протокол результатов..." opens it in a relay event.
void printRelayResultList(MainWindow& window);

}  // namespace kestrelon::ui
