// What the stand-in Controller answers to the camera monitor: the areas and
// their checks, the scan's areas, the key-value store, the camera status,
// and the reflexes it streams (scripted, and hidden by active areas).

#include "SimMonitor.h"

#include <QUdpSocket>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;

// Every test builds its own SimMonitor and starts its simulator with the same MONITOR_SEED, so no
// simulator state passes from one row or test to the next.
class TestMonitorSim : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void streamedReflexes();
};

// Each row gives the simulator parameters set before the link connects, the commands sent one
// after another, and the exact text expected from the last one.
void TestMonitorSim::answers_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QStringList>("commands");   // sent in order; the last one's reply is checked
    QTest::addColumn<QString>("reply");

    // Camera c01 gets a count of 2 and an explicit t02 area; the rows that read, overrun or
    // rewrite c01's areas share this set-up.
    const Params areas{{"camera number_of_areas c01", "2"}, {"camera area c01 t02", "0.100 0.300 0.200 0.400"}};
    QTest::newRow("area read") << areas << QStringList{"orvena2 get camera area c01 t02"}
                               << "orvena2 set camera area c01 t02 0.100 0.300 0.200 0.400";
    // With a count of 2, t03 lies past the last area and is answered with err -6 rather than an
    // empty area.
    QTest::newRow("area beyond the count") << areas << QStringList{"orvena2 get camera area c01 t03"}
                                           << "orvena2 err -6 \"value out of range\"";
    // A known camera with no areas answers a count of 0, while c05 in the next row is refused
    // outright as an unknown camera.
    QTest::newRow("count of a camera without areas") << Params{}
                                                     << QStringList{"orvena2 get camera number_of_areas c03"}
                                                     << "orvena2 set camera number_of_areas c03 0";
    QTest::newRow("unknown camera") << Params{} << QStringList{"orvena2 get camera number_of_areas c05"}
                                    << "orvena2 err -5 \"unknown camera\"";
    // The get must give back exactly the four values the set wrote, formatted with three decimals.
    QTest::newRow("area written") << areas
                                  << QStringList{"orvena2 set camera area c01 t01 0.500 0.600 0.500 0.700",
                                                 "orvena2 get camera area c01 t01"}
                                  << "orvena2 set camera area c01 t01 0.500 0.600 0.500 0.700";
    // The second value, 1.600, is the only one above 1.000 and is enough to make the whole set
    // fail with err -6.
    QTest::newRow("area outside the image") << areas
                                            << QStringList{"orvena2 set camera area c01 t01 0.500 1.600 0.500 0.700"}
                                            << "orvena2 err -6 \"value out of range\"";
    // The first pair runs from 0.600 down to 0.500, and that reversed order alone is refused as
    // out of range.
    QTest::newRow("area turned round") << areas
                                       << QStringList{"orvena2 set camera area c01 t01 0.600 0.500 0.500 0.700"}
                                       << "orvena2 err -6 \"value out of range\"";
    QTest::newRow("camera without suppression") << Params{}
                                                << QStringList{"orvena2 set camera number_of_areas c04 1"}
                                                << "orvena2 err -7 \"not available on this camera\"";
    // Setting a password in the store is enough to lock the configuration, so the set comes back
    // as err -8.
    QTest::newRow("locked configuration") << Params{{"config password", "\"secret\""}}
                                          << QStringList{"orvena2 set camera number_of_areas c01 1"}
                                          << "orvena2 err -8 \"configuration is locked\"";
    // The scan has to be started before scanned_area can be read; the reply for t02 is compared to
    // three decimals.
    QTest::newRow("scan finds the fixed reflexes")
        << Params{{"sim 2dmon static_reflexes c02", "500 500 10 9, 100 100 10 9"}}
        << QStringList{"orvena2 cal reflex_scan start", "orvena2 get camera scanned_area c02 t02"}
        << "orvena2 set camera scanned_area c02 t02 0.080 0.120 0.080 0.120";
    // Accepting the scan turns both scripted fixed reflexes into areas of c02, so its count reads
    // 2 afterwards.
    QTest::newRow("scanned areas accepted")
        << Params{{"sim 2dmon static_reflexes c02", "500 500 10 9, 100 100 10 9"}}
        << QStringList{"orvena2 cal reflex_scan start", "orvena2 set camera accept_scanned_areas c02",
                       "orvena2 get camera number_of_areas c02"}
        << "orvena2 set camera number_of_areas c02 2";
    // An absent key gets a "no" answer, not an error.
    QTest::newRow("no key stored") << Params{} << QStringList{"orvena2 get remotestore key_exists \"num_cam_per_tab\""}
                                   << "orvena2 set remotestore key_exists \"num_cam_per_tab\" no";
    QTest::newRow("key stored and read") << Params{}
                                         << QStringList{"orvena2 set remotestore value \"num_cam_per_tab\" \"3\"",
                                                        "orvena2 get remotestore value \"num_cam_per_tab\""}
                                         << "orvena2 set remotestore value \"num_cam_per_tab\" \"3\"";
    // With the protocol version set to v1.10, the key store is unknown and the same question fails
    // with err -2.
    QTest::newRow("key store before 1.11") << Params{{"system protocol_version", "v1.10"}}
                                           << QStringList{"orvena2 get remotestore key_exists \"num_cam_per_tab\""}
                                           << "orvena2 err -2 \"unknown parameter\"";
    QTest::newRow("status from what the camera sees")
        << Params{{"sim 2dmon reflexes c03", "1 1 5 9, 2 2 5 1"}}
        << QStringList{"orvena2 get status camera_aggregated_status c03"}
        << "orvena2 set status camera_aggregated_status c03 2 1 0.500 0 -1.000";
    // The "all" form clears the mark that was set on c02 just before, so the later get on c02
    // reads no.
    QTest::newRow("display marks cleared") << Params{{"system protocol_version", "v1.15"}}
                                           << QStringList{"orvena2 set camera display_mark c02 yes",
                                                          "orvena2 set camera display_mark all no",
                                                          "orvena2 get camera display_mark c02"}
                                           << "orvena2 set camera display_mark c02 no";
}

void TestMonitorSim::answers()
{
    QFETCH(Params, params);
    QFETCH(QStringList, commands);
    QFETCH(QString, reply);
    SimMonitor m;
    // On a failed start the simulator's own error text becomes the failure message.
    QVERIFY2(m.sim.start({QStringLiteral("--seed"), QStringLiteral(MONITOR_SEED)}), qPrintable(m.sim.lastError()));
    // Parameters go in before connectLink, so the link meets the scripted state from its very
    // first command.
    for (const auto &p : params)
        QVERIFY(m.sim.setParam(p.first, p.second));
    QVERIFY(m.connectLink());
    // One buffer serves every command; only what it holds after the last command is compared to
    // the row's reply.
    char answer[IOManager::kReplySize] = "";
    for (const QString &c : commands) {
        // The command is passed as the argument of a fixed "%s" format, so any percent sign in it
        // is never read as a conversion.
        const QByteArray line = c.toLatin1();
        // Rows whose expected reply is an err also pass through this check, so a 0 here means a
        // reply arrived, not that the Controller agreed.
        QCOMPARE(m.io->execute_cmd(answer, "%s", line.constData()), 0);
    }
    QCOMPARE(QString::fromLatin1(answer), reply);
}

// The stream carries the scripted reflexes; an area hides those inside it
// while the camera's suppression is on.
void TestMonitorSim::streamedReflexes()
{
    SimMonitor m;
    QVERIFY2(m.sim.start({QStringLiteral("--seed"), QStringLiteral(MONITOR_SEED)}), qPrintable(m.sim.lastError()));
    // Two reflexes are scripted for c01, one at 100 100 and one at 800 800.
    QVERIFY(m.sim.setParam(QStringLiteral("sim 2dmon reflexes c01"), QStringLiteral("100 100 5 9, 800 800 6 2")));
    QVERIFY(m.sim.setParam(QStringLiteral("sim 2dmon intensity c01"), QStringLiteral("7")));
    QVERIFY(m.sim.setParam(QStringLiteral("camera number_of_areas c01"), QStringLiteral("1")));
    // This single area covers 0.700 to 0.900 on both axes and is meant to hide the reflex at 800
    // 800 while leaving the one at 100 100 visible.
    QVERIFY(m.sim.setParam(QStringLiteral("camera area c01 t01"), QStringLiteral("0.700 0.900 0.700 0.900")));
    QVERIFY(m.connectLink());
    RequesterSpy spy;
    m.io->register_request("2dmon", &spy);
    // Returns the latest streamed line carrying the " [0 1.333333 " header, or an empty array if
    // none has arrived yet.
    auto lastOfFirstCamera = [&] {
        QByteArray last;
        for (const QByteArray &l : spy.linesOf("2dmon"))
            if (l.contains(" [0 1.333333 "))
                last = l;
        return last;
    };
    QVERIFY(m.startMeasurement());
    // Waits up to ten seconds for eight lines, so the line checked next comes from the running
    // stream.
    QTRY_VERIFY_WITH_TIMEOUT(spy.linesOf("2dmon").size() >= 8, 10000);
    const QByteArray suppressed = lastOfFirstCamera();
    // While suppression is on, the header counts 1 reflex and only the one at 100 100 follows.
    QVERIFY2(suppressed.contains("[0 1.333333 7 1] [0 100 100 5 9]"), suppressed.constData());
    // Turning static_reflex_skip off for c01 ends the suppression without touching the area
    // itself.
    QVERIFY(m.command("orvena2 set camera static_reflex_skip c01 no"));
    // Clearing drops lines sent before the switch, so the next wait counts only lines sent after
    // it.
    spy.clear();
    QTRY_VERIFY_WITH_TIMEOUT(spy.linesOf("2dmon").size() >= 8, 10000);
    const QByteArray all = lastOfFirstCamera();
    // Now the header counts 2, and the reflex inside the area follows as index 1.
    QVERIFY2(all.contains("[0 1.333333 7 2] [0 100 100 5 9] [1 800 800 6 2]"), all.constData());
    QVERIFY(m.stopMeasurement());
    // The spy is unregistered before it goes out of scope at the end of the test.
    m.io->unregister_request("2dmon", &spy);
}

QTEST_MAIN(TestMonitorSim)
#include "tst_monitor2d_sim.moc"
