#pragma once
// The card-reading commands of the main window: "Run reading SiCards" (F8), the SRR test dialog
// and SRR receiving, station memory mode, ID-card mode and the port settings. It owns the
// reading and SRR threads; what they read is filed here, on the user-interface thread.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "core/tables/Records.h"
#include "platform/CardReadingWorker.h"
#include "platform/SrrReceiverWorker.h"

class QAction;
class QProgressDialog;
class QThread;
class QWidget;

namespace kestrelon {
class Document;
class Operator;
class SerialPortLink;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class CardReadingController : public QObject {
    Q_OBJECT
public:
    CardReadingController(Document& document, Operator& op, UserSettings& settings,
                          QWidget* window);
    ~CardReadingController() override;

    QAction* runReadingAction() const { return m_runReading; }  // checkable, F8
    QAction* srrDialogAction() const { return m_srrDialog; }
    QAction* srrReceiveAction() const { return m_srrReceive; }        // checkable
    QAction* stationMemoryAction() const { return m_stationMemory; }  // checkable
    QAction* idCardAction() const { return m_idCard; }                // checkable
    QAction* portSettingsAction() const { return m_portSettings; }

    bool reading() const { return m_readingOn; }
    // The device of the port being read (or last read), as the port settings name it.
    const std::string& readingDevice() const { return m_readingDevice; }
    bool srrReceiving() const { return m_srrOn; }

    // Card reading on or off, as the F8 command does.
    void toggleReading();
    // Stops both threads (on close; the open competition is about to change).
    void stopAll();
    // The event settings changed (another competition, the settings dialog): the next card
    // is read with the new zero time and several-day switch.
    void refreshReadingOptions();
    // Menu texts from the language table again, after a language change.
    void retranslate();
    // Who files a card read at the finish or from a station's memory; without one the card is
    // only stored (and readoutStored says where, for a card read at the finish).
    void setCardFiler(std::function<void(const ReadoutRecord&)> filer) { m_fileCard = std::move(filer); }
    // Where the reading thread appends every byte the station sends (asked at each start of
    // reading); without it nothing is logged.
    void setStationLog(std::function<std::string()> logFile) { m_stationLog = std::move(logFile); }

    // The SRR dialog's test: opens the SRR port and lists the SRR stations the receiver hears.
    // false when the port could not be opened.
    bool testSrrPort(int port, bool usb);
    bool srrPortOpen() const { return m_srrPort != nullptr; }
    // Receiving on the port the SRR test opened; false when none is open.
    bool startSrrReceiving();

Q_SIGNALS:
    // Reading switched on or off (also when the station did not answer or the port went away).
    void readingChanged(bool on);
    // The port went away while reading (reading is off already); said to the operator once.
    void portLost();
    // A card left the station before it was read completely (it was not acknowledged).
    void cardUnread();
    // A card read at the finish was filed in the Readouts table at slot: its runner can be
    // evaluated now.
    void readoutStored(int slot);

private:
    void startReading();
    void connectReadingWorker(CardReadingWorker* worker);
    void stopReading();
    void toggleSrrReceiving();
    void stopSrrReceiving();
    void showSrrDialog(bool forReceiving);
    void showPortSettings();

    void onMasterModeAnswered(int baud);
    void onReadoutRead(const ReadoutRecord& readout);
    void onIdCardRead(const IdCardData& data);
    void onStationMemoryStarted(int pages);
    void onStationMemoryRead(bool complete, const ReadoutRecord& readout,
                             const QByteArray& message);
    void onReadingFinished(bool lost);
    void onSrrPunch(const SrrPunch& punch);

    Document& m_document;
    Operator& m_operator;
    UserSettings& m_settings;
    QWidget* m_window;

    QAction* m_runReading;
    QAction* m_srrDialog;
    QAction* m_srrReceive;
    QAction* m_stationMemory;
    QAction* m_idCard;
    QAction* m_portSettings;

    QThread* m_readingThread = nullptr;
    CardReadingWorker* m_readingWorker = nullptr;
    bool m_readingOn = false;
    int m_readingPort = 0;
    std::string m_readingDevice;
    QPointer<QProgressDialog> m_memoryProgress;

    std::unique_ptr<SerialPortLink> m_srrPort;  // opened by the SRR test, read by SRR receiving
    QThread* m_srrThread = nullptr;
    SrrReceiverWorker* m_srrWorker = nullptr;
    bool m_srrOn = false;
    std::function<void(const ReadoutRecord&)> m_fileCard;
    std::function<std::string()> m_stationLog;
};

}  // namespace kestrelon::ui
