/*
 * Drives the data server's sending and receiving on the thread that owns the document. Sending
 * walks the finish list: each entry that is ready to send is queued once to a DatagramSenderWorker
 * and tracked in m_inFlight until its sent report arrives. When that set empties, walkFinished
 * decides by send mode whether to walk again, wait or stop. Receiving applies each datagram that a
 * DatagramReceiverWorker passes on and counts applied and dropped ones; both workers report back
 * only through connected signals.
 */
#include "platform/DataServer.h"

#include <QThread>
#include <algorithm>
#include <vector>

#include "core/services/Operator.h"
#include "platform/DatagramWorkers.h"
#include "platform/WorkerThread.h"

namespace kestrelon {

namespace {

constexpr int kWalkPauseMs = 100;

}  // namespace

DataServer::DataServer(Document& document, Operator& op, std::function<void()> refreshResults,
                       QObject* parent)
    : QObject(parent),
      m_document(document),
      m_operator(op),
      m_refreshResults(std::move(refreshResults)) {
    // A one-shot timer, so a continuous walk restarts only after the previous one has finished,
    // kWalkPauseMs later.
    m_nextWalk.setSingleShot(true);
    m_nextWalk.setInterval(kWalkPauseMs);
    connect(&m_nextWalk, &QTimer::timeout, this, &DataServer::walk);
}

DataServer::~DataServer() {
    stopOnThread(m_senderThread, m_sender);
    stopOnThread(m_receiverThread, m_receiver);
}

void DataServer::setPeerOverride(std::string host, std::uint16_t port) {
    m_hostOverride = std::move(host);
    m_portOverride = port;
}

void DataServer::setSendModeOverride(SendMode mode) {
    m_modeOverride = mode;
}

DataServerOptions DataServer::options() const {
    DataServerOptions options = dataServerOptions(m_document.competition().settings);
    // A host override replaces the port as well, taking the value given with it.
    if (m_hostOverride) {
        options.serverName = *m_hostOverride;
        options.port = m_portOverride;
    }
    if (m_modeOverride) options.mode = *m_modeOverride;
    return options;
}

// ---- sending ----

void DataServer::startSending() {
    if (sending()) return;
    const DataServerOptions o = options();
    if (o.serverName.empty()) {
        m_operator.message(dataserver_text::kInvalidServerName);
        return;
    }
    m_mode = o.mode;
    // Walks wait for the worker's ready signal, since the peer is resolved and the socket bound on
    // the worker's thread.
    m_senderReady = false;
    m_walkAgain = false;
    m_inFlight.clear();
    m_sender = new DatagramSenderWorker(QString::fromLatin1(o.serverName.c_str()), o.port);
    connect(m_sender, &DatagramSenderWorker::ready, this, [this] {
        m_senderReady = true;
        walk();
    });
    connect(m_sender, &DatagramSenderWorker::failed, this,
            [this](const QByteArray& text) { failSending(text.constData()); });
    connect(m_sender, &DatagramSenderWorker::sendFailed, this,
            [this] { failSending(dataserver_text::kSendFailed); });
    connect(m_sender, &DatagramSenderWorker::sent, this, &DataServer::afterSent);
    startOnThread(m_senderThread, m_sender, this);
    Q_EMIT sendingChanged(true);
}

void DataServer::stopSending() {
    if (!sending()) return;
    // The timer stops first so no walk starts against a stopped sender; clearing m_inFlight makes
    // afterSent ignore late reports.
    m_nextWalk.stop();
    stopOnThread(m_senderThread, m_sender);
    m_inFlight.clear();
    m_senderReady = false;
    Q_EMIT sendingChanged(false);
}

void DataServer::failSending(const char* message) {
    stopSending();
    m_operator.message(message);
    Q_EMIT sendingFailed();
}

void DataServer::walk() {
    if (!m_senderReady) return;
    m_walkAgain = false;
    for (int slot : entriesToSend(m_document.competition(), m_refreshResults)) queue(slot);
    // If nothing is in flight, the walk ends at once; otherwise afterSent ends it when the last
    // queued slot is reported.
    if (m_inFlight.empty()) walkFinished();
}

void DataServer::queue(int slot) {
    // A slot already queued is not queued twice, so overlapping walks and sendEntry send it only
    // once.
    if (m_inFlight.contains(slot)) return;
    const std::optional<FinishDatagram> datagram = datagramFor(m_document.competition(), slot);
    if (!datagram) return;
    m_inFlight.insert(slot);
    m_sender->enqueue(slot, *datagram);
}

void DataServer::afterSent(int slot, const FinishDatagram& datagram) {
    // A report for a slot that is not in flight, such as one arriving after stopSending, is
    // ignored.
    if (!m_inFlight.erase(slot)) return;
    if (markSent(m_document, slot, datagram)) Q_EMIT entrySent(slot);
    if (m_inFlight.empty()) walkFinished();
}

// After a whole walk went out: continuous sending walks again shortly, sending at readout waits
// for the next entry, sending once ends.
void DataServer::walkFinished() {
    // Set by sendFinishList while a walk was in flight; the extra walk runs at once instead of on
    // the mode's schedule.
    if (m_walkAgain) {
        walk();
        return;
    }
    switch (m_mode) {
        case SendMode::Continuous:
            m_nextWalk.start();
            break;
        case SendMode::AtReadout:
            break;
        case SendMode::Once:
            stopSending();
            break;
    }
}

void DataServer::sendEntry(FinishRecord& entry) {
    if (!m_senderReady) return;
    Competition& c = m_document.competition();
    // The slot is found by the entry's address, so only an entry held in this document's finish
    // list is sent, and only if entriesToSend lists it.
    for (int slot = 0; slot < c.finish.count(); ++slot) {
        if (&c.finish[slot] != &entry) continue;
        const std::vector<int> ready = entriesToSend(c, m_refreshResults);
        if (std::find(ready.begin(), ready.end(), slot) != ready.end()) queue(slot);
        return;
    }
}

void DataServer::sendFinishList() {
    if (!m_senderReady) return;
    if (m_inFlight.empty()) {
        walk();
    } else {
        // A walk is still in flight, so a fresh one is deferred to walkFinished rather than
        // started alongside it.
        m_walkAgain = true;
    }
}

// ---- receiving ----

void DataServer::startReceiving() {
    if (receiving()) return;
    const DataServerOptions o = options();
    if (o.serverName.empty()) {
        m_operator.message(dataserver_text::noPeer());
        return;
    }
    // Counts start from zero each time receiving starts.
    m_counts = {};
    m_receiverReady = false;
    m_receiver = new DatagramReceiverWorker(o.port, QString::fromLatin1(o.serverName.c_str()),
                                            m_receiveAddress);
    connect(m_receiver, &DatagramReceiverWorker::ready, this, [this] {
        m_receiverReady = true;
        Q_EMIT listeningStarted();
    });
    connect(m_receiver, &DatagramReceiverWorker::failed, this,
            [this](const QByteArray& text) { failReceiving(text.constData()); });
    connect(m_receiver, &DatagramReceiverWorker::receiveFailed, this,
            [this] { failReceiving(dataserver_text::kReceiveFailed); });
    connect(m_receiver, &DatagramReceiverWorker::received, this, &DataServer::applyReceived);
    connect(m_receiver, &DatagramReceiverWorker::fromStranger, this,
            [this] { countDropped(&dataserver_text::ReceiveCounts::strangers); });
    connect(m_receiver, &DatagramReceiverWorker::faulty, this,
            [this] { countDropped(&dataserver_text::ReceiveCounts::faulty); });
    startOnThread(m_receiverThread, m_receiver, this);
    Q_EMIT receivingChanged(true);
}

void DataServer::stopReceiving() {
    if (!receiving()) return;
    stopOnThread(m_receiverThread, m_receiver);
    m_receiverReady = false;
    Q_EMIT receivingChanged(false);
}

void DataServer::failReceiving(const char* message) {
    stopReceiving();
    m_operator.message(message);
    Q_EMIT receivingFailed();
}

void DataServer::applyReceived(const FinishDatagram& datagram) {
    // A datagram queued before stopReceiving may still arrive; it is dropped without being
    // counted.
    if (!receiving()) return;
    const std::optional<int> slot = applyReceivedDatagram(m_document, datagram, m_operator);
    if (!slot) {
        countDropped(&dataserver_text::ReceiveCounts::notStored);
        return;
    }
    ++m_counts.applied;
    Q_EMIT entryReceived(*slot);
    Q_EMIT receiveCountsChanged();
}

// The pointer to member picks which ReceiveCounts field to raise, for example
// &ReceiveCounts::faulty for a malformed datagram.
void DataServer::countDropped(int dataserver_text::ReceiveCounts::*counter) {
    ++(m_counts.*counter);
    Q_EMIT receiveCountsChanged();
}

}  // namespace kestrelon
