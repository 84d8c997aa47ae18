/*
 * Routes each command line to simulators by word prefix, and answers get and set from its
 * parameter store when no simulator takes the line. It also keeps one-shot faults that match
 * incoming lines, capped logs of received lines and refusals, a capped message queue, and the
 * measurement state, stream rate and data sender port. Routes hold raw pointers into simulators_,
 * which owns the simulators.
 */
#include "SimController.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace {
const int kMaxLogEntries = 200000;     // a long interactive run must not grow without bound
const int kMaxMessages = 10000;
// Upper bound in milliseconds for delay faults and for split pauses.
const int kMaxDelayMs = 600000;
}

const char *transportName(SimTransport t)
{
    switch (t) {
    case SimTransport::Tcp: return "tcp";
    case SimTransport::Udp: return "udp";
    case SimTransport::Bcast: return "bcast";
    case SimTransport::Data: return "data";
    }
    return "?";
}

const QByteArray SimController::statusParameter("status active");

SimController::SimController(QObject *parent) : QObject(parent) {}

SimController::~SimController() = default;

// Every prefix of the simulator becomes a route. Routes stay sorted longest prefix first, so a
// more specific prefix gets the first try, and the stable sort keeps equal-length routes in the
// order they were added.
void SimController::addSimulator(std::unique_ptr<Simulator> simulator)
{
    for (const auto &prefix : simulator->prefixes()) {
        Route r;
        r.prefix = prefix;
        r.simulator = simulator.get();
        routes_.append(r);
    }
    std::stable_sort(routes_.begin(), routes_.end(),
                     [](const Route &a, const Route &b) { return a.prefix.size() > b.prefix.size(); });
    simulators_.push_back(std::move(simulator));
}

QByteArray SimController::okReply()
{
    return QByteArrayLiteral("orvena2 ok");
}

QByteArray SimController::errorReply(int code, const QByteArray &text)
{
    return "orvena2 err " + QByteArray::number(code) + " \"" + text + "\"";
}

QByteArray SimController::unknownCommandReply()
{
    return errorReply(-1, "unknown command");
}

QByteArray SimController::unknownParameterReply()
{
    return errorReply(-2, "unknown parameter");
}

QByteArray SimController::readOnlyReply() { return errorReply(-3, "parameter is read-only"); }
QByteArray SimController::unknownCameraReply() { return errorReply(-5, "unknown camera"); }
QByteArray SimController::outOfRangeReply() { return errorReply(-6, "value out of range"); }
QByteArray SimController::notAvailableReply() { return errorReply(-7, "not available on this camera"); }
QByteArray SimController::lockedReply() { return errorReply(-8, "configuration is locked"); }

// A get is answered in set form: "orvena2 get bexwpan radio_channel" with value 21 gives "orvena2
// set bexwpan radio_channel 21".
QByteArray SimController::getReply(const SimCommand &cmd, const QByteArray &value)
{
    return "orvena2 set " + cmd.restFrom(2) + " " + value;
}

// Each matching route is tried in order. A handler that returns false passes the command to the
// next match and finally to the store.
QByteArray SimController::execute(const SimCommand &cmd)
{
    for (const Route &r : qAsConst(routes_)) {
        if (!simwords::startsWithWords(cmd.words, 0, r.prefix))
            continue;
        QByteArray reply;
        if (r.simulator->handle(cmd, reply))
            return reply;
    }
    if (cmd.word(0) != "orvena2" || cmd.words.size() < 3)
        return unknownCommandReply();
    if (cmd.word(1) == "get")
        return answerGet(cmd);
    if (cmd.word(1) == "set")
        return answerSet(cmd);
    return unknownCommandReply();
}

QByteArray SimController::answerGet(const SimCommand &cmd)
{
    if (cmd.words.size() < 3)
        return unknownParameterReply();
    // All words after get form the parameter name, so a trailing word makes the lookup fail.
    const auto value = store_.value(simwords::normalizeKey(cmd.words, 2, cmd.words.size() - 2));
    if (!value)
        return unknownParameterReply();
    return getReply(cmd, *value);
}

QByteArray SimController::answerSet(const SimCommand &cmd)
{
    const int n = cmd.words.size() - 2;
    if (n < 1)
        return unknownParameterReply();
    // For a known parameter, the longest known run of words is the name and everything after it is
    // the value.
    int paramWords = store_.longestKnownPrefix(cmd.words, 2);
    if (paramWords == 0) {
        if (store_.strict())
            return unknownParameterReply();
        // Unknown parameter: the value is the first quoted word on, else the last word.
        paramWords = n > 1 ? n - 1 : 1;
        // Examples: "orvena2 set foo bar baz" gives name "foo bar" and value "baz". "orvena2 set
        // foo 'x y'" stops at the quoted word and gives name "foo". "orvena2 set foo" gives an
        // empty value.
        for (int i = 3; i < cmd.words.size(); ++i) {
            const QByteArray &w = cmd.words.at(i).text;
            if (w.startsWith('"') || w.startsWith('\'')) {
                paramWords = i - 2;
                break;
            }
        }
    }
    const simwords::Word &first = cmd.words.at(2);
    const simwords::Word &last = cmd.words.at(2 + paramWords - 1);
    // The name is cut from the raw line between the first and the last name word, keeping its
    // original spacing.
    const QByteArray name = cmd.line.mid(first.start, last.end - first.start);
    const QByteArray value = cmd.restFrom(2 + paramWords);
    switch (store_.set(name, value)) {
    case ParameterStore::SetResult::Stored:
        return okReply();
    case ParameterStore::SetResult::ReadOnly:
        return readOnlyReply();
    case ParameterStore::SetResult::Unknown:
        break;
    }
    return unknownParameterReply();
}

// The status parameter goes through setMeasurementState so that listeners get the change signal;
// every other name uses overrideValue.
void SimController::overrideParameter(const QByteArray &name, const QByteArray &value)
{
    if (simwords::normalizeKey(name) == simwords::normalizeKey(statusParameter)) {
        setMeasurementState(value);
        return;
    }
    store_.overrideValue(name, value);
}

bool SimController::armFault(const QByteArray &specIn, QString *error)
{
    QByteArray spec = specIn;
    SimFault f;
    // The spec has the form "<kind> [<arg>] [ @ <prefix>]", and the last " @ " splits off the
    // prefix. Example: "delay 500 @ orvena2 get" delays only the next line that starts with
    // "orvena2 get".
    const int at = spec.lastIndexOf(" @ ");
    if (at >= 0) {
        f.prefix = spec.mid(at + 3);
        spec = spec.left(at);
    }
    const QVector<simwords::Word> words = simwords::split(spec);
    const QByteArray kind = words.isEmpty() ? QByteArray() : words.at(0).text;
    const QByteArray arg = simwords::rest(spec, words, 1);
    auto fail = [&](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    // Accepts only integers from 0 to max; for example, delay 600001 fails.
    auto number = [&](int max, int *out) {
        bool ok = false;
        const int v = arg.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > max)
            return false;
        *out = v;
        return true;
    };
    if (kind == "error") {
        f.kind = SimFault::Error;
        f.text = arg;
    } else if (kind == "silence" && arg.isEmpty()) {
        f.kind = SimFault::Silence;
    } else if (kind == "delay") {
        f.kind = SimFault::Delay;
        if (!number(kMaxDelayMs, &f.number))
            return fail("delay needs milliseconds");
    } else if (kind == "close" && arg.isEmpty()) {
        f.kind = SimFault::Close;
    } else if (kind == "garbage" && arg.isEmpty()) {
        f.kind = SimFault::Garbage;
    } else if (kind == "split") {
        // split <n> [<pause ms>]
        f.kind = SimFault::Split;
        const QVector<simwords::Word> args = simwords::split(arg);
        // Checking the argument count first means args.at(0) is never read from an empty list.
        bool ok = args.size() == 1 || args.size() == 2;
        f.number = ok ? args.at(0).text.toInt(&ok) : 0;
        if (ok && args.size() == 2)
            f.pauseMs = args.at(1).text.toInt(&ok);
        if (!ok || f.number < 0 || f.number > (1 << 20) || f.pauseMs < 0 || f.pauseMs > kMaxDelayMs)
            return fail("split needs a byte count and optionally a pause in ms");
    } else {
        return fail("unknown fault");
    }
    // Faults queue in the order they were armed.
    faults_.append(f);
    return true;
}

// Removes and returns the first queued fault whose prefix is empty or starts the line, so each
// fault fires once and later matching faults wait for later lines.
std::optional<SimFault> SimController::takeFault(const QByteArray &line, SimTransport transport)
{
    // Broadcasts may come from any process on the machine; they never consume a fault.
    if (transport != SimTransport::Tcp && transport != SimTransport::Udp)
        return std::nullopt;
    for (int i = 0; i < faults_.size(); ++i) {
        if (faults_.at(i).prefix.isEmpty() || line.startsWith(faults_.at(i).prefix))
            return faults_.takeAt(i);
    }
    return std::nullopt;
}

QByteArray SimController::garbage()
{
    auto *rng = QRandomGenerator::global();
    // The length is 8 to 39 bytes.
    const int len = 8 + int(rng->bounded(32));
    QByteArray g(len, '\0');
    for (int i = 0; i < len; ++i)
        g[i] = char(1 + rng->bounded(255));   // never NUL: one reply, one terminator
    // Every proper reply starts with the 'o' of "orvena2", so garbage never begins like one.
    if (g.at(0) == 'o')
        g[0] = '\x7f';
    return g;
}

void SimController::logReceived(SimTransport transport, const QByteArray &line)
{
    appendEntry(&log_, transport, line, transportName(transport));
}

void SimController::logReply(SimTransport transport, const QByteArray &line, const QByteArray &reply)
{
    // Only refusals: they are what a test looks for; every other reply follows from the line.
    if (reply.startsWith("orvena2 err"))
        appendEntry(&refusals_, transport, line + " => " + reply, "err");
}

// At the cap the oldest entry is dropped. When a log file is set, the file is opened for each
// entry and "<ms> <kind> <line>" is appended; if it cannot be opened, only the file write is
// skipped.
void SimController::appendEntry(QList<SimLogEntry> *list, SimTransport transport, const QByteArray &line,
                                const char *fileKind)
{
    SimLogEntry e;
    e.ms = clock_.realMs();
    e.transport = transport;
    e.line = line;
    if (list->size() >= kMaxLogEntries)
        list->removeFirst();
    list->append(e);
    if (!logFile_.isEmpty()) {
        QFile f(logFile_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            f.write(QByteArray::number(e.ms) + ' ' + fileKind + ' ' + line + '\n');
        }
    }
}

// At the cap the oldest message is dropped to make room.
void SimController::pushMessage(const QByteArray &text)
{
    if (messages_.size() >= kMaxMessages)
        messages_.dequeue();
    messages_.enqueue(text);
}

bool SimController::popMessage(QByteArray *text)
{
    if (messages_.isEmpty())
        return false;
    *text = messages_.dequeue();
    return true;
}

// Answers "none" until the status parameter exists.
QByteArray SimController::measurementState() const
{
    return store_.value(statusParameter).value_or(QByteArrayLiteral("none"));
}

void SimController::setMeasurementState(const QByteArray &state)
{
    const QByteArray old = measurementState();
    // An existing entry keeps its read-only flag; a new one is created read-only in global so that
    // protocol sets are refused. The signal fires only when the state really changes.
    if (store_.contains(statusParameter))
        store_.put(statusParameter, state);
    else
        store_.putReadOnly(statusParameter, state);
    if (old != state)
        emit measurementStateChanged(state);
}

bool SimController::setStreamRate(int hz)
{
    // Returns true for any in-range rate, even one equal to the current rate; the signal fires
    // only on a change.
    if (hz < 1 || hz > 1000)
        return false;
    if (hz != streamRate_) {
        streamRate_ = hz;
        emit streamRateChanged(hz);
    }
    return true;
}

// Also publishes the port as a read-only parameter, so protocol gets can read it.
void SimController::setDataSenderPort(quint16 port)
{
    dataSenderPort_ = port;
    store_.putReadOnly("output net_sender_port chmon", QByteArray::number(port));
}
