// The TCP command channel against the stand-in Controller: what crosses the
// wire, results and replies, broken links, split replies, the measurement
// state followed from the state polls, and the dummy datagram.
#include "LinkFixture.h"
#include "TempHome.h"

#include <QtTest>

class TestLinkWire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void getsAndSets();
    void typedValues_data();
    void typedValues();
    void unknownParameterRaisesBox();
    void lineLengthOnTheWire();
    void initRules();
    void asynchronousGet();

    void delayedReplyTakenBySecondWait();
    void linkBreaks_data();
    void linkBreaks();
    void timeoutNoticeQuotesTheLineAsWritten();
    void splitReplyRestDroppedByNextCommand();
    void shutdownDoesNotBreakTheLink();

    void trackingStartAndStop();
    void oldControllerGetsNoDummyDatagram();
    void failedStartShowsBox();
    void statusPollFollowsTheController();
    void listenerCommandsInsideTheNotification();

private:
    SimFixture sim;
    std::unique_ptr<TempHome> home;

    // The sim's received TCP lines after `from`.
    QStringList tcpLinesSince(int from) { return sim.receivedLines("tcp").mid(from); }
};

void TestLinkWire::initTestCase()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
}

void TestLinkWire::init()
{
    // Runs before every test: it clears the sim's scripted behaviour, sets the measurement state
    // to none and empties the line log, so receivedLines shows only this test's traffic.
    QVERIFY(sim.clearFaults());
    QVERIFY(sim.setMeasurementState("none"));
    sim.clearLog();
}

void TestLinkWire::getsAndSets()
{
    ConnectedLink c(sim);
    QCOMPARE(c.initResult, 0);
    QVERIFY(c.udpPort != 0);
    int r = 0;
    QCOMPARE(c.get("system version", &r), sim.param("system version").toLatin1());
    QCOMPARE(r, 0);
    QCOMPARE(c.link.set_par("link test value %d", 42), 0);
    QCOMPARE(sim.param("link test value"), QString("42"));
    int v = 0;
    QCOMPARE(c.link.get_par_i(&v, "link test value"), 0);
    QCOMPARE(v, 42);
    // Exactly three lines: the link prefixes each command with "orvena2 " and fills in set_par's
    // printf-style arguments.
    QCOMPARE(sim.receivedLines("tcp"),
             QStringList({"orvena2 get system version", "orvena2 set link test value 42",
                          "orvena2 get link test value"}));
    QCOMPARE(c.boxes.count(), 0);
    QCOMPARE(c.bus.count(), 0);
}

void TestLinkWire::typedValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("parsed");

    QTest::newRow("ints") << "ii" << "1 -2 3" << 3 << 0 << "1 -2 3";
    // Two stored values for three requested give -33, and the missing third stays 0. In the rows
    // with -34, a value that does not parse leaves its output untouched, 0 or false.
    QTest::newRow("ints too few") << "ii" << "1 2" << 3 << -33 << "1 2 0";
    QTest::newRow("doubles") << "dd" << "0.5 -1.25" << 2 << 0 << "0.5 -1.25";
    QTest::newRow("double not a number") << "d" << "abc" << 1 << -34 << "0";
    QTest::newRow("yes") << "yn" << "yes" << 1 << 0 << "true";
    QTest::newRow("neither yes nor no") << "yn" << "on" << 1 << -34 << "false";
}

void TestLinkWire::typedValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QString, parsed);

    QVERIFY(sim.setParam("link typed value", stored));
    ConnectedLink c(sim);
    QStringList got;
    if (kind == "ii") {
        int v[3] = {0, 0, 0};
        QCOMPARE(c.link.get_par_ii(v, count, "link typed value"), result);
        for (int i = 0; i < count; ++i)
            got << QString::number(v[i]);
    } else if (kind == "dd" || kind == "d") {
        double v[2] = {0, 0};
        QCOMPARE(kind == "d" ? c.link.get_par_d(v, "link typed value")
                             : c.link.get_par_dd(v, count, "link typed value"),
                 result);
        for (int i = 0; i < count; ++i)
            got << QString::number(v[i]);
    } else {
        bool v = false;
        QCOMPARE(c.link.get_par_yn(&v, "link typed value"), result);
        got << (v ? "true" : "false");
    }
    QCOMPARE(got.join(' '), parsed);
}

void TestLinkWire::unknownParameterRaisesBox()
{
    ConnectedLink c(sim);
    int r = 0;
    c.get("link no such parameter", &r);
    QCOMPARE(r, -32);
    QCOMPARE(c.boxes.count(), 1);
    const BoxSpy::Box box = c.boxes.boxes().at(0);
    QCOMPARE(box.kind, 2);
    QCOMPARE(box.title, QString("Command Error"));
    QVERIFY2(box.text.startsWith("orvena2 get link no such parameter\norvena2 err "),
             qPrintable(box.text));
    // Refused password settings show the command masked.
    QVERIFY(sim.fault("error orvena2 err 3 \"wrong password\" @ orvena2 set config password"));
    // The sim refuses this one command. The box below shows the password masked, while the
    // received-lines check shows it was sent unmasked.
    QCOMPARE(c.link.set_par("config password '%s'", "hunter2"), -34);
    QCOMPARE(c.boxes.count(), 2);
    QCOMPARE(c.boxes.boxes().at(1).text,
             QString("orvena2 set config password '********'\norvena2 err 3 \"wrong password\""));
    QVERIFY(sim.receivedLines("tcp").contains("orvena2 set config password 'hunter2'"));
}

void TestLinkWire::lineLengthOnTheWire()
{
    ConnectedLink c(sim);
    // "orvena2 get " is 12 characters, so 12 + 188 = 200 bytes, which is still sent. One more byte
    // gives -1 and is never sent, since only the 200-byte line appears in the sim's log.
    const QByteArray exact = "orvena2 get " + QByteArray(188, 'x');
    QCOMPARE(exact.size(), 200);
    QByteArray reply;
    QCOMPARE(c.raw(exact.constData(), &reply), 0);
    QVERIFY(reply.startsWith("orvena2 err"));
    QCOMPARE(c.raw((exact + "y").constData()), -1);
    QCOMPARE(sim.receivedLines("tcp"), QStringList({QString::fromLatin1(exact)}));
    // The refused line leaves the link usable for the next command.
    QCOMPARE(c.get("system version"), sim.param("system version").toLatin1());
}

void TestLinkWire::initRules()
{
    ConnectedLink c(sim);
    unsigned short port = 0;
    // A second init on a link that is already connected gives -1 and leaves port untouched.
    QCOMPARE(c.link.init(sim.address().toLatin1().constData(), sim.port(), &port), -1);
    QCOMPARE(port, (unsigned short)0);

    IOManagerUdpTcp nobody(nullptr);
    unsigned short udp = 0;
    // Nothing listens on port 1, so init gives -2, yet the data port has been opened.
    QCOMPARE(nobody.init(sim.address().toLatin1().constData(), 1, &udp), -2);
    QVERIFY(udp != 0); // the data port was opened all the same

    IOManagerUdpTcp longName(nullptr);
    // A 100-byte host name is refused with -2.
    QCOMPARE(longName.init(QByteArray(100, 'h').constData(), sim.port(), &udp), -2);
    IOManagerUdpTcp byName(nullptr);
    QCOMPARE(byName.init(QByteArray(99, 'h').constData(), sim.port(), &udp), -2); // unresolvable
}

void TestLinkWire::asynchronousGet()
{
    ConnectedLink c(sim);
    // The next command runs asynchronously with a 3000 ms wait: get_par returns 1 at once and
    // leaves the command pending.
    QCOMPARE(c.link.configure_next_cmd(true, 3000, false), 0);
    char value[IOManager::kReplySize] = "";
    QCOMPARE(c.link.get_par(value, "system version"), 1);
    QVERIFY(c.link.isCmdPending());
    // Waits for the pending command while processing all event types; the reply is then written
    // into value.
    QCOMPARE(c.link.wait_async_execute_cmd(QEventLoop::AllEvents), 0);
    QCOMPARE(QByteArray(value), sim.param("system version").toLatin1());
    QVERIFY(!c.link.isCmdPending());
    // Once nothing is pending, available() is back to the 6 that other tests see when no
    // configuration is queued.
    QCOMPARE(c.link.available(), 6);
}

void TestLinkWire::delayedReplyTakenBySecondWait()
{
    ConnectedLink c(sim);
    // A 2.5 s delay outlasts the 2 s first wait of a plain command, so the reply is taken by the
    // second wait. There is no bus notice, and the following get still receives its own reply.
    QVERIFY(sim.fault("delay 2500"));
    qint64 ms = 0;
    int r = 99;
    const QByteArray value = timed(&ms, [&] { return c.get("system version", &r); });
    QCOMPARE(r, 0);
    QCOMPARE(value, sim.param("system version").toLatin1());
    QVERIFY2(ms >= 2400, qPrintable(QString::number(ms)));
    QCOMPARE(c.bus.count(), 0);
    QCOMPARE(c.get("system version", &r), value);
    QCOMPARE(r, 0);
}

void TestLinkWire::linkBreaks_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<QStringList>("busTexts");

    // The notice shows the command with its password masked.
    QTest::newRow("no reply, twice") << "silence" << -111 << 3900
                                     << QStringList{"UDP timeout: last command sent: orvena2 set "
                                                    "config password '********'"};
    QTest::newRow("connection closed") << "close" << -22 << 0 << QStringList{};
}

void TestLinkWire::linkBreaks()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(int, atLeastMs);
    QFETCH(QStringList, busTexts);

    ConnectedLink c(sim);
    QVERIFY(sim.fault(fault));
    qint64 ms = 0;
    QByteArray reply;
    QCOMPARE(timed(&ms, [&] { return c.raw("orvena2 set config password 'hunter2'", &reply); }),
             result);
    QVERIFY2(ms >= atLeastMs, qPrintable(QString::number(ms)));
    QCOMPARE(reply, QByteArray("orvena2 err command_exec"));
    QCOMPARE(c.bus.texts(), busTexts);
    for (const BusSpy::Message &m : c.bus.messages()) {
        QCOMPARE(m.type, 1);
        QCOMPARE(m.sender, QString("IOManagerUdpTcp"));
    }

    // Broken for good: nothing more is sent.
    const int before = sim.receivedLines("tcp").size();
    // Once the link has broken, every command gives -222 at once, with the same error reply, and
    // nothing reaches the sim.
    QCOMPARE(c.raw("orvena2 get system version", &reply), -222);
    QCOMPARE(reply, QByteArray("orvena2 err command_exec"));
    QCOMPARE(c.link.set_par("x 1"), -222);
    QTest::qWait(100);
    QCOMPARE(sim.receivedLines("tcp").size(), before);
    QCOMPARE(c.link.available(), 6);
}

// A line with the Controller's 8-bit words: the notice shows them as written.
void TestLinkWire::timeoutNoticeQuotesTheLineAsWritten()
{
    // toLatin1 gives the Controller's 8-bit bytes, and the notice must decode them back to exactly
    // this text.
    const QString line = QStringLiteral("orvena2 set body desc standard b01 \"K\u00e4ltepointer 20\u00b0 \u00b5-Sonde\"");
    ConnectedLink c(sim);
    QVERIFY(sim.fault("silence"));
    QCOMPARE(c.raw(line.toLatin1().constData()), -111);
    QCOMPARE(c.bus.texts(), QStringList{"UDP timeout: last command sent: " + line});
    QCOMPARE(c.bus.messages().value(0).sender, QString("IOManagerUdpTcp"));
}

void TestLinkWire::splitReplyRestDroppedByNextCommand()
{
    ConnectedLink c(sim);
    // The sim sends only the first 10 bytes as the reply, "orvena2 se". The next command must drop
    // the late rest and still read its own full reply.
    QVERIFY(sim.fault("split 10"));
    QByteArray reply;
    QCOMPARE(c.raw("orvena2 get system version", &reply), 0);
    QCOMPARE(reply, QByteArray("orvena2 se"));
    QTest::qWait(300); // the rest arrives meanwhile
    int r = 99;
    QCOMPARE(c.get("system access", &r), sim.param("system access").toLatin1());
    QCOMPARE(r, 0);
}

void TestLinkWire::shutdownDoesNotBreakTheLink()
{
    ConnectedLink c(sim);
    // The connection closes at the reboot command, which gives -22. Unlike the linkBreaks rows,
    // this does not mark the link broken.
    QVERIFY(sim.fault("close @ orvena2 system reboot"));
    QCOMPARE(c.raw("orvena2 system reboot"), -22);
    // Not marked broken: the next command is tried (and meets the closed connection).
    QByteArray reply;
    const int r = c.raw("orvena2 get system version", &reply);
    QVERIFY2(r == -22 || r == -2, qPrintable(QString::number(r)));
}

void TestLinkWire::trackingStartAndStop()
{
    ConnectedLink c(sim);
    QByteArray reply;
    QCOMPARE(c.raw("orvena2 tracking start", &reply), 0);
    QCOMPARE(reply, QByteArray("orvena2 ok"));
    QCOMPARE(sim.measurementState(), QString("mea"));
    // Tracking start is wrapped in status polls, then followed by the version query and the
    // output-port query that the dummy datagram needs.
    QCOMPARE(sim.receivedLines("tcp"),
             QStringList({"orvena2 get status active", "orvena2 tracking start",
                          "orvena2 get status active", "orvena2 get system version",
                          "orvena2 get output net_sender_port chmon"}));
    QCOMPARE(c.listener.started(), 1);
    QCOMPARE(c.listener.stopped(), 0);
    // The dummy datagram arrives on the data port on its own; the test allows up to 30 s for it.
    QTRY_COMPARE_WITH_TIMEOUT(sim.receivedLines("data"), QStringList({"dummy"}), 30000);
    QCOMPARE(c.link.available(), 6);

    sim.clearLog();
    QCOMPARE(c.raw("orvena2 tracking stop", &reply), 0);
    QCOMPARE(sim.receivedLines("tcp"),
             QStringList({"orvena2 get status active", "orvena2 tracking stop",
                          "orvena2 get status active"}));
    QCOMPARE(c.listener.started(), 1);
    QCOMPARE(c.listener.stopped(), 1);
    // A stop while nothing runs changes no state: nobody is told again.
    QCOMPARE(c.raw("orvena2 tracking stop"), 0);
    QCOMPARE(c.listener.stopped(), 1);
    QCOMPARE(c.bus.count(), 0);
}

void TestLinkWire::oldControllerGetsNoDummyDatagram()
{
    const QString version = sim.param("system version");
    // With this version the start skips the output-port query and sendDummyDatagramm gives -1.
    // After the version is restored it gives 0, so the result follows the sim's current version.
    QVERIFY(sim.setParam("system version", "v0.2.7"));
    ConnectedLink c(sim);
    QCOMPARE(c.raw("orvena2 tracking start"), 0);
    QCOMPARE(c.listener.started(), 1);
    QVERIFY(!sim.receivedLines("tcp").contains("orvena2 get output net_sender_port chmon"));
    QCOMPARE(c.link.sendDummyDatagramm(), -1);
    QVERIFY(sim.setParam("system version", version));
    QCOMPARE(c.link.sendDummyDatagramm(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(sim.receivedLines("data"), QStringList({"dummy"}), 30000);
    c.raw("orvena2 tracking stop");
}

void TestLinkWire::failedStartShowsBox()
{
    ConnectedLink c(sim);
    // The start gets an error reply: the command result is still 0, the reply holds the error
    // line, and the box text mentions the 3 pairs from the reply.
    QVERIFY(sim.fault("error orvena2 err -99 \"1\" \"3\" @ orvena2 tracking start"));
    QByteArray reply;
    QCOMPARE(c.raw("orvena2 tracking start", &reply), 0);
    QCOMPARE(reply, QByteArray("orvena2 err -99 \"1\" \"3\""));
    QCOMPARE(c.boxes.count(), 1);
    QCOMPARE(c.boxes.boxes().at(0).title, QString("Command Failed"));
    QVERIFY(c.boxes.boxes().at(0).text.contains("There are 3 pair(s)"));
    QCOMPARE(c.listener.started(), 0); // the state did not change
}

void TestLinkWire::statusPollFollowsTheController()
{
    ConnectedLink c(sim);
    QVERIFY(sim.setMeasurementState("mea"));
    int r = 99;
    // The first poll that reports "mea" tells the listener once; repeating the same answer tells
    // it nothing new.
    QCOMPARE(c.get("status active", &r), QByteArray("mea"));
    QCOMPARE(r, 0);
    QCOMPARE(c.listener.started(), 1);
    QCOMPARE(c.get("status active"), QByteArray("mea"));
    QCOMPARE(c.listener.started(), 1);

    QVERIFY(sim.setMeasurementState("cal"));
    // Going from mea to cal notifies no one. Only the later "none" counts as a stop, and it is
    // reported once.
    QCOMPARE(c.raw("orvena2 get status active"), 0);
    QVERIFY(sim.setMeasurementState("none"));
    QByteArray reply;
    QCOMPARE(c.raw("orvena2 get status active", &reply), 0);
    QCOMPARE(reply, QByteArray("orvena2 set status active none"));
    QCOMPARE(c.listener.stopped(), 1);
    QCOMPARE(c.raw("orvena2 get status active"), 0);
    QCOMPARE(c.listener.stopped(), 1);
    QCOMPARE(c.listener.started(), 1);
}

// Listeners may send commands while they are told of a start: the running
// command (here the status poll itself, read with get_par) lends them its
// permits and must still finish with its own reply.
void TestLinkWire::listenerCommandsInsideTheNotification()
{
    ConnectedLink c(sim);
    int inner = -1;
    int innerResult = 99;
    QByteArray innerVersion;
    // This runs during the status poll below. The inner set, get and version query all go over the
    // same link and each must get its own reply.
    c.listener.onStarted = [&] {
        innerResult = c.link.set_par("link inner %d", 7);
        c.link.get_par_i(&inner, "link inner");
        innerVersion = c.get("system version");
    };
    QVERIFY(sim.setMeasurementState("mea"));
    int r = 99;
    QCOMPARE(c.get("status active", &r), QByteArray("mea"));
    QCOMPARE(r, 0);
    QCOMPARE(innerResult, 0);
    QCOMPARE(inner, 7);
    QCOMPARE(innerVersion, sim.param("system version").toLatin1());
    QCOMPARE(c.link.available(), 6);
    // Cleared so that later use of the listener runs no test code.
    c.listener.onStarted = nullptr;
}

QTEST_GUILESS_MAIN(TestLinkWire)
#include "tst_link_wire.moc"
