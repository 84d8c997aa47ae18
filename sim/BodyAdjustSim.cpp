/*
 * Simulates the body adjustment commands against the simulator's shared parameter store. handle
 * sends each command to one of three routines by its words. All three read the body's count from
 * "body number_of_marker <type> bNN" and key each marker as "body <param> <type> bNN mNN". A
 * malformed command is still reported as handled, with an error reply.
 */
#include "BodyAdjustSim.h"

#include "SimController.h"

#include <cmath>

namespace {

const int kMaxMarkers = 99;
const char *const kPerMarker[] = {"marker", "marker_emission", "marker_cylinder"};

QByteArray markerWord(int m)
{
    // Carries its own leading space so keys can append it straight after "<type> bNN", e.g. 7
    // gives " m07".
    return " m" + QByteArray::number(m).rightJustified(2, '0');
}

QByteArray bodyWord(int b)
{
    // No leading space, e.g. 3 gives "b03"; the caller adds the space before it.
    return 'b' + QByteArray::number(b).rightJustified(2, '0');
}

// "bNN" -> NN, 0 when it is not one.
int numberOf(const QByteArray &word, char letter)
{
    const QByteArray w = simwords::normalizeWord(word);
    // Examples: "b05" gives 5, while "x05", "b0" and "b100" give 0. Because the range is 1..99, 0
    // can mean "not a valid word".
    if (w.size() < 2 || w.at(0) != letter)
        return 0;
    bool ok = false;
    const int n = w.mid(1).toInt(&ok);
    return ok && n > 0 && n <= kMaxMarkers ? n : 0;
}

QByteArray fmt(double v)
{
    // Fixed three decimals, e.g. 1.23456 becomes "1.235".
    return QByteArray::number(v, 'f', 3);
}

bool parseNumbers(const QByteArray &text, double *out, int count)
{
    const QVector<simwords::Word> words = simwords::split(text);
    // The text must hold exactly count words, each a finite number, so "nan" or "inf" fails.
    // Entries before a bad word are already written.
    if (words.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = words.at(i).text.toDouble(&ok);
        if (!ok || !std::isfinite(out[i]))
            return false;
    }
    return true;
}

} // namespace

QVector<QVector<QByteArray>> BodyAdjustSim::prefixes() const
{
    return {{"orvena2", "body", "transform"},
            {"orvena2", "body", "delete_marker"},
            {"orvena2", "set", "body", "number_of_marker"}};
}

int BodyAdjustSim::markerCount(const QByteArray &body) const
{
    // A missing key or a non-integer gives -1. Other values are clamped, so a stored "150" reads
    // as 99.
    const auto v = sim_.store().value("body number_of_marker " + body);
    if (!v)
        return -1;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    return ok ? qBound(0, n, kMaxMarkers) : -1;
}

bool BodyAdjustSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    // Relies on prefixes() letting only three forms through, so anything that is neither "set" nor
    // "transform" lands in deleteMarker.
    if (cmd.word(1) == "set")
        return setCount(cmd, reply);
    if (cmd.word(2) == "transform")
        return transform(cmd, reply);
    return deleteMarker(cmd, reply);
}

bool BodyAdjustSim::transform(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 body transform <type> bNN tx ty tz r0 .. r8
    const int number = numberOf(cmd.word(4), 'b');
    double v[12];
    // 17 words are the five fixed words plus three translation values and nine rotation values.
    if (cmd.words.size() != 17 || number == 0 || !parseNumbers(cmd.restFrom(5), v, 12)) {
        reply = SimController::errorReply(-6, "bad value");
        return true;
    }
    const double *t = v;
    const double *r = v + 3;   // column by column: r[3 * column + row]
    // A proper rotation only: columns of unit length, at right angles, det +1.
    double det = r[0] * (r[4] * r[8] - r[7] * r[5]) - r[3] * (r[1] * r[8] - r[7] * r[2])
                 + r[6] * (r[1] * r[5] - r[4] * r[2]);
    bool rotation = std::fabs(det - 1.0) < 1e-3;
    // The dot products of the columns must match the identity to within 1e-3. For example, a
    // quarter turn about z with columns (0,1,0), (-1,0,0), (0,0,1) passes.
    for (int a = 0; a < 3 && rotation; ++a)
        for (int b = 0; b < 3; ++b) {
            const double dot = r[3 * a] * r[3 * b] + r[3 * a + 1] * r[3 * b + 1] + r[3 * a + 2] * r[3 * b + 2];
            if (std::fabs(dot - (a == b ? 1.0 : 0.0)) > 1e-3)
                rotation = false;
        }
    const QByteArray body = cmd.word(3) + ' ' + bodyWord(number);
    const int count = markerCount(body);
    // count < 1 covers both an unknown count (-1) and a body that has zero markers.
    if (!rotation || count < 1) {
        reply = SimController::errorReply(-6, rotation ? "body has no markers" : "not a rotation");
        return true;
    }
    auto turn = [r](const double *p, double *out) {
        for (int row = 0; row < 3; ++row)
            out[row] = r[row] * p[0] + r[3 + row] * p[1] + r[6 + row] * p[2];
    };
    ParameterStore &store = sim_.store();
    for (int m = 1; m <= count; ++m) {
        double p[3] = {0, 0, 0}, q[3];
        const QByteArray key = "body marker " + body + markerWord(m);
        // A missing position reads as the origin; the parse result is ignored.
        parseNumbers(store.value(key).value_or("0 0 0"), p, 3);
        turn(p, q);
        // Rotate, then translate. For example, p=(1,0,0) with the quarter turn and t=(0,0,10) is
        // stored as "0.000 1.000 10.000".
        store.put(key, fmt(q[0] + t[0]) + ' ' + fmt(q[1] + t[1]) + ' ' + fmt(q[2] + t[2]));
        // Direction entries are turned but not moved, and their fourth value is kept. Entries that
        // are missing or do not hold four numbers are left untouched.
        for (const char *param : {"marker_emission", "marker_cylinder"}) {
            const QByteArray k = "body " + QByteArray(param) + ' ' + body + markerWord(m);
            double e[4];
            if (!parseNumbers(store.value(k).value_or(QByteArray()), e, 4))
                continue;
            turn(e, q);
            store.put(k, fmt(q[0]) + ' ' + fmt(q[1]) + ' ' + fmt(q[2]) + ' ' + fmt(e[3]));
        }
    }
    reply = SimController::okReply();
    return true;
}

bool BodyAdjustSim::deleteMarker(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 body delete_marker <type> bNN mNN
    const int number = numberOf(cmd.word(4), 'b');
    const int marker = numberOf(cmd.word(5), 'm');
    const QByteArray body = cmd.word(3) + ' ' + bodyWord(number);
    // The count is looked up only for a valid body, so that marker > count also rejects an unknown
    // count (-1).
    const int count = number ? markerCount(body) : -1;
    if (cmd.words.size() != 6 || number == 0 || marker == 0 || marker > count) {
        reply = SimController::errorReply(-6, "no such marker");
        return true;
    }
    ParameterStore &store = sim_.store();
    // Shifts each later marker down one slot. For example, with count 4, deleting m02 copies m03
    // to m02 and m04 to m03, then drops m04 and stores 3. A missing source removes the target, so
    // gaps move along too.
    for (int m = marker; m < count; ++m) {
        for (const char *param : kPerMarker) {
            const QByteArray from = "body " + QByteArray(param) + ' ' + body + markerWord(m + 1);
            const QByteArray to = "body " + QByteArray(param) + ' ' + body + markerWord(m);
            const auto v = store.value(from);
            if (v)
                store.put(to, *v);
            else
                store.remove(to);
        }
    }
    for (const char *param : kPerMarker)
        store.remove("body " + QByteArray(param) + ' ' + body + markerWord(count));
    store.put("body number_of_marker " + body, QByteArray::number(count - 1));
    reply = SimController::okReply();
    return true;
}

bool BodyAdjustSim::setCount(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 set body number_of_marker <type> bNN n
    const int number = numberOf(cmd.word(5), 'b');
    bool ok = false;
    const int n = cmd.word(6).toInt(&ok);
    // Seven words: "orvena2 set body number_of_marker <type> bNN n", with n from 0 to 99.
    if (cmd.words.size() != 7 || number == 0 || !ok || n < 0 || n > kMaxMarkers) {
        reply = SimController::errorReply(-6, "bad value");
        return true;
    }
    const QByteArray body = cmd.word(4) + ' ' + bodyWord(number);
    // An unknown count is treated as zero markers.
    const int before = qMax(0, markerCount(body));
    ParameterStore &store = sim_.store();
    // Shrinking removes every per-marker entry above n. Growing, e.g. from 3 to 5, adds only
    // positions for m04 and m05, with no emission or cylinder entries. When n equals the old
    // count, only the count is rewritten.
    for (int m = n + 1; m <= before; ++m)
        for (const char *param : kPerMarker)
            store.remove("body " + QByteArray(param) + ' ' + body + markerWord(m));
    for (int m = before + 1; m <= n; ++m)
        store.put("body marker " + body + markerWord(m), "0.000 0.000 0.000");
    store.put("body number_of_marker " + body, QByteArray::number(n));
    reply = SimController::okReply();
    return true;
}
