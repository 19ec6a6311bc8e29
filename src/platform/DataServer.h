#pragma once
// The data server of one copy: the sending switch (continuous, at readout, or once) and the
// receiving switch, each with its socket thread. The walks over the finish list, the sent marks
// and the received entries happen here on the thread that owns the document, and every change
// is committed through it. The readout handling hands new entries over as a FinishEntrySink.

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/document/Document.h"
#include "evaluation/FinishEntrySink.h"
#include "exchange/DataServerEntries.h"
#include "exchange/DataServerTexts.h"

class QThread;

namespace kestrelon {

class DatagramReceiverWorker;
class DatagramSenderWorker;
class Operator;

class DataServer : public QObject, public FinishEntrySink {
    Q_OBJECT
public:
    // refreshResults: the result refresh the sender runs when an entry's runner has no result.
    DataServer(Document& document, Operator& op, std::function<void()> refreshResults,
               QObject* parent = nullptr);
    ~DataServer() override;

    bool sending() const { return m_senderThread != nullptr; }
    bool receiving() const { return m_receiverThread != nullptr; }
    // The receiver's socket is bound and datagrams are taken.
    bool listening() const { return receiving() && m_receiverReady; }
    // Failures are said to the operator and leave the switch off.
    void startSending();
    void stopSending();
    void startReceiving();
    void stopReceiving();

    // The readout handling: one new entry, or one walk when the finish comes from the list.
    // Both do nothing while sending is off.
    void sendEntry(FinishRecord& entry) override;
    void sendFinishList() override;

    const dataserver_text::ReceiveCounts& receiveCounts() const { return m_counts; }
    // The command line names the peer itself; otherwise the event settings do.
    void setPeerOverride(std::string host, std::uint16_t port);
    void setSendModeOverride(SendMode mode);
    // Where the receiver listens; any local IPv4 address unless a test narrows it.
    void setReceiveAddress(const QHostAddress& address) { m_receiveAddress = address; }

Q_SIGNALS:
    void sendingChanged(bool on);
    void receivingChanged(bool on);
    void entrySent(int slot);
    void entryReceived(int slot);
    void receiveCountsChanged();
    void listeningStarted();
    // A socket failed and its switch went off; the operator was told why.
    void sendingFailed();
    void receivingFailed();

private:
    DataServerOptions options() const;
    void walk();
    void queue(int slot);
    void afterSent(int slot, const FinishDatagram& datagram);
    void walkFinished();
    void failSending(const char* message);
    void failReceiving(const char* message);
    void applyReceived(const FinishDatagram& datagram);
    void countDropped(int dataserver_text::ReceiveCounts::*counter);

    Document& m_document;
    Operator& m_operator;
    std::function<void()> m_refreshResults;
    std::optional<std::string> m_hostOverride;
    std::uint16_t m_portOverride = 0;
    std::optional<SendMode> m_modeOverride;
    QHostAddress m_receiveAddress{QHostAddress::AnyIPv4};

    QThread* m_senderThread = nullptr;
    DatagramSenderWorker* m_sender = nullptr;
    SendMode m_mode = SendMode::Continuous;
    bool m_senderReady = false;
    bool m_walkAgain = false;
    // Finish slots queued and not yet reported sent. A report marks its slot only while the slot
    // still holds the entry that was sent, so edits and another opened file meanwhile are safe.
    std::set<int> m_inFlight;
    QTimer m_nextWalk;

    QThread* m_receiverThread = nullptr;
    DatagramReceiverWorker* m_receiver = nullptr;
    bool m_receiverReady = false;
    dataserver_text::ReceiveCounts m_counts;
};

}  // namespace kestrelon
