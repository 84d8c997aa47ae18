// Wake-on-LAN: the magic packet, where it goes, and the retry schedule.
// Packets go only to sockets of this test on a loopback subnet of its own.
#include "DiscoveryTestSupport.h"
#include "EndlessProgressDlg.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

class TestWakeOnLan : public QObject
{
    Q_OBJECT

private:
    // Test sockets on the wake-up ports of this process's subnet broadcast.
    struct Receivers {
        // Bound to the broadcast address itself so the test sees what the dialog sends to that
        // broadcast on ports 7 and 9.
        QUdpSocket port7;
        QUdpSocket port9;
    };
    // Gives null when either port cannot be bound, as ports below 1024 usually need privileges;
    // packetOnBothPorts then skips, and the other tests run on without checking packets.
    std::unique_ptr<Receivers> bindReceivers(const QString &broadcast)
    {
        auto r = std::make_unique<Receivers>();
        if (!r->port7.bind(QHostAddress(broadcast), 7) || !r->port9.bind(QHostAddress(broadcast), 9))
            return nullptr;
        return r;
    }
    // Waits up to waitMs but stops early once something has arrived and 50 ms have passed, e.g. a
    // packet at 5 ms with waitMs 3000 returns after about 60 ms; a final sweep picks up what came
    // during the last wait, and an empty list means nothing arrived in time.
    static QList<QByteArray> drain(QUdpSocket &s, int waitMs)
    {
        QList<QByteArray> got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < waitMs) {
            while (s.hasPendingDatagrams())
                got << s.receiveDatagram().data();
            if (!got.isEmpty() && t.elapsed() > 50)
                break;
            QTest::qWait(10);
        }
        while (s.hasPendingDatagrams())
            got << s.receiveDatagram().data();
        return got;
    }
    QByteArray expectedPacket(const QByteArray &mac)
    {
        // Six 0xFF bytes, then the six-byte address sixteen times: 6 + 16 × 6 = 102 bytes, the
        // size magicPacket checks.
        QByteArray p(6, char(0xFF));
        for (int i = 0; i < 16; ++i)
            p += mac;
        return p;
    }

    QString subnet;
    QString broadcast;
    QString controller;

private slots:
    void initTestCase()
    {
        // Never the machine's interfaces, whatever a test forgets.
        LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
        // Filled once: the broadcast is this process's subnet with .255 and the Controller address
        // the same subnet with .5.
        subnet = processSubnet();
        broadcast = subnet + QStringLiteral(".255");
        controller = subnet + QStringLiteral(".5");
    }

    void cleanup()
    {
        // Tests shorten the retry interval through a static setter, so it is set back to 15000 ms
        // after each test to keep a short value from reaching the next.
        EndlessProgressDlg::setRetryInterval(15000);
    }

    void magicPacket_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        // Each row: the MAC text, whether magicPacket accepts it, and the six bytes it must decode
        // to; only six colon-separated fields of one or two hex digits pass, and a one-digit field
        // is taken as its value, so "0:a:5" starts 00 0a 05.
        QTest::newRow("lower case") << "00:0a:95:9d:68:16" << true
                                    << QByteArray::fromHex("000a959d6816");
        QTest::newRow("upper case") << "00:0A:95:9D:68:16" << true
                                    << QByteArray::fromHex("000a959d6816");
        QTest::newRow("one-digit fields") << "0:a:5:d:8:6" << true
                                          << QByteArray::fromHex("000a050d0806");
        QTest::newRow("all ff") << "ff:ff:ff:ff:ff:ff" << true << QByteArray::fromHex("ffffffffffff");
        QTest::newRow("dashes") << "00-0a-95-9d-68-16" << false << QByteArray();
        QTest::newRow("five fields") << "00:0a:95:9d:68" << false << QByteArray();
        QTest::newRow("seven fields") << "00:0a:95:9d:68:16:01" << false << QByteArray();
        QTest::newRow("empty field") << "00::95:9d:68:16" << false << QByteArray();
        QTest::newRow("not hexadecimal") << "00:0g:95:9d:68:16" << false << QByteArray();
        QTest::newRow("empty") << "" << false << QByteArray();
    }

    void magicPacket()
    {
        QFETCH(QString, mac);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        // Filled with a marker so a refused MAC can be shown to leave the output unchanged.
        QByteArray packet("untouched");
        QCOMPARE(EndlessProgressDlg::magicPacket(mac, &packet), valid);
        if (!valid) {
            QCOMPARE(packet, QByteArray("untouched"));
            return;
        }
        QCOMPARE(packet.size(), 102);
        QCOMPARE(packet, expectedPacket(bytes));
    }

    void broadcastAddress_data()
    {
        QTest::addColumn<QList<LocalInterface>>("interfaces");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<quint32>("expected");
        // Loopback together with up and running counts, while the loopback flag on its own is
        // skipped.
        const auto upLoop = QNetworkInterface::IsUp | QNetworkInterface::IsRunning
                            | QNetworkInterface::IsLoopBack;
        LocalInterface v6 = testInterface("v6", "10.1.2.3/24");
        v6.entries.first().broadcast = QHostAddress();   // an IPv6 entry has no broadcast
        v6.entries.first().ip = QHostAddress("fe80::1");

        // Each row: the interfaces in force, the Controller address and the broadcast
        // getBroadcastIp must return; 0xFFFFFFFF is expected whenever no usable entry's subnet
        // holds the Controller.
        QTest::newRow("subnet holds the Controller")
            << QList<LocalInterface>{testInterface("a", "10.1.2.3/24")} << "10.1.2.77"
            << ipNum("10.1.2.255");
        QTest::newRow("no subnet holds it")
            << QList<LocalInterface>{testInterface("a", "10.1.2.3/24")} << "10.1.3.77"
            << 0xFFFFFFFFu;
        QTest::newRow("second interface")
            << QList<LocalInterface>{testInterface("a", "10.1.2.3/24"),
                                     testInterface("b", "192.168.5.1/16")}
            << "192.168.77.1" << ipNum("192.168.255.255");
        QTest::newRow("first match wins")
            << QList<LocalInterface>{testInterface("a", "10.1.2.3/16"),
                                     testInterface("b", "10.1.2.4/24")}
            << "10.1.2.9" << ipNum("10.1.255.255");
        QTest::newRow("invalid interface skipped")
            << QList<LocalInterface>{testInterface("a", "10.1.2.3/24", false)} << "10.1.2.77"
            << 0xFFFFFFFFu;
        QTest::newRow("loop-back flag alone skipped")
            << QList<LocalInterface>{testInterface("lo", "10.1.2.3/24",
                                                   QNetworkInterface::InterfaceFlags(
                                                       QNetworkInterface::IsLoopBack))}
            << "10.1.2.77" << 0xFFFFFFFFu;
        QTest::newRow("loop-back with other flags counts")
            << QList<LocalInterface>{testInterface("lo", "10.1.2.3/24", upLoop)} << "10.1.2.77"
            << ipNum("10.1.2.255");
        QTest::newRow("entry without broadcast skipped")
            << QList<LocalInterface>{v6} << "10.1.2.77" << 0xFFFFFFFFu;
        QTest::newRow("no interfaces") << QList<LocalInterface>() << "10.1.2.77" << 0xFFFFFFFFu;
    }

    void broadcastAddress()
    {
        QFETCH(QList<LocalInterface>, interfaces);
        QFETCH(QString, controller);
        QFETCH(quint32, expected);
        ScopedInterfaces scope(interfaces);
        // The last argument is the cascaded flag; false gives the 1-2 minute hint, as texts shows.
        EndlessProgressDlg dlg("tb", controller, ipNum(controller), "00:0a:95:9d:68:16", nullptr,
                               false);
        QCOMPARE(quint32(dlg.getBroadcastIp()), expected);
    }

    void packetOnBothPorts()
    {
        auto rx = bindReceivers(broadcast);
        if (!rx)
            QSKIP("cannot bind the wake-up ports 7 and 9 on loopback (needs root)");
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        EndlessProgressDlg dlg("tb", controller, ipNum(controller), "00:0a:95:9d:68:16", nullptr,
                               false);
        // No wake result before sending; wake_obx_on_lan returns 0 and sets it once the packet is
        // out.
        QCOMPARE(dlg.get_wake_result(), false);
        QCOMPARE(dlg.wake_obx_on_lan(), 0);
        QCOMPARE(dlg.get_wake_result(), true);
        const QByteArray expected = expectedPacket(QByteArray::fromHex("000a959d6816"));
        // Exactly one copy of the 102-byte packet arrives on each port.
        QCOMPARE(drain(rx->port7, 3000), QList<QByteArray>{expected});
        QCOMPARE(drain(rx->port9, 3000), QList<QByteArray>{expected});
    }

    void refusedMacShowsWarning_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::newRow("dashes") << "00-0a-95-9d-68-16";
        QTest::newRow("five fields") << "00:0a:95:9d:68";
        QTest::newRow("empty") << "";
    }

    void refusedMacShowsWarning()
    {
        QFETCH(QString, mac);
        // Receivers are optional here: the warning is checked either way, the ports only when both
        // bound.
        auto rx = bindReceivers(broadcast);
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        EndlessProgressDlg dlg("standby-box", controller, ipNum(controller), mac, nullptr, false);
        ModalAnswerer answerer;
        answerer.answer("OK");
        // A refused MAC ends update_and_exec with 0 after the box, answered OK, and no wake result
        // is set.
        QCOMPARE(dlg.update_and_exec(), 0);
        QCOMPARE(dlg.get_wake_result(), false);
        QCOMPARE(answerer.titles(), QStringList{"Wake On LAN"});
        QCOMPARE(answerer.texts(), QStringList{"Cannot do wake on LAN for standby-box."});
        if (rx) {
            // The first drain already waited 200 ms, so the second port needs only a short look.
            QVERIFY(drain(rx->port7, 200).isEmpty());
            QVERIFY(drain(rx->port9, 10).isEmpty());
        }
    }

    // The schedule, run fast: nine checks, then the dialog closes by itself
    // as Accepted after the tenth tick; the packet goes out once.
    void retrySchedule()
    {
        auto rx = bindReceivers(broadcast);
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        const int interval = 40;
        // 40 ms per tick keeps the schedule well under a second; cleanup restores the interval.
        EndlessProgressDlg::setRetryInterval(interval);
        EndlessProgressDlg dlg("tb", controller, ipNum(controller), "00:0a:95:9d:68:16", nullptr,
                               false);
        int checks = 0;
        connect(&dlg, &EndlessProgressDlg::try_to_connect, this, [&] { ++checks; });
        QElapsedTimer t;
        t.start();
        QCOMPARE(dlg.update_and_exec(), int(QDialog::Accepted));
        // Nine intervals of 40 ms give a lower bound of 9 × 40 = 360 ms for the whole run.
        QCOMPARE(checks, 9);
        QVERIFY2(t.elapsed() >= 9 * interval, qPrintable(QString::number(t.elapsed())));
        if (rx) {
            // One packet per port over the whole schedule: the checks repeat but the packet is not
            // sent again.
            QCOMPARE(drain(rx->port7, 1000).size(), 1);
            QCOMPARE(drain(rx->port9, 10).size(), 1);
        }
    }

    void endsEarly_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("atCheck");
        QTest::addColumn<int>("result");
        // Each row: whether to click Cancel or report success, the check at which to act, and the
        // exec result.
        QTest::newRow("Controller came up at the third check") << false << 3 << int(QDialog::Accepted);
        QTest::newRow("Cancel during the second wait") << true << 2 << int(QDialog::Rejected);
    }

    void endsEarly()
    {
        QFETCH(bool, cancel);
        QFETCH(int, atCheck);
        QFETCH(int, result);
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        EndlessProgressDlg::setRetryInterval(30);
        EndlessProgressDlg dlg("tb", controller, ipNum(controller), "00:0a:95:9d:68:16", nullptr,
                               false);
        int checks = 0;
        // The handler acts only at check atCheck; set_wake_successful ends the run as Accepted and
        // a Cancel click as Rejected.
        connect(&dlg, &EndlessProgressDlg::try_to_connect, this, [&] {
            if (++checks != atCheck)
                return;
            if (cancel)
                dlg.findChild<QPushButton *>("pushButton_cancel")->click();
            else
                dlg.set_wake_successful();
        });
        QCOMPARE(dlg.update_and_exec(), result);
        QCOMPARE(checks, atCheck);
        // No tick after the end.
        QTest::qWait(150);
        QCOMPARE(checks, atCheck);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cascaded");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shortened");
        // A cascaded system gets the 2-5 minute hint; a 200-character name must be cut to fit the
        // label.
        QTest::newRow("plain") << "tb-7" << false << "waking up can take 1-2 minutes" << false;
        QTest::newRow("cascaded") << "tb-7" << true << "waking up can take 2-5 minutes" << false;
        QTest::newRow("long name") << QString(200, QLatin1Char('W')) << false
                                   << "waking up can take 1-2 minutes" << true;
    }

    void texts()
    {
        QFETCH(QString, name);
        QFETCH(bool, cascaded);
        QFETCH(QString, hint);
        QFETCH(bool, shortened);
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        EndlessProgressDlg::setRetryInterval(20);
        EndlessProgressDlg dlg(name, controller, ipNum(controller), "00:0a:95:9d:68:16", nullptr,
                               cascaded);
        QLabel *desc = dlg.findChild<QLabel *>("label_desc");
        QVERIFY(desc);
        const QString text = desc->text();
        if (shortened) {
            QVERIFY(text.endsWith("..."));
            QVERIFY(text.startsWith("wake on LAN: WWW"));
            // The shortened text must fit within the label's width in the label's own font.
            QVERIFY(QFontMetrics(desc->font()).horizontalAdvance(text) <= desc->width());
        } else {
            QCOMPARE(text, "wake on LAN: " + name);
        }
        QString seenHint;
        // The hint is read at the first check, while the dialog runs, and success then ends the
        // run at once.
        connect(&dlg, &EndlessProgressDlg::try_to_connect, this, [&] {
            seenHint = dlg.findChild<QLabel *>("label_canTakeTowMinutes")->text();
            dlg.set_wake_successful();
        });
        QCOMPARE(dlg.update_and_exec(), int(QDialog::Accepted));
        QCOMPARE(seenHint, hint);
        QCOMPARE(dlg.windowTitle(), QString("Orvena2"));
    }

    void interfaceListFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("broadcasts");
        QTest::newRow("loopback /8") << "127.0.0.1/8" << QStringList{"127.255.255.255"};
        QTest::newRow("single addresses") << "127.0.0.7/32, 127.0.0.8/32"
                                          << QStringList{"127.0.0.7", "127.0.0.8"};
        QTest::newRow("real networks left out") << "10.0.0.1/8,127.0.5.1/24,192.0.2.2/24"
                                                << QStringList{"127.0.5.255"};
        // A /0 prefix would reach beyond loopback, so the entry is dropped.
        QTest::newRow("prefix reaching beyond loopback") << "127.0.0.1/0" << QStringList();
        // Entries with no address, no prefix or a non-numeric prefix are dropped without error.
        QTest::newRow("garbage") << "nonsense,/8,127.0.0.1/x" << QStringList();
    }

    void interfaceListFromText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, broadcasts);
        QStringList got;
        for (const LocalInterface &itf : LocalInterfaces::fromText(text)) {
            // No interface made from text carries the loopback flag, though every address kept
            // lies in 127/8.
            QVERIFY(!(itf.flags & QNetworkInterface::IsLoopBack));
            for (const LocalAddressEntry &e : itf.entries)
                got << e.broadcast.toString();
        }
        QCOMPARE(got, broadcasts);
    }

    // With a stand-in list in force nothing leaves for a real network, not
    // even the limited broadcast of a Controller outside every listed subnet.
    void standInListKeepsPacketsOnLoopback_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("loopback") << "127.1.2.3" << true;
        QTest::newRow("loopback broadcast") << "127.255.255.255" << true;
        QTest::newRow("limited broadcast") << "255.255.255.255" << false;
        QTest::newRow("private network") << "192.168.1.255" << false;
    }

    void standInListKeepsPacketsOnLoopback()
    {
        QFETCH(QString, destination);
        QFETCH(bool, allowed);
        ScopedInterfaces scope({testInterface("t0", subnet + ".1/24")});
        // A list put in force by ScopedInterfaces marks LocalInterfaces as restricted.
        QVERIFY(LocalInterfaces::restricted());
        QCOMPARE(LocalInterfaces::destinationAllowed(ipNum(destination)), allowed);
    }
};

QTEST_MAIN(TestWakeOnLan)
#include "tst_wakeonlan.moc"
