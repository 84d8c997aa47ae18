/*
 * Parses one test-control line and acts on the SimController. Trailing CR and LF are stripped
 * first. The line is then matched against the built-in verbs in a fixed order. A line that none of
 * them claims is offered to each registered simulator's control in turn. Most requests answer one
 * line, "ok" or "err <why>"; log and refusals answer one line per entry and then a closing ".".
 */
#include "ControlChannel.h"

#include "SimController.h"

namespace {

// Keeps each logged line on one output line by writing CR and LF as visible escapes.
QByteArray escapeLine(QByteArray line)
{
    line.replace('\n', "\\n");
    line.replace('\r', "\\r");
    return line;
}

// Matches the verb either as the whole line or followed by one space; "logs" does not match "log",
// and "param?" does not match "param". With "fault delay 20" and verb "fault", rest becomes "delay
// 20"; only the one space after the verb is consumed.
bool takeVerb(const QByteArray &line, const char *verb, QByteArray *rest)
{
    const QByteArray v(verb);
    if (line == v) {
        *rest = QByteArray();
        return true;
    }
    if (line.startsWith(v + ' ')) {
        *rest = line.mid(v.size() + 1);
        return true;
    }
    return false;
}

} // namespace

QList<QByteArray> ControlChannel::handle(const QByteArray &lineIn, bool *quit)
{
    QByteArray line = lineIn;
    // Every trailing CR and LF is chopped, so "state\r\n" compares equal to "state".
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    QByteArray arg;
    const QByteArray ok("ok");

    if (takeVerb(line, "param?", &arg)) {
        const auto v = sim_.store().value(simwords::normalizeKey(arg));
        // A blank name is refused as unknown, whatever the lookup gave.
        if (!v || arg.trimmed().isEmpty())
            return {QByteArray("err unknown")};
        return {"ok " + *v};
    }
    if (takeVerb(line, "param", &arg)) {
        QByteArray name;
        QByteArray value;
        // The separator needs its spaces: "a = b = c" splits at the first one into name "a" and
        // value "b = c". "a =" sets an empty value, and "a=b" is refused.
        const int sep = arg.indexOf(" = ");
        if (sep >= 0) {
            name = arg.left(sep);
            value = arg.mid(sep + 3);
        } else if (arg.endsWith(" =")) {
            name = arg.left(arg.size() - 2);
        } else {
            return {QByteArray("err expected: param <parameter> = <value>")};
        }
        if (name.trimmed().isEmpty())
            return {QByteArray("err empty parameter")};
        sim_.overrideParameter(simwords::rest(name, simwords::split(name), 0), value);
        return {ok};
    }
    // This is tested before the "fault" verb, which would otherwise take "clear" as a fault kind.
    if (line == "faults clear" || line == "fault clear") {
        sim_.clearFaults();
        return {ok};
    }
    if (takeVerb(line, "fault", &arg)) {
        QString why;
        if (!sim_.armFault(arg, &why))
            return {"err " + why.toLatin1()};
        return {ok};
    }
    if (line == "log" || line == "refusals") {
        const QList<SimLogEntry> &entries = line == "log" ? sim_.log() : sim_.refusals();
        QList<QByteArray> out;
        out.reserve(entries.size() + 1);
        for (const SimLogEntry &e : entries)
            out.append(QByteArray::number(e.ms) + ' ' + transportName(e.transport) + ' ' + escapeLine(e.line));
        out.append(QByteArray("."));
        return out;
    }
    if (line == "log clear") {
        sim_.clearLog();
        return {ok};
    }
    if (takeVerb(line, "msg", &arg)) {
        if (arg.isEmpty())
            return {QByteArray("err empty message")};
        sim_.pushMessage(arg);
        return {ok};
    }
    if (takeVerb(line, "clock", &arg)) {
        bool okNum = false;
        const double scale = arg.trimmed().toDouble(&okNum);
        // A non-number and a scale that setScale rejects both give the same error.
        if (!okNum || !sim_.clock().setScale(scale))
            return {QByteArray("err bad scale")};
        return {ok};
    }
    if (takeVerb(line, "stream rate", &arg)) {
        bool okNum = false;
        const int hz = arg.trimmed().toInt(&okNum);
        if (!okNum || !sim_.setStreamRate(hz))
            return {QByteArray("err bad rate")};
        return {ok};
    }
    // The bare word reads the state. It must come before takeVerb("state"), which also matches the
    // bare word with an empty argument and would refuse it as a bad state.
    if (line == "state")
        return {"ok " + sim_.measurementState()};
    if (takeVerb(line, "state", &arg)) {
        static const QList<QByteArray> states = {"none", "mea", "cal", "err", "wait"};
        if (!states.contains(arg))
            return {QByteArray("err bad state")};
        sim_.setMeasurementState(arg);
        return {ok};
    }
    if (takeVerb(line, "strict", &arg)) {
        if (arg != "on" && arg != "off")
            return {QByteArray("err expected on or off")};
        sim_.store().setStrict(arg == "on");
        return {ok};
    }
    if (line == "quit") {
        // quit may be null; the reply is "ok" either way.
        if (quit)
            *quit = true;
        return {ok};
    }
    // Simulators are asked in the order simulators() lists them, and the first one to return true
    // answers. An earlier simulator can therefore take a request that a later one would also
    // claim.
    for (const auto &s : sim_.simulators()) {
        QByteArray reply;
        if (s->control(line, reply))
            return {reply};
    }
    return {QByteArray("err unknown request")};
}
