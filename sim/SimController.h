// The simulated Controller: parameter store, simulators, fault injection,
// the log of received lines, the message queue and the measurement state.
// It knows nothing of sockets; SimServer carries its commands and datagrams.
#pragma once

#include "ParameterStore.h"
#include "SimClock.h"
#include "SimTypes.h"
#include "Simulator.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct SimFault {
    enum Kind { Error, Silence, Delay, Close, Garbage, Split };
    Kind kind = Error;
    QByteArray text;      // Error: the reply to send instead
    int number = 0;       // Delay: milliseconds; Split: bytes of the first write
    int pauseMs = 50;     // Split: pause before the rest
    QByteArray prefix;    // empty: the next command whatever it is
};

struct SimLogEntry {
    qint64 ms = 0;        // real milliseconds since start
    SimTransport transport = SimTransport::Tcp;
    QByteArray line;
};

class SimController : public QObject
{
    Q_OBJECT
public:
    static const QByteArray statusParameter;   // "status active"

    explicit SimController(QObject *parent = nullptr);
    ~SimController() override;

    ParameterStore &store() { return store_; }
    const ParameterStore &store() const { return store_; }
    SimClock &clock() { return clock_; }

    void addSimulator(std::unique_ptr<Simulator> simulator);
    const std::vector<std::unique_ptr<Simulator>> &simulators() const { return simulators_; }

    // One command (without its NUL) → the reply text (without its NUL).
    QByteArray execute(const SimCommand &cmd);

    // Plain answers, also for simulators.
    QByteArray answerGet(const SimCommand &cmd);
    QByteArray answerSet(const SimCommand &cmd);
    static QByteArray okReply();
    static QByteArray errorReply(int code, const QByteArray &text);
    static QByteArray unknownCommandReply();
    static QByteArray unknownParameterReply();
    static QByteArray readOnlyReply();
    // Refusals shared by the camera-related simulators.
    static QByteArray unknownCameraReply();
    static QByteArray outOfRangeReply();
    static QByteArray notAvailableReply();
    static QByteArray lockedReply();
    // "orvena2 set <the parameter as asked> <value>" for a get command.
    static QByteArray getReply(const SimCommand &cmd, const QByteArray &value);

    // Test-API parameter override (all configurations); keeps the measurement state in step.
    void overrideParameter(const QByteArray &name, const QByteArray &value);

    // Faults: "<kind> [<arg>] [@ <command prefix>]".
    bool armFault(const QByteArray &spec, QString *error);
    void clearFaults() { faults_.clear(); }
    std::optional<SimFault> takeFault(const QByteArray &line, SimTransport transport);
    static QByteArray garbage();

    void logReceived(SimTransport transport, const QByteArray &line);
    // Keeps the reply to a received line when it is an error reply, as
    // "<line> => <reply>", apart from the log of received lines.
    void logReply(SimTransport transport, const QByteArray &line, const QByteArray &reply);
    const QList<SimLogEntry> &log() const { return log_; }
    const QList<SimLogEntry> &refusals() const { return refusals_; }
    void clearLog()
    {
        log_.clear();
        refusals_.clear();
    }
    void setLogFile(const QString &path) { logFile_ = path; }

    void pushMessage(const QByteArray &text);
    bool popMessage(QByteArray *text);

    QByteArray measurementState() const;
    void setMeasurementState(const QByteArray &state);

    int streamRate() const { return streamRate_; }
    bool setStreamRate(int hz);

    // A simulator that answers later than at once (the Controller flashing an
    // image) asks here; the command channel holds the reply back that long.
    void delayReply(int realMs) { replyDelayMs_ = qMax(0, realMs); }
    int takeReplyDelay()
    {
        const int ms = replyDelayMs_;
        replyDelayMs_ = 0;
        return ms;
    }

    quint16 dataSenderPort() const { return dataSenderPort_; }
    void setDataSenderPort(quint16 port);

signals:
    void measurementStateChanged(const QByteArray &state);
    void streamRateChanged(int hz);
    // A tracking-data datagram for SimServer to send from the data socket.
    void datagramReady(const QHostAddress &address, quint16 port, const QByteArray &data);

private:
    // The log file (if any) gets every entry of both lists, marked with fileKind.
    void appendEntry(QList<SimLogEntry> *list, SimTransport transport, const QByteArray &line, const char *fileKind);

    struct Route {
        QVector<QByteArray> prefix;
        Simulator *simulator = nullptr;
    };

    ParameterStore store_;
    SimClock clock_;
    std::vector<std::unique_ptr<Simulator>> simulators_;
    QVector<Route> routes_;          // longest prefix first
    QList<SimFault> faults_;
    QList<SimLogEntry> log_;
    QList<SimLogEntry> refusals_;
    QString logFile_;
    QQueue<QByteArray> messages_;
    int streamRate_ = 60;
    quint16 dataSenderPort_ = 0;
    int replyDelayMs_ = 0;
};
