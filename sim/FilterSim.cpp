/*
 * Serves the per-body 6D filter settings (enabled, preset, strength, prediction, mode), the
 * availability of presets and modes, and the inertial sensor, for "standard" and "navrod" bodies.
 * Values are stored under "body <param> <type> bNN". A get falls back to defaults when the seed
 * holds no value. A set first asks the whole simulator whether the configuration is changeable. It
 * then checks the value against the listed ids, the per-body availability rules or the "filter6d
 * limit" bounds, and only then stores it. The preset and mode lists are read from "filter6d
 * number_of_<what>s" and the numbered "_id tNN" entries.
 */
#include "FilterSim.h"

#include "SimController.h"

namespace {

// Caps how many list entries are read, so a huge count in the seed reads at most 999 ids.
constexpr int kMaxListed = 999;

// "standard bNN" / "navrod bNN" from words 4 and 5, normalized; empty when
// the words name no such body.
QByteArray bodyOf(const SimCommand &cmd)
{
    const QByteArray type = cmd.word(4);
    const QByteArray word = simwords::normalizeWord(cmd.word(5));
    if (type != "standard" && type != "navrod")
        return QByteArray();
    if (word.size() < 2 || word.at(0) != 'b')
        return QByteArray();
    bool ok = false;
    // After normalizing, "b7" and "b007" both give 7 and the key "standard b07"; "b100" stays
    // "b100". "b0" and "bx" give an empty result.
    const int n = word.mid(1).toInt(&ok);
    if (!ok || n < 1)
        return QByteArray();
    return type + " b" + QByteArray::number(n).rightJustified(2, '0');
}

bool isFilterValue(const QByteArray &param)
{
    return param == "filter6d_enabled" || param == "filter6d_preset" || param == "filter6d_strength"
        || param == "filter6d_prediction" || param == "filter6d_mode";
}

} // namespace

QVector<QVector<QByteArray>> FilterSim::prefixes() const
{
    QVector<QVector<QByteArray>> out;
    for (const char *verb : {"get", "set"})
        for (const char *p : {"filter6d_enabled", "filter6d_preset", "filter6d_strength",
                              "filter6d_prediction", "filter6d_mode"})
            out.append({"orvena2", verb, "body", p});
    out.append({"orvena2", "get", "body", "filter6d_preset_available"});
    out.append({"orvena2", "get", "body", "filter6d_mode_available"});
    out.append({"orvena2", "get", "body", "inertial_sensor"});
    return out;
}

bool FilterSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    return cmd.word(1) == "get" ? handleGet(cmd, reply) : handleSet(cmd, reply);
}

QList<QByteArray> FilterSim::listed(const QByteArray &what) const
{
    QList<QByteArray> out;
    // A missing or non-numeric count reads as 0, which gives an empty list.
    const int count = sim_.store().value("filter6d number_of_" + what + "s").value_or("0").trimmed().toInt();
    for (int i = 1; i <= qMin(count, kMaxListed); ++i) {
        // With number_of_presets 3, this reads "filter6d preset_id t01" to "t03". Missing entries
        // are skipped, so the list can be shorter than the count.
        const auto id = sim_.store().value("filter6d " + what + "_id t" + QByteArray::number(i).rightJustified(2, '0'));
        if (id)
            out.append(id->trimmed());
    }
    return out;
}

bool FilterSim::hasSensor(const QByteArray &body) const
{
    return sim_.store().value("body inertial_sensor " + body).value_or("none").trimmed() != "none";
}

bool FilterSim::offered(const QByteArray &what, const QByteArray &body, const QByteArray &id) const
{
    // An explicit per-body entry such as "body filter6d_preset_available standard b01 <id>"
    // decides first, and only "yes" means offered; without one, the rules below apply.
    const auto pinned = sim_.store().value("body filter6d_" + what + "_available " + body + ' ' + id);
    if (pinned)
        return pinned->trimmed() == "yes";
    // A body with an inertial sensor is offered only preset6d_default and preset6d_med_pred; a
    // body without one is offered every listed preset.
    if (what == "preset")
        return !hasSensor(body) || id == "preset6d_default" || id == "preset6d_med_pred";
    // A mode whose id contains "hybrid" needs a sensor; every other mode is offered to any body.
    return !id.contains("hybrid") || hasSensor(body);
}

std::optional<double> FilterSim::limit(const QByteArray &name) const
{
    const auto v = sim_.store().value("filter6d limit " + name);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const double d = v->trimmed().toDouble(&ok);
    // A missing or unparseable limit gives nullopt, which makes handleSet refuse every strength or
    // prediction value of that kind.
    return ok ? std::optional<double>(d) : std::nullopt;
}

QByteArray FilterSim::bodyValue(const QByteArray &param, const QByteArray &body) const
{
    const auto v = sim_.store().value("body " + param + ' ' + body);
    if (v)
        return *v;
    // A body the seed says nothing about: filter off with the default preset.
    if (param == "filter6d_enabled")
        return "no";
    if (param == "filter6d_preset")
        return "preset6d_default";
    if (param == "filter6d_strength")
        return "0.510000";
    if (param == "filter6d_prediction")
        return "0.033000";
    // The default mode is the first listed mode, or "none" when no mode is listed.
    if (param == "filter6d_mode")
        return listed("mode").value(0, "none");
    return "none";   // inertial_sensor
}

bool FilterSim::configLocked() const
{
    // Runs the full command path with an empty peer, so whichever handler answers is_changeable
    // decides. Only a reply ending in " no" counts as locked; any other reply, an error included,
    // leaves the set allowed.
    const QByteArray reply = sim_.execute(SimCommand("orvena2 get config is_changeable", SimPeer()));
    return reply.trimmed().endsWith(" no");
}

bool FilterSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray param = cmd.word(3);
    const QByteArray body = bodyOf(cmd);
    if (body.isEmpty())
        return false;   // other body types: the parameter store
    if (param == "filter6d_preset_available" || param == "filter6d_mode_available") {
        const QByteArray what = param == "filter6d_preset_available" ? "preset" : "mode";
        const QByteArray id = cmd.word(6);
        // The id must be in the list before its availability is asked; a wrong word count gets the
        // same -6 error.
        if (cmd.words.size() != 7 || !listed(what).contains(id)) {
            reply = SimController::errorReply(-6, "unknown identifier");
            return true;
        }
        reply = SimController::getReply(cmd, offered(what, body, id) ? "yes" : "no");
        return true;
    }
    if (cmd.words.size() != 6)
        return false;
    reply = SimController::getReply(cmd, bodyValue(param, body));
    return true;
}

bool FilterSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray param = cmd.word(3);
    const QByteArray body = bodyOf(cmd);
    // Unlike a get, a set with a bad parameter, body or word count is answered with an error here
    // rather than passed on.
    if (!isFilterValue(param) || body.isEmpty() || cmd.words.size() != 7) {
        reply = SimController::errorReply(-6, "bad filter setting");
        return true;
    }
    // The lock is checked before the value, so a locked configuration gets lockedReply even for a
    // value that would be invalid.
    if (configLocked()) {
        reply = SimController::lockedReply();
        return true;
    }
    const QByteArray value = cmd.word(6);
    bool good = false;
    if (param == "filter6d_enabled") {
        good = value == "yes" || value == "no";
    } else if (param == "filter6d_preset" || param == "filter6d_mode") {
        const QByteArray what = param == "filter6d_preset" ? "preset" : "mode";
        // The preset or mode must be both listed and offered for this body. On a body with a
        // sensor, a listed preset other than the two allowed ones is out of range.
        good = listed(what).contains(value) && offered(what, body, value);
    } else {
        bool ok = false;
        const double d = value.toDouble(&ok);
        const QByteArray kind = param == "filter6d_strength" ? "strength" : "prediction";
        const auto min = limit(kind + "_min");
        const auto max = limit(kind + "_max");
        // Compared in the written precision: "0.066000" is within a limit of 0.066.
        good = ok && min && max && d >= *min - 1e-9 && d <= *max + 1e-9;
    }
    if (!good) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // The value is stored as written, so a later get returns exactly the text that was set.
    sim_.store().put("body " + param + ' ' + body, value);
    reply = SimController::okReply();
    return true;
}
