// The portability layer: clocks, threads, recursive mutexes, condition
// variables and sockets, on loopback only.
#include "ap_socket.h"
#include "ap_thread.h"
#include "ap_time.h"
#include "LoopbackUdp.h"

#include <QElapsedTimer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/time.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const uint32_t kLoopback = 0x7F000001u; // 127.0.0.1
// A second loopback address, so a socket bound here sends with a different source address than one
// bound to kLoopback; udpOnlyFromOneSender relies on that difference.
const uint32_t kLoopback2 = 0x7F000002u; // 127.0.0.2

// Sends from one loopback address.
struct BoundUdp : LoopbackUdp {
    // The base class binds the socket to the given loopback address.
    explicit BoundUdp(uint32_t address) : LoopbackUdp(address) {}
    // Members are initialised after the base, so LoopbackUdp::port() already reports the port the
    // base bound. Tests compare the sender port that receives report against this copy.
    uint16_t port = LoopbackUdp::port();
    // Whatever address this sender is bound to, every datagram goes to kLoopback on toPort.
    // Instances differ only in their source address and port.
    bool sendTo(uint16_t toPort, const QByteArray &data) const
    {
        return LoopbackUdp::sendTo(kLoopback, toPort, data);
    }
};

// Reads the port a socket is bound to; passing nullptr for the address asks for the port alone.
// The call's result is ignored and port starts at 0, so 0 comes back whenever the call leaves it
// unwritten. udpBinding shows an unbound socket also reports 0.
uint16_t localPort(ap_socket *s)
{
    uint16_t port = 0;
    ap_ip_getsockaddr(s, nullptr, &port);
    return port;
}

// Waits until a datagram sent to `sock` is queued, so that receives in the
// test see everything that was sent.
void settle()
{
    // A fixed 50 ms pause that also runs Qt's event loop. It gives loopback datagrams time to be
    // queued before receives that count on all of them being present, such as the
    // newest-of-several receives.
    QTest::qWait(50);
}

} // namespace

// Each private slot is one Qt Test case, run in declaration order. A slot ending in _data fills
// the rows that the slot of the same name fetches with QFETCH.
class TestLinkPortability : public QObject
{
    Q_OBJECT

private slots:
    void timeDifferences_data();
    void timeDifferences();
    void clocksAdvance();
    void threadStartsBeforeCreateReturns();
    void threadHandle();
    void recursiveMutex();
    void condTimedWait();
    void condSignalled();

    void udpFullDatagram_data();
    void udpFullDatagram();
    void udpNewestOfThree();
    void udpOnlyFromOneSender();
    void udpBinding();
    void ephemeralPortsNeverShared();
    void udpTimeout();
    void udpMultisocket();

    void tcpClientServer();
    void tcpServerSingleConnection();

    void addresses();
    void interfaces();
};

void TestLinkPortability::timeDifferences_data()
{
    QTest::addColumn<uint>("a");
    QTest::addColumn<uint>("b");
    QTest::addColumn<uint>("diff");
    QTest::newRow("plain") << 1500u << 1000u << 500u;
    // b is 16 below 2^32, so a - b modulo 2^32 is 16 + 5 = 21. The difference must stay correct
    // when the 32-bit millisecond counter wraps between the two readings.
    QTest::newRow("across the wrap") << 5u << 0xFFFFFFF0u << 21u;
    QTest::newRow("equal") << 7u << 7u << 0u;
}

void TestLinkPortability::timeDifferences()
{
    QFETCH(uint, a);
    QFETCH(uint, b);
    QFETCH(uint, diff);
    // The result is cast to uint so it is compared with the row's unsigned value.
    QCOMPARE(uint(ap_time_diff_internal(a, b)), diff);
}

void TestLinkPortability::clocksAdvance()
{
    // Both clocks are read before the sleep. The internal clock counts milliseconds and goes
    // through ap_time_diff_internal. The high-resolution one counts microseconds and is subtracted
    // directly, which uint32_t arithmetic keeps right across a wrap.
    const uint32_t start = ap_time_get_internal();
    const uint32_t startHigh = ap_time_get_internal_highres();
    ap_time_millisleep(60);
    const uint32_t ms = ap_time_diff_internal(ap_time_get_internal(), start);
    const uint32_t us = ap_time_get_internal_highres() - startHigh;
    // The lower bounds allow 5 ms of early wake-up against the 60 ms sleep. The wide upper bounds
    // only tolerate a slow or loaded machine.
    QVERIFY2(ms >= 55 && ms < 5000, qPrintable(QString::number(ms)));
    QVERIFY2(us >= 55000 && us < 5000000, qPrintable(QString::number(us)));
    // usec starts at -1, so the range check below also shows that ap_gettimeofday wrote the field.
    ap_timeval tv{0, -1};
    QCOMPARE(ap_gettimeofday(&tv), 0);
    QVERIFY(tv.sec > 0);
    QVERIFY(tv.usec >= 0 && tv.usec < 1000000);
    QCOMPARE(ap_time_inithighres_internal(), 0);
    QCOMPARE(ap_time_exithighres_internal(), 0);
}

void TestLinkPortability::threadStartsBeforeCreateReturns()
{
    // The start record lives on the creator's stack: many quick creations with
    // changing arguments must each hand the right argument to their thread.
    std::atomic<int> sum{0};
    std::atomic<int> done{0};
    struct Arg {
        std::atomic<int> *sum;
        std::atomic<int> *done;
        int value;
    };
    // An array rather than one reused record, so each thread's pointer stays valid after the loop
    // moves on. Only the argument handed to ap_thread_create changes from one iteration to the
    // next.
    Arg args[20];
    for (int i = 0; i < 20; ++i) {
        args[i] = {&sum, &done, i + 1};
        // The capture-less lambda converts to a plain function pointer. Each thread adds its own
        // value and then counts itself done.
        QCOMPARE(ap_thread_create(
                     [](void *p) {
                         Arg *a = static_cast<Arg *>(p);
                         *a->sum += a->value;
                         ++*a->done;
                         return 0;
                     },
                     &args[i]),
                 0);
    }
    // Polls for up to 10 s while running the event loop until all 20 threads have reported. The
    // expected sum is 1 + 2 + ... + 20 = 210, so a thread that received another thread's argument
    // would normally change the total.
    QTRY_COMPARE_WITH_TIMEOUT(done.load(), 20, 10000);
    QCOMPARE(sum.load(), 210);
    // A null thread function is refused with -1 instead of starting a thread.
    QCOMPARE(ap_thread_create(nullptr, nullptr), -1);
}

void TestLinkPortability::threadHandle()
{
    // The thread spins on go until the creator has seen ap_thread_create_withhandle return. That
    // way it never reads handle before the handle has been stored.
    struct Shared {
        ap_thread_handle handle = nullptr;
        std::atomic<bool> go{false};
        std::atomic<int> self{-1};
    } shared;
    QCOMPARE(ap_thread_create_withhandle(
                 &shared.handle,
                 [](void *p) {
                     Shared *s = static_cast<Shared *>(p);
                     while (!s->go)
                         std::this_thread::yield();
                     s->self = ap_thread_is_self(s->handle);
                     return 0;
                 },
                 &shared),
             0);
    QVERIFY(shared.handle != nullptr);
    // Called from the creating thread, ap_thread_is_self reports 0 for the other thread's handle.
    QCOMPARE(ap_thread_is_self(shared.handle), 0);
    shared.go = true;
    // self stays -1 until the thread writes it, so -1 marks "not yet answered" and any other value
    // is the thread's own answer.
    QTRY_VERIFY_WITH_TIMEOUT(shared.self.load() != -1, 10000);
    QVERIFY(shared.self.load() != 0);
    QCOMPARE(ap_thread_destroy_handle(shared.handle), 0);
    // Destroying a null handle is accepted and returns 0.
    QCOMPARE(ap_thread_destroy_handle(nullptr), 0);
}

void TestLinkPortability::recursiveMutex()
{
    ap_mutex m = nullptr;
    QCOMPARE(ap_mutex_init(&m), 0);
    // Runs ap_mutex_trylock on a fresh std::thread and joins it. r starts at -5, so an unwritten
    // result stands out. 1 means the mutex is held elsewhere. 0 means the other thread took it and
    // released it at once, leaving the state unchanged.
    auto tryFromOtherThread = [&] {
        int r = -5;
        std::thread t([&] {
            r = ap_mutex_trylock(m);
            if (r == 0)
                ap_mutex_unlock(m);
        });
        t.join();
        return r;
    };
    QCOMPARE(ap_mutex_lock(m), 0);
    // The same thread locks again without blocking, so the mutex is now held twice and needs two
    // unlocks.
    QCOMPARE(ap_mutex_lock(m), 0);
    QCOMPARE(tryFromOtherThread(), 1);
    // One unlock leaves the mutex held once, so the other thread is still refused.
    QCOMPARE(ap_mutex_unlock(m), 0);
    QCOMPARE(tryFromOtherThread(), 1); // still held once
    // The owner's trylock raises the hold count back to two, so two unlocks follow before another
    // thread can take it.
    QCOMPARE(ap_mutex_trylock(m), 0);  // the owner may take it again
    QCOMPARE(ap_mutex_unlock(m), 0);
    QCOMPARE(ap_mutex_unlock(m), 0);
    // Fully released: the other thread now takes it and gives it back.
    QCOMPARE(tryFromOtherThread(), 0);
    QCOMPARE(ap_mutex_destroy(m), 0);
    // A null mutex is refused with -1.
    QCOMPARE(ap_mutex_lock(nullptr), -1);
}

void TestLinkPortability::condTimedWait()
{
    ap_mutex m = nullptr;
    ap_cond c = nullptr;
    QCOMPARE(ap_mutex_init(&m), 0);
    QCOMPARE(ap_cond_init(&c), 0);
    // Start late in a second, so that the deadline's microseconds carry over.
    struct timeval tv;
    // Loops until the wall clock is at least 0.7 s into the current second. Below that it sleeps
    // to 1 ms past the mark, then reads again because a sleep may end early. Example: at usec
    // 200000 it sleeps 500000 / 1000 + 1 = 501 ms. With the 1500 ms wait, the deadline's
    // microseconds reach at least 700000 + 500000 = 1200000, which is more than one second's
    // worth.
    do {
        gettimeofday(&tv, nullptr);
        if (tv.tv_usec < 700000)
            ap_time_millisleep(uint32_t((700000 - tv.tv_usec) / 1000 + 1));
        gettimeofday(&tv, nullptr);
    } while (tv.tv_usec < 700000);
    QElapsedTimer timer;
    timer.start();
    ap_mutex_lock(m);
    // Nothing signals c, so the wait must run out. A result of 1 marks the timeout, and at least
    // 1450 ms elapsed shows the full 1.5 s was waited across the second boundary.
    const int r = ap_cond_timedwait(c, m, 1500);
    ap_mutex_unlock(m);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(r, 1);
    QVERIFY2(elapsed >= 1450 && elapsed < 8000, qPrintable(QString::number(elapsed)));
    QCOMPARE(ap_cond_destroy(c), 0);
    QCOMPARE(ap_mutex_destroy(m), 0);
}

void TestLinkPortability::condSignalled()
{
    ap_mutex m = nullptr;
    ap_cond c = nullptr;
    ap_mutex_init(&m);
    ap_cond_init(&c);
    bool flag = false;
    // The main thread holds m before t starts, so t can only set flag and signal once timedwait
    // has released m. The loop below re-checks flag, so a wake-up without the flag set just waits
    // again.
    ap_mutex_lock(m);
    std::thread t([&] {
        ap_mutex_lock(m);
        flag = true;
        ap_cond_signal(c);
        ap_mutex_unlock(m);
    });
    int r = 0;
    // The loop ends when flag is set or timedwait returns non-zero, such as after the 10 s
    // timeout.
    while (!flag && r == 0)
        r = ap_cond_timedwait(c, m, 10000);
    ap_mutex_unlock(m);
    t.join();
    QCOMPARE(r, 0);
    QVERIFY(flag);
    // A broadcast with no one waiting still returns 0.
    QCOMPARE(ap_cond_broadcast(c), 0);
    ap_cond_destroy(c);
    ap_mutex_destroy(m);
}

void TestLinkPortability::udpFullDatagram_data()
{
    QTest::addColumn<int>("datagram");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("result");
    // The receive buffer below is 200 bytes. With flags 0, a datagram that fills it exactly gives
    // -3, while 199 bytes are returned whole. With flags 2, a full or longer datagram is accepted
    // and returned cut to 200 bytes.
    QTest::newRow("fills the buffer") << 200 << 0 << -3;
    QTest::newRow("fills the buffer, accepted") << 200 << 2 << 200;
    QTest::newRow("larger, accepted cut") << 300 << 2 << 200;
    QTest::newRow("smaller") << 199 << 0 << 199;
    // An empty datagram gives 0, which is distinct from the -1 of a receive that timed out.
    QTest::newRow("empty") << 0 << 0 << 0;
}

void TestLinkPortability::udpFullDatagram()
{
    QFETCH(int, datagram);
    QFETCH(int, flags);
    QFETCH(int, result);
    ap_socket *rx = nullptr;
    // Port 0 with AP_OPEN_EPHEMERAL lets the system pick a port, which localPort reads back for
    // the sender.
    QCOMPARE(ap_udp_init(&rx, 0, AP_OPEN_EPHEMERAL), 0);
    BoundUdp tx(kLoopback);
    QVERIFY(tx.sendTo(localPort(rx), QByteArray(datagram, 'x')));
    char buffer[200];
    // The timeout is in microseconds (udpTimeout shows 150000 waiting about 150 ms), so this
    // allows 2 s.
    QCOMPARE(ap_udp_receive(rx, buffer, sizeof buffer, 2000000, flags), result);
    QCOMPARE(ap_udp_exit(rx), 0);
}

void TestLinkPortability::udpNewestOfThree()
{
    ap_socket *rx = nullptr;
    QCOMPARE(ap_udp_init(&rx, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL), 0);
    BoundUdp tx(kLoopback);
    for (const char *d : {"one", "two", "three"})
        QVERIFY(tx.sendTo(localPort(rx), QByteArray(d)));
    settle();
    char buffer[64];
    uint32_t from = 0;
    uint16_t fromPort = 0;
    // AP_RECV_NEWEST takes every queued datagram and keeps the last one, so "three" wins. from and
    // fromPort receive the sender's address and port.
    const int n = ap_udp_receive_from(rx, buffer, sizeof buffer, &from, &fromPort, 2000000,
                                      AP_RECV_NEWEST);
    // qMax(n, 0) turns a negative result into an empty array, so a failure shows up as a
    // comparison mismatch.
    QCOMPARE(QByteArray(buffer, qMax(n, 0)), QByteArray("three"));
    QCOMPARE(from, kLoopback);
    QCOMPARE(fromPort, tx.port);
    // Without the flag they come one by one.
    for (const char *d : {"a", "b"})
        tx.sendTo(localPort(rx), QByteArray(d));
    settle();
    // Without the flag only the first queued datagram, the 1-byte "a", is returned, and "b" stays
    // queued.
    QCOMPARE(ap_udp_receive(rx, buffer, sizeof buffer, 2000000, 0), 1);
    QCOMPARE(buffer[0], 'a');
    ap_udp_exit(rx);
}

void TestLinkPortability::udpOnlyFromOneSender()
{
    ap_socket *rx = nullptr;
    QCOMPARE(ap_udp_init(&rx, 0, AP_OPEN_EPHEMERAL), 0);
    BoundUdp wanted(kLoopback);
    BoundUdp foreign(kLoopback2);
    const uint16_t port = localPort(rx);
    wanted.sendTo(port, "w1");
    wanted.sendTo(port, "w2");
    foreign.sendTo(port, "f1");
    settle();
    char buffer[64];
    // With AP_RECV_ONLY_FROM, from carries the wanted sender in. Of w1, w2 and f1, only the two
    // from kLoopback count, and the newest of them is w2.
    uint32_t from = kLoopback;
    int n = ap_udp_receive_from(rx, buffer, sizeof buffer, &from, nullptr, 2000000,
                                AP_RECV_NEWEST | AP_RECV_ONLY_FROM);
    QCOMPARE(QByteArray(buffer, qMax(n, 0)), QByteArray("w2"));
    QCOMPARE(from, kLoopback);
    // Only foreign datagrams: nothing is taken, and they are gone afterwards.
    foreign.sendTo(port, "f2");
    settle();
    from = kLoopback;
    // The 100000 µs timeout keeps the expected -1 to about 100 ms. The plain receive after it then
    // confirms f2 did not stay queued.
    QCOMPARE(ap_udp_receive_from(rx, buffer, sizeof buffer, &from, nullptr, 100000,
                                 AP_RECV_ONLY_FROM),
             -1);
    QCOMPARE(ap_udp_receive(rx, buffer, sizeof buffer, 100000, 0), -1);
    ap_udp_exit(rx);
}

void TestLinkPortability::udpBinding()
{
    ap_socket *unbound = nullptr;
    QCOMPARE(ap_udp_init(&unbound, 0, 0), 0);
    // port starts at 1, so reading 0 back shows the call wrote it: a socket opened with port 0 and
    // no flags is not bound.
    uint16_t port = 1;
    QCOMPARE(ap_ip_getsockaddr(unbound, nullptr, &port), 0);
    QCOMPARE(port, uint16_t(0));
    ap_socket *ephemeral = nullptr;
    QCOMPARE(ap_udp_init(&ephemeral, 0, AP_OPEN_EPHEMERAL), 0);
    QVERIFY(localPort(ephemeral) != 0);
    // A port the system has just handed out, closed again so the two fixed-port sockets below can
    // bind it.
    const uint16_t freePort = localPort(ephemeral);
    ap_udp_exit(ephemeral);
    // A fixed port allows address reuse: two sockets may hold it.
    ap_socket *fixed[2] = {nullptr, nullptr};
    QCOMPARE(ap_udp_init(&fixed[0], freePort, 0), 0);
    QCOMPARE(ap_udp_init(&fixed[1], freePort, 0), 0);
    // The second socket bound the same port without failing, which the address reuse of fixed
    // ports allows.
    QCOMPARE(localPort(fixed[1]), freePort);
    ap_udp_exit(fixed[0]);
    ap_udp_exit(fixed[1]);
    ap_udp_exit(unbound);
    // A null socket pointer is refused with -2.
    QCOMPARE(ap_udp_init(nullptr, 0, 0), -2);
}

void TestLinkPortability::ephemeralPortsNeverShared()
{
    // Ports the system picks are never handed out twice while open, or the
    // link's data port could receive another program's datagrams (and lose
    // its own). Many sockets at once make a shared port likely if reuse leaks in.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Opens up to 1500 sockets, capped at the open-file limit minus 100, or at 100 when the limit
    // is 200 or less, leaving descriptors for the test process. Example: a limit of 1024 gives
    // min(1500, 924) = 924.
    const int count = int(qMin<rlim_t>(1500, files.rlim_cur > 200 ? files.rlim_cur - 100 : 100));
    std::vector<ap_socket *> sockets;
    QSet<uint16_t> ports;
    for (int i = 0; i < count; ++i) {
        ap_socket *s = nullptr;
        // Stops at the first failure, such as running out of descriptors. The check below still
        // needs more than 50 sockets open.
        if (ap_udp_init(&s, 0, AP_OPEN_EPHEMERAL) != 0)
            break;
        sockets.push_back(s);
        ports.insert(localPort(s));
    }
    const int opened = int(sockets.size());
    for (ap_socket *s : sockets)
        ap_udp_exit(s);
    QVERIFY(opened > 50);
    // The set holds each port once, so its size equals the number opened only if no two open
    // sockets shared a port.
    QCOMPARE(ports.size(), opened);
}

void TestLinkPortability::udpTimeout()
{
    ap_socket *rx = nullptr;
    ap_udp_init(&rx, 0, AP_OPEN_EPHEMERAL);
    char buffer[16];
    QElapsedTimer timer;
    timer.start();
    // A 150000 µs timeout with nothing sent. At least 140 ms elapsed shows the receive really
    // waited instead of returning early.
    QCOMPARE(ap_udp_receive(rx, buffer, sizeof buffer, 150000, 0), -1);
    QVERIFY(timer.elapsed() >= 140);
    // The socket sends to its own port, so the following receive finds that 1-byte datagram.
    QCOMPARE(ap_udp_send(rx, "x", 1, kLoopback, localPort(rx), 100000), 0);
    QCOMPARE(ap_udp_receive(rx, buffer, sizeof buffer, 2000000, 0), 1);
    ap_udp_exit(rx);
}

void TestLinkPortability::udpMultisocket()
{
    ap_socket *socks[2] = {nullptr, nullptr};
    ap_udp_init(&socks[0], 0, AP_OPEN_EPHEMERAL);
    ap_udp_init(&socks[1], 0, AP_OPEN_EPHEMERAL);
    BoundUdp tx(kLoopback);
    tx.sendTo(localPort(socks[1]), "to second");
    int index = -1;
    char buffer[64];
    // Waits on both sockets at once. index receives the array position of the socket that had the
    // datagram, here 1.
    const int n = ap_udp_receive_multisocket(socks, 2, &index, buffer, sizeof buffer, 2000000, 0);
    QCOMPARE(QByteArray(buffer, qMax(n, 0)), QByteArray("to second"));
    QCOMPARE(index, 1);
    // index may be nullptr. With nothing queued on either socket, the call gives -1 after about 50
    // ms.
    QCOMPARE(ap_udp_receive_multisocket(socks, 2, nullptr, buffer, sizeof buffer, 50000, 0), -1);
    // Both multicast settings return 0 on a socket that only has an ephemeral port.
    QCOMPARE(ap_udp_setmulticast(socks[0], 1, 0), 0);
    QCOMPARE(ap_udp_setmulticast(socks[0], 0, -1), 0);
    ap_udp_exit(socks[0]);
    ap_udp_exit(socks[1]);
}

void TestLinkPortability::tcpClientServer()
{
    ap_socket *server = nullptr;
    QCOMPARE(ap_tcp_server_init(&server, 0, AP_OPEN_EPHEMERAL), 0);
    const uint16_t port = localPort(server);
    QVERIFY(port != 0);
    ap_socket *client = nullptr;
    QCOMPARE(ap_tcp_client_init(&client, kLoopback, port), 0);
    QCOMPARE(ap_tcp_set_keepalive(client, 10, 3, 5), 0);
    ap_socket *conn = nullptr;
    char buffer[64];
    // The first server receive accepts the waiting client instead of returning data: it gives -21
    // and sets conn to the accepted connection.
    QCOMPARE(ap_tcp_server_receive(server, &conn, buffer, sizeof buffer, 2000000), -21);
    QVERIFY(conn != nullptr);
    uint32_t peer = 0;
    QCOMPARE(ap_ip_getpeeraddr(client, &peer, nullptr), 0);
    QCOMPARE(peer, kLoopback);

    // Six bytes include the terminating NUL, so the received buffer can be compared as a C string.
    QCOMPARE(ap_tcp_send(client, "hello", 6, 2000000), 0);
    ap_socket *from = nullptr;
    // Besides the byte count, the server receive reports which accepted connection the bytes came
    // from.
    QCOMPARE(ap_tcp_server_receive(server, &from, buffer, sizeof buffer, 2000000), 6);
    QCOMPARE(from, conn);
    QCOMPARE(QByteArray(buffer), QByteArray("hello"));

    // Nothing to read within the time: -1.
    QCOMPARE(ap_tcp_receive(client, buffer, sizeof buffer, 50000), -1);
    ap_socket *connection = conn;
    QCOMPARE(ap_tcp_exit(connection), 0); // unlinks it from the server
    // After the server side closed the connection, the client's receive gives -22.
    QCOMPARE(ap_tcp_receive(client, buffer, sizeof buffer, 2000000), -22);
    QCOMPARE(ap_tcp_exit(client), 0);
    QCOMPARE(ap_tcp_exit(server), 0);
    QCOMPARE(ap_tcp_client_init(&client, kLoopback, port), -2); // nobody listens any more
}

void TestLinkPortability::tcpServerSingleConnection()
{
    ap_socket *server = nullptr;
    QCOMPARE(ap_tcp_server_init(&server, 0, AP_OPEN_EPHEMERAL), 0);
    const uint16_t port = localPort(server);
    ap_socket *first = nullptr;
    ap_socket *second = nullptr;
    QCOMPARE(ap_tcp_client_init(&first, kLoopback, port), 0);
    QCOMPARE(ap_tcp_client_init(&second, kLoopback, port), 0); // waits in the backlog
    char buffer[16];
    ap_socket *conn = nullptr;
    QCOMPARE(ap_tcp_server_receive(server, &conn, buffer, sizeof buffer, 2000000), -21);
    // While the first is open the second is not accepted.
    ap_socket *other = nullptr;
    // The 100000 µs timeout lets the refused accept end after about 100 ms with -1.
    QCOMPARE(ap_tcp_server_receive(server, &other, buffer, sizeof buffer, 100000), -1);
    ap_tcp_exit(first);
    // Once the first client closes, the server reports -22 and hands the closed connection back in
    // other. The test then closes that connection itself.
    QCOMPARE(ap_tcp_server_receive(server, &other, buffer, sizeof buffer, 2000000), -22);
    QCOMPARE(other, conn);
    ap_tcp_exit(conn);
    // Only after that does the second client, waiting in the backlog, get accepted with -21.
    QCOMPARE(ap_tcp_server_receive(server, &other, buffer, sizeof buffer, 2000000), -21);
    QCOMPARE(ap_tcp_send(second, "2", 2, 2000000), 0);
    ap_socket *from = nullptr;
    QCOMPARE(ap_tcp_server_receive(server, &from, buffer, sizeof buffer, 2000000), 2);
    QCOMPARE(from, other);
    ap_tcp_exit(second);
    ap_tcp_exit(server); // closes the remaining connection with it
}

void TestLinkPortability::addresses()
{
    // Addresses are in host order: the first octet is in the top byte and the last in the low
    // byte, as the shifts below check.
    const uint32_t ip = ap_ip_name2ip("11.1.2.3");
    QCOMPARE(ip >> 24, 11u);
    QCOMPARE(ip & 0xFFu, 3u);
    QCOMPARE(ap_ip_name2ip("localhost"), kLoopback);
    // An empty or null name resolves to 0.
    QCOMPARE(ap_ip_name2ip(""), 0u);
    QCOMPARE(ap_ip_name2ip(nullptr), 0u);
    // An octet of 256 is out of range, so no address is built and the result is 0.
    QCOMPARE(ap_ip_num2ip(192, 168, 0, 256), 0u);
    QCOMPARE(ap_ip_num2ip(127, 0, 0, 1), kLoopback);
    unsigned a, b, c, d;
    // ap_ip_ip2num splits an address back into its four octets, in the same order ap_ip_num2ip
    // took them.
    ap_ip_ip2num(&a, &b, &c, &d, ap_ip_num2ip(1, 22, 133, 244));
    QCOMPARE(QList<unsigned>({a, b, c, d}), QList<unsigned>({1, 22, 133, 244}));
}

void TestLinkPortability::interfaces()
{
    // The machine's interfaces are unknown; only the bounds are checked.
    uint32_t address = 0, broadcast = 0, netmask = 0;
    // With a last argument of 100000 or -1, ap_eth_getsocket returns 1.
    QCOMPARE(ap_eth_getsocket(&address, &broadcast, &netmask, nullptr, 100000), 1);
    QCOMPARE(ap_eth_getsocket(&address, &broadcast, &netmask, nullptr, -1), 1);
    // Loopback is never offered.
    QCOMPARE(ap_eth_searchsocket(&address, &broadcast, nullptr, 0x7F000000u, 0xFF000000u), -1);
    // Only a result of 0 is treated as filled. In that case, searching for that address's own
    // subnet (address & netmask, netmask) must also succeed with 0.
    const int first = ap_eth_getsocket(&address, &broadcast, &netmask, nullptr, 0);
    QVERIFY(first == 0 || first == 1);
    if (first == 0)
        QCOMPARE(ap_eth_searchsocket(nullptr, nullptr, nullptr, address & netmask, netmask), 0);
}

// Generates main() with a QCoreApplication and no GUI, then runs every slot.
QTEST_GUILESS_MAIN(TestLinkPortability)
#include "tst_link_portability.moc"
