// The stand-in Controller seen from outside: over loopback, through SimFixture.
#include "SimFixture.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Exchange = QPair<QByteArray, QByteArray>;   // command, expected reply (both without NUL)
using Exchanges = QList<Exchange>;

// A command-channel client as the link uses it: lines with NUL out, NUL-terminated replies in.
class Client
{
public:
    bool connectTo(const SimFixture &sim)
    {
        socket.connectToHost(sim.address(), sim.port());
        return socket.waitForConnected(10000);
    }
    void sendRaw(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void send(const QByteArray &line) { sendRaw(line + '\0'); }
    // Next reply without its NUL; a null array when none came in time.
    QByteArray reply(int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const int nul = buffer.indexOf('\0');
            if (nul >= 0) {
                const QByteArray r = buffer.left(nul);
                buffer.remove(0, nul + 1);
                return r.isNull() ? QByteArray("") : r;
            }
            if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
                return QByteArray();
            if (socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                buffer += socket.readAll();
        }
    }
    QByteArray ask(const QByteArray &line)
    {
        send(line);
        return reply();
    }
    // Whatever arrives within `ms` (used to show that nothing does).
    QByteArray collect(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (socket.waitForReadyRead(int(ms - t.elapsed())))
                buffer += socket.readAll();
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        const QByteArray all = buffer;
        buffer.clear();
        return all;
    }

    QTcpSocket socket;
    QByteArray buffer;
};

QList<QByteArray> datagramLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    for (const QByteArray &l : data.split('\n')) {
        QByteArray t = l;
        if (t.endsWith('\r'))
            t.chop(1);
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines;
}

QList<QByteArray> lineKinds(const QByteArray &data)
{
    QList<QByteArray> kinds;
    for (const QByteArray &l : datagramLines(data))
        kinds.append(l.left(l.indexOf(' ')));
    return kinds;
}

// Next datagram on `socket`, or an invalid one.
QNetworkDatagram nextDatagram(QUdpSocket &socket, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!socket.hasPendingDatagrams() && !deadline.hasExpired())
        socket.waitForReadyRead(100);
    return socket.hasPendingDatagrams() ? socket.receiveDatagram() : QNetworkDatagram();
}

void drain(QUdpSocket &socket)
{
    while (socket.hasPendingDatagrams())
        socket.receiveDatagram();
}

} // namespace

Q_DECLARE_METATYPE(Exchanges)

namespace {
// The sim with the tests' own seed.
bool startTestSim(SimFixture &sim, const QStringList &extra = {})
{
    return sim.start(QStringList{"--seed", QStringLiteral(SIM_TEST_SEED)} + extra);
}

// A loopback address that no stand-in holds now (empty when none was found).
QString freeAddress()
{
    SimFixture holder;
    if (!holder.start())
        return QString();
    const QString address = holder.address();
    holder.stop();
    return address;
}

// The pid of the stand-in that `shell` started and told ("pid N"), read from
// what the shell writes until that holds `until` (or 30 s); 0 when it did not
// tell.
pid_t shellToldPid(QProcess &shell, const QByteArray &until, QByteArray *out)
{
    if (!shell.waitForStarted(20000))
        return 0;
    // A quiet second is no end: a loaded machine may take longer to start the stand-in.
    const QDeadlineTimer deadline(30000);
    while (!out->contains(until) && !deadline.hasExpired()) {
        if (shell.waitForReadyRead(1000))
            *out += shell.readAllStandardOutput();
        else if (shell.state() == QProcess::NotRunning)
            break;
    }
    const QRegularExpressionMatch m = QRegularExpression("pid (\\d+)").match(QString::fromLatin1(*out));
    return m.hasMatch() ? pid_t(m.captured(1).toInt()) : 0;
}
} // namespace

// Each private slot runs in the order declared here, with initTestCase first, so sim_, started
// there with the tests' seed, carries its state from one slot to the next. That is why faults()
// resets the hostname before it arms anything. Slots that change much of the state start their own
// SimFixture. defaultSim_ starts only when a test first asks it something.
class TestSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void defaultSeedAnswersStartupQueries_data();
    void defaultSeedAnswersStartupQueries();
    void defaultSeedCamerasStandInTheRoom_data();
    void defaultSeedCamerasStandInTheRoom();
    void framing_data();
    void framing();
    void protocol_data();
    void protocol();
    void udpQueries_data();
    void udpQueries();

    void faults_data();
    void faults();
    void faultTargetsPrefixAndIsOneShot();
    void controlRequests_data();
    void controlRequests();

    void getmsgDrainsInOrder();
    void streamLineKinds_data();
    void streamLineKinds();
    void streamFollowsMeasurement();
    void clockScaleSpeedsUpTime();

    void logOrderAndTransport();
    void twoSimsAtOnce();
    void processExitCodes();
    void endsWithTheProcessThatStartedIt();
    void endsWhenItsParentEndsDuringStartUp();
    void findsItsSeedsBesideItself();

private:
    QByteArray askDefault(const QByteArray &line);

    SimFixture sim_;
    // Started without --seed, on its built default system, the first time askDefault needs it.
    SimFixture defaultSim_;
};

// One query to the default system, as scripts/run starts it (started on first use).
QByteArray TestSim::askDefault(const QByteArray &line)
{
    if (!defaultSim_.isRunning() && !defaultSim_.start())
        return "no sim: " + defaultSim_.lastError().toLatin1();
    Client c;
    if (!c.connectTo(defaultSim_))
        return "no connection";
    // Each call opens a fresh connection. A reply left over from one row therefore cannot reach
    // the next row's Client.
    return c.ask(line);
}

void TestSim::initTestCase()
{
    // Every slot that uses sim_ depends on this start. A failure here reports the fixture's own
    // error text.
    QVERIFY2(startTestSim(sim_), qPrintable(sim_.lastError()));
}

// ---- the default system

void TestSim::defaultSeedAnswersStartupQueries_data()
{
    // Each row asks for one parameter, which is both the row's name and the parameter text sent.
    QTest::addColumn<QByteArray>("parameter");
    // A non-empty value must match the reply exactly. An empty one only requires that some value
    // follows the prefix.
    QTest::addColumn<QByteArray>("value");   // empty: any value

    // What the program reads before and at start-up, in its status poll and
    // status bars and in the About box. Exact values where the front end's
    // behaviour hangs on them: no full access ends it, a newer version warns.
    const QList<QPair<const char *, const char *>> rows = {
        {"system version", "v2.14.1"},
        {"system access", "full"},
        {"status active", "none"},
        {"tracking available", "yes"},
        {"system protocol_version", ""},
        {"system controller_version", ""},
        {"system model", ""},
        {"system hostname", ""},
        {"system controller_serial", ""},
        {"system accessed_by", ""},
        {"system ethernet_mac", ""},
        {"system full_name", ""},
        {"system net", ""},
        {"system slave", ""},
        {"system version_copyright", ""},
        {"camera number_of_cameras", "4"},
        {"status number_of_rays c01", ""},
        {"status number_of_used_rays c04", ""},
        {"status number_of_bodies", ""},
        {"status number_of_marker", ""},
        {"status output_frequency", ""},
        {"status frames_lost", ""},
        {"bexwpan available", ""},
        {"bexwpan radio", ""},
        {"config active_config", ""},
        {"config desc", ""},
        {"config is_changeable", ""},
        {"cascade number_of_connected_slaves", ""},
        {"cascade wol_slaves", ""},
        {"output net chmon", ""},
        {"output net_sender_port chmon", ""},
    };
    // r.first is both the row's name and the parameter. For example, the row "camera
    // number_of_cameras" sends "orvena2 get camera number_of_cameras".
    for (const auto &r : rows)
        QTest::newRow(r.first) << QByteArray(r.first) << QByteArray(r.second);
}

void TestSim::defaultSeedAnswersStartupQueries()
{
    QFETCH(QByteArray, parameter);
    QFETCH(QByteArray, value);

    // A get is answered as a set of the same parameter, so "orvena2 get system version" should
    // come back as "orvena2 set system version v2.14.1".
    const QByteArray reply = askDefault("orvena2 get " + parameter);
    const QByteArray prefix = "orvena2 set " + parameter + ' ';
    QVERIFY2(reply.startsWith(prefix), reply.constData());
    // The value is whatever follows the prefix. For "system access", mid() of "orvena2 set system
    // access full" after the 26-byte prefix gives "full".
    if (!value.isEmpty())
        QCOMPARE(reply.mid(prefix.size()), value);
    else
        QVERIFY2(reply.size() > prefix.size(), reply.constData());

    // Only the access row also checks the same query over UDP, on the same address and port as the
    // command channel.
    if (parameter == "system access") {
        // The reconnect probe compares the whole datagram, NUL included.
        QUdpSocket u;
        QVERIFY(u.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // The text has 25 characters, so a length of 26 sends its terminating NUL as part of the
        // datagram.
        u.writeDatagram(QByteArray("orvena2 get system access", 26), QHostAddress(defaultSim_.address()),
                        defaultSim_.port());
        // The expected 30 characters plus the NUL give 31 bytes. The whole datagram, terminator
        // included, must match.
        QCOMPARE(nextDatagram(u).data(), QByteArray("orvena2 set system access full", 31));
    }
}

void TestSim::defaultSeedCamerasStandInTheRoom_data()
{
    // Eight rows in all: two parameters, each for cameras c01 to c04.
    QTest::addColumn<QByteArray>("parameter");
    // The active configuration's poses, and the new ones a room calibration
    // hands over into it: both "x y z" in mm, then the rotation row by row.
    for (const char *p : {"tracking room", "roomcal new"})
        for (const char *c : {"c01", "c02", "c03", "c04"}) {
            // For example, "tracking room c03" is both the row's name and the parameter asked for.
            const QByteArray parameter = QByteArray(p) + ' ' + c;
            QTest::newRow(parameter.constData()) << parameter;
        }
}

void TestSim::defaultSeedCamerasStandInTheRoom()
{
    QFETCH(QByteArray, parameter);

    // askDefault reads the default system here, not sim_, so these poses are the built seed's.
    const QByteArray reply = askDefault("orvena2 get " + parameter);
    const QByteArray prefix = "orvena2 set " + parameter + ' ';
    QVERIFY2(reply.startsWith(prefix), reply.constData());
    // Splits on single spaces. A doubled space in the reply would add an empty word and fail the
    // count of 12.
    const QList<QByteArray> words = reply.mid(prefix.size()).split(' ');
    // Twelve numbers: three for the position, then nine for the rotation matrix, row by row.
    QCOMPARE(words.size(), 12);
    double v[12];
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        v[i] = words.at(i).toDouble(&ok);
        QVERIFY2(ok, words.at(i).constData());
    }

    // Cameras hang metres away from the origin, not a millimetre.
    const double distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The position is in millimetres, so this keeps each camera between 1 m and 20 m from the
    // origin.
    QVERIFY2(distance > 1000.0 && distance < 20000.0, qPrintable(QString::number(distance)));
    // The nine values after it are a proper rotation.
    const double *r = v + 3;
    // For an orthonormal matrix, each row has a dot product of 1 with itself and 0 with any other
    // row, within 1e-3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot = r[3 * i] * r[3 * j] + r[3 * i + 1] * r[3 * j + 1] + r[3 * i + 2] * r[3 * j + 2];
            QVERIFY2(std::abs(dot - (i == j ? 1.0 : 0.0)) < 1e-3,
                     qPrintable(QString("rows %1 %2: %3").arg(i).arg(j).arg(dot)));
        }
    // The determinant expanded along the first row. It must be +1: orthonormal rows with -1 would
    // describe a reflection, not a rotation.
    const double det = r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6])
                       + r[2] * (r[3] * r[7] - r[4] * r[6]);
    QVERIFY2(std::abs(det - 1.0) < 1e-3, qPrintable(QString::number(det)));
}

// ---- framing and plain protocol

void TestSim::framing_data()
{
    // Each entry is one raw write to the socket, sent exactly as given, NULs included.
    QTest::addColumn<QList<QByteArray>>("writes");
    // For each write, how many replies become complete because of it. For example, {0, 1} means
    // the first half of a command yields nothing and the second half yields one reply.
    QTest::addColumn<QList<int>>("repliesAfterWrite");
    // All replies in order, without NUL. The loop takes them, as counted, write by write.
    QTest::addColumn<QList<QByteArray>>("replies");

    // A NUL byte on its own, so it can be joined between commands in a single write.
    const QByteArray nul(1, '\0');
    QTest::newRow("two commands in one write")
        << QList<QByteArray>{"orvena2 get system version" + nul + "orvena2 get system hostname" + nul}
        << QList<int>{2}
        << QList<QByteArray>{"orvena2 set system version v2.14.1", "orvena2 set system hostname orvena-sim"};
    QTest::newRow("one command in two writes")
        << QList<QByteArray>{"orvena2 get sys", "tem version" + nul} << QList<int>{0, 1}
        << QList<QByteArray>{"orvena2 set system version v2.14.1"};
    // The first write completes "orvena2 init" and leaves half of the second command buffered. The
    // second write finishes it, so each write yields exactly one reply.
    QTest::newRow("a command and a half, then the rest")
        << QList<QByteArray>{"orvena2 init" + nul + "orvena2 get system ac", "cess" + nul} << QList<int>{1, 1}
        << QList<QByteArray>{"orvena2 ok", "orvena2 set system access full"};
    QTest::newRow("NUL alone is an empty command")
        << QList<QByteArray>{nul} << QList<int>{1} << QList<QByteArray>{"orvena2 err -1 \"unknown command\""};
}

void TestSim::framing()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<int>, repliesAfterWrite);
    QFETCH(QList<QByteArray>, replies);

    Client c;
    QVERIFY(c.connectTo(sim_));
    // Holds only the replies that this write should produce. It is cleared after each comparison.
    QByteArray expected;
    // Index into replies. It moves forward across writes, so the rows' counts must add up to
    // replies.size().
    int next = 0;
    for (int i = 0; i < writes.size(); ++i) {
        c.sendRaw(writes.at(i));
        // Appends each expected reply with its NUL, because collect returns raw bytes, terminators
        // included.
        for (int k = 0; k < repliesAfterWrite.at(i); ++k)
            expected += replies.at(next++) + '\0';
        QByteArray got;
        QDeadlineTimer deadline(10000);
        // Keeps reading in 50 ms slices until at least as many bytes as expected have come, or 10
        // s have passed.
        while (got.size() < expected.size() && !deadline.hasExpired())
            got += c.collect(50);
        // Between writes, a further 150 ms of silence shows that a partial command gave no early
        // reply. After the last write there is nothing to wait for.
        if (i + 1 < writes.size())
            got += c.collect(150);   // nothing more may come before the next write
        QCOMPARE(got, expected);
        expected.clear();
    }
}

void TestSim::protocol_data()
{
    QTest::addColumn<Exchanges>("exchanges");

    // Camera identifiers match with or without leading zeros, and the reply repeats the identifier
    // as it was asked. Extra spaces after "get" are dropped, while those inside the parameter stay
    // in the reply.
    QTest::newRow("get, identifiers with or without leading zeros")
        << Exchanges{{"orvena2 get system protocol_version", "orvena2 set system protocol_version v1.12"},
                     {"orvena2 get test gain c1", "orvena2 set test gain c1 8"},
                     {"orvena2 get test gain c001", "orvena2 set test gain c001 8"},
                     {"orvena2 get   system   access", "orvena2 set system   access full"}};
    // Quoted values are stored and returned with their quotes. A value set under c2 is read back
    // under c02.
    QTest::newRow("set then get")
        << Exchanges{{"orvena2 set system hostname lab1", "orvena2 ok"},
                     {"orvena2 get system hostname", "orvena2 set system hostname lab1"},
                     {"orvena2 set config desc \"My lab\"", "orvena2 ok"},
                     {"orvena2 get config desc", "orvena2 set config desc \"My lab\""},
                     {"orvena2 set test gain c2 3", "orvena2 ok"},
                     {"orvena2 get test gain c02", "orvena2 set test gain c02 3"}};
    // A get of a parameter that was never set is refused with -2, but a set of any name is
    // accepted and is readable afterwards.
    QTest::newRow("unknown parameters are stored")
        << Exchanges{{"orvena2 get test label b01", "orvena2 err -2 \"unknown parameter\""},
                     {"orvena2 set test label b01 \"Head set\"", "orvena2 ok"},
                     {"orvena2 get test label b1", "orvena2 set test label b1 \"Head set\""},
                     {"orvena2 set foo bar 12", "orvena2 ok"},
                     {"orvena2 get foo bar", "orvena2 set foo bar 12"}};
    // Refused sets leave the value unchanged, as the final get shows.
    QTest::newRow("read-only parameters")
        << Exchanges{{"orvena2 set system version v9.9.9", "orvena2 err -3 \"parameter is read-only\""},
                     {"orvena2 set status active mea", "orvena2 err -3 \"parameter is read-only\""},
                     {"orvena2 get system version", "orvena2 set system version v2.14.1"}};
    QTest::newRow("unknown commands")
        << Exchanges{{"orvena2 dance", "orvena2 err -1 \"unknown command\""},
                     {"orvena2 get", "orvena2 err -1 \"unknown command\""},
                     {"hello", "orvena2 err -1 \"unknown command\""}};
    // The count has two names, and a set under either one is read under the other. Values that are
    // negative or not numbers are refused with -6.
    QTest::newRow("standard bodies counted under both names")
        << Exchanges{{"orvena2 get standard number_of_bodies", "orvena2 set standard number_of_bodies 3"},
                     {"orvena2 set standard number_of_bodies 5", "orvena2 ok"},
                     {"orvena2 get body number_of_bodies standard", "orvena2 set body number_of_bodies standard 5"},
                     {"orvena2 set body number_of_bodies standard 2", "orvena2 ok"},
                     {"orvena2 get standard number_of_bodies", "orvena2 set standard number_of_bodies 2"},
                     {"orvena2 set standard number_of_bodies -1", "orvena2 err -6 \"value out of range\""},
                     {"orvena2 set standard number_of_bodies many", "orvena2 err -6 \"value out of range\""}};
    QTest::newRow("acknowledged commands")
        << Exchanges{{"orvena2 init", "orvena2 ok"},
                     {"orvena2 reinit", "orvena2 ok"},
                     {"orvena2 system shutdown", "orvena2 ok"},
                     {"orvena2 system reboot", "orvena2 ok"}};
    // The measurement state changes as soon as tracking start or stop is acknowledged, with no
    // delay before the next get.
    QTest::newRow("status follows tracking start and stop at once")
        << Exchanges{{"orvena2 get status active", "orvena2 set status active none"},
                     {"orvena2 tracking start", "orvena2 ok"},
                     {"orvena2 get status active", "orvena2 set status active mea"},
                     {"orvena2 tracking stop", "orvena2 ok"},
                     {"orvena2 get status active", "orvena2 set status active none"}};
    // Parameters belong to the active configuration. c04 set to 2 under standard reads 8 in the
    // other configuration and reads 2 again after switching back. Switching to an unknown name is
    // refused with -4.
    QTest::newRow("configurations keep their own values")
        << Exchanges{{"orvena2 get config number_of_configs", "orvena2 set config number_of_configs 2"},
                     {"orvena2 get config config t01", "orvena2 set config config t01 standard"},
                     {"orvena2 get config config t02", "orvena2 set config config t02 config20180724093012"},
                     {"orvena2 get config config t03", "orvena2 err -4 \"unknown configuration\""},
                     {"orvena2 get config desc_of_config config20180724093012",
                      "orvena2 set config desc_of_config config20180724093012 \"Lab setup\""},
                     {"orvena2 get config config_has_password standard",
                      "orvena2 set config config_has_password standard no"},
                     {"orvena2 set test gain c04 2", "orvena2 ok"},
                     {"orvena2 set config active_config config20180724093012", "orvena2 ok"},
                     {"orvena2 get config active_config", "orvena2 set config active_config config20180724093012"},
                     {"orvena2 get config desc", "orvena2 set config desc \"Lab setup\""},
                     {"orvena2 get test gain c01", "orvena2 set test gain c01 5"},
                     {"orvena2 get test gain c04", "orvena2 set test gain c04 8"},
                     {"orvena2 set config active_config nowhere", "orvena2 err -4 \"unknown configuration\""},
                     {"orvena2 set config active_config standard", "orvena2 ok"},
                     {"orvena2 get test gain c04", "orvena2 set test gain c04 2"}};
}

void TestSim::protocol()
{
    QFETCH(Exchanges, exchanges);
    SimFixture sim;   // a fresh one: these rows change the state
    QVERIFY2(startTestSim(sim), qPrintable(sim.lastError()));
    Client c;
    QVERIFY(c.connectTo(sim));
    // Exchanges run in order on one connection, since later ones depend on the state earlier ones
    // left.
    for (const Exchange &e : exchanges)
        QCOMPARE(c.ask(e.first), e.second);
}

void TestSim::udpQueries_data()
{
    // An empty fault means the query is answered normally. Otherwise the fault spec is armed
    // before sending.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("query");
    // A null array means no reply datagram is expected, which also shortens the wait.
    QTest::addColumn<QByteArray>("reply");   // null: no reply datagram

    QTest::newRow("query") << QString() << QByteArray("orvena2 get system access")
                           << QByteArray("orvena2 set system access full");
    // The error fault replaces the reply text verbatim, and that text is sent back over UDP too.
    QTest::newRow("error fault") << QString("error orvena2 err 5 \"busy\"") << QByteArray("orvena2 get system access")
                                 << QByteArray("orvena2 err 5 \"busy\"");
    QTest::newRow("silence fault") << QString("silence") << QByteArray("orvena2 get system access") << QByteArray();
}

void TestSim::udpQueries()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);

    // Empties the log, so the receivedLines checks below see only this row's datagram.
    sim_.clearLog();
    if (!fault.isEmpty())
        QVERIFY(sim_.fault(fault));
    QUdpSocket u;
    QVERIFY(u.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Sent with a trailing NUL. The log entry checked below holds the query without it.
    u.writeDatagram(query + '\0', QHostAddress(sim_.address()), sim_.port());
    // When silence is expected, 500 ms is enough to show that nothing comes. Otherwise the wait is
    // 10 s.
    const QNetworkDatagram d = nextDatagram(u, reply.isNull() ? 500 : 10000);
    if (reply.isNull()) {
        QVERIFY(!d.isValid());
    } else {
        QVERIFY(d.isValid());
        QCOMPARE(d.data(), reply + '\0');
        QCOMPARE(d.senderAddress(), QHostAddress(sim_.address()));
        QCOMPARE(d.senderPort(), int(sim_.port()));
    }
    QCOMPARE(sim_.receivedLines("udp"), QStringList{QString::fromLatin1(query)});
    // A UDP query must not show up as a TCP line.
    QVERIFY(sim_.receivedLines("tcp").isEmpty());
}

// ---- faults

void TestSim::faults_data()
{
    // The spec is the fault armed through the fixture, in the same words the control channel
    // takes.
    QTest::addColumn<QString>("spec");
    // Picks the branch in faults() that checks this row.
    QTest::addColumn<QString>("check");
    // Milliseconds for delay, a byte count for split, and unused otherwise.
    QTest::addColumn<int>("number");
    // The exact reply that error rows expect. Empty for the other rows.
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("error") << "error orvena2 err 12 \"bad thing\"" << "reply" << 0
                           << QByteArray("orvena2 err 12 \"bad thing\"");
    // An error fault may supply any text, even a well-formed set, and the command is still not
    // executed.
    QTest::newRow("error with a wrong reply") << "error orvena2 set system hostname other" << "reply" << 0
                                              << QByteArray("orvena2 set system hostname other");
    QTest::newRow("garbage") << "garbage" << "garbage" << 0 << QByteArray();
    QTest::newRow("silence") << "silence" << "silence" << 0 << QByteArray();
    QTest::newRow("delay") << "delay 1200" << "delay" << 1200 << QByteArray();
    QTest::newRow("close") << "close" << "close" << 0 << QByteArray();
    // Sends the first 10 bytes of the reply, pauses 400 ms, then sends the rest.
    QTest::newRow("split") << "split 10 400" << "split" << 10 << QByteArray();
}

void TestSim::faults()
{
    QFETCH(QString, spec);
    QFETCH(QString, check);
    QFETCH(int, number);
    QFETCH(QByteArray, text);

    // A set, so whether the command was executed shows in the stored hostname.
    const QByteArray command("orvena2 set system hostname faulty");
    const QByteArray normal("orvena2 ok");
    // Puts the hostname back to orvena-sim, because an earlier row on the shared sim_ may have
    // left it as "faulty".
    QVERIFY(sim_.setParam("system hostname", "orvena-sim"));
    QVERIFY(sim_.fault(spec));
    Client c;
    QVERIFY(c.connectTo(sim_));
    QElapsedTimer t;
    // Started just before the send, so elapsed() covers the whole round trip measured in the delay
    // row.
    t.start();
    c.send(command);

    if (check == "reply") {
        QCOMPARE(c.reply(), text);
        // With an error fault, only the fault text is sent and the set never runs.
        QCOMPARE(sim_.param("system hostname"), QString("orvena-sim"));   // not executed
    } else if (check == "garbage") {
        const QByteArray g = c.reply();
        QVERIFY(!g.isEmpty());
        QVERIFY(!g.startsWith("orvena2"));
        // Whatever follows the garbage within 200 ms would be a second reply, so the garbage must
        // have come as one NUL-terminated unit.
        QVERIFY(c.collect(200).isEmpty());   // one reply with one NUL
    } else if (check == "silence") {
        QVERIFY(c.collect(500).isEmpty());
        // Silence only drops the reply. The set still ran, and the connection keeps working for
        // the next command.
        QCOMPARE(sim_.param("system hostname"), QString("faulty"));   // executed, only the reply is missing
        QCOMPARE(c.ask("orvena2 get system access"), QByteArray("orvena2 set system access full"));
    } else if (check == "delay") {
        QCOMPARE(c.reply(30000), normal);
        // Allows 10% tolerance: with 1200 ms the reply must take at least 1080 ms.
        QVERIFY2(t.elapsed() >= number * 9 / 10, qPrintable(QString::number(t.elapsed())));
    } else if (check == "close") {
        QVERIFY(c.socket.state() == QAbstractSocket::UnconnectedState || c.socket.waitForDisconnected(10000));
        // No reply bytes come before the close, yet the command was still executed.
        QVERIFY(c.buffer.isEmpty() && c.socket.readAll().isEmpty());
        QCOMPARE(sim_.param("system hostname"), QString("faulty"));
    } else if (check == "split") {
        QByteArray first;
        // The first chunk is whatever the first read delivers, and the 400 ms pause sits between
        // the chunks.
        while (first.isEmpty() && c.socket.waitForReadyRead(10000))
            first = c.socket.readAll();
        // "orvena2 ok" is exactly 10 bytes, so the first chunk holds the whole text and only the
        // NUL follows after the pause.
        QCOMPARE(first, normal.left(number));
        QByteArray rest;
        QDeadlineTimer deadline(10000);
        // Reads until the closing NUL arrives or 10 s have passed.
        while (!rest.endsWith('\0') && !deadline.hasExpired()) {
            if (c.socket.waitForReadyRead(100))
                rest += c.socket.readAll();
        }
        QCOMPARE(first + rest, normal + '\0');
    } else {
        QFAIL("unknown check");
    }
}

void TestSim::faultTargetsPrefixAndIsOneShot()
{
    Client c;
    QVERIFY(c.connectTo(sim_));
    // The part after "@" restricts the fault to commands starting with that prefix. Here it
    // matches both system host and system hostname.
    QVERIFY(sim_.fault("error orvena2 err 7 \"x\" @ orvena2 get system host"));
    QVERIFY(sim_.fault("error first"));
    QVERIFY(sim_.fault("error second"));
    // Faults are taken in the order they were armed, the targeted one only by its command.
    QCOMPARE(c.ask("orvena2 get system version"), QByteArray("first"));
    // The targeted fault is now the oldest one that applies, so the hostname query takes it.
    QCOMPARE(c.ask("orvena2 get system hostname"), QByteArray("orvena2 err 7 \"x\""));
    // Only "second" is left, and it applies to any command.
    QCOMPARE(c.ask("orvena2 get system hostname"), QByteArray("second"));
    // Each fault is used once, so with the queue empty the normal reply returns.
    QCOMPARE(c.ask("orvena2 get system version"), QByteArray("orvena2 set system version v2.14.1"));

    QVERIFY(sim_.fault("silence"));
    QVERIFY(sim_.fault("close @ orvena2 init"));
    // Drops both faults just armed, so init is answered normally and the connection stays open.
    QVERIFY(sim_.clearFaults());
    QCOMPARE(c.ask("orvena2 init"), QByteArray("orvena2 ok"));

    // A delayed reply holds back the replies of later commands: they keep their order.
    QVERIFY(sim_.fault("delay 600 @ orvena2 get system version"));
    // Both commands go out before either reply is read, so the 600 ms delay on the first holds
    // back the init reply.
    c.send("orvena2 get system version");
    c.send("orvena2 init");
    QCOMPARE(c.reply(), QByteArray("orvena2 set system version v2.14.1"));
    QCOMPARE(c.reply(), QByteArray("orvena2 ok"));
}

void TestSim::controlRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");

    // Each row sends one line to the control channel and compares the answer line, which starts
    // with "ok" or "err".
    QTest::newRow("param? unknown") << "param? no such thing" << "err unknown";
    QTest::newRow("param? known") << "param? system access" << "ok full";
    QTest::newRow("param without value") << "param system hostname" << "err expected: param <parameter> = <value>";
    // An empty value after "=" is accepted.
    QTest::newRow("param empty value") << "param empty thing =" << "ok";
    QTest::newRow("fault unknown kind") << "fault wobble" << "err unknown fault";
    QTest::newRow("fault delay without ms") << "fault delay" << "err delay needs milliseconds";
    // A negative delay is refused with the same text as a missing one.
    QTest::newRow("fault delay negative") << "fault delay -5" << "err delay needs milliseconds";
    QTest::newRow("fault split without count") << "fault split" << "err split needs a byte count and optionally a pause in ms";
    QTest::newRow("clock zero") << "clock 0" << "err bad scale";
    QTest::newRow("clock text") << "clock fast" << "err bad scale";
    QTest::newRow("stream rate zero") << "stream rate 0" << "err bad rate";
    // Zero and 5000 are both refused as a stream rate.
    QTest::newRow("stream rate too high") << "stream rate 5000" << "err bad rate";
    QTest::newRow("state unknown") << "state sleeping" << "err bad state";
    QTest::newRow("msg empty") << "msg" << "err empty message";
    QTest::newRow("strict bad") << "strict maybe" << "err expected on or off";
    QTest::newRow("unknown request") << "frobnicate" << "err unknown request";
}

void TestSim::controlRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    // The fixture's control() returns the answer line, compared as text.
    QCOMPARE(sim_.control(request), reply);
}

// ---- stateful protocols

void TestSim::getmsgDrainsInOrder()
{
    // The three messages must come back in the order they were pushed.
    const QStringList messages{"camera c02 lost", "sync signal back", "third one"};
    for (const QString &m : messages)
        QVERIFY(sim_.pushMessage(m));
    Client c;
    QVERIFY(c.connectTo(sim_));
    // Each getmsg takes one message from the queue, and it arrives as "orvena2 msg <text>".
    for (const QString &m : messages)
        QCOMPARE(c.ask("orvena2 getmsg"), "orvena2 msg " + m.toLatin1());
    // When the queue is empty, getmsg is answered with a plain ok.
    QCOMPARE(c.ask("orvena2 getmsg"), QByteArray("orvena2 ok"));
}

void TestSim::streamLineKinds_data()
{
    // Each entry completes an "orvena2 set output active chmon" command, for example "ts yes".
    QTest::addColumn<QStringList>("switches");      // "<key> yes|no"
    // The first word of each line of the first datagram, in order.
    QTest::addColumn<QList<QByteArray>>("kinds");

    QTest::newRow("default: frame counter only") << QStringList() << QList<QByteArray>{"fr"};
    QTest::newRow("what the main window switches on")
        << QStringList{"ts yes", "3d yes", "6d yes", "2dmon yes"}
        << QList<QByteArray>{"fr", "ts", "6d", "3d", "2dmon", "2dmon", "2dmon", "2dmon"};
    QTest::newRow("frame counter off, bodies on") << QStringList{"fr no", "6d yes"} << QList<QByteArray>{"6d"};
}

void TestSim::streamLineKinds()
{
    QFETCH(QStringList, switches);
    QFETCH(QList<QByteArray>, kinds);

    SimFixture sim;
    QVERIFY2(startTestSim(sim), qPrintable(sim.lastError()));
    Client c;
    QVERIFY(c.connectTo(sim));
    QUdpSocket data;
    // The net command below names only a port, so the data socket is bound to the same local
    // address the command connection uses.
    QVERIFY(data.bind(c.socket.localAddress(), 0));
    for (const QString &s : switches)
        QCOMPARE(c.ask("orvena2 set output active chmon " + s.toLatin1()), QByteArray("orvena2 ok"));
    // Points the stream at the data socket's port. No datagram is expected before tracking starts.
    QCOMPARE(c.ask("orvena2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("orvena2 ok"));
    QCOMPARE(c.ask("orvena2 tracking start"), QByteArray("orvena2 ok"));
    const QNetworkDatagram d = nextDatagram(data);
    QVERIFY(d.isValid());
    // The first datagram is enough, since every frame carries the same kinds of lines.
    QCOMPARE(lineKinds(d.data()), kinds);
    // Lines end in CR LF, which datagramLines strips.
    QVERIFY(d.data().endsWith("\r\n"));
}

void TestSim::streamFollowsMeasurement()
{
    SimFixture sim;
    QVERIFY2(startTestSim(sim), qPrintable(sim.lastError()));
    Client c;
    QVERIFY(c.connectTo(sim));
    QUdpSocket data;
    QVERIFY(data.bind(c.socket.localAddress(), 0));
    for (const char *key : {"ts", "6d", "3d", "2dmon"})
        QCOMPARE(c.ask(QByteArray("orvena2 set output active chmon ") + key + " yes"), QByteArray("orvena2 ok"));
    QCOMPARE(c.ask("orvena2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("orvena2 ok"));
    const QByteArray senderReply = c.ask("orvena2 get output net_sender_port chmon");
    QVERIFY(senderReply.startsWith("orvena2 set output net_sender_port chmon "));
    // The last word of the reply, so "... chmon 41234" gives 41234. toInt() gives 0 for a
    // non-number, which the next check rejects.
    const int senderPort = senderReply.mid(senderReply.lastIndexOf(' ') + 1).toInt();
    QVERIFY(senderPort > 0);

    // Nothing before the measurement starts.
    QVERIFY(!nextDatagram(data, 300).isValid());
    QCOMPARE(c.ask("orvena2 tracking start"), QByteArray("orvena2 ok"));

    // Three bodies, each as [id quality][six numbers][nine numbers].
    const QRegularExpression body(
        R"(^6d 3( \[\d+ [\d.]+\]\[(-?[\d.]+ ){5}-?[\d.]+\]\[(-?[\d.]+ ){8}-?[\d.]+\]){3}$)");
    // Four markers, each as [id quality][x y z].
    const QRegularExpression marker(R"(^3d 4( \[\d+ [\d.]+\]\[(-?[\d.]+ ){2}-?[\d.]+\]){4}$)");
    // One camera: its number, a header of four fields ending in 4, then four groups of five
    // integers.
    const QRegularExpression camera(R"(^2dmon \d+ \[\d+ [\d.]+ \d+ 4\]( \[\d+ \d+ \d+ \d+ \d+\]){4}$)");
    quint64 lastFrame = 0;
    QByteArray firstBodies;
    QByteArray lastBodies;
    // Five consecutive frames are checked, and their frame numbers must strictly increase.
    for (int i = 0; i < 5; ++i) {
        const QNetworkDatagram d = nextDatagram(data);
        QVERIFY(d.isValid());
        QCOMPARE(d.senderAddress(), QHostAddress(sim.address()));
        QCOMPARE(d.senderPort(), senderPort);
        const QList<QByteArray> lines = datagramLines(d.data());
        // fr, ts, one 6d, one 3d and four 2dmon lines.
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines.at(0).startsWith("fr "));
        // The counter follows "fr ", so "fr 42" gives 42.
        const quint64 frame = lines.at(0).mid(3).toULongLong();
        QVERIFY2(frame > lastFrame, lines.at(0).constData());
        lastFrame = frame;
        QVERIFY(lines.at(1).startsWith("ts "));
        QVERIFY2(body.match(QString::fromLatin1(lines.at(2))).hasMatch(), lines.at(2).constData());
        QVERIFY2(marker.match(QString::fromLatin1(lines.at(3))).hasMatch(), lines.at(3).constData());
        for (int cam = 0; cam < 4; ++cam) {
            const QByteArray &l = lines.at(4 + cam);
            QVERIFY2(camera.match(QString::fromLatin1(l)).hasMatch(), l.constData());
            // Camera lines come in order 0 to 3, with the index right after the first "[".
            QVERIFY(l.contains(" [" + QByteArray::number(cam) + ' '));
        }
        if (firstBodies.isEmpty())
            firstBodies = lines.at(2);
        lastBodies = lines.at(2);
    }
    // Compares the first and fifth 6d lines, so bodies that never moved would fail.
    QVERIFY2(firstBodies != lastBodies, "bodies do not move");

    // The link's start-of-measurement datagram to the sender port is seen on the data socket.
    QUdpSocket link;
    QVERIFY(link.bind(c.socket.localAddress(), 0));
    link.writeDatagram(QByteArray("dummy", 6), QHostAddress(sim.address()), quint16(senderPort));
    QTRY_COMPARE_WITH_TIMEOUT(sim.receivedLines("data"), QStringList{"dummy"}, 10000);

    QCOMPARE(c.ask("orvena2 tracking stop"), QByteArray("orvena2 ok"));
    // Drops datagrams already queued before the stop was acknowledged. Only the 400 ms after it
    // must be silent.
    drain(data);   // sent before the stop was answered
    QVERIFY(!nextDatagram(data, 400).isValid());
}

void TestSim::clockScaleSpeedsUpTime()
{
    SimFixture sim;
    // Simulated time runs 1000 times faster than real time from the start.
    QVERIFY2(startTestSim(sim, {"--clock-scale", "1000"}), qPrintable(sim.lastError()));
    Client c;
    QVERIFY(c.connectTo(sim));
    QUdpSocket data;
    QVERIFY(data.bind(c.socket.localAddress(), 0));
    QCOMPARE(c.ask("orvena2 set output active chmon ts yes"), QByteArray("orvena2 ok"));
    QCOMPARE(c.ask("orvena2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("orvena2 ok"));
    QCOMPARE(c.ask("orvena2 tracking start"), QByteArray("orvena2 ok"));
    // The ts value of the next datagram. It gives -1 when the datagram is invalid or has no ts
    // line.
    auto stamp = [&]() {
        const QNetworkDatagram d = nextDatagram(data);
        for (const QByteArray &l : datagramLines(d.data())) {
            if (l.startsWith("ts "))
                return l.mid(3).toDouble();
        }
        return -1.0;
    };
    const double first = stamp();
    // A stamp of -1 would mean no stream arrived at all.
    QVERIFY(first >= 0);
    QTest::qWait(300);
    // Discards frames queued during the wait, so the next stamp is from now and not from 300 ms
    // ago.
    drain(data);
    const double second = stamp();
    // 0.3 s of real time at 1000 times: far more than 100 simulated seconds.
    QVERIFY2(second - first > 100.0, qPrintable(QString("%1 %2").arg(first).arg(second)));

    QVERIFY(sim.setClockScale(1));
    drain(data);
    const double third = stamp();
    QTest::qWait(300);
    drain(data);
    const double fourth = stamp();
    // At scale 1, 300 ms should advance the stamps by about 0.3 s. Anything under 60 shows the
    // speed-up is gone.
    QVERIFY2(fourth - third < 60.0, qPrintable(QString("%1 %2").arg(third).arg(fourth)));
}

// ---- log, several sims, the program itself

void TestSim::logOrderAndTransport()
{
    sim_.clearLog();
    Client c;
    QVERIFY(c.connectTo(sim_));
    QCOMPARE(c.ask("orvena2 get system version"), QByteArray("orvena2 set system version v2.14.1"));
    QUdpSocket u;
    QVERIFY(u.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // 27 characters plus the NUL.
    u.writeDatagram(QByteArray("orvena2 get system hostname", 28), QHostAddress(sim_.address()), sim_.port());
    QVERIFY(nextDatagram(u).isValid());
    // Puts at least 20 ms between the first and last TCP commands, which the check of 15 below
    // relies on.
    QTest::qWait(20);
    // The embedded newline is not a separator on the command channel, so the whole text is one
    // command and it is refused.
    QVERIFY(c.ask("orvena2 get a\nb").startsWith("orvena2 err"));

    // The log escapes the newline as a backslash and n, so each entry stays on one line.
    QCOMPARE(sim_.receivedLines("tcp"), (QStringList{"orvena2 get system version", "orvena2 get a\\nb"}));
    QCOMPARE(sim_.receivedLines("udp"), QStringList{"orvena2 get system hostname"});
    // Refusals are kept apart from the received lines, with the line they answer.
    const QStringList refused = sim_.refusals();
    QCOMPARE(refused.size(), 1);
    // A refusal is logged as "<line> => <reply>", under the escaped form of the line.
    QVERIFY2(refused.first().startsWith("orvena2 get a\\nb => orvena2 err "), qPrintable(refused.first()));
    const auto tcp = sim_.receivedLinesTimed("tcp");
    const auto udp = sim_.receivedLinesTimed("udp");
    QCOMPARE(tcp.size(), 2);
    QCOMPARE(udp.size(), 1);
    // In the order of arrival: tcp, udp, tcp.
    QVERIFY(tcp.at(0).first <= udp.at(0).first);
    QVERIFY(udp.at(0).first <= tcp.at(1).first);
    // The gap made by qWait(20) above, with 5 ms allowed for timer slack.
    QVERIFY(tcp.at(1).first - tcp.at(0).first >= 15);

    sim_.clearLog();
    QVERIFY(sim_.receivedLines("tcp").isEmpty());
    QVERIFY(sim_.receivedLines("udp").isEmpty());
    QVERIFY(sim_.refusals().isEmpty());
    // A refusal over UDP, and one a test asked for, are kept too.
    QVERIFY(sim_.fault("error orvena2 err -3 \"busy\" @ orvena2 get system hostname"));
    // The same hostname query as before, now answered by the armed error fault.
    u.writeDatagram(QByteArray("orvena2 get system hostname", 28), QHostAddress(sim_.address()), sim_.port());
    // 21 characters plus the NUL.
    QCOMPARE(nextDatagram(u).data(), QByteArray("orvena2 err -3 \"busy\"", 22));
    // A reply forced by a fault counts as a refusal too, in the same form.
    QCOMPARE(sim_.refusals(), QStringList{"orvena2 get system hostname => orvena2 err -3 \"busy\""});
}

void TestSim::twoSimsAtOnce()
{
    SimFixture a;
    SimFixture b;
    QVERIFY2(startTestSim(a), qPrintable(a.lastError()));
    QVERIFY2(startTestSim(b), qPrintable(b.lastError()));
    // Each fixture takes its own loopback address, so both can use the same ports.
    QVERIFY(a.address() != b.address());
    QCOMPARE(a.port(), quint16(50105));
    QCOMPARE(b.port(), quint16(50105));
    // addressNum() is the numeric form of the same address.
    QCOMPARE(QHostAddress(a.addressNum()).toString(), a.address());
    QVERIFY(a.setParam("system hostname", "alpha"));
    QVERIFY(b.setParam("system hostname", "beta"));
    Client ca;
    Client cb;
    QVERIFY(ca.connectTo(a));
    QVERIFY(cb.connectTo(b));
    QCOMPARE(ca.ask("orvena2 get system hostname"), QByteArray("orvena2 set system hostname alpha"));
    QCOMPARE(cb.ask("orvena2 get system hostname"), QByteArray("orvena2 set system hostname beta"));
    // Only b starts tracking. The state of a, checked next, must stay untouched.
    QCOMPARE(cb.ask("orvena2 tracking start"), QByteArray("orvena2 ok"));
    QCOMPARE(a.measurementState(), QString("none"));
    QCOMPARE(b.measurementState(), QString("mea"));
    QCOMPARE(a.receivedLines(), QStringList{"orvena2 get system hostname"});
    QCOMPARE(b.receivedLines(), (QStringList{"orvena2 get system hostname", "orvena2 tracking start"}));
    // Stopping b leaves a running, with its value unchanged.
    b.stop();
    QVERIFY(!b.isRunning());
    QVERIFY(a.isRunning());
    QCOMPARE(a.param("system hostname"), QString("alpha"));
}

void TestSim::processExitCodes()
{
    const QString program = sim_.simPath();
    QVERIFY(!program.isEmpty());
    SimFixture holder;
    QVERIFY2(holder.start(), qPrintable(holder.lastError()));
    // This address stays taken by holder until holder.stop() below.
    const QString taken = holder.address();

    // The address is in use: exit code 2, no ready line.
    QProcess p;
    // Started on an address that holder already uses.
    p.start(program, {"--address", taken});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!p.readAllStandardOutput().contains("ready"));
    // The refusal is explained on stderr, not on stdout.
    QVERIFY(!p.readAllStandardError().isEmpty());

    // Not a loopback address: refused before anything is bound.
    p.start(program, {"--address", "192.0.2.1"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    // An overlay that cannot be read: refused too.
    p.start(program, {"--address", taken, "--overlay", sim_.simPath() + ".no-such-overlay"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);

    // Once the address is free again: ready, and "quit" ends it with 0.
    holder.stop();
    p.start(program, {"--address", taken});
    // The first output is the ready line, which names the address and both ports.
    QVERIFY(p.waitForReadyRead(20000));
    QCOMPARE(QString::fromLatin1(p.readLine()).trimmed(), QString("orvena2-sim ready %1 50105 50106").arg(taken));
    QTcpSocket control;
    // The control channel is on the second port of the ready line. Its requests end in a newline,
    // not a NUL.
    control.connectToHost(taken, 50106);
    QVERIFY(control.waitForConnected(10000));
    control.write("quit\n");
    QVERIFY(control.waitForReadyRead(10000));
    // quit is acknowledged before the process exits.
    QCOMPARE(control.readLine(), QByteArray("ok\n"));
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// Expands to main(), which runs TestSim's slots without a GUI application. It only needs TestSim
// declared above, not the slot bodies that follow.
QTEST_GUILESS_MAIN(TestSim)
// A test killed by its time limit cannot stop its stand-in: with
// --with-parent the stand-in ends by itself once its parent is gone.
void TestSim::endsWithTheProcessThatStartedIt()
{
    const QString program = sim_.simPath();
    QVERIFY(!program.isEmpty());
    const QString address = freeAddress();
    QVERIFY(!address.isEmpty());

    // A shell plays the test: it starts the stand-in, tells its pid, and is killed.
    QProcess shell;
    shell.start("/bin/sh", {"-c", "\"$0\" --address \"$1\" --with-parent & echo \"pid $!\"; wait", program, address});
    QByteArray out;
    const pid_t pid = shellToldPid(shell, "ready", &out);
    QVERIFY2(pid > 0 && out.contains("orvena2-sim ready"), out.constData());
    // Signal 0 only checks that the process exists.
    QCOMPARE(::kill(pid, 0), 0);

    shell.kill();
    QVERIFY(shell.waitForFinished(20000));
    // Gone, or a zombie waiting for the one that adopted it.
    const auto ended = [pid] {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray s = stat.readAll();
        // The state letter follows the last ")" and a space. Searching from the end works even
        // when the program name in parentheses holds a ")".
        return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
}

// The parent is the one the stand-in had when it began: one that ends while
// the stand-in is still starting (here: waiting for its seed) is noticed too.
void TestSim::endsWhenItsParentEndsDuringStartUp()
{
    const QString program = sim_.simPath();
    QVERIFY(!program.isEmpty());
    const QString address = freeAddress();
    QVERIFY(!address.isEmpty());
    QFile seedFile(QStringLiteral(SIM_TEST_SEED));
    QVERIFY(seedFile.open(QIODevice::ReadOnly));
    const QByteArray seed = seedFile.readAll();

    // The seed comes through a FIFO: the stand-in's start-up waits until this
    // test writes it, after its parent has gone.
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("seed"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    const QString errors = dir.filePath("stderr");
    // The orphaned stand-in comes to this test, which can then await its end.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Restores the process on every way out of the test, so later tests do not adopt orphans.
    const auto noLongerReaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });

    QProcess shell;
    shell.start("/bin/sh", {"-c", "\"$0\" --address \"$1\" --seed \"$2\" --with-parent >/dev/null 2>\"$3\" & "
                                  "echo \"pid $!\"; wait",
                            program, address, QFile::decodeName(fifo), errors});
    QByteArray out;
    // Waits only for the end of the echoed pid line. Nothing else reaches the shell's stdout.
    const pid_t pid = shellToldPid(shell, "\n", &out);
    QVERIFY2(pid > 0, out.constData());
    // A stand-in left running (still waiting for its seed, or running on
    // without its parent) is this test's to end, once it is this test's
    // child: with the shell gone, and not yet reaped by anyone (else its id
    // may already be another process's).
    bool reaped = false;
    const auto endStandIn = qScopeGuard([&] {
        if (reaped)
            return;
        shell.kill();
        shell.waitForFinished(20000);
        if (::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    });

    // A writer can open the FIFO once the stand-in has opened it to read.
    const QDeadlineTimer deadline(30000);
    int fd = -1;
    while ((fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO && !deadline.hasExpired())
        QThread::msleep(10);
    QVERIFY2(fd >= 0, "the stand-in never opened its seed");
    shell.kill();
    QVERIFY(shell.waitForFinished(20000));
    // A stand-in that ended early fails the write, not this test's process.
    const auto pipeBefore = ::signal(SIGPIPE, SIG_IGN);
    const auto restorePipe = qScopeGuard([pipeBefore] { ::signal(SIGPIPE, pipeBefore); });
    // Clears O_NONBLOCK, so each write waits for the reader instead of failing when the pipe is
    // full.
    QCOMPARE(::fcntl(fd, F_SETFL, 0), 0);
    qsizetype done = 0;
    while (done < seed.size()) {
        // A short write is continued from done. A return of 0 or -1 ends the loop, and the check
        // below then fails.
        const ssize_t n = ::write(fd, seed.constData() + done, size_t(seed.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    QCOMPARE(done, seed.size());

    // It starts up, finds its parent gone and ends as it does then (code 0).
    int status = 0;
    const QDeadlineTimer guard(30000);
    // Polls every 20 ms for up to 30 s. reaped is set as the loop goes, which also tells the guard
    // above to do nothing.
    while (!(reaped = ::waitpid(pid, &status, WNOHANG) == pid) && !guard.hasExpired())
        QThread::msleep(20);
    QVERIFY2(reaped, "still running without its parent");
    QFile stderrFile(errors);
    stderrFile.open(QIODevice::ReadOnly);
    // A normal exit with code 0. Otherwise the captured stderr is the failure message.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, stderrFile.readAll().constData());
}

// The build puts the seeds beside the program: a copy of the program with its
// seeds, moved elsewhere, starts without --seed on the seeds beside it.
void TestSim::findsItsSeedsBesideItself()
{
    const QFileInfo program(sim_.simPath());
    QVERIFY(program.isExecutable());
    // The seeds directory beside the built program, where the build places them.
    const QDir builtSeeds(program.absoluteDir().filePath("seeds"));
    QVERIFY2(builtSeeds.exists("default.txt"), qPrintable(builtSeeds.path()));

    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkpath("bin/seeds"));
    const QString moved = elsewhere.filePath("bin/orvena2-sim");
    // Copies the program into bin/ under a temporary directory, with its seeds in bin/seeds beside
    // it.
    QVERIFY(QFile::copy(program.absoluteFilePath(), moved));
    for (const QString &name : builtSeeds.entryList({"*.txt"}, QDir::Files))
        QVERIFY(QFile::copy(builtSeeds.filePath(name), elsewhere.filePath("bin/seeds/" + name)));
    // The moved default seed differs from the source tree's in one value.
    QFile seed(elsewhere.filePath("bin/seeds/default.txt"));
    QVERIFY(seed.open(QIODevice::ReadWrite));
    QByteArray text = seed.readAll();
    // The copy has to hold this exact line, or the replacement below would change nothing.
    QVERIFY(text.contains("\nsystem hostname = orvena-sim\n"));
    text.replace("\nsystem hostname = orvena-sim\n", "\nsystem hostname = orvena-moved\n");
    // Truncates the file, so that only the edited text remains after the write.
    QVERIFY(seed.resize(0));
    QCOMPARE(seed.write(text), qint64(text.size()));
    seed.close();

    const QByteArray before = qgetenv("ORVENA_SIM");
    // The check of orvena-moved below passes only if SimFixture starts the copy named here.
    qputenv("ORVENA_SIM", QFile::encodeName(moved));
    // Puts the old value back when the test ends, for the slots that follow.
    const auto restore = qScopeGuard([before] { qputenv("ORVENA_SIM", before); });
    SimFixture sim;
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
    // Started without --seed, so this value can only come from the edited seed beside the copy.
    QCOMPARE(sim.param("system hostname"), QString("orvena-moved"));
    // The rest of the default system with it.
    QCOMPARE(sim.param("camera number_of_cameras"), QString("4"));
}

#include "tst_sim.moc"
