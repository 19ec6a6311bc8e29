#pragma once
// Files each card read at the finish on the user-interface thread, in arrival order: a card
// that arrives while a question of an earlier one is open waits in the queue, none is lost.
// Each filed card shows at once in the readout panel beside the list (the last ten cards);
// sounds and receipts follow the event settings; the receipts of one card are one print job.

#include <QObject>
#include <deque>
#include <vector>

#include "core/tables/Records.h"
#include "evaluation/CardFiling.h"

class QAction;
class QDockWidget;
class QListWidget;

namespace kestrelon {
class SoundPlayer;
}

namespace kestrelon::ui {

class MainWindow;

class ReadoutDesk : public QObject {
    Q_OBJECT
public:
    explicit ReadoutDesk(MainWindow& window);

    // Queues the card and files every queued card unless a filing is already under way.
    void file(const ReadoutRecord& readout);
    // Cards read again from a station log: filed the same way, in order, but without sounds
    // and receipts (they were given when the cards were first read).
    void replay(const std::vector<ReadoutRecord>& cards);

    QListWidget* panel() const { return m_panel; }
    QAction* assignAtReadingAction() const { return m_assignAtReading; }  // checkable
    QAction* startOnlyIfOnCardAction() const { return m_startOnlyIfOnCard; }  // checkable
    CardFilingSwitches& switches() { return m_switches; }
    int queued() const { return static_cast<int>(m_queue.size()); }
    // The readout sounds go here instead of the window's player (tests listen through it).
    void setSoundPlayer(SoundPlayer* sound) { m_sound = sound; }

    static constexpr int kPanelLines = 10;

Q_SIGNALS:
    // One card has been filed (the panel shows it).
    void cardFiled(const kestrelon::FiledCard& filed);

private:
    struct QueuedCard {
        ReadoutRecord readout;
        bool replayed = false;
    };
    void fileQueue();
    void fileOne(const QueuedCard& card);
    void show(const FiledCard& filed);
    void printCardReceipts(const FiledCard& filed);

    MainWindow& m_window;
    QDockWidget* m_dock;
    QListWidget* m_panel;
    QAction* m_assignAtReading;
    QAction* m_startOnlyIfOnCard;
    std::deque<QueuedCard> m_queue;
    bool m_filing = false;
    CardFilingSwitches m_switches;
    CardFilingState m_state;
    SoundPlayer* m_sound = nullptr;
};

}  // namespace kestrelon::ui
