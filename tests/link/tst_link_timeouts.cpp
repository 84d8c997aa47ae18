// How long the link waits for a reply: the tracking commands' own minimums,
// configured time-outs and the external command timeout. The command log
// shows whether the first wait was long enough (a second wait would hide it).
#include "CommandLogReader.h"
#include "LinkFixture.h"
#include "TempHome.h"

#include <QtTest>

class TestLinkTimeouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstWait_data();
    void firstWait();

private:
    // One simulated Controller serves every row. It is started once in initTestCase, and init
    // resets its scripted behaviour before each row.
    SimFixture sim;
    std::unique_ptr<TempHome> home;
};

void TestLinkTimeouts::initTestCase()
{
    // The command log read in firstWait lies under this temporary home's path.
    home = std::make_unique<TempHome>();
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
}

void TestLinkTimeouts::init()
{
    QVERIFY(sim.clearFaults());
    // Removing .BEX before each row means the command log holds only that row's entries, so
    // entries 0 and 1 belong to this command.
    QDir(home->path() + "/.BEX").removeRecursively();
}

void TestLinkTimeouts::firstWait_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("state");       // the sim's state before
    QTest::addColumn<int>("external_us");
    QTest::addColumn<int>("configured_ms");    // -1: not configured
    QTest::addColumn<int>("delay_ms");
    QTest::addColumn<int>("firstWaitCode");

    // delay_ms is how long the sim holds back the reply. firstWaitCode is what the log records for
    // the first wait. It is 0 when that wait outlasted the delay, as with 6 s against 5.5 s. It is
    // -111 when the wait ran out, as with 2 s against 2.5 s.
    QTest::newRow("start waits 6 s") << QByteArray("orvena2 tracking start") << "none" << 2000000
                                     << -1 << 5500 << 0;
    QTest::newRow("stop waits 3 s") << QByteArray("orvena2 tracking stop") << "mea" << 2000000
                                    << -1 << 2500 << 0;
    QTest::newRow("stop keeps a longer configuration")
        << QByteArray("orvena2 tracking stop") << "mea" << 2000000 << 8000 << 4500 << 0;
    QTest::newRow("plain command waits 2 s") << QByteArray("orvena2 get system version") << "none"
                                             << 2000000 << -1 << 2500 << -111;
    QTest::newRow("external timeout for every command")
        << QByteArray("orvena2 get system version") << "none" << 5000000 << -1 << 4500 << 0;
}

void TestLinkTimeouts::firstWait()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, state);
    QFETCH(int, external_us);
    QFETCH(int, configured_ms);
    QFETCH(int, delay_ms);
    QFETCH(int, firstWaitCode);

    QVERIFY(sim.setMeasurementState(state));
    ConnectedLink c(sim);
    QString name;
    QString prefix;
    c.link.setLogFileParameters(true, name, prefix);
    // The external timeout is in microseconds. The last row's 5000000 gives a 5 s first wait,
    // which covers the 4.5 s delay.
    c.link.set_external_cmd_timeout(external_us);
    // The delay applies only to this row's command line.
    QVERIFY(sim.fault(QString("delay %1 @ %2").arg(delay_ms).arg(QString::fromLatin1(line))));
    if (configured_ms >= 0)
        c.link.configure_next_cmd(false, configured_ms, false);
    qint64 ms = 0;
    QByteArray reply;
    // timed stores the call's duration in ms. A duration of at least delay - 100 shows the reply
    // was really held back.
    QCOMPARE(timed(&ms, [&] { return c.raw(line.constData(), &reply); }), 0);
    QVERIFY2(ms >= delay_ms - 100, qPrintable(QString::number(ms)));
    // No bus message: even where the first wait ran out, the second wait took the reply without a
    // timeout notice.
    QCOMPARE(c.bus.count(), 0);
    bool ok = false;
    const QList<LogEntry> entries =
        readCommandLog(home->path() + "/.BEX/Orvena2/commands_log.txt", &ok);
    QVERIFY(ok);
    QVERIFY(entries.size() >= 2);
    QCOMPARE(entries.at(0).text, line);
    QCOMPARE(entries.at(1).code, firstWaitCode);
    // Ends any tracking the row may have started.
    c.raw("orvena2 tracking stop");
}

QTEST_GUILESS_MAIN(TestLinkTimeouts)
#include "tst_link_timeouts.moc"
