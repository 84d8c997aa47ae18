// Tracking-data dispatch: lines from the sim's real stream, and crafted
// datagrams from a local sender on loopback (from the Controller's address and
// from another one) to the link's data port.
#include "LinkFixture.h"
#include "LoopbackUdp.h"
#include "TempHome.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>

namespace {

const uint32_t kOtherSender = 0x7F000001u; // 127.0.0.1, never the sim's address

using Lines = QList<QPair<QByteArray, QByteArray>>;

} // namespace

class TestLinkDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linesFromTheStream();
    void datagramShapes_data();
    void datagramShapes();
    void limitsAndGarbage_data();
    void limitsAndGarbage();
    void onlyTheControllersDatagrams();
    void newestDatagramWins();
    void registrationRules();
    void threadFollowsMeasurementAndKeys();
    void registrationFromInsideDispatchRefused();
    void aboutToExitWithoutThread();

private:
    // Sends one datagram from the Controller's address, then a marker
    // datagram, and waits until the marker is dispatched: everything the
    // first datagram caused has been dispatched by then.
    bool sendAndSettle(const QByteArray &datagram, uint32_t from = 0);
    // Collects the spy's (key, line) pairs in order, stopping at the first line dispatched under
    // "mark". Only lines before the first marker count, so a test that settles twice clears the
    // spy in between, as onlyTheControllersDatagrams does.
    Lines dispatchedBeforeMarker() const;

    // One sim serves the whole run. Each test gets its own link from init(), and the spy and the
    // controller-side sender are shared by all tests.
    SimFixture sim;
    std::unique_ptr<TempHome> home;
    std::unique_ptr<ConnectedLink> c;
    // Bound once to the sim's own address. sendAndSettle always sends its marker from here, so the
    // marker gets past the check on who sent it even when the datagram under test came from
    // elsewhere.
    std::unique_ptr<LoopbackUdp> controllerSide;
    RequesterSpy spy;
    // Counts markers over the whole run, so each marker text ("mark 1", "mark 2", ...) is unique.
    // sendAndSettle matches the full text, so an older marker never ends a newer wait.
    int markers = 0;
};

void TestLinkDispatch::initTestCase()
{
    home = std::make_unique<TempHome>();
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
    // A sender on the sim's own address (another port): the link takes it for the Controller.
    controllerSide = std::make_unique<LoopbackUdp>(sim.addressNum());
    QVERIFY(controllerSide->isBound());
}

void TestLinkDispatch::init()
{
    // Each test starts with no faults, no measurement running and no spy callback, then gets a new
    // link whose initResult must be 0.
    QVERIFY(sim.clearFaults());
    QVERIFY(sim.setMeasurementState("none"));
    spy.clear();
    // Tests that install a blocking or re-entrant callback reset it at their end. A failing
    // QCOMPARE returns early and skips that reset, so it is cleared here too.
    spy.onData = nullptr;
    c = std::make_unique<ConnectedLink>(sim);
    QCOMPARE(c->initResult, 0);
}

void TestLinkDispatch::cleanup()
{
    // Drops the link after each test, so the next init() starts from a new ConnectedLink.
    c.reset();
}

bool TestLinkDispatch::sendAndSettle(const QByteArray &datagram, uint32_t from)
{
    // With from == 0 the shared controller-side socket sends the datagram. Otherwise a temporary
    // socket bound to from sends it. other is built in both cases, bound to kOtherSender when it
    // goes unused.
    LoopbackUdp other(from ? from : kOtherSender);
    LoopbackUdp &sender = from ? other : *controllerSide;
    if (!sender.sendTo(0x7F000001u, c->udpPort, datagram))
        return false;
    // Give the thread time to take the datagram alone before the marker comes.
    QTest::qWait(150);
    // The marker's key is "mark", so it is dispatched only when the test registered "mark".
    const QByteArray marker = "mark " + QByteArray::number(++markers);
    controllerSide->sendTo(0x7F000001u, c->udpPort, marker);
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 10 s. A false return means the marker never arrived, for example when no
    // dispatch thread runs or "mark" is not registered.
    while (timer.elapsed() < 10000) {
        for (const RequesterSpy::Line &l : spy.lines())
            if (l.line == marker)
                return true;
        QTest::qWait(10);
    }
    return false;
}

Lines TestLinkDispatch::dispatchedBeforeMarker() const
{
    Lines out;
    for (const RequesterSpy::Line &l : spy.lines()) {
        if (l.key == "mark")
            break;
        out << qMakePair(l.key, l.line);
    }
    return out;
}

void TestLinkDispatch::linesFromTheStream()
{
    QVERIFY(sim.setStreamRate(100));
    // Points the sim's chmon UDP output at the link's data port and turns on the 6d and 3d
    // outputs. The three keys are then registered to the spy.
    QCOMPARE(c->link.set_par("output net chmon udp my_ip %hu", c->udpPort), 0);
    QCOMPARE(c->link.set_par("output active chmon 6d yes"), 0);
    QCOMPARE(c->link.set_par("output active chmon 3d yes"), 0);
    for (const char *key : {"6d", "3d", "fr"})
        QCOMPARE(c->link.register_request(key, &spy), 0);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    // Waits up to 10 s until each of the three keys has at least three lines.
    QTRY_VERIFY_WITH_TIMEOUT(spy.linesOf("6d").size() >= 3 && spy.linesOf("3d").size() >= 3
                                 && spy.linesOf("fr").size() >= 3,
                             10000);
    // Each line reaches the requester under the key it begins with, followed by a blank.
    for (const RequesterSpy::Line &l : spy.lines())
        QVERIFY2(l.line.startsWith(l.key + ' '), l.line.constData());
    // Frames come in order; skipped ones are allowed (newest datagram wins).
    int last = -1;
    for (const QByteArray &fr : spy.linesOf("fr")) {
        // mid(3) skips "fr ", so "fr 12" gives 12. Each frame number must be greater than the one
        // before.
        const int n = fr.mid(3).toInt();
        QVERIFY(n > last);
        last = n;
    }

    // After stop, 300 ms lets datagrams already sent arrive. The count must then stay the same for
    // another 400 ms.
    QCOMPARE(c->raw("orvena2 tracking stop"), 0);
    QTest::qWait(300);
    const int after = spy.lineCount();
    QTest::qWait(400);
    QCOMPARE(spy.lineCount(), after);
    for (const char *key : {"6d", "3d", "fr"})
        QCOMPARE(c->link.unregister_request(key, &spy), 0);
}

void TestLinkDispatch::datagramShapes_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Lines>("expected");

    // Each row holds one datagram and the (key, line) pairs expected before the marker, in order.
    // CR, LF and CR LF each end a line, and the break is not part of the line.
    QTest::newRow("CR LF") << QByteArray("fr 7\r\n6d 1 [0 1.000][1 2 3]\r\n")
                           << Lines{{"fr", "fr 7"}, {"6d", "6d 1 [0 1.000][1 2 3]"}};
    QTest::newRow("LF only") << QByteArray("fr 7\n6d 0\n") << Lines{{"fr", "fr 7"}, {"6d", "6d 0"}};
    QTest::newRow("CR only") << QByteArray("fr 7\r6d 0") << Lines{{"fr", "fr 7"}, {"6d", "6d 0"}};
    QTest::newRow("no line break") << QByteArray("6d 0") << Lines{{"6d", "6d 0"}};
    // With no blank, the whole line is taken as the key.
    QTest::newRow("key without blank") << QByteArray("2dmon\r\n") << Lines{{"2dmon", "2dmon"}};
    // gl and ts are not registered, so only the fr line is dispatched.
    QTest::newRow("unregistered keys dropped") << QByteArray("gl 1\r\nts 2\r\nfr 3")
                                               << Lines{{"fr", "fr 3"}};
    // abcdefghij is registered in datagramShapes yet never arrives: a nine-character key is
    // matched, a ten-character one is not.
    QTest::newRow("nine-character key") << QByteArray("abcdefghi 1\r\nabcdefghij 2")
                                        << Lines{{"abcdefghi", "abcdefghi 1"}};
    // The explicit length 16 keeps the NULs ("fr 1", NUL, "fr 2", CR LF, "6d", three NULs). A NUL
    // ends a line, and the trailing NULs yield no empty lines.
    QTest::newRow("NUL inside") << QByteArray("fr 1\0fr 2\r\n6d\0\0\0", 16)
                                << Lines{{"fr", "fr 1"}, {"fr", "fr 2"}, {"6d", "6d"}};
}

void TestLinkDispatch::datagramShapes()
{
    QFETCH(QByteArray, datagram);
    QFETCH(Lines, expected);
    // "mark" is registered so the marker is dispatched and ends dispatchedBeforeMarker.
    for (const char *key : {"fr", "6d", "2dmon", "abcdefghi", "abcdefghij", "mark"})
        QCOMPARE(c->link.register_request(key, &spy), 0);
    // Without a running measurement nothing is dispatched (see threadFollowsMeasurementAndKeys),
    // so tracking is started first.
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sendAndSettle(datagram));
    QCOMPARE(dispatchedBeforeMarker(), expected);
}

void TestLinkDispatch::limitsAndGarbage_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("frLines");

    QByteArray many;
    // Builds 250 lines, "fr 0" to "fr 249". Only the first 200 of one datagram are dispatched.
    for (int i = 0; i < 250; ++i)
        many += "fr " + QByteArray::number(i) + "\r\n";
    QTest::newRow("250 lines: 200 taken") << many << 200;
    // Fills the buffer with a fixed pattern of byte values 0..250. For example, i=0 gives 0 and
    // i=1 gives 7919 % 251 = 138.
    QByteArray huge(65000, '\0');
    for (int i = 0; i < huge.size(); ++i)
        huge[i] = char((i * 7919) % 251);
    // -1 means the line count is not checked, only that the thread keeps working.
    QTest::newRow("65000 bytes of garbage") << huge << -1;
    // 65000 'k' bytes with no blank form one overlong key that matches nothing.
    QTest::newRow("one huge key") << QByteArray(65000, 'k') << 0;
    // A 60000-byte line after "fr " is still dispatched as one fr line.
    QTest::newRow("huge line after a key") << "fr " + QByteArray(60000, 'x') << 1;
    QTest::newRow("only line breaks") << QByteArray(60000, '\n') << 0;
    QTest::newRow("empty datagram") << QByteArray() << 0;
}

void TestLinkDispatch::limitsAndGarbage()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, frLines);
    for (const char *key : {"fr", "mark"})
        QCOMPARE(c->link.register_request(key, &spy), 0);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sendAndSettle(datagram));
    // After each row, a second settle proves the thread still dispatches.
    if (frLines >= 0)
        QCOMPARE(int(dispatchedBeforeMarker().size()), frLines);
    // The thread is still alive and dispatching.
    QVERIFY(sendAndSettle("fr 1"));
}

void TestLinkDispatch::onlyTheControllersDatagrams()
{
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    QCOMPARE(c->link.register_request("mark", &spy), 0);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sim.addressNum() != kOtherSender);
    // The foreign datagram is dropped, but sendAndSettle still returns true because its marker
    // comes from the Controller's address.
    QVERIFY(sendAndSettle("fr foreign", kOtherSender));
    QCOMPARE(dispatchedBeforeMarker(), Lines());
    // Cleared so that the next dispatchedBeforeMarker does not stop at the first marker.
    spy.clear();
    QVERIFY(sendAndSettle("fr own"));
    QCOMPARE(dispatchedBeforeMarker(), Lines({{"fr", "fr own"}}));
}

void TestLinkDispatch::newestDatagramWins()
{
    QSemaphore inside;
    QSemaphore gate;
    // Holds the dispatch thread inside the blk line. inside tells the test the thread is held, and
    // gate lets it go.
    spy.onData = [&](const char *key, const char *) {
        if (qstrcmp(key, "blk") == 0) {
            inside.release();
            gate.acquire();
        }
    };
    for (const char *key : {"blk", "fr"})
        QCOMPARE(c->link.register_request(key, &spy), 0);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    controllerSide->sendTo(0x7F000001u, c->udpPort, "blk 1");
    QVERIFY(inside.tryAcquire(1, 10000));
    // Bound to kOtherSender. Its datagram is sent after the newest one from the Controller.
    LoopbackUdp foreign(kOtherSender);
    // While the thread is held, three fr datagrams queue up. After release only "fr 4", the
    // newest, is dispatched, and the foreign one queued behind it is dropped.
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr 2");
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr 3");
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr 4");
    foreign.sendTo(0x7F000001u, c->udpPort, "fr foreign"); // queued after the newest
    // Gives all four datagrams time to reach the socket before the thread is released.
    QTest::qWait(100);
    gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(spy.linesOf("fr"), QList<QByteArray>({"fr 4"}), 10000);
    // A further 200 ms shows that no older fr line arrives late.
    QTest::qWait(200);
    QCOMPARE(spy.linesOf("fr"), QList<QByteArray>({"fr 4"}));
    spy.onData = nullptr;
}

void TestLinkDispatch::registrationRules()
{
    RequesterSpy other;
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    // The same key and requester twice is refused with -1. Another requester on the same key is
    // accepted.
    QCOMPARE(c->link.register_request("fr", &spy), -1);
    QCOMPARE(c->link.register_request("fr", &other), 0);
    QCOMPARE(c->link.register_request("mark", &spy), 0);
    // Unregistering a key that was never registered, or the same pair twice, gives -1.
    QCOMPARE(c->link.unregister_request("6d", &spy), -1);
    QCOMPARE(c->link.unregister_request("fr", &other), 0);
    QCOMPARE(c->link.unregister_request("fr", &other), -1);
    // A null key is refused with -1.
    QCOMPARE(c->link.register_request(nullptr, &spy), -1);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sendAndSettle("fr 1\r\nfr 2"));
    // other was unregistered before the start, so only spy gets both lines.
    QCOMPARE(dispatchedBeforeMarker(), Lines({{"fr", "fr 1"}, {"fr", "fr 2"}}));
    QCOMPARE(other.lineCount(), 0);
}

void TestLinkDispatch::threadFollowsMeasurementAndKeys()
{
    // Keys first, no measurement: nothing is dispatched.
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    // The key is registered but tracking has not started, so this datagram must not be dispatched.
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr early");
    QTest::qWait(300);
    QCOMPARE(spy.lineCount(), 0);

    // The measurement start starts the thread.
    QCOMPARE(c->link.register_request("mark", &spy), 0);
    // The tracking start alone brings dispatch; "mark" is registered just before so the settle can
    // end.
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sendAndSettle("fr 1"));
    // Compares only the last pair before the marker with ("fr", "fr 1").
    QCOMPARE(dispatchedBeforeMarker().value(dispatchedBeforeMarker().size() - 1),
             qMakePair(QByteArray("fr"), QByteArray("fr 1")));

    // The last key goes: the thread ends; a new key starts exactly one again.
    QCOMPARE(c->link.unregister_request("fr", &spy), 0);
    // With both keys gone, the 300 ms wait lets the thread end. Registering again while the
    // measurement runs must bring dispatch back without a new tracking start.
    QCOMPARE(c->link.unregister_request("mark", &spy), 0);
    QTest::qWait(300);
    spy.clear();
    QCOMPARE(c->link.register_request("mark", &spy), 0);
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    QVERIFY(sendAndSettle("fr 2"));
    QCOMPARE(dispatchedBeforeMarker(), Lines({{"fr", "fr 2"}}));

    // Quick changes of the last key must never leave the data without a thread.
    for (int i = 0; i < 20; ++i) {
        // Return values are ignored here. Only the dispatch of "fr 3" afterwards is checked.
        c->link.unregister_request("mark", &spy);
        c->link.unregister_request("fr", &spy);
        c->link.register_request("fr", &spy);
        c->link.register_request("mark", &spy);
    }
    spy.clear();
    QVERIFY(sendAndSettle("fr 3"));
    QCOMPARE(dispatchedBeforeMarker(), Lines({{"fr", "fr 3"}}));

    // The stop ends it.
    QCOMPARE(c->raw("orvena2 tracking stop"), 0);
    // After stop and 300 ms, a datagram from the Controller's address is no longer dispatched.
    QTest::qWait(300);
    spy.clear();
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr late");
    QTest::qWait(300);
    QCOMPARE(spy.lineCount(), 0);
}

void TestLinkDispatch::registrationFromInsideDispatchRefused()
{
    RequesterSpy other;
    // 99 means "not called yet". The values are atomic because the dispatch thread writes them and
    // the test thread reads them.
    std::atomic<int> registerResult{99};
    std::atomic<int> unregisterResult{99};
    spy.onData = [&](const char *key, const char *) {
        if (qstrcmp(key, "fr") == 0) {
            // Both calls run on the dispatch thread, from inside a requester callback.
            registerResult = c->link.register_request("6d", &other);
            unregisterResult = c->link.unregister_request("fr", &spy);
        }
    };
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    QCOMPARE(c->link.register_request("mark", &spy), 0);
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    QVERIFY(sendAndSettle("fr 1\r\nfr 2"));
    // Both are refused with -1, and fr stays registered: both fr lines are still dispatched.
    QCOMPARE(registerResult.load(), -1);
    QCOMPARE(unregisterResult.load(), -1);
    QCOMPARE(dispatchedBeforeMarker().size(), 2);
    spy.onData = nullptr;
}

void TestLinkDispatch::aboutToExitWithoutThread()
{
    qint64 ms = 0;
    // timed stores the call's duration in ms. about_to_exit with no dispatch thread running must
    // return within 1 s.
    timed(&ms, [&] {
        c->link.about_to_exit();
        return 0;
    });
    QVERIFY(ms < 1000);
    // A later start runs a thread that ends at once.
    QCOMPARE(c->link.register_request("fr", &spy), 0);
    // After about_to_exit, a tracking start with a registered key dispatches nothing.
    QCOMPARE(c->raw("orvena2 tracking start"), 0);
    controllerSide->sendTo(0x7F000001u, c->udpPort, "fr 1");
    QTest::qWait(300);
    QCOMPARE(spy.lineCount(), 0);
}

QTEST_GUILESS_MAIN(TestLinkDispatch)
#include "tst_link_dispatch.moc"
