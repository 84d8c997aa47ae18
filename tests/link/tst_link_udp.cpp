// The UDP-only link of discovery: single-datagram queries, listening for the
// answers of several Controllers, waits, and refused replies.
#include "IOManagerUdp.h"
#include "LinkSpies.h"
#include "LoopbackUdp.h"
#include "SimFixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

namespace {
const uint32_t kLoopback = 0x7F000001u;
}

class TestLinkUdp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queryTheSim();
    void answersOfSeveralControllers();
    void waits_data();
    void waits();
    void refusedReplies_data();
    void refusedReplies();
    void noDataLines();
    void destinationByName();

private:
    // The link's own port, learnt from a query to `responder`.
    uint16_t linkPort(IOManagerUdp &link, LoopbackUdp &responder);

    SimFixture sim;
};

void TestLinkUdp::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
}

// Points the link at responder, sends "hello" and returns the source port of what arrived. The
// 6-byte comparison includes the terminating NUL, so the link sends it too. Any failure gives 0.
uint16_t TestLinkUdp::linkPort(IOManagerUdp &link, LoopbackUdp &responder)
{
    link.set_destination(kLoopback, responder.port());
    if (link.send_broadcast("hello") != 0)
        return 0;
    uint16_t from = 0;
    return responder.receive(5000, &from) == QByteArray("hello", 6) ? from : 0;
}

void TestLinkUdp::queryTheSim()
{
    IOManagerUdp link(nullptr);
    QCOMPARE(link.set_destination(sim.addressNum(), sim.port()), 0);
    char value[IOManager::kReplySize] = "";
    QCOMPARE(link.get_par(value, "system version"), 0);
    QCOMPARE(QString::fromLatin1(value), sim.param("system version"));
    unsigned int address = 0;
    unsigned short port = 0;
    link.get_last_received(&address, &port);
    QCOMPARE(address, sim.addressNum());
    QCOMPARE(port, sim.port());
    // Null output pointers are accepted.
    link.get_last_received(nullptr, nullptr);
    QVERIFY(sim.receivedLines("udp").contains("orvena2 get system version"));
    // An error reply: -32, and no box without a provider.
    QCOMPARE(link.get_par(value, "link no such parameter"), -32);
}

void TestLinkUdp::answersOfSeveralControllers()
{
    IOManagerUdp link(nullptr);
    LoopbackUdp first(kLoopback);
    LoopbackUdp second(0x7F000002u);
    const uint16_t port = linkPort(link, first);
    QVERIFY(port != 0);
    // In this mode get_par only waits for incoming lines and sends nothing. Each datagram is 34
    // bytes: the 33-character line plus its NUL.
    link.set_only_receive(true);
    first.sendTo(kLoopback, port, QByteArray("orvena2 set system version v2.1.0", 34));
    second.sendTo(kLoopback, port, QByteArray("orvena2 set system version v2.2.0", 34));
    char value[IOManager::kReplySize];
    QSet<QByteArray> versions;
    QSet<unsigned int> senders;
    // Each get_par takes one of the two answers. Their order is not fixed, so results are
    // collected in sets, and each sender port is matched to the sender's address.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(link.get_par(value, "system version"), 0);
        versions << QByteArray(value);
        unsigned int address = 0;
        unsigned short from = 0;
        link.get_last_received(&address, &from);
        senders << address;
        QCOMPARE(from, address == kLoopback ? first.port() : second.port());
    }
    QCOMPARE(versions, QSet<QByteArray>({"v2.1.0", "v2.2.0"}));
    QCOMPARE(senders, QSet<unsigned int>({kLoopback, 0x7F000002u}));
    QElapsedTimer timer;
    timer.start();
    // With nothing left it returns -1 after at least about 500 ms, the default wait the waits rows
    // measure.
    QCOMPARE(link.get_par(value, "system version"), -1);
    QVERIFY(timer.elapsed() >= 450);
    // Nothing was sent while only listening.
    QVERIFY(first.receive(100).isNull());
    QVERIFY(second.receive(100).isNull());
}

void TestLinkUdp::waits_data()
{
    QTest::addColumn<int>("configured_ms");
    QTest::addColumn<int>("atLeast_ms");
    QTest::newRow("default 500 ms") << -1 << 450;
    QTest::newRow("configured 1000 ms") << 1000 << 950;
}

void TestLinkUdp::waits()
{
    QFETCH(int, configured_ms);
    QFETCH(int, atLeast_ms);
    IOManagerUdp link(nullptr);
    link.set_external_cmd_timeout(0);
    LoopbackUdp silent(kLoopback);
    link.set_destination(kLoopback, silent.port());
    if (configured_ms >= 0)
        link.configure_next_cmd(false, configured_ms, false);
    char reply[IOManager::kReplySize];
    QElapsedTimer timer;
    timer.start();
    // The silent socket never answers, so the command fails with -1 and reply is left empty.
    QCOMPARE(link.execute_cmd(reply, "orvena2 get system version"), -1);
    QVERIFY2(timer.elapsed() >= atLeast_ms, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(timer.elapsed() < atLeast_ms + 5000);
    QCOMPARE(QByteArray(reply), QByteArray());
    // 27 bytes is the 26-character command plus its NUL, so the command was sent even though no
    // answer came.
    QCOMPARE(silent.receive(1000), QByteArray("orvena2 get system version", 27));
    // The configuration stays for the next command after a failure.
    QCOMPARE(link.available(), configured_ms >= 0 ? 5 : 6);
}

void TestLinkUdp::refusedReplies_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::newRow("199 bytes") << 199 << 0;
    // 199 bytes fit into the reply, while a reply of 200 bytes is refused with -3, just like one
    // of 60000.
    QTest::newRow("200 bytes") << 200 << -3;
    QTest::newRow("60000 bytes") << 60000 << -3;
    QTest::newRow("empty") << 0 << 0;
}

void TestLinkUdp::refusedReplies()
{
    QFETCH(int, size);
    QFETCH(int, result);
    IOManagerUdp link(nullptr);
    LoopbackUdp responder(kLoopback);
    link.set_destination(kLoopback, responder.port());
    // The thread answers to whatever port the command came from, waiting up to 5 s for it.
    std::thread answer([&] {
        uint16_t from = 0;
        if (!responder.receive(5000, &from).isNull())
            responder.sendTo(kLoopback, from, QByteArray(size, 'r'));
    });
    char reply[IOManager::kReplySize];
    const int r = link.execute_cmd(reply, "orvena2 x");
    answer.join();
    QCOMPARE(r, result);
    if (result == 0)
        QCOMPARE(QByteArray(reply), QByteArray(size, 'r'));
}

void TestLinkUdp::noDataLines()
{
    IOManagerUdp link(nullptr);
    RequesterSpy spy;
    // The UDP link has no data lines, so registering and unregistering a requester both give -111.
    QCOMPARE(link.register_request("6d", &spy), -111);
    QCOMPARE(link.unregister_request("6d", &spy), -111);
    QCOMPARE(link.getAsyncCmdReturned(), 0);
}

void TestLinkUdp::destinationByName()
{
    IOManagerUdp link(nullptr);
    // An empty host name is refused with -1 and sets no destination.
    QCOMPARE(link.set_destination(QString(""), 50105), -1);
    QCOMPARE(link.set_destination(sim.address(), sim.port()), 0);
    char value[IOManager::kReplySize] = "";
    QCOMPARE(link.get_par(value, "system access"), 0);
    QCOMPARE(QString::fromLatin1(value), sim.param("system access"));
}

QTEST_GUILESS_MAIN(TestLinkUdp)
#include "tst_link_udp.moc"
