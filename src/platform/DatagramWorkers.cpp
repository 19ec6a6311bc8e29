/*
 * Holds the socket side of the data server, with each worker running on its own thread. The sender
 * resolves the peer, binds an ephemeral IPv4 port, then takes jobs from a mutex-guarded queue. It
 * sends each job to the first resolved address, reports it by its ticket and paces the next one.
 * The receiver binds the configured port, runs its own event loop and drains pending datagrams,
 * passing on only those from the peer that fit and parse; every other datagram is reported by
 * signal.
 */
#include "platform/DatagramWorkers.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <span>

#include "exchange/DataServerTexts.h"

namespace kestrelon {

namespace {

// kPaceMs caps sending at about 20 datagrams a second; kRetryMs times kSendAttempts allows about
// half a second of retries per datagram.
constexpr int kPaceMs = 50;
constexpr int kRetryMs = 10;
constexpr int kSendAttempts = 50;
// Room for a burst from the peer while the user-interface thread is busy.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Larger datagrams are cut when read; their size alone already makes them faulty.
constexpr qint64 kReadLimit = 1025;

QByteArray message(const char* text) {
    return QByteArray(text);
}

}  // namespace

QList<QHostAddress> resolveDataServerPeer(const QString& name) {
    if (name.isEmpty()) return {};
    if (name.front().isLetter()) {
        QList<QHostAddress> found;
        for (const QHostAddress& a : QHostInfo::fromName(name).addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) found.append(a);
        }
        return found;
    }
    QHostAddress address;
    if (!address.setAddress(name) || address.protocol() != QAbstractSocket::IPv4Protocol) return {};
    return {address};
}

DatagramSenderWorker::DatagramSenderWorker(QString host, quint16 port)
    : m_host(std::move(host)), m_port(port) {
    qRegisterMetaType<kestrelon::FinishDatagram>();
}

void DatagramSenderWorker::requestStop() {
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the mutex so a waiter in nextJob or pause cannot check it and then
        // miss the notification.
        m_stop = true;
    }
    m_wake.notify_all();
}

void DatagramSenderWorker::enqueue(int ticket, const FinishDatagram& datagram) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back({ticket, datagram});
    }
    m_wake.notify_all();
}

bool DatagramSenderWorker::nextJob(Job& job) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
    // Stopping wins over queued jobs, which are left unsent.
    if (m_stop) return false;
    job = m_waiting.front();
    m_waiting.pop_front();
    return true;
}

void DatagramSenderWorker::pause(int milliseconds) {
    std::unique_lock lock(m_mutex);
    // Returns early when a stop is requested, so pacing and retries do not delay shutdown.
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [this] { return m_stop.load(); });
}

// A full send buffer is waited out briefly; anything else ends sending.
bool DatagramSenderWorker::sendOne(QUdpSocket& socket, const QHostAddress& to, const Job& job) {
    const DatagramBytes bytes = formatDatagram(job.datagram);
    for (int attempt = 0; attempt < kSendAttempts && !m_stop; ++attempt) {
        const qint64 written = socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qint64>(bytes.size()), to, m_port);
        if (written == static_cast<qint64>(bytes.size())) return true;
        // Only TemporaryError is retried; any other error ends sending at once.
        if (socket.error() != QAbstractSocket::TemporaryError) return false;
        pause(kRetryMs);
    }
    return false;
}

void DatagramSenderWorker::run() {
    const QList<QHostAddress> addresses = resolveDataServerPeer(m_host);
    if (addresses.isEmpty()) {
        Q_EMIT failed(message(dataserver_text::kCannotResolve));
        return;
    }
    QUdpSocket socket;
    // Port 0 lets the system choose the local port; only the destination port is configured.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        Q_EMIT failed(message(dataserver_text::kConnectFailed));
        return;
    }
    Q_EMIT ready();
    Job job{};
    while (nextJob(job)) {
        if (!sendOne(socket, addresses.front(), job)) {
            // A failure caused by stopping is not reported as a send failure.
            if (!m_stop) Q_EMIT sendFailed();
            return;
        }
        Q_EMIT sent(job.ticket, job.datagram);
        pause(kPaceMs);
    }
}

DatagramReceiverWorker::DatagramReceiverWorker(quint16 port, QString peer, QHostAddress bindAddress)
    : m_port(port), m_peer(std::move(peer)), m_bindAddress(std::move(bindAddress)) {
    qRegisterMetaType<kestrelon::FinishDatagram>();
}

void DatagramReceiverWorker::requestStop() {
    m_stop = true;
    // The quit is queued so it runs on the receiver's thread; run also checks m_stop before exec,
    // which covers a stop requested before the loop starts.
    QMetaObject::invokeMethod(this, &DatagramReceiverWorker::quitLoop, Qt::QueuedConnection);
}

void DatagramReceiverWorker::quitLoop() {
    if (m_loop) m_loop->quit();
}

void DatagramReceiverWorker::run() {
    const QList<QHostAddress> peers = resolveDataServerPeer(m_peer);
    if (peers.isEmpty()) {
        Q_EMIT failed(message(dataserver_text::kCannotResolve));
        return;
    }
    QUdpSocket socket;
    if (!socket.bind(m_bindAddress, m_port)) {
        // Resource and unsupported-operation errors mean no socket could be made at all; any other
        // bind error is reported as a bind failure.
        const bool noSocket = socket.error() == QAbstractSocket::SocketResourceError ||
                              socket.error() == QAbstractSocket::UnsupportedSocketOperationError;
        Q_EMIT failed(
            message(noSocket ? dataserver_text::kSocketFailed : dataserver_text::kBindFailed));
        return;
    }
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                           QVariant(kReceiveBufferBytes));
    QEventLoop loop;
    m_loop = &loop;
    connect(&socket, &QUdpSocket::readyRead, &loop,
            [this, &socket, &peers] { drain(socket, peers); });
    connect(&socket, &QUdpSocket::errorOccurred, &loop,
            [this, &loop](QAbstractSocket::SocketError error) {
                // A datagram's own trouble is not the socket's.
                if (error == QAbstractSocket::TemporaryError ||
                    error == QAbstractSocket::DatagramTooLargeError)
                    return;
                Q_EMIT receiveFailed();
                loop.quit();
            });
    Q_EMIT ready();
    drain(socket, peers);  // what came before the loop runs
    if (!m_stop) loop.exec();
    m_loop = nullptr;
}

void DatagramReceiverWorker::drain(QUdpSocket& socket, const QList<QHostAddress>& peers) {
    while (!m_stop && socket.hasPendingDatagrams()) {
        const qint64 size = socket.pendingDatagramSize();
        const QNetworkDatagram datagram =
            socket.receiveDatagram(std::min(std::max<qint64>(size, 0), kReadLimit));
        const QHostAddress from = datagram.senderAddress();
        const bool fromPeer =
            std::any_of(peers.begin(), peers.end(), [&from](const QHostAddress& peer) {
                // TolerantConversion lets an IPv4-mapped IPv6 sender match the IPv4 peer address.
                return peer.isEqual(from, QHostAddress::TolerantConversion);
            });
        // The sender is checked first, so a stranger's datagram is counted as such whatever its
        // content.
        if (!fromPeer) {
            Q_EMIT fromStranger();
            continue;
        }
        const QByteArray data = datagram.data();
        // Compared with the pending size, not the bytes read, because those are cut at kReadLimit.
        if (size > static_cast<qint64>(kDatagramSize)) {
            Q_EMIT faulty(static_cast<int>(DatagramFault::Oversized));
            continue;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
        const ParsedDatagram parsed =
            parseDatagram(std::span(bytes, static_cast<std::size_t>(data.size())));
        if (parsed.fault == DatagramFault::None) {
            Q_EMIT received(parsed.datagram);
        } else {
            Q_EMIT faulty(static_cast<int>(parsed.fault));
        }
    }
}

}  // namespace kestrelon
