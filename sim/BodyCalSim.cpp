/*
 * Serves the body-calibration parameters: coordinate-type lookups keyed by the current target
 * type, target-type and coordinate-type sets, the recalibration and new-target-type queries, and
 * the accept command that copies a finished calibration into a body's records. All state lives in
 * the shared parameter store. Values that other handlers may answer are read through ask(), which
 * runs a full get through the controller, so whichever handler owns the parameter supplies it.
 * handle() sends the "bodycal" verb to accept() and target-type sets to setTargetType(), and
 * answers the other sets and gets inline.
 */
#include "BodyCalSim.h"

#include "SimController.h"

namespace {

// Upper bound on the new calibration's marker count that accept() copies; counts outside 1..99 are
// refused with "no new calibration".
const int kMaxMarkers = 99;

QByteArray markerWord(int m)
{
    // Pads to two digits, e.g. 7 gives "m07" and 12 gives "m12"; rightJustified does not truncate,
    // so a larger number would keep all its digits.
    return "m" + QByteArray::number(m).rightJustified(2, '0');
}

} // namespace

QVector<QVector<QByteArray>> BodyCalSim::prefixes() const
{
    return {{"orvena2", "get", "bodycal", "number_of_coordinate_types"},
            {"orvena2", "get", "bodycal", "coordinate_type_id"},
            {"orvena2", "get", "bodycal", "has_type", "recalibration"},
            {"orvena2", "get", "bodycal", "new_target_type"},
            {"orvena2", "set", "bodycal", "target_type"},
            {"orvena2", "set", "bodycal", "coordinate_type"},
            {"orvena2", "set", "bodycal", "reference_number_of_marker"},
            {"orvena2", "bodycal", "accept_new_calibration"}};
}

QByteArray BodyCalSim::ask(const QByteArray &parameter) const
{
    // Runs the get as a fresh command with an empty peer, so the answer comes from whichever
    // handler takes that parameter, this one included.
    const QByteArray reply = sim_.execute(SimCommand("orvena2 get " + parameter, SimPeer()));
    const QByteArray prefix = "orvena2 set " + parameter + " ";
    return reply.startsWith(prefix) ? reply.mid(prefix.size()).trimmed() : QByteArray();
}

QByteArray BodyCalSim::targetType() const
{
    // Falls back to "tt_std" when the store has no target type.
    return sim_.store().value("bodycal target_type").value_or("tt_std").trimmed();
}

QList<QByteArray> BodyCalSim::coordinateTypes(const QByteArray &type) const
{
    // simplified() collapses the whitespace so that split() gives one id per word. A missing or
    // empty list gives one empty element rather than an empty list, which is why callers test
    // first().isEmpty().
    return sim_.store().value("sim bodycal coordinate_types " + type).value_or(QByteArray()).simplified().split(' ');
}

bool BodyCalSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    // Only "orvena2 bodycal accept_new_calibration" among the claimed prefixes has "bodycal" as
    // word 1.
    if (cmd.word(1) == "bodycal")
        return accept(cmd, reply);
    const QByteArray what = cmd.word(3);
    ParameterStore &store = sim_.store();
    if (cmd.word(1) == "set") {
        // Every set taken here carries exactly one value word, e.g. "orvena2 set bodycal
        // target_type tt_std" is five words.
        if (cmd.words.size() != 5) {
            reply = SimController::errorReply(-6, "bad value");
            return true;
        }
        const QByteArray value = cmd.word(4);
        if (what == "target_type")
            return setTargetType(value, reply);
        if (what == "coordinate_type") {
            // The value must be one of the ids listed for the current target type; when there is
            // no list, the only element is empty and no ordinary word matches.
            if (!coordinateTypes(targetType()).contains(value)) {
                reply = SimController::errorReply(-6, "unknown coordinate type");
                return true;
            }
            store.put("bodycal coordinate_type", value);
        } else {   // reference_number_of_marker: a fresh choice of body drops the reference
            store.put("bodycal reference_number_of_marker", value);
            // The marker value itself is stored unchecked; only the reference is reset here.
            store.put("bodycal reference", "none");
        }
        reply = SimController::okReply();
        return true;
    }

    if (what == "number_of_coordinate_types" && cmd.words.size() == 4) {
        const QList<QByteArray> ids = coordinateTypes(targetType());
        // The empty placeholder of a missing list would count as 1, so it is reported as 0; a list
        // "cs_a cs_b" reports 2.
        reply = SimController::getReply(cmd, QByteArray::number(ids.first().isEmpty() ? 0 : ids.size()));
        return true;
    }
    if (what == "coordinate_type_id" && cmd.words.size() == 5) {
        const QList<QByteArray> ids = coordinateTypes(targetType());
        const QByteArray word = cmd.word(4);
        bool ok = false;
        // Accepts "tNN": "t02" gives i = 2 and the second id; a word without the leading 't'
        // leaves ok false.
        const int i = word.startsWith('t') ? word.mid(1).toInt(&ok) : 0;
        // Zero, an index past the list, or the empty placeholder of a missing list all answer as
        // an unknown parameter.
        if (!ok || i < 1 || i > ids.size() || ids.at(i - 1).isEmpty()) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        reply = SimController::getReply(cmd, ids.at(i - 1));
        return true;
    }
    if (what == "has_type" && cmd.words.size() == 5) {
        // A seeded "yes" or "no" wins; any other value falls through to the reference check.
        QByteArray answer = store.value("sim bodycal recalibration").value_or(QByteArray()).trimmed();
        if (answer != "yes" && answer != "no") {
            const QByteArray reference = store.value("bodycal reference").value_or("none").trimmed();
            // The reference counts only when the get of its "body calibrated" flag answers exactly
            // "yes".
            answer = reference != "none" && ask("body calibrated " + reference) == "yes" ? "yes" : "no";
        }
        reply = SimController::getReply(cmd, answer);
        return true;
    }
    if (what == "new_target_type" && cmd.words.size() == 4) {
        // Order of precedence: the seeded value, then the reference body's type during a
        // recalibration, then the current target type.
        QByteArray type = store.value("bodycal new_target_type").value_or(QByteArray()).trimmed();
        if (type.isEmpty()) {
            const QByteArray reference = store.value("bodycal reference").value_or("none").trimmed();
            if (store.value("bodycal type").value_or(QByteArray()).trimmed() == "recalibration" && reference != "none")
                type = ask("body target_type " + reference);
            if (type.isEmpty())
                type = targetType();
        }
        reply = SimController::getReply(cmd, type);
        return true;
    }
    // Other word counts under these prefixes return unhandled.
    return false;
}

bool BodyCalSim::setTargetType(const QByteArray &type, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    // The count is clamped to 0..99, so the loop below runs at most 99 times; with the count
    // missing, no type is known and every set is refused.
    const int n = qBound(0, store.value("bodycal number_of_target_types").value_or("0").trimmed().toInt(), 99);
    bool known = false;
    // Compares the value with "bodycal target_type_id t01" through "tNN" and stops at the first
    // match.
    for (int i = 1; i <= n && !known; ++i)
        known = store.value("bodycal target_type_id t" + QByteArray::number(i).rightJustified(2, '0'))
                    .value_or(QByteArray())
                    .trimmed()
            == type;
    if (!known) {
        reply = SimController::errorReply(-6, "unknown target type");
        return true;
    }
    store.put("bodycal target_type", type);
    const QList<QByteArray> ids = coordinateTypes(type);
    // Keeps the coordinate type valid for the new target type. If the old one is not listed, the
    // first id is taken; with no list, that first id is empty and an empty value is stored.
    if (!ids.contains(store.value("bodycal coordinate_type").value_or(QByteArray()).trimmed()))
        store.put("bodycal coordinate_type", ids.first());
    reply = SimController::okReply();
    return true;
}

bool BodyCalSim::accept(const SimCommand &cmd, QByteArray &reply)
{
    // Command shape is "orvena2 bodycal accept_new_calibration <type> bNN": word 3 is the body
    // type and word 4 the body word.
    const QByteArray type = cmd.word(3);
    const QByteArray bodyWord = cmd.word(4);
    bool ok = false;
    const int number = bodyWord.startsWith('b') ? bodyWord.mid(1).toInt(&ok) : 0;
    // The body count comes from a get. An unanswered type gives an empty reply, toInt() yields 0,
    // and every body number is refused.
    const int bodies = ask("body number_of_bodies " + type).toInt();
    if (cmd.words.size() != 5 || !ok || number < 1 || number > bodies) {
        reply = SimController::errorReply(-6, "unknown body");
        return true;
    }
    ParameterStore &store = sim_.store();
    // A missing count reads as 0, meaning there is no calibration to accept.
    const int n = store.value("bodycal new_number_of_marker").value_or("0").trimmed().toInt();
    if (n < 1 || n > kMaxMarkers) {
        reply = SimController::errorReply(-7, "no new calibration");
        return true;
    }
    // Rebuilds the body key with two-digit padding, so "b1" and "b01" both give "<type> b01".
    const QByteArray body = type + " b" + QByteArray::number(number).rightJustified(2, '0');
    // Read through a get so that the fallback order of new_target_type applies.
    const QByteArray newType = ask("bodycal new_target_type");
    // Only these two target types get per-marker cylinder values copied.
    const bool cylinders = newType == "tt_5dof_cyl" || newType == "tt_2x5dof_cyl";
    store.put("body number_of_marker " + body, QByteArray::number(n));
    for (int m = 1; m <= n; ++m) {
        const QByteArray w = markerWord(m);
        // Each value comes from a get; if no handler answers it, an empty value is stored.
        store.put("body marker " + body + " " + w, ask("bodycal new_marker " + w));
        if (cylinders)
            store.put("body marker_cylinder " + body + " " + w, ask("bodycal new_marker_cylinder " + w));
        store.put("body marker_emission " + body + " " + w, ask("bodycal new_marker_emission " + w));
    }
    store.put("body target_type " + body, newType);
    store.put("body calibrated " + body, "yes");
    // The recalibrated flag follows the calibration type at the moment of acceptance.
    store.put("body recalibrated " + body,
              store.value("bodycal type").value_or(QByteArray()).trimmed() == "recalibration" ? "yes" : "no");
    store.put("body targetlib_name " + body, "none");
    reply = SimController::okReply();
    return true;
}
