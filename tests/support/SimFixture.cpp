/*
 * Runs the simulator as a child process on a loopback address chosen per call and drives it over a
 * line-based TCP control channel. start() finds the binary, launches it, waits for its ready line,
 * reads the address and ports from that line and connects the control socket. Every query helper
 * goes through request(), which writes one line and reads either one reply or a block ended by
 * ".". process_ and control_ are owned raw pointers that stop() tears down; start() calls stop()
 * first, so one fixture runs at most one sim at a time.
 */
#include "SimFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <unistd.h>

namespace {

const int kStartTimeoutMs = 20000;       // generous: sanitizer builds on a loaded machine
const int kReplyTimeoutMs = 15000;
const int kBindAttempts = 40;
const int kAddressSpace = 254 * 254;     // 127.0.1.1 .. 127.0.254.254

// 127.0.A.B from a per-process start derived from the pid, stepped per call.
QString nextAddress()
{
    static quint32 counter = 0;
    static const quint32 base = (quint32(::getpid()) * 2654435761u) % kAddressSpace;
    const quint32 index = (base + 211u * counter++) % kAddressSpace;
    return QString("127.0.%1.%2").arg(1 + index / 254).arg(1 + index % 254);
}

#ifndef ORVENA_SIM_DEFAULT_PATH
#define ORVENA_SIM_DEFAULT_PATH ""
#endif
#ifndef ORVENA_SIM_DEMO_OVERLAY
#define ORVENA_SIM_DEMO_OVERLAY ""
#endif

} // namespace

SimFixture::SimFixture() = default;

SimFixture::~SimFixture()
{
    stop();
}

QString SimFixture::simPath() const
{
    // A set ORVENA_SIM is returned as is, without checking that it is executable. The other
    // candidates are tried in order, and the first executable one is returned as an absolute path,
    // or a null string if none is.
    const QString env = qEnvironmentVariable("ORVENA_SIM");
    if (!env.isEmpty())
        return env;
    QStringList candidates;
    const QString binDir = qEnvironmentVariable("ORVENA_BIN_DIR");
    if (!binDir.isEmpty())
        candidates << binDir + "/orvena2-sim";
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + "/../orvena2-sim" << appDir + "/orvena2-sim";
    }
    candidates << QStringLiteral(ORVENA_SIM_DEFAULT_PATH);
    for (const QString &c : candidates) {
        if (!c.isEmpty() && QFileInfo(c).isExecutable())
            return QFileInfo(c).absoluteFilePath();
    }
    return QString();
}

QStringList SimFixture::demoArgs()
{
    return {QStringLiteral("--overlay"), QStringLiteral(ORVENA_SIM_DEMO_OVERLAY)};
}

bool SimFixture::start(const QStringList &extraArgs)
{
    // An earlier sim is stopped first, so calling start() again replaces it instead of leaving its
    // process behind.
    stop();
    lastError_.clear();
    const QString program = simPath();
    if (program.isEmpty()) {
        lastError_ = "orvena2-sim not found (set ORVENA_SIM)";
        return false;
    }
    for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
        const QString address = nextAddress();
        auto *p = new QProcess;
        p->setProgram(program);
        // --with-parent: the stand-in ends with the test, even one killed by its time limit.
        p->setArguments(QStringList{"--address", address, "--with-parent"} + extraArgs);
        // The sim's stderr goes to the test's own, so a full pipe never blocks it.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        // A binary that cannot be launched at all is not retried with another address.
        if (!p->waitForStarted(kStartTimeoutMs)) {
            lastError_ = "cannot start " + program + ": " + p->errorString();
            delete p;
            return false;
        }
        QDeadlineTimer deadline(kStartTimeoutMs);
        QString ready;
        // Skips lines before the ready line. The loop also ends when the process exits, and it
        // polls in 50 ms steps until the start deadline.
        while (!deadline.hasExpired()) {
            if (p->canReadLine()) {
                const QString line = QString::fromLatin1(p->readLine()).trimmed();
                if (line.startsWith("orvena2-sim ready ")) {
                    ready = line;
                    break;
                }
                continue;
            }
            if (p->state() == QProcess::NotRunning)
                break;
            p->waitForReadyRead(50);
        }
        if (!ready.isEmpty()) {
            const QStringList parts = ready.split(' ');
            // process_ is set before connecting, so stop() after a failed connection still ends
            // and frees the process.
            process_ = p;
            address_ = parts.value(2);
            port_ = quint16(parts.value(3).toUInt());
            controlPort_ = quint16(parts.value(4).toUInt());
            if (connectControl())
                return true;
            lastError_ = "no control channel on " + address_;
            stop();
            return false;
        }
        // A process still running without a ready line after the deadline is killed and not
        // retried.
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
            lastError_ = "orvena2-sim gave no ready line";
            delete p;
            return false;
        }
        const int code = p->exitCode();
        lastError_ = QString("orvena2-sim exited with code %1 on %2").arg(code).arg(address);
        delete p;
        if (code != 2)   // 2: the address is taken; anything else will not get better
            return false;
    }
    // Reached only after all 40 attempts exited with code 2; lastError_ then describes the last of
    // them.
    return false;
}

bool SimFixture::connectControl()
{
    delete control_;
    control_ = new QTcpSocket;
    control_->connectToHost(address_, controlPort_);
    return control_->waitForConnected(kReplyTimeoutMs);
}

void SimFixture::stop()
{
    if (process_) {
        if (process_->state() != QProcess::NotRunning) {
            // Asks the sim to quit over the control channel when it is connected, then gives it 5
            // s to exit before killing it.
            if (control_ && control_->state() == QAbstractSocket::ConnectedState) {
                control_->write("quit\n");
                control_->waitForBytesWritten(1000);
            }
            if (!process_->waitForFinished(5000)) {
                process_->kill();
                process_->waitForFinished(5000);
            }
        }
        delete process_;
        process_ = nullptr;
    }
    // Both pointers end null, so a second call, or the destructor after stop(), does nothing more.
    delete control_;
    control_ = nullptr;
}

bool SimFixture::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

QString SimFixture::address() const
{
    return address_;
}

quint32 SimFixture::addressNum() const
{
    // Returns host byte order from QHostAddress, or 0 while address_ is empty or not IPv4.
    return QHostAddress(address_).toIPv4Address();
}

quint16 SimFixture::port() const
{
    return port_;
}

quint16 SimFixture::controlPort() const
{
    return controlPort_;
}

QStringList SimFixture::request(const QString &line, bool multiLine)
{
    if (!process_)
        return {QStringLiteral("err no sim")};
    // A dropped control connection is reopened once per request before sending.
    if (!control_ || control_->state() != QAbstractSocket::ConnectedState) {
        if (!connectControl())
            return {QStringLiteral("err no sim")};
    }
    control_->write(line.toLatin1() + '\n');
    control_->flush();
    QStringList out;
    QDeadlineTimer deadline(kReplyTimeoutMs);
    // One deadline covers the whole reply, not each line. A closed socket ends the wait early with
    // "err no reply", and lines already read are dropped.
    while (!deadline.hasExpired()) {
        while (control_->canReadLine()) {
            QByteArray l = control_->readLine();
            l.chop(1);
            const QString s = QString::fromLatin1(l);
            // Single-line requests return the first line. Multi-line replies collect lines until a
            // line of just ".", which is not included.
            if (!multiLine)
                return {s};
            if (s == ".")
                return out;
            out.append(s);
        }
        if (control_->state() != QAbstractSocket::ConnectedState)
            break;
        control_->waitForReadyRead(100);
    }
    return {QStringLiteral("err no reply")};
}

QString SimFixture::control(const QString &line)
{
    // When multiLine is false, request() always returns exactly one line, so value(0) is the reply
    // itself.
    return request(line, false).value(0);
}

bool SimFixture::setParam(const QString &param, const QString &value)
{
    return control("param " + param + " = " + value) == "ok";
}

QString SimFixture::param(const QString &param)
{
    const QString r = control("param? " + param);
    // A bare "ok" means an empty value and gives an empty, non-null string, while "ok video" gives
    // "video". Any other reply gives a null string, so callers can tell an empty value from an
    // unknown one with isNull().
    if (r == "ok")
        return QStringLiteral("");
    if (r.startsWith("ok "))
        return r.mid(3);
    return QString();
}

bool SimFixture::fault(const QString &spec)
{
    return control("fault " + spec) == "ok";
}

bool SimFixture::clearFaults()
{
    return control("faults clear") == "ok";
}

QList<QPair<qint64, QString>> SimFixture::receivedLinesTimed(const QString &transport)
{
    QList<QPair<qint64, QString>> out;
    const QStringList lines = request("log", true);
    for (const QString &l : lines) {
        // Splits each log line at its first two spaces: with transport "tcp", the line "1234 tcp
        // orvena2 get status" yields (1234, "orvena2 get status").
        const int a = l.indexOf(' ');
        const int b = a < 0 ? -1 : l.indexOf(' ', a + 1);
        if (b < 0)
            continue;   // "err ..." or a malformed line
        if (l.mid(a + 1, b - a - 1) != transport)
            continue;
        out.append(qMakePair(l.left(a).toLongLong(), l.mid(b + 1)));
    }
    return out;
}

QStringList SimFixture::receivedLines(const QString &transport)
{
    QStringList out;
    for (const auto &e : receivedLinesTimed(transport))
        out.append(e.second);
    return out;
}

QStringList SimFixture::refusals()
{
    QStringList out;
    for (const QString &l : request("refusals", true)) {
        if (l.startsWith(QLatin1String("err "))) {   // no sim, no reply: not an empty list
            out.append(l);
            continue;
        }
        // Drops the first two space-separated fields of the line and keeps the rest. A line with
        // fewer than two spaces is left out.
        const int a = l.indexOf(' ');
        const int b = a < 0 ? -1 : l.indexOf(' ', a + 1);
        if (b >= 0)
            out.append(l.mid(b + 1));
    }
    return out;
}

void SimFixture::clearLog()
{
    control("log clear");
}

bool SimFixture::pushMessage(const QString &text)
{
    return control("msg " + text) == "ok";
}

bool SimFixture::setClockScale(double scale)
{
    // Sends up to 12 significant digits, so 0.5 goes out as "clock 0.5".
    return control("clock " + QString::number(scale, 'g', 12)) == "ok";
}

bool SimFixture::setStreamRate(int hz)
{
    return control("stream rate " + QString::number(hz)) == "ok";
}

QString SimFixture::measurementState()
{
    const QString r = control("state");
    return r.startsWith("ok ") ? r.mid(3) : QString();
}

bool SimFixture::setMeasurementState(const QString &state)
{
    return control("state " + state) == "ok";
}

bool isOrderedSubsequence(const QStringList &haystack, const QStringList &needles)
{
    // Matches greedily: i counts the needles found in order. Haystack a,x,b,c therefore holds a,b
    // but not b,a, and an empty needles list is always contained.
    int i = 0;
    for (const QString &h : haystack) {
        if (i < needles.size() && h == needles.at(i))
            ++i;
    }
    return i == needles.size();
}
