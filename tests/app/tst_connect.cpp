// The connect dialog: the single-datagram query with its reply checks, and
// the connection check against the stand-in Controller.
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "AppTestSupport.h"
#include "IpDialog.h"
#include "SimFixture.h"
#include "ap_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// Every test datagram is sent to this address, and the dialog queries it as the Controller.
const quint32 kLoopback = 0x7f000001; // 127.0.0.1

// A UDP socket of the test on a given loopback address.
struct Sender
{
    explicit Sender(quint32 address)
    {
        ap_udp_init(&sock, 0, 0);
        // Bind to the address so that the datagrams come from it.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        a.sin_port = 0;
        // ok turns false if ap_udp_init left no socket or the bind failed, and each test checks it
        // before sending.
        ok = sock && ::bind(sock->descriptor, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~Sender() { ap_udp_exit(sock); }
    bool send(const QByteArray &data, quint16 port)
    {
        return ap_udp_send(sock, data.constData(), data.size(), kLoopback, port, 100000) == 0;
    }
    quint16 port() const
    {
        uint16_t p = 0;
        // Port 0 was bound, so this reads back the port the system picked, which the dialog is
        // then told to use.
        ap_ip_getsockaddr(sock, nullptr, &p);
        return p;
    }
    ap_socket *sock = nullptr;
    bool ok = false;
};

// A reply datagram: the text and its NUL.
QByteArray z(const char *text)
{
    return QByteArray(text) + '\0';
}

// The widget is found by object name, first as a QLabel and then as a QTextEdit; if neither exists
// the result is empty, so a wrong name shows as a failed comparison rather than a crash.
QString widgetText(IpDialog &d, const char *name)
{
    if (auto *l = d.findChild<QLabel *>(name))
        return l->text();
    if (auto *t = d.findChild<QTextEdit *>(name))
        return t->toPlainText();
    return QString();
}
}

class TestConnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void query_data();
    void query();
    void checkSucceeds();
    void checkAccessRefused_data();
    void checkAccessRefused();
    void silentControllerOffersWakeOnLan();
};

void TestConnect::initTestCase()
{
    // Keeps each failure pause at 20 ms, so the failing connection cases stay short.
    IpDialog::setFailurePauseMs(20);
}

void TestConnect::query_data()
{
    QTest::addColumn<QByteArrayList>("replies"); // "@<last octet>:" prefix: sent from 127.0.0.<n>
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("value");

    const QString host = "orvena2 set system hostname ";
    QTest::newRow("name") << QByteArrayList{z("orvena2 set system hostname box1")}
                          << host << true << "box1";
    QTest::newRow("prefix alone") << QByteArrayList{z("orvena2 set system hostname ")}
                                  << host << true << "";
    QTest::newRow("no blank after the name")
        << QByteArrayList{z("orvena2 set system hostname")} << host << false << "";
    QTest::newRow("error reply") << QByteArrayList{z("orvena2 err -1 \"unknown\"")}
                                 << host << false << "";
    QTest::newRow("other letter case")
        << QByteArrayList{z("Orvena2 set system hostname box1")} << host << false << "";
    // With an empty prefix any reply is taken whole as the value, even an error reply.
    QTest::newRow("empty prefix takes an error reply whole")
        << QByteArrayList{z("orvena2 err -1 x")} << "" << true << "orvena2 err -1 x";
    // The 28-byte prefix plus 271 bytes gives 299 bytes with no NUL, which is accepted; one more
    // byte, 300, is refused.
    QTest::newRow("299 bytes") << QByteArrayList{"orvena2 set system hostname " + QByteArray(271, 'n')}
                               << host << true << QString(271, 'n');
    QTest::newRow("300 bytes") << QByteArrayList{"orvena2 set system hostname " + QByteArray(272, 'n')}
                               << host << false << "";
    // Only the asked Controller may answer.
    QTest::newRow("other sender first")
        << QByteArrayList{z("@3:orvena2 set system hostname evil"),
                          z("orvena2 set system hostname box1")}
        << host << true << "box1";
    QTest::newRow("only another sender")
        << QByteArrayList{z("@3:orvena2 set system hostname evil")} << host << false
        << "";
}

void TestConnect::query()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(QString, prefix);
    QFETCH(bool, ok);
    QFETCH(QString, value);

    // The "Controller" is a socket of the test on 127.0.0.1; the replies are
    // queued on the query socket before the query goes out.
    Sender controller(kLoopback);
    QVERIFY(controller.ok);
    IpDialog dialog;
    dialog.setTrackboxPort(controller.port());
    ap_socket *query = nullptr;
    // The replies are queued on this socket before receiveTrackboxParam sends its query, so the
    // dialog finds them already waiting.
    QCOMPARE(ap_udp_init(&query, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL), 0);
    uint16_t queryPort = 0;
    ap_ip_getsockaddr(query, nullptr, &queryPort);

    Sender other(0x7f000003);
    QVERIFY(other.ok);
    for (QByteArray r : replies) {
        if (r.startsWith("@3:"))
            QVERIFY(other.send(r.mid(3), queryPort));
        else
            QVERIFY(controller.send(r, queryPort));
    }
    // The sentinel shows that a refused reply leaves the output value untouched.
    QString got = "unchanged";
    const bool answered = dialog.receiveTrackboxParam(query, kLoopback, "orvena2 get system hostname",
                                                      prefix, got);
    // The socket is closed before the comparisons, because a failing QCOMPARE returns at once and
    // would leave it open.
    ap_udp_exit(query);
    QCOMPARE(answered, ok);
    QCOMPARE(got, ok ? value : QString("unchanged"));
}

void TestConnect::checkSucceeds()
{
    SimFixture sim;
    QVERIFY(sim.start());
    // A name wider than the label is shortened with "...".
    const QString longName = "orvena-sim-in-the-measurement-lab-on-the-second-floor-east-wing";
    QVERIFY(sim.setParam("system hostname", longName));
    IpDialog d;
    d.set_last_trackbox_hostname(longName, 50105);
    d.set_last_trackbox_ip(sim.address(), 50105);
    QCOMPARE(d.try_connect(), 0);
    const QString text = widgetText(d, "textEdit");
    QVERIFY2(text.contains(QString("testing '%1'... OK").arg(sim.address())), qPrintable(text));
    QVERIFY(text.contains(QString("Controller: '%1'").arg(longName)));
    QVERIFY(text.contains("Serial 7351042 Version v2.14.1 "));
    QCOMPARE(widgetText(d, "label_luxira"), QString("Controller"));
    const QString shown = widgetText(d, "label_trackbox");
    QVERIFY2(shown.endsWith("...") && shown.size() < longName.size(), qPrintable(shown));
    QVERIFY(d.findChild<QPushButton *>("pushButton_connect")->isEnabled());
    QCOMPARE(d.get_ip_str(0), sim.address());
    // The expected exchange is hostname, version, access, hostname again, then controller_serial,
    // in that exact order.
    QCOMPARE(sim.receivedLines("udp"),
             (QStringList{"orvena2 get system hostname", "orvena2 get system version",
                          "orvena2 get system access", "orvena2 get system hostname",
                          "orvena2 get system controller_serial"}));
}

void TestConnect::checkAccessRefused_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("askedWho");
    QTest::newRow("protocol 1.0") << "v1.0" << false;
    QTest::newRow("protocol 1.12 with letters") << "v1.12b" << true;
}

void TestConnect::checkAccessRefused()
{
    QFETCH(QString, protocol);
    QFETCH(bool, askedWho);
    SimFixture sim;
    QVERIFY(sim.start());
    QVERIFY(sim.setParam("system access", "none"));
    QVERIFY(sim.setParam("system protocol_version", protocol));
    QVERIFY(sim.setParam("system accessed_by", "ip 127.0.0.9"));
    IpDialog d;
    d.set_last_trackbox_hostname("orvena-sim", 50105);
    d.set_last_trackbox_ip(sim.address(), 50105);
    // try_connect gives 1 when access is refused, against 0 in checkSucceeds, and the connect
    // button stays disabled.
    QCOMPARE(d.try_connect(), 1);
    const QString text = widgetText(d, "textEdit");
    QVERIFY(text.contains("no connection to"));
    QVERIFY(text.contains("Controller 'orvena-sim'"));
    QCOMPARE(text.contains("accessed by 127.0.0.9"), askedWho);
    QCOMPARE(sim.receivedLines("udp").contains("orvena2 get system accessed_by"), askedWho);
    QVERIFY(!d.findChild<QPushButton *>("pushButton_connect")->isEnabled());
}

void TestConnect::silentControllerOffersWakeOnLan()
{
    // Nothing listens on this address; with a known MAC address the dialog
    // offers Wake-on-LAN instead of Connect (and opens no selection dialog).
    IpDialog d;
    d.set_last_trackbox_hostname("", 50105);
    d.set_last_trackbox_ip("127.0.0.254", 50105);
    d.set_last_trackbox_mac("11:22:33:44:55:66", 50105);
    d.show();
    QCOMPARE(d.try_connect(), 1);
    // The two buttons swap places: Connect is hidden and the Wake-on-LAN button is shown.
    QVERIFY(d.findChild<QPushButton *>("pushButton_connect")->isHidden());
    QVERIFY(!d.findChild<QPushButton *>("pushButton_wol")->isHidden());
    const QString text = widgetText(d, "textEdit");
    QVERIFY2(text.contains("testing '127.0.0.254'... unsuccessful"), qPrintable(text));
    QVERIFY(text.contains("no connection to"));
}

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
