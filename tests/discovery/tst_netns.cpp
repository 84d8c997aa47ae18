// Discovery and Wake-on-LAN on the machine's own interface list, inside a
// network namespace this test makes (a veth pair with 10.213.7.1/24): the
// packets never leave it. Skips where namespaces cannot be made.
#include "DiscoveryTestSupport.h"
#include "EndlessProgressDlg.h"
#include "TrackboxScanner.h"
#include "TrackboxSelection.h"

#include <QComboBox>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QtTest>

#include <unistd.h>

#include "ChildProcess.h"

namespace {

// Set only in the child's environment; it tells the two runs of this binary apart.
const char *const insideVariable = "ORVENA_DISCOVERY_INSIDE_NETNS";

bool inside()
{
    // Anything but exactly 1 (unset, 0, text) means the outer run.
    return qEnvironmentVariableIntValue(insideVariable) == 1;
}

} // namespace

class TestNetns : public QObject
{
    Q_OBJECT

private slots:
    // Inside the namespace the provider is left as it is, so the scan sees the namespace's own
    // veth and loopback.
    void initTestCase()
    {
        // Outside the namespace nothing may see the machine's interfaces.
        if (!inside())
            LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
    }

    void inNamespace()
    {
        if (inside())
            QSKIP("this is the run inside the namespace");
        if (geteuid() != 0)
            QSKIP("network namespaces need root");
        const QString unshare = QStandardPaths::findExecutable("unshare");
        const QString ip = QStandardPaths::findExecutable("ip");
        if (unshare.isEmpty() || ip.isEmpty())
            QSKIP("unshare or ip not found");
        // A throwaway namespace that only creates the veth pair. If this fails or takes over 10 s,
        // the test is skipped rather than failed.
        QProcess probe;
        probe.start(unshare, {"-n", ip, "link", "add", "v0", "type", "veth", "peer", "name", "v1"});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("cannot make a network namespace with a veth pair here");

        const QString script = QStringLiteral(
            "set -e; ip link add v0 type veth peer name v1; "
            "ip addr add 10.213.7.1/24 brd + dev v0; ip link set v0 up; ip link set v1 up; "
            "ip link set lo up; exec \"$0\" insideScan insideSubnetList insideWakeOnLan");
        // It ends with this test (unshare and sh exec what follows).
        ChildProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(insideVariable, "1");
        env.remove("ORVENA2_NET_INTERFACES");
        child.setProcessEnvironment(env);
        // Merged output keeps the child's test log in one buffer, which is searched below and
        // printed when a check fails.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // unshare -n runs sh in a new network namespace. The argument after the script becomes $0,
        // this test binary.
        child.start(unshare, {"-n", "sh", "-c", script, QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
        // A skipped inside test still exits with 0, so each PASS line is checked on its own.
        QVERIFY2(out.contains("PASS   : TestNetns::insideWakeOnLan()"), out.constData());
        QVERIFY2(out.contains("PASS   : TestNetns::insideScan()"), out.constData());
        QVERIFY2(out.contains("PASS   : TestNetns::insideSubnetList()"), out.constData());
    }

    // The scan broadcasts on the veth interface only (not on loopback); a
    // Controller played by the test answers from the interface's address.
    void insideScan()
    {
        if (!inside())
            QSKIP("runs inside the namespace only");
        // Only the veth's broadcast address is a target; the loopback interface adds none.
        QCOMPARE(TrackboxScanner::broadcast_targets(), QList<unsigned int>{ipNum("10.213.7.255")});

        QUdpSocket controller;
        // Port 50105 on any address is the port the scanner below is built with, so this socket
        // hears the broadcast.
        QVERIFY(controller.bind(QHostAddress::AnyIPv4, 50105));
        QStringList heard;
        connect(&controller, &QUdpSocket::readyRead, this, [&] {
            while (controller.hasPendingDatagrams()) {
                const QNetworkDatagram d = controller.receiveDatagram();
                QByteArray line = d.data();
                // Drops the NUL that ends each line. mid(12) then skips "orvena2 get ", which is
                // 12 characters.
                line.chop(1);
                heard << QString::fromLatin1(line);
                const QByteArray param = line.mid(12);
                // Parameters not listed here are answered with "x".
                QByteArray value = "x";
                if (param == "system version")
                    value = "v2.14.1";
                else if (param == "system hostname")
                    value = "netns-box";
                else if (param == "system access")
                    value = "full";
                else if (param == "system protocol_version")
                    value = "v1.12";
                // The reply goes back to the sender's address and port, ending in NUL like the
                // queries.
                controller.writeDatagram("orvena2 set " + param + ' ' + value + '\0', d.senderAddress(),
                                         quint16(d.senderPort()));
            }
        });
        TrackboxScanner scanner(50105);
        // Target 0 means a scan over the interface list rather than a query to one address.
        const QList<trackbox_info_type> found = scanner.get_all_trackboxes(0);
        QCOMPARE(found.size(), 1);
        // The answer's sender is the veth address, the namespace's only address besides loopback.
        QCOMPARE(QString::fromLatin1(trackbox_text(found.first().ip_str)), QString("10.213.7.1"));
        QCOMPARE(QString::fromLatin1(trackbox_text(found.first().hostname)), QString("netns-box"));
        // The first datagram heard is the broadcast version query.
        QCOMPARE(heard.first(), QString("orvena2 get system version"));
    }

    void insideSubnetList()
    {
        if (!inside())
            QSKIP("runs inside the namespace only");
        TrackboxSelection d;
        d.fill_cb_fixSubnet();
        QComboBox *cb = d.findChild<QComboBox *>("cb_fixSubnet");
        QStringList entries;
        for (int i = 0; i < cb->count(); ++i)
            entries << cb->itemText(i);
        // The catch-all entry comes first, then one entry for the veth's broadcast; loopback adds
        // none.
        QCOMPARE(entries, QStringList({"(all subnets)", "10.213.7.255"}));
    }

    // The magic packet goes to the broadcast address of the subnet that holds
    // the Controller; local sockets see their own broadcasts.
    void insideWakeOnLan()
    {
        if (!inside())
            QSKIP("runs inside the namespace only");
        QUdpSocket port7, port9;
        // Ports 7 and 9 are the usual Wake-on-LAN ports. Both are below 1024, so binding them
        // needs the root the outer run checked for.
        QVERIFY(port7.bind(QHostAddress::AnyIPv4, 7));
        QVERIFY(port9.bind(QHostAddress::AnyIPv4, 9));
        EndlessProgressDlg dlg("tb", "10.213.7.9", ipNum("10.213.7.9"), "00:0a:95:9d:68:16", nullptr, false);
        QCOMPARE(quint32(dlg.getBroadcastIp()), ipNum("10.213.7.255"));
        EndlessProgressDlg away("tb", "10.99.0.1", ipNum("10.99.0.1"), "00:0a:95:9d:68:16", nullptr, false);
        QCOMPARE(quint32(away.getBroadcastIp()), 0xFFFFFFFFu);

        QCOMPARE(dlg.wake_obx_on_lan(), 0);
        // A magic packet is 6 bytes of 0xFF followed by the target MAC 16 times, 102 bytes in all.
        QByteArray expected(6, char(0xFF));
        for (int i = 0; i < 16; ++i)
            expected += QByteArray::fromHex("000a959d6816");
        // Sending is asynchronous, so the check retries until both ports have a datagram.
        QTRY_VERIFY(port7.hasPendingDatagrams() && port9.hasPendingDatagrams());
        const QNetworkDatagram d7 = port7.receiveDatagram();
        QCOMPARE(d7.data(), expected);
        // The destination shows the subnet broadcast was used, not 255.255.255.255.
        QCOMPARE(d7.destinationAddress().toString(), QString("10.213.7.255"));
        QCOMPARE(port9.receiveDatagram().data(), expected);
    }
};

QTEST_MAIN(TestNetns)
#include "tst_netns.moc"
