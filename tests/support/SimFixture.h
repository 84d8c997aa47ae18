// Starts orvena2-sim on a fresh loopback address 127.0.A.B and talks to its
// control channel. The sim binary: $ORVENA_SIM, else the build's bin folder.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QProcess;
class QTcpSocket;

class SimFixture
{
public:
    SimFixture();
    ~SimFixture();                       // stops the sim
    SimFixture(const SimFixture &) = delete;
    SimFixture &operator=(const SimFixture &) = delete;

    // Fresh 127.0.A.B (unique per process and call; another one when the sim
    // cannot bind), waits for "ready". extraArgs must not hold --address.
    bool start(const QStringList &extraArgs = {});
    // Extra arguments that make the demo system of scripts/run: its overlay over the default seed.
    static QStringList demoArgs();
    void stop();
    bool isRunning() const;

    QString address() const;             // "127.0.A.B"
    quint32 addressNum() const;          // host order
    quint16 port() const;                // 50105
    quint16 controlPort() const;         // 50106

    // One control request; returns the reply line ("ok ...", "err ..."), or
    // "err no sim" / "err no reply" when the sim cannot be reached.
    QString control(const QString &line);
    bool setParam(const QString &param, const QString &value);
    QString param(const QString &param);                 // the value, or a null string when unknown
    bool fault(const QString &spec);                     // e.g. "delay 2500", "close @ orvena2 get status"
    bool clearFaults();
    // Lines of one transport ("tcp", "udp", "bcast", "data") in order, without NUL and time.
    QStringList receivedLines(const QString &transport = "tcp");
    QList<QPair<qint64, QString>> receivedLinesTimed(const QString &transport = "tcp");
    // The error replies the sim sent since its log was cleared, as "<line> => <reply>", in order.
    QStringList refusals();
    void clearLog();                     // the received lines and the refusals
    bool pushMessage(const QString &text);
    bool setClockScale(double scale);
    bool setStreamRate(int hz);
    QString measurementState();
    bool setMeasurementState(const QString &state);      // none, mea, cal, err, wait

    QString simPath() const;
    QString lastError() const { return lastError_; }    // why start() failed (the sim's own words are on stderr)

private:
    QStringList request(const QString &line, bool multiLine);
    bool connectControl();

    QProcess *process_ = nullptr;
    QTcpSocket *control_ = nullptr;
    QString address_;
    quint16 port_ = 0;
    quint16 controlPort_ = 0;
    QString lastError_;
};

// True when `needles` appear in `haystack` in this order (not necessarily adjacent).
bool isOrderedSubsequence(const QStringList &haystack, const QStringList &needles);
