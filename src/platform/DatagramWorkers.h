#pragma once
// The data server's socket threads. The sender takes finished datagrams from the user-interface
// thread and sends them one by one, 50 ms apart; the receiver reads datagrams, drops those of
// other computers and those that are not five numbers, and hands the rest, parsed, to the
// user-interface thread. Neither touches the competition. Stopping ends either at once.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "exchange/DataServerDatagram.h"

Q_DECLARE_METATYPE(kestrelon::FinishDatagram)

class QEventLoop;
class QUdpSocket;

namespace kestrelon {

// A name that begins with a letter is looked up; anything else must be a dotted IPv4 address.
// Empty when neither works.
QList<QHostAddress> resolveDataServerPeer(const QString& name);

class DatagramSenderWorker : public QObject {
    Q_OBJECT
public:
    DatagramSenderWorker(QString host, quint16 port);

    // Any thread.
    void requestStop();
    // Any thread: one datagram to send after those already waiting; `ticket` comes back with it
    // when it went out.
    void enqueue(int ticket, const FinishDatagram& datagram);

public Q_SLOTS:
    void run();

Q_SIGNALS:
    void ready();
    // message: Windows-1251; the thread has ended.
    void failed(QByteArray message);
    void sent(int ticket, kestrelon::FinishDatagram datagram);
    void sendFailed();

private:
    struct Job {
        int ticket;
        FinishDatagram datagram;
    };
    bool nextJob(Job& job);
    bool sendOne(QUdpSocket& socket, const QHostAddress& to, const Job& job);
    void pause(int milliseconds);

    QString m_host;
    quint16 m_port;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    std::atomic<bool> m_stop{false};
};

class DatagramReceiverWorker : public QObject {
    Q_OBJECT
public:
    // bindAddress: where to listen (any local IPv4 address in the program; tests narrow it).
    DatagramReceiverWorker(quint16 port, QString peer, QHostAddress bindAddress);

    // Any thread.
    void requestStop();

public Q_SLOTS:
    void run();

Q_SIGNALS:
    void ready();
    void failed(QByteArray message);
    void received(kestrelon::FinishDatagram datagram);
    void fromStranger();
    void faulty(int fault);
    void receiveFailed();

private:
    void drain(QUdpSocket& socket, const QList<QHostAddress>& peers);
    void quitLoop();

    quint16 m_port;
    QString m_peer;
    QHostAddress m_bindAddress;
    std::atomic<bool> m_stop{false};
    QEventLoop* m_loop = nullptr;
};

}  // namespace kestrelon
