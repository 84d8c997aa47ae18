/*
 * Answers body administration queries and commands from the simulator's parameter store. Body
 * counts come from each type's count parameter, unless a count is stored under the body type
 * itself. Per-body fields that the store lacks get the fallbacks in kFields. Other commands swap
 * two bodies, calibrate a body from a target library, set the Navrod device count, check an
 * inertial sensor, and clear calibration when a marker count is set to 0. Returning false means
 * this handler leaves the command unanswered.
 */
#include "BodyAdminSim.h"

#include "SimController.h"

namespace {
// The count parameter each body type shares its "body number_of_bodies" with.
QByteArray countKey(const QByteArray &type)
{
    // An empty key means the type is unsupported, and every caller then rejects or declines the
    // command. The two Navrod types share one device count.
    if (type == "standard")
        return "body number_of_bodies standard";
    if (type == "navrod" || type == "multiusernavrod_head")
        return "navrod number_of_devices";
    if (type == "measurementtool")
        return "measurementtool number_of_tools";
    if (type == "measurementtool_reference")
        return "measurementtool number_of_references";
    if (type == "fingertracking")
        return "fingertracking number_of_hands";
    return QByteArray();
}

QByteArray bodyWord(int n)
{
    // For example, 7 gives "b07"; bNN words are parsed without needing two digits.
    return "b" + QByteArray::number(n).rightJustified(2, '0');
}

// Per-body fields with what a body the seed does not hold reads.
struct Field {
    const char *name;
    const char *fallback;
};
// The fallback is what handleGet answers for a missing field, and what handleSwitch writes into
// the store when it swaps that field.
const Field kFields[] = {{"desc", "\"\""},           {"active", "no"},          {"calibrated", "no"},
                         {"recalibrated", "no"},      {"targetlib_name", "none"}, {"inertial_sensor", "none"},
                         {"target_type", "tt_std"},   {"number_of_marker", "0"},  {"filter6d_enabled", "no"},
                         {"filter6d_preset", "preset6d_default"}, {"filter6d_strength", "0.51"},
                         {"filter6d_prediction", "0.033"},        {"filter6d_mode", "mode_adaptive_fast"}};
} // namespace

QVector<QVector<QByteArray>> BodyAdminSim::prefixes() const
{
    return {{"orvena2", "get", "body", "number_of_bodies"}, {"orvena2", "get", "body", "desc"},
            {"orvena2", "get", "body", "active"},           {"orvena2", "get", "body", "calibrated"},
            {"orvena2", "get", "body", "recalibrated"},     {"orvena2", "get", "body", "targetlib_name"},
            {"orvena2", "get", "body", "inertial_sensor"},  {"orvena2", "get", "body", "number_of_marker"},
            {"orvena2", "get", "body", "target_type"},      {"orvena2", "body", "switch"},
            {"orvena2", "body", "calibrate_from_targetlib"}, {"orvena2", "set", "inertial", "sensor_default"},
            {"orvena2", "set", "body", "number_of_marker"}, {"orvena2", "set", "navrod", "number_of_devices"},
            // FilterSim answers the standard bodies and Navrods first.
            {"orvena2", "get", "body", "filter6d_enabled"},   {"orvena2", "get", "body", "filter6d_preset"},
            {"orvena2", "get", "body", "filter6d_strength"},  {"orvena2", "get", "body", "filter6d_prediction"},
            {"orvena2", "get", "body", "filter6d_mode"}};
}

int BodyAdminSim::count(const QByteArray &type) const
{
    // A count seeded under the body name holds; the type's own count otherwise.
    const QByteArray key = countKey(type);
    // An unsupported type has zero bodies, so bodyNumber refuses every bNN for it.
    if (key.isEmpty())
        return 0;
    const auto seeded = sim_.store().value("body number_of_bodies " + type);
    // The result is clamped to 0..99, so "120" reads as 99 and a non-number reads as 0.
    return qBound(0, (seeded ? *seeded : sim_.store().value(key).value_or("0")).trimmed().toInt(), 99);
}

bool BodyAdminSim::bodyNumber(const QByteArray &type, const QByteArray &word, int &n) const
{
    if (!word.startsWith('b'))
        return false;
    bool ok = false;
    n = word.mid(1).toInt(&ok);
    // n is written even on failure. With a count of 5, "b03" and "b3" pass, while "b06" and "b00"
    // fail.
    return ok && n >= 1 && n <= count(type);
}

bool BodyAdminSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    // Order matters: "body switch" must be tested before the general "body" branch, which treats
    // everything else as calibrate_from_targetlib.
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "body" && cmd.word(2) == "switch")
        return handleSwitch(cmd, reply);
    if (cmd.word(1) == "body")
        return handleTargetlib(cmd, reply);
    if (cmd.word(2) == "navrod") {
        // The device count is the count of Navrod bodies and of their head targets.
        bool ok = false;
        const int n = cmd.word(4).toInt(&ok);
        // A missing maximum defaults to 20.
        const int max = sim_.store().value("navrod max_number_of_devices").value_or("20").trimmed().toInt();
        if (cmd.words.size() != 5 || !ok || n < 0 || n > max) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        // All three keys are written so that count() gives the same value for both Navrod types
        // and for the shared key.
        for (const char *key : {"navrod number_of_devices", "body number_of_bodies navrod",
                                "body number_of_bodies multiusernavrod_head"})
            sim_.store().put(key, QByteArray::number(n));
        reply = SimController::okReply();
        return true;
    }
    if (cmd.word(2) == "inertial") {
        const QByteArray sensor = cmd.restFrom(4);
        // The sensor counts as known when a nested "get inertial sensor_present" query run through
        // the simulator does not reply with an error. Nothing is stored here.
        const bool known =
            !sim_.execute(SimCommand("orvena2 get inertial sensor_present " + sensor, cmd.peer)).startsWith("orvena2 err");
        reply = known ? SimController::okReply() : SimController::outOfRangeReply();
        return true;
    }
    // "set body number_of_marker <type> bNN 0": the body loses its calibration;
    // the body records store the count itself.
    if (cmd.words.size() == 7 && cmd.word(6).trimmed() == "0" && !countKey(cmd.word(4)).isEmpty()) {
        int n = 0;
        if (bodyNumber(cmd.word(4), cmd.word(5), n)) {
            sim_.store().put("body calibrated " + cmd.word(4) + " " + bodyWord(n), "no");
            sim_.store().put("body recalibrated " + cmd.word(4) + " " + bodyWord(n), "no");
            sim_.store().put("body targetlib_name " + cmd.word(4) + " " + bodyWord(n), "none");
        }
    }
    return false;
}

bool BodyAdminSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray type = cmd.word(4);
    if (cmd.word(3) == "number_of_bodies") {
        // Seven words other than five, the standard type, and unsupported types are all declined
        // here.
        if (cmd.words.size() != 5 || type == "standard" || countKey(type).isEmpty())
            return false;
        reply = SimController::getReply(cmd, QByteArray::number(count(type)));
        return true;
    }
    int n = 0;
    if (cmd.words.size() != 6 || countKey(type).isEmpty() || !bodyNumber(type, cmd.word(5), n))
        return false;
    const QByteArray key = "body " + cmd.word(3) + " " + type + " " + bodyWord(n);
    // Fields the store holds are left for the store to answer; only missing fields get fallbacks.
    if (sim_.store().value(key))
        return false;   // the store answers what it holds
    for (const Field &f : kFields)
        if (cmd.word(3) == f.name) {
            reply = SimController::getReply(cmd, f.fallback);
            return true;
        }
    return false;
}

bool BodyAdminSim::handleSwitch(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 body switch <type> bNN <type> bMM
    const QByteArray type = cmd.word(3);
    int a = 0, b = 0;
    // Both body words must name the same type, e.g. "body switch standard b01 standard b03".
    if (cmd.words.size() != 7 || cmd.word(5) != type || !bodyNumber(type, cmd.word(4), a)
        || !bodyNumber(type, cmd.word(6), b)) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    auto &store = sim_.store();
    // Every field is swapped, with fallbacks standing in for missing values. Afterwards both
    // bodies hold every field in the store, so handleGet defers to the store for them.
    for (const Field &f : kFields) {
        const QByteArray ka = QByteArray("body ") + f.name + " " + type + " " + bodyWord(a);
        const QByteArray kb = QByteArray("body ") + f.name + " " + type + " " + bodyWord(b);
        const QByteArray va = store.value(ka).value_or(f.fallback);
        const QByteArray vb = store.value(kb).value_or(f.fallback);
        store.put(ka, vb);
        store.put(kb, va);
    }
    // A sensor stays with its body.
    for (int n : {a, b}) {
        const QByteArray sensor = store.value("body inertial_sensor " + type + " " + bodyWord(n)).value_or("none");
        if (sensor != "none" && store.value("inertial body_of_sensor " + sensor))
            store.put("inertial body_of_sensor " + sensor, type + " " + bodyWord(n));
    }
    reply = SimController::okReply();
    return true;
}

bool BodyAdminSim::handleTargetlib(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 body calibrate_from_targetlib <type> bNN <target>
    const QByteArray type = cmd.word(3);
    int n = 0;
    // Six words with a body in range. The target name is stored as given, and recalibration is
    // reset to "no".
    if (cmd.words.size() != 6 || !bodyNumber(type, cmd.word(4), n)) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    const QByteArray body = type + " " + bodyWord(n);
    sim_.store().put("body targetlib_name " + body, cmd.word(5));
    sim_.store().put("body calibrated " + body, "yes");
    sim_.store().put("body recalibrated " + body, "no");
    reply = SimController::okReply();
    return true;
}
