#pragma once
// Files each card read at the finish on the user-interface thread, in arrival order: a card
// that arrives while a question of an earlier one is open waits in the queue, none is lost.
// Each filed card shows at once in the readout panel beside the list (the last ten cards);
// sounds and receipts follow the event settings.

#include <QObject>
#include <deque>

#include "core/tables/Records.h"
#include "evaluation/CardFiling.h"

class QAction;
class QDockWidget;
class QListWidget;

namespace kestrelon::ui {

class MainWindow;

class ReadoutDesk : public QObject {
    Q_OBJECT
public:
    explicit ReadoutDesk(MainWindow& window);

    // Queues the card and files every queued card unless a filing is already under way.
    void file(const ReadoutRecord& readout);

    QListWidget* panel() const { return m_panel; }
    QAction* assignAtReadingAction() const { return m_assignAtReading; }  // checkable
    CardFilingSwitches& switches() { return m_switches; }
    int queued() const { return static_cast<int>(m_queue.size()); }

    static constexpr int kPanelLines = 10;

Q_SIGNALS:
    // One card has been filed (the panel shows it).
    void cardFiled(const kestrelon::FiledCard& filed);

private:
    void fileOne(const ReadoutRecord& readout);
    void show(const FiledCard& filed);
    void printReceipts(const FiledCard& filed);

    MainWindow& m_window;
    QDockWidget* m_dock;
    QListWidget* m_panel;
    QAction* m_assignAtReading;
    std::deque<ReadoutRecord> m_queue;
    bool m_filing = false;
    CardFilingSwitches m_switches;
    CardFilingState m_state;
};

}  // namespace kestrelon::ui
