// The discovery scanner against stand-in Controllers on loopback: the
// broadcast, the collection of answers and the follow-up queries.
#include "DiscoveryTestSupport.h"
#include "SimFixture.h"
#include "TrackboxScanner.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// A free port for the sims' broadcast sockets: a broadcast there reaches the
// sims of this test only, not those other tests run at the same time.
quint16 freeBroadcastPort()
{
    // Ports run from 20000 to 29999. For pid 1000 and i = 0, (7000 + 0) % 10000 gives 27000. Up to
    // 200 neighbours are tried.
    const qint64 pid = QCoreApplication::applicationPid();
    for (int i = 0; i < 200; ++i) {
        const quint16 port = quint16(20000 + (pid * 7 + i) % 10000);
        QUdpSocket probe;
        // The probe closes at the end of each pass, so the port is free only at the moment it is
        // found.
        if (probe.bind(QHostAddress("127.255.255.255"), port,
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            return port;
    }
    // 0 means all 200 binds failed; initTestCase treats that as a failure.
    return 0;
}

QString text(const QByteArray &b)
{
    return QString::fromLatin1(b);
}

// Returns the first record with that address, pointing into list; the pointer is valid only while
// list lives. Returns nullptr when no record matches.
const trackbox_info_type *findRecord(const QList<trackbox_info_type> &list, quint32 ip)
{
    for (const trackbox_info_type &t : list) {
        if (t.ip == ip)
            return &t;
    }
    return nullptr;
}

// A Controller played by the test on a loopback address of its own. Each
// query of a known parameter is answered after a pause; right before, an
// impostor on another address sends an answer to the same question.
class FakeController : public QObject
{
public:
    FakeController(const QString &address, const QString &impostorAddress)
    {
        // ok is true only if both binds succeed. The impostor binds port 0, so the system picks
        // its port.
        ok = socket.bind(QHostAddress(address), 50105) && impostor.bind(QHostAddress(impostorAddress), 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] { onQuery(); });
    }
    bool ok = false;
    QMap<QByteArray, QByteArray> answers;   // parameter -> value
    QMap<QByteArray, QByteArray> lies;      // parameter -> impostor's value
    // Delay for every answer except the version answer, which goes out at once.
    int pauseMs = 100;

private:
    void onQuery()
    {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            QByteArray line = d.data();
            // The trailing NUL is optional here, so lines with or without it are read the same.
            if (line.endsWith('\0'))
                line.chop(1);
            if (!line.startsWith("orvena2 get "))
                continue;
            const QByteArray param = line.mid(12);
            // A query of a parameter missing from answers gets no reply at all, so the scanner has
            // to time out on it.
            if (!answers.contains(param))
                continue;
            const QHostAddress to = d.senderAddress();
            const quint16 port = quint16(d.senderPort());
            // The impostor's datagram is sent at once, ahead of the genuine reply that waits
            // pauseMs. The scanner therefore sees the wrong-address answer first.
            if (lies.contains(param))
                impostor.writeDatagram("orvena2 set " + param + ' ' + lies.value(param) + '\0', to, port);
            const QByteArray reply = "orvena2 set " + param + ' ' + answers.value(param) + '\0';
            QTimer::singleShot(param == "system version" ? 0 : pauseMs, this,
                               [this, reply, to, port] { socket.writeDatagram(reply, to, port); });
        }
    }
    QUdpSocket socket;
    QUdpSocket impostor;
};

} // namespace

class TestTrackboxScanner : public QObject
{
    Q_OBJECT

private:
    // Only alpha, bravo and charlie listen for broadcasts on this port. delta is reached only by
    // queries to its own address.
    quint16 bcastPort = 0;
    SimFixture alpha, bravo, charlie, delta;

    // Stops at the first parameter the sim refuses.
    static bool configure(SimFixture &sim, const QMap<QString, QString> &params)
    {
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (!sim.setParam(it.key(), it.value()))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        // No test reaches the machine's interfaces unless it installs its own list.
        LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
        bcastPort = freeBroadcastPort();
        QVERIFY(bcastPort != 0);
        const QStringList args{"--broadcast-port", QString::number(bcastPort)};
        QVERIFY2(alpha.start(args), qPrintable(alpha.lastError()));
        QVERIFY2(bravo.start(args), qPrintable(bravo.lastError()));
        QVERIFY2(charlie.start(args), qPrintable(charlie.lastError()));
        QVERIFY2(delta.start(), qPrintable(delta.lastError()));
        QVERIFY(configure(alpha, {{"system hostname", "alpha"},
                                  {"system controller_serial", "1001"},
                                  {"system ethernet_mac", "00:50:c2:00:00:0a"}}));
        QVERIFY(configure(bravo, {{"system hostname", "bravo"},
                                  {"system controller_serial", "1002"},
                                  {"system access", "none"},
                                  {"system protocol_version", "v1.7"},
                                  {"system slave", "yes"}}));
        QVERIFY(configure(charlie, {{"system hostname", "charlie"},
                                    {"system controller_serial", "1003"},
                                    {"system version", "v2.9.0 build 77"},
                                    {"system protocol_version", "v1.8 rc"}}));
    }

    void init()
    {
        // Clears the logs and faults before each test. Line counts then cover only the current
        // test, and a silence fault does not carry over.
        for (SimFixture *s : {&alpha, &bravo, &charlie, &delta}) {
            s->clearLog();
            s->clearFaults();
        }
    }

    // Loopback broadcasts from two "interfaces" with the same broadcast
    // address: every sim answers twice and is listed once, with its details.
    void broadcastFindsEachControllerOnce()
    {
        ScopedInterfaces scope({testInterface("t0", "127.0.0.1/8"), testInterface("t1", "127.0.0.1/8"),
                                testInterface("lo", "127.0.0.1/8",
                                              QNetworkInterface::IsUp | QNetworkInterface::IsLoopBack)});
        TrackboxScanner scanner(bcastPort);
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(0);
        // Three records, because delta does not listen on bcastPort and duplicate answers are
        // merged.
        QCOMPARE(found.size(), 3);
        QVERIFY(scanner.errors().isEmpty());

        const trackbox_info_type *a = findRecord(found, alpha.addressNum());
        const trackbox_info_type *b = findRecord(found, bravo.addressNum());
        const trackbox_info_type *c = findRecord(found, charlie.addressNum());
        QVERIFY(a && b && c);

        QCOMPARE(text(trackbox_text(a->hostname)), QString("alpha"));
        QCOMPARE(text(trackbox_text(a->serial)), QString("1001"));
        // alpha's access and version are not configured here, so these are the sim's own values.
        QCOMPARE(text(trackbox_text(a->access)), QString("full"));
        QCOMPARE(text(trackbox_text(a->version)), QString("v2.14.1"));
        QCOMPARE(text(trackbox_text(a->ip_str)), alpha.address());
        QCOMPARE(text(trackbox_text(a->mac)), QString("00:50:c2:00:00:0a"));
        QCOMPARE(a->slave, false);

        QCOMPARE(text(trackbox_text(b->hostname)), QString("bravo"));
        QCOMPARE(text(trackbox_text(b->access)), QString("none"));
        QCOMPARE(b->slave, true);
        // bravo runs protocol 1.7, which is below the version that asks for the MAC, so its MAC
        // stays "unknown".
        QCOMPARE(text(trackbox_text(b->mac)), QString("unknown"));

        // The version is the answer up to its first blank; 1.8 asks no MAC.
        QCOMPARE(text(trackbox_text(c->hostname)), QString("charlie"));
        // charlie's "v1.8 rc" counts as 1.8, which asks no MAC.
        QCOMPARE(text(trackbox_text(c->version)), QString("v2.9.0"));
        QCOMPARE(text(trackbox_text(c->mac)), QString("unknown"));

        // Two broadcasts each (one per interface, none for the loopback
        // interface), then the follow-ups over unicast, in order.
        for (SimFixture *s : {&alpha, &bravo, &charlie}) {
            QCOMPARE(s->receivedLines("bcast"), QStringList({"orvena2 get system version",
                                                             "orvena2 get system version"}));
        }
        // The follow-ups come in a fixed order: hostname, serial, protocol version, access, then
        // slave and MAC only where the rules allow.
        QCOMPARE(alpha.receivedLines("udp"),
                 QStringList({"orvena2 get system hostname", "orvena2 get system controller_serial",
                              "orvena2 get system protocol_version", "orvena2 get system access",
                              "orvena2 get system ethernet_mac"}));
        QCOMPARE(bravo.receivedLines("udp"),
                 QStringList({"orvena2 get system hostname", "orvena2 get system controller_serial",
                              "orvena2 get system protocol_version", "orvena2 get system access",
                              "orvena2 get system slave"}));
        QCOMPARE(charlie.receivedLines("udp"),
                 QStringList({"orvena2 get system hostname", "orvena2 get system controller_serial",
                              "orvena2 get system protocol_version", "orvena2 get system access"}));
    }

    // The follow-up rules on one Controller, asked at its own address.
    void followUpRules_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("slaveAnswer");
        QTest::addColumn<bool>("slaveAsked");
        QTest::addColumn<bool>("slave");
        QTest::addColumn<bool>("macAsked");
        // From these rows: slave is asked only with access "none" and protocol 1.7 or later, and
        // only an exact "yes" counts. MAC is asked from 1.9 on with any access. "v1.12" counts
        // above 1.9, so versions are compared by number, not as text.
        QTest::newRow("none, 1.6: no slave query") << "none" << "v1.6" << "yes" << false << false << false;
        QTest::newRow("none, 1.7, slave") << "none" << "v1.7" << "yes" << true << true << false;
        QTest::newRow("none, 1.7.3, no slave") << "none" << "v1.7.3" << "no" << true << false << false;
        QTest::newRow("none, 1.7, odd answer") << "none" << "v1.7" << "yes please" << true << false << false;
        QTest::newRow("full, 1.7: no slave query") << "full" << "v1.7" << "yes" << false << false << false;
        QTest::newRow("none, 1.9: slave and MAC") << "none" << "v1.9" << "yes" << true << true << true;
        QTest::newRow("full, 1.8: no MAC") << "full" << "v1.8" << "no" << false << false << false;
        QTest::newRow("full, 1.12: MAC") << "full" << "v1.12" << "no" << false << false << true;
        QTest::newRow("other access word") << "busy" << "v2.0" << "yes" << false << false << true;
    }

    void followUpRules()
    {
        QFETCH(QString, access);
        QFETCH(QString, protocol);
        QFETCH(QString, slaveAnswer);
        QFETCH(bool, slaveAsked);
        QFETCH(bool, slave);
        QFETCH(bool, macAsked);
        QVERIFY(configure(delta, {{"system access", access},
                                  {"system protocol_version", protocol},
                                  {"system slave", slaveAnswer},
                                  {"system ethernet_mac", "00:50:c2:00:00:0d"}}));
        ScopedInterfaces scope({testInterface("t0", "127.0.0.1/8")});
        TrackboxScanner scanner(50105);
        // A nonzero target means a direct query to that address. queries() staying 0 shows the
        // interface list is never read.
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(int(delta.addressNum()));
        // A given target: no interface list, only that one query.
        QCOMPARE(scope.queries(), 0);
        QCOMPARE(found.size(), 1);
        const trackbox_info_type &t = found.first();
        QCOMPARE(text(trackbox_text(t.access)), access);
        QCOMPARE(t.slave, slave);
        QCOMPARE(text(trackbox_text(t.mac)), macAsked ? QString("00:50:c2:00:00:0d") : QString("unknown"));
        const QStringList udp = delta.receivedLines("udp");
        // In a direct query, the version query sent unicast takes the place of the broadcast.
        QCOMPARE(udp.first(), QString("orvena2 get system version"));
        QCOMPARE(udp.contains("orvena2 get system slave"), slaveAsked);
        QCOMPARE(udp.contains("orvena2 get system ethernet_mac"), macAsked);
    }

    // Answers the version and nothing else: listed, all else "unknown".
    void answersOnlyTheVersion()
    {
        // Silences the four follow-ups; the version query is still answered.
        for (const char *p : {"hostname", "controller_serial", "protocol_version", "access"})
            QVERIFY(delta.fault(QString("silence @ orvena2 get system %1").arg(p)));
        TrackboxScanner scanner(50105);
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(int(delta.addressNum()));
        QCOMPARE(found.size(), 1);
        const trackbox_info_type &t = found.first();
        QCOMPARE(text(trackbox_text(t.version)), QString("v2.14.1"));
        QCOMPARE(text(trackbox_text(t.hostname)), QString("unknown"));
        QCOMPARE(text(trackbox_text(t.serial)), QString("unknown"));
        QCOMPARE(text(trackbox_text(t.access)), QString("unknown"));
        QCOMPARE(text(trackbox_text(t.mac)), QString("unknown"));
        QCOMPARE(t.slave, false);
        // Without a protocol version no slave or MAC query follows.
        QCOMPARE(delta.receivedLines("udp").size(), 5);
    }

    // Answers longer than a field are cut; one too large to receive is none.
    void longAnswers()
    {
        // The hostname reply is 28 bytes of "orvena2 set system hostname ", plus 170 bytes of name
        // and a NUL, making 199 bytes.
        const QString longName(170, QLatin1Char('n'));   // the reply stays below 200 bytes
        QVERIFY(configure(delta, {{"system hostname", longName},
                                  {"system controller_serial", "12345678901234567890"},
                                  {"system access", "fullfullfullfullfull"},
                                  {"system protocol_version", "v1.12"},
                                  {"system ethernet_mac", QString(240, QLatin1Char('m'))}}));
        TrackboxScanner scanner(50105);
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(int(delta.addressNum()));
        QCOMPARE(found.size(), 1);
        const trackbox_info_type &t = found.first();
        QCOMPARE(text(trackbox_text(t.hostname)), longName);
        // The 20-digit serial and the 20-letter access both come back cut to 15 characters.
        QCOMPARE(text(trackbox_text(t.serial)), QString("123456789012345"));
        QCOMPARE(text(trackbox_text(t.access)), QString("fullfullfullful"));
        // The MAC reply is 32 + 240 + 1 = 273 bytes, too large to receive, so the MAC stays
        // "unknown".
        QCOMPARE(text(trackbox_text(t.mac)), QString("unknown"));
        // Resets delta's values so the long ones do not reach the tests that follow.
        QVERIFY(configure(delta, {{"system hostname", "orvena-sim"},
                                  {"system controller_serial", "7351042"},
                                  {"system access", "full"},
                                  {"system ethernet_mac", "00:50:c2:5d:10:2a"}}));
    }

    // While one Controller is asked, another address's datagram (a late or
    // foreign answer) must not fill its row.
    void answersOnlyFromTheAskedAddress()
    {
        // A subnet of its own per process keeps .7:50105 from clashing with another test process
        // that runs at the same time.
        const QString subnet = processSubnet();
        FakeController fake(subnet + ".7", subnet + ".8");
        QVERIFY(fake.ok);
        fake.answers = {{"system version", "v3.0.0"},
                        {"system hostname", "genuine"},
                        {"system controller_serial", "4242"},
                        {"system protocol_version", "v1.12"},
                        {"system access", "none"},
                        {"system slave", "yes"},
                        {"system ethernet_mac", "00:50:c2:00:00:07"}};
        fake.lies = {{"system hostname", "impostor"},
                     {"system controller_serial", "666"},
                     {"system protocol_version", "v1.0"},
                     {"system access", "full"},
                     {"system slave", "no"},
                     {"system ethernet_mac", "66:66:66:66:66:66"}};
        // A /32 makes the broadcast equal the address, so the scan reaches only the fake at .7.
        ScopedInterfaces scope({testInterface("t0", subnet + ".7/32")});
        TrackboxScanner scanner(50105);
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(0);
        QCOMPARE(found.size(), 1);
        const trackbox_info_type &t = found.first();
        QCOMPARE(text(trackbox_text(t.ip_str)), subnet + ".7");
        // Every value matches answers and none matches lies, though each lie arrived first from
        // .8.
        QCOMPARE(text(trackbox_text(t.hostname)), QString("genuine"));
        QCOMPARE(text(trackbox_text(t.serial)), QString("4242"));
        QCOMPARE(text(trackbox_text(t.access)), QString("none"));
        QCOMPARE(t.slave, true);
        QCOMPARE(text(trackbox_text(t.mac)), QString("00:50:c2:00:00:07"));
    }

    void nothingToScan()
    {
        ScopedInterfaces scope({testInterface("lo", "127.0.0.1/8",
                                              QNetworkInterface::IsUp | QNetworkInterface::IsLoopBack)});
        // The only interface is loopback-flagged, so no broadcast target remains.
        TrackboxScanner scanner(bcastPort);
        QElapsedTimer t;
        t.start();
        QVERIFY(scanner.get_all_trackboxes(0).isEmpty());
        // Even with no target, the collection still waits its half second before returning.
        QVERIFY(t.elapsed() >= 450);
        QVERIFY(scanner.errors().isEmpty());
        QVERIFY(alpha.receivedLines("bcast").isEmpty());
    }

    void sendErrorEndsScan()
    {
        // Port 0 is no destination: the send fails at once.
        TrackboxScanner scanner(0);
        QVERIFY(scanner.get_all_trackboxes(int(delta.addressNum())).isEmpty());
        QCOMPARE(scanner.errors(), QList<QByteArray>{"send error - timeout"});
        QVERIFY(delta.receivedLines("udp").isEmpty());
    }

    // Stopping ends the collection after the current wait and skips the
    // follow-ups; what was found stays.
    void stopKeepsWhatWasFound()
    {
        QVERIFY(delta.fault("silence @ orvena2 get system hostname"));
        TrackboxScanner scanner(50105);
        // Stopped while it collects: once the query is out, the collection
        // listens for half a second of silence.
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [&] {
            // Stops once the version query has reached delta, while the scanner is still
            // collecting answers.
            if (!delta.receivedLines("udp").isEmpty()) {
                stopper.stop();
                scanner.stop();
            }
        });
        stopper.start(10);
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(int(delta.addressNum()));
        // An inactive timer shows the stop really fired.
        QVERIFY(!stopper.isActive());
        QCOMPARE(found.size(), 1);
        QCOMPARE(text(trackbox_text(found.first().version)), QString("v2.14.1"));
        // The hostname is empty, not "unknown": follow-ups that were never sent leave their fields
        // untouched. In answersOnlyTheVersion, unanswered queries give "unknown" instead.
        QCOMPARE(text(trackbox_text(found.first().hostname)), QString());
        QCOMPARE(delta.receivedLines("udp"), QStringList{"orvena2 get system version"});
    }

    void runsAgainWithFreshResults()
    {
        TrackboxScanner scanner(50105);
        QCOMPARE(scanner.get_all_trackboxes(int(delta.addressNum())).size(), 1);
        // Reusing the scanner gives 1 again, not 2, so nothing is kept from the first run.
        QCOMPARE(scanner.get_all_trackboxes(int(delta.addressNum())).size(), 1);
    }
};

QTEST_MAIN(TestTrackboxScanner)
#include "tst_trackboxscanner.moc"
