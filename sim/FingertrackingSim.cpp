/*
 * Answers the finger-tracking commands from the shared parameter store: handle sends "get" and
 * "set" to handleGet and handleSet and the two remaining verbs to accept or remove. The geometry
 * list is a single parameter of space-separated words. geometries parses it and setGeometries
 * writes it back whole, so each change reads, edits and rewrites the complete list. hands() reads
 * the stored hand count and limits the bodies that body assignment, accept and remove touch.
 * accept writes a geometry's own parameters before making it available to the existing hands.
 */
#include "FingertrackingSim.h"

#include "SimController.h"

#include <QDateTime>

namespace {

// Sim-only parameter that holds every geometry identifier in order as one line of words.
const QByteArray kList = "sim fingertracking geometries";
// Upper bound for the stored hand count, which keeps body words to two digits.
const int kMaxHands = 99;

// Zero-pads to two digits: 3 gives "b03" and 12 gives "b12".
QByteArray bodyWord(int n)
{
    return "b" + QByteArray::number(n).rightJustified(2, '0');
}

// Trims, then drops one pair of enclosing double quotes: ` "5_finger_AR" ` gives 5_finger_AR. A
// value with a quote at only one end is returned trimmed and otherwise unchanged.
QByteArray unquoted(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QList<QByteArray> FingertrackingSim::geometries(const ParameterStore &store)
{
    QList<QByteArray> ids;
    // simplified() collapses runs of whitespace, so the only empty word comes from an absent or
    // blank value, and the check skips it. A repeated identifier is kept once, at its first
    // position.
    for (const QByteArray &w : store.value(kList).value_or(QByteArray()).simplified().split(' '))
        if (!w.isEmpty() && !ids.contains(w))
            ids << w;
    return ids;
}

void FingertrackingSim::setGeometries(ParameterStore &store, const QList<QByteArray> &ids)
{
    // An empty list is stored as an empty value instead of being removed, and geometries reads
    // that back as no identifiers.
    store.put(kList, ids.isEmpty() ? QByteArray() : QByteArrayList(ids).join(' '));
}

bool FingertrackingSim::isGeometryParameter(const QByteArray &name, const QByteArray &id)
{
    // An empty id would match empty words, so it is rejected together with names outside the
    // fingertracking area.
    if (!name.startsWith("fingertracking ") || id.isEmpty())
        return false;
    // Matches whole words only: for id "g1", "fingertracking hand_marker g1 m01" matches and
    // "fingertracking hand_marker g10 m01" does not.
    return name.split(' ').contains(id);
}

QVector<QVector<QByteArray>> FingertrackingSim::prefixes() const
{
    return {{"orvena2", "get", "fingertracking", "number_of_hand_geometries"},
            {"orvena2", "get", "fingertracking", "hand_geometry"},
            {"orvena2", "set", "fingertracking", "number_of_hands"},
            {"orvena2", "set", "fingertracking", "hand_geometry_of_body"},
            {"orvena2", "fingertracking", "accept_new_calibration"},
            {"orvena2", "fingertracking", "delete_hand_geometry"}};
}

bool FingertrackingSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "set")
        return handleSet(cmd, reply);
    // Each of the two remaining verbs takes exactly one identifier word.
    if (cmd.words.size() != 4) {
        reply = SimController::errorReply(-6, "bad arguments");
        return true;
    }
    // Any command other than accept_new_calibration goes to remove. This works because prefixes()
    // lists only these two verbs besides get and set.
    return cmd.word(2) == "accept_new_calibration" ? accept(cmd.word(3), reply) : remove(cmd.word(3), reply);
}

int FingertrackingSim::hands() const
{
    // A missing value reads "0" and a non-number also gives 0. The result is clamped to 0..99, so
    // "150" gives 99.
    return qBound(0, sim_.store().value("fingertracking number_of_hands").value_or("0").trimmed().toInt(), kMaxHands);
}

bool FingertrackingSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    // Parsed once, so the count and the indexed lookup both see the same list.
    const QList<QByteArray> ids = geometries(sim_.store());
    if (cmd.word(3) == "number_of_hand_geometries" && cmd.words.size() == 4) {
        reply = SimController::getReply(cmd, QByteArray::number(ids.size()));
        return true;
    }
    // "hand_geometry tNN": the NN-th stored geometry.
    if (cmd.word(3) == "hand_geometry" && cmd.words.size() == 5 && cmd.word(4).startsWith('t')) {
        bool ok = false;
        const int index = cmd.word(4).mid(1).toInt(&ok);
        // The index is one-based: "t01" is the first identifier. "t00", a non-number or an index
        // past the list size gets the out-of-range reply.
        if (!ok || index < 1 || index > ids.size()) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        reply = SimController::getReply(cmd, ids.at(index - 1));
        return true;
    }
    // Other shapes, such as number_of_hand_geometries with extra words, are not answered here.
    return false;
}

bool FingertrackingSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    if (cmd.word(3) == "number_of_hands") {
        bool ok = false;
        const int n = cmd.word(4).toInt(&ok);
        // The maximum defaults to 4. A non-numeric stored maximum becomes 0, and then only 0 hands
        // are accepted.
        const int max = store.value("fingertracking max_number_of_hands").value_or("4").trimmed().toInt();
        if (cmd.words.size() != 5 || !ok || n < 0 || n > max) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        // Each hand is a fingertracking body; new ones start empty.
        for (int b = hands() + 1; b <= n; ++b) {
            const QByteArray w = bodyWord(b);
            if (!store.contains("body desc fingertracking " + w))
                store.put("body desc fingertracking " + w, "\"\"");
            if (!store.contains("body calibrated fingertracking " + w))
                store.put("body calibrated fingertracking " + w, "no");
            store.put("fingertracking hand_geometry_of_body " + w, "none");
            if (!store.contains("fingertracking tactile_device_of_body " + w))
                store.put("fingertracking tactile_device_of_body " + w, "none");
        }
        // The hand count and the fingertracking body count are written together, so they stay
        // equal.
        store.put("fingertracking number_of_hands", QByteArray::number(n));
        store.put("body number_of_bodies fingertracking", QByteArray::number(n));
        reply = SimController::okReply();
        return true;
    }
    // hand_geometry_of_body bNN <id|none>
    if (cmd.words.size() != 6) {
        reply = SimController::errorReply(-6, "bad arguments");
        return true;
    }
    // The body number is parsed after normalisation. Digits that fail to parse give 0, which the
    // range check rejects.
    const int body = simwords::normalizeWord(cmd.word(4)).mid(1).toInt();
    const QByteArray id = cmd.word(5);
    if (body < 1 || body > hands()) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // "none" clears the assignment and is always accepted. Any other id must be in the stored
    // list.
    if (id != "none" && !geometries(store).contains(id)) {
        reply = SimController::errorReply(-4, "unknown hand geometry");
        return true;
    }
    store.put("fingertracking hand_geometry_of_body " + bodyWord(body), id);
    // The hand body now carries the geometry's markers: the geometry is its.
    if (id != "none")
        store.put("fingertracking hand_geometry_for_body_available " + bodyWord(body) + " " + id, "yes");
    reply = SimController::okReply();
    return true;
}

bool FingertrackingSim::accept(const QByteArray &id, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    // "none" is refused because it is the assignment value that means no geometry.
    if (id.isEmpty() || id == "none" || id.contains('"')) {
        reply = SimController::errorReply(-6, "bad identifier");
        return true;
    }
    // Accepting an id that is already listed keeps its position and overwrites its parameters
    // below.
    QList<QByteArray> ids = geometries(store);
    if (!ids.contains(id))
        ids << id;
    setGeometries(store, ids);

    // The thimble set name may be stored quoted, and it is unquoted so it can form the key of that
    // set's finger marker counts. Defaults apply when the calibration settings are absent.
    const QByteArray set = unquoted(store.value("fingertracking calibration_thimble_set").value_or("5_finger_AR"));
    const QByteArray fingers =
        store.value("fingertracking number_of_thimble_set_marker " + set).value_or("1 1 1 1 1").trimmed();
    store.put("fingertracking hand_geometry_available " + id, "yes");
    store.put("fingertracking hand_geometry_desc " + id, "\"\"");
    store.put("fingertracking handedness " + id,
              store.value("fingertracking calibration_handedness").value_or("left").trimmed());
    store.put("fingertracking number_of_finger_marker " + id, fingers);
    // The creation time is in UTC and is wrapped in double quotes, like the other string values
    // here.
    store.put("fingertracking hand_geometry_creation_date " + id,
              "\"" + QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm:ss").toLatin1() + "\"");
    store.put("fingertracking simulate_5finger " + id, "no");
    store.put("fingertracking tactile_feedback_gain " + id, "0.5");
    // The back of the hand: four markers of the hand target.
    static const char *const markers[] = {"0.000 0.000 0.000", "60.000 0.000 0.000", "0.000 45.000 0.000",
                                          "30.000 20.000 15.000"};
    // The marker count matches the four positions written as m01 to m04.
    store.put("fingertracking number_of_hand_marker " + id, "4");
    for (int m = 0; m < 4; ++m)
        store.put("fingertracking hand_marker " + id + " m" + QByteArray::number(m + 1).rightJustified(2, '0'),
                  markers[m]);
    // A fresh calibration may be used by any hand.
    for (int b = 1; b <= hands(); ++b)
        store.put("fingertracking hand_geometry_for_body_available " + bodyWord(b) + " " + id, "yes");
    reply = SimController::okReply();
    return true;
}

bool FingertrackingSim::remove(const QByteArray &id, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    QList<QByteArray> ids = geometries(store);
    // removeOne fails for any id not in the list, including an empty one.
    if (!ids.removeOne(id)) {
        reply = SimController::errorReply(-4, "unknown hand geometry");
        return true;
    }
    setGeometries(store, ids);
    // The geometry's other parameters stay in the store; only its list membership and availability
    // change.
    store.put("fingertracking hand_geometry_available " + id, "no");
    // A hand whose trimmed assignment equals the removed id falls back to none.
    for (int b = 1; b <= hands(); ++b) {
        const QByteArray key = "fingertracking hand_geometry_of_body " + bodyWord(b);
        if (store.value(key).value_or(QByteArray()).trimmed() == id)
            store.put(key, "none");
    }
    reply = SimController::okReply();
    return true;
}
