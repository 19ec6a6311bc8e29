// Two data servers over loopback with real sockets, and raw datagrams from the peer's address
// and from a stranger's (127.0.0.2).
#include <gtest/gtest.h>

#include <QTest>
#include <QUdpSocket>
#include <set>
#include <string>

#include "core/document/Document.h"
#include "platform/DataServer.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

namespace kestrelon {
namespace {

using test::addFinish;
using test::addRunner;
using test::hms;

// The default wait for conditions: five seconds.
constexpr int kWaitMs = 5000;
const QHostAddress kPeer{QStringLiteral("127.0.0.1")};
const QHostAddress kStranger{QStringLiteral("127.0.0.2")};

quint16 freePort() {
    QUdpSocket probe;
    probe.bind(kPeer, 0);
    return probe.localPort();
}

// A socket on a loopback address that sends raw bytes to the receiver.
class RawSender {
public:
    // Binding to `from` sets the source address the receiver sees. Every datagram goes to `kPeer`
    // at port `to`.
    RawSender(const QHostAddress& from, quint16 to) : m_to(to) {
        EXPECT_TRUE(m_socket.bind(from, 0));
    }
    void send(const QByteArray& bytes) {
        EXPECT_EQ(m_socket.writeDatagram(bytes, kPeer, m_to), bytes.size());
    }
    // Sends the formatted bytes of a well-formed datagram. The overload above sends arbitrary
    // bytes for the faulty-input cases.
    void send(const FinishDatagram& d) {
        const DatagramBytes bytes = formatDatagram(d);
        send(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size())));
    }

private:
    QUdpSocket m_socket;
    quint16 m_to;
};

class DataServerLoopback : public ::testing::Test {
protected:
    // Members are built in declaration order. So `port` is chosen before either server exists, and
    // both documents and operators exist before the servers that hold references to them. Both
    // servers use the same loopback port: the sender sends to it and the receiver binds it on
    // `kPeer`.
    DataServerLoopback()
        : port(freePort()),
          sender(senderDocument, senderOperator, [this] { refreshSender(); }),
          receiver(receiverDocument, receiverOperator, {}) {
        sender.setPeerOverride("127.0.0.1", port);
        receiver.setPeerOverride("127.0.0.1", port);
        receiver.setReceiveAddress(kPeer);
    }

    Competition& from() { return senderDocument.competition(); }
    Competition& to() { return receiverDocument.competition(); }
    void startReceiving() {
        receiver.startReceiving();
        // Receiving starts asynchronously, so the test waits until the socket actually listens
        // before sending.
        ASSERT_TRUE(waitFor([&] { return receiver.listening(); }));
    }
    bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
        return QTest::qWaitFor(done, ms);
    }
    // What the result refresh would give the sender's runners.
    void refreshSender() {
        for (int r = 0; r < from().runners.count(); ++r)
            from().runners[r].result = resultAfterRefresh;
    }

    quint16 port;
    Document senderDocument, receiverDocument;
    test::ScriptedOperator senderOperator, receiverOperator;
    std::uint32_t resultAfterRefresh = 0;
    DataServer sender;
    DataServer receiver;
};

// While the runner's result stays 0, the entry with source 2 is neither sent nor marked. Once the
// refresh gives a result, the entry arrives, and the sender sets `kFinishMarkBit` on top of the
// source value and commits the change.
TEST_F(DataServerLoopback, PendingEntryWaitsForItsResultAndAClearedMarkGoesOutAgain) {
    addRunner(from(), 4, 1, hms(10, 0, 0));
    addFinish(from(), 4, hms(11, 0, 0)).source = 2;
    startReceiving();
    sender.startSending();
    QTest::qWait(400);  // a few continuous walks
    EXPECT_EQ(to().finish.count(), 0);
    EXPECT_EQ(from().finish[0].source, 2) << "not marked while it waits";

    resultAfterRefresh = hms(1, 0, 0);
    ASSERT_TRUE(waitFor([&] { return to().finish.count() == 1; }));
    ASSERT_TRUE(waitFor([&] { return from().finish[0].source == (kFinishMarkBit | 2); }));
    EXPECT_EQ(to().finish[0].bib, 4);
    EXPECT_EQ(to().finish[0].time, hms(11, 0, 0));
    EXPECT_TRUE(senderDocument.modified()) << "the mark was committed";

    QTest::qWait(300);
    EXPECT_EQ(to().finish.count(), 1) << "a marked entry is not sent again";
    // Clearing the mark makes the entry qualify again, so continuous sending sends it a second
    // time.
    from().finish[0].source = 2;  // the operator clears the "+"
    ASSERT_TRUE(waitFor([&] { return to().finish.count() == 2; }));
    EXPECT_EQ(to().finish[1].bib, 4);
    sender.stopSending();
    EXPECT_FALSE(sender.sending());
}

// Three numbered entries whose runners have a result of 100 are sent and marked. The entry with
// bib 0 is neither sent nor marked. Once mode ends sending on its own.
TEST_F(DataServerLoopback, SendingOnceSendsEveryQualifyingEntryAndSwitchesItselfOff) {
    for (int bib = 1; bib <= 3; ++bib) {
        addRunner(from(), bib).result = 100;
        addFinish(from(), bib, hms(10, 0, bib));
    }
    addFinish(from(), 0, hms(10, 1, 0));  // no number: stays
    sender.setSendModeOverride(SendMode::Once);
    startReceiving();
    sender.startSending();
    ASSERT_TRUE(waitFor([&] { return !sender.sending(); }));
    ASSERT_TRUE(waitFor([&] { return to().finish.count() == 3; }));
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(from().finish[slot].source & kFinishMarkBit);
    EXPECT_FALSE(from().finish[3].source & kFinishMarkBit);
}

// In AtReadout mode nothing is sent until `sendEntry` is called through the `FinishEntrySink`
// interface. Sending then stays on for the next readout.
TEST_F(DataServerLoopback, AtReadoutEachNewEntryGoesOutThroughTheSink) {
    addRunner(from(), 7).result = 100;
    sender.setSendModeOverride(SendMode::AtReadout);
    startReceiving();
    sender.startSending();
    ASSERT_TRUE(waitFor([&] { return sender.sending(); }));
    QTest::qWait(100);
    FinishRecord& entry = addFinish(from(), 7, hms(10, 30, 0));
    FinishEntrySink& sink = sender;
    sink.sendEntry(entry);
    ASSERT_TRUE(waitFor([&] { return to().finish.count() == 1; }));
    EXPECT_EQ(to().finish[0].bib, 7);
    EXPECT_TRUE(sender.sending()) << "sending stays on for the next readout";
}

TEST_F(DataServerLoopback, ReceivedEntrySetsStatusAndTakesTheStartOnlyWithTheOption) {
    // Both values of the option are run on a fresh competition. Receiving is stopped first so that
    // `startReceiving` binds again with the new setting.
    for (const bool takeStart : {false, true}) {
        receiver.stopReceiving();
        receiverDocument.newCompetition();
        addRunner(to(), 15, 1, hms(8, 0, 0));
        to().settings.serverReceiveStart = takeStart;
        startReceiving();
        RawSender peer(kPeer, port);
        // 3600000 equals `hms(10, 0, 0)`, which is the finish time expected below. The fifth
        // value, 3240000, equals `hms(9, 0, 0)`, which is the start the runner takes only when
        // `serverReceiveStart` is set.
        peer.send({15, 3600000, 0, 0, 3240000});
        ASSERT_TRUE(waitFor([&] { return to().finish.count() == 1; })) << takeStart;
        EXPECT_EQ(to().finish[0].bib, 15);
        EXPECT_EQ(to().finish[0].time, hms(10, 0, 0));
        EXPECT_EQ(to().runners[0].startTime, takeStart ? hms(9, 0, 0) : hms(8, 0, 0));
    }
}

TEST_F(DataServerLoopback, StartGateNumberSetsTheRunnersStartAndIsAlsoAFinishEntry) {
    addRunner(to(), 15, 1, hms(8, 0, 0));
    startReceiving();
    RawSender peer(kPeer, port);
    // Bib 10015 updates the start of runner 15, and it is also stored unchanged as a finish entry.
    peer.send({10015, hms(9, 2, 0), 0, 0, 0});
    ASSERT_TRUE(waitFor([&] { return to().finish.count() == 1; }));
    EXPECT_EQ(to().finish[0].bib, 10015);
    EXPECT_EQ(to().runners[0].startTime, hms(9, 2, 0));
}

TEST_F(DataServerLoopback, StrangersAndFaultyDatagramsAreDroppedAndCountedWithoutAMessage) {
    addRunner(to(), 15, 1, hms(8, 0, 0));
    startReceiving();
    RawSender stranger(kStranger, port);
    // This datagram is well formed but comes from 127.0.0.2. It is counted as a stranger and its
    // fields are not applied.
    stranger.send({15, 3600000, 8, 0, 0});
    RawSender peer(kPeer, port);
    // Four faulty datagrams: an empty one, 500 bytes of `1`, one with only four fields, and raw
    // bytes. None of them produces a message or stops receiving.
    peer.send(QByteArray());
    peer.send(QByteArray(500, '1'));
    peer.send(QByteArray("15 3600000 0 0"));
    peer.send(QByteArray("\xff\xfe garbage", 10));
    peer.send({15, 3700000, 0, 0, 0});
    ASSERT_TRUE(
        waitFor([&] { return receiver.receiveCounts().faulty == 4 && to().finish.count() == 1; }));
    EXPECT_EQ(receiver.receiveCounts().strangers, 1);
    EXPECT_EQ(receiver.receiveCounts().applied, 1);
    EXPECT_EQ(to().finish[0].time, 3700000u);
    EXPECT_EQ(to().runners[0].status, 0) << "the stranger's status was not taken";
    EXPECT_TRUE(receiver.receiving());
    EXPECT_TRUE(receiverOperator.shown().empty());
    EXPECT_FALSE(dataserver_text::droppedNote(receiver.receiveCounts()).empty());
}

TEST_F(DataServerLoopback, ABurstOfOneThousandIsAppliedWithNoneLostOrDoubled) {
    startReceiving();
    RawSender peer(kPeer, port);
    // Each bib gets its own time offset, so the check below can catch a swapped or doubled entry.
    for (int bib = 1; bib <= 1000; ++bib)
        peer.send({bib, hms(10, 0, 0) + static_cast<std::uint32_t>(bib), 0, 0, 0});
    ASSERT_TRUE(waitFor([&] { return to().finish.count() >= 1000; }, 20000)) << to().finish.count();
    // After the count reaches 1000, a short extra wait lets any late duplicate arrive, so the
    // exact-count check can catch it.
    QTest::qWait(200);
    ASSERT_EQ(to().finish.count(), 1000);
    std::set<int> bibs;
    for (int slot = 0; slot < 1000; ++slot) {
        EXPECT_EQ(to().finish[slot].time, hms(10, 0, 0) + to().finish[slot].bib);
        bibs.insert(to().finish[slot].bib);
    }
    EXPECT_EQ(bibs.size(), 1000u);
    EXPECT_EQ(receiver.receiveCounts().faulty + receiver.receiveCounts().strangers, 0);
}

TEST_F(DataServerLoopback, SwitchesRefuseToStartWithoutAServerName) {
    // This server has no peer override, so it has no server name. Both switches show their own
    // message and stay off.
    DataServer plain(receiverDocument, receiverOperator, {});
    receiverOperator.expectMessage("Invalid server name");
    plain.startSending();
    EXPECT_FALSE(plain.sending());
    receiverOperator.expectMessage("Server name");
    plain.startReceiving();
    EXPECT_FALSE(plain.receiving());
}

TEST_F(DataServerLoopback, ReceivingOnAPortInUseSaysBindFailedAndStaysOff) {
    // A second socket holds the port, so the receiver's bind fails. The operator gets the bind
    // message and receiving turns itself back off.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(kPeer, port));
    receiverOperator.expectMessage("bind() failed");
    receiver.startReceiving();
    ASSERT_TRUE(waitFor([&] { return !receiver.receiving(); }));
}

}  // namespace
}  // namespace kestrelon
