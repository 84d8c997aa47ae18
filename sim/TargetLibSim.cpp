/*
 * Answers target-library commands from the store, fills in defaults for unset target parameters
 * and links targets to the bodies calibrated from them. Gets go to handleGet and body calibration
 * goes to handleCalibrate. A calibration start is re-executed so that another handler answers it,
 * and after an OK reply the targets listed in "sim targetlib found" are marked tracked. Body facts
 * are read by executing get commands through the controller, so these answers follow whatever
 * handles those gets.
 */
#include "TargetLibSim.h"

#include "SimController.h"

namespace {

QByteArray numbered(char letter, int n)
{
    return letter + QByteArray::number(n).rightJustified(2, '0');
}

// Every single and double quote is removed wherever it appears in the word, so 'T01' gives T01.
QByteArray unquote(QByteArray s)
{
    s.replace('\'', QByteArray());
    s.replace('"', QByteArray());
    return s;
}

} // namespace

QVector<QVector<QByteArray>> TargetLibSim::prefixes() const
{
    return {{"orvena2", "targetlib", "check_custom_calibration"},
            {"orvena2", "targetlib", "reset_target_status_tracked"},
            {"orvena2", "cal", "targetlib", "start"},
            {"orvena2", "get", "targetlib"},
            {"orvena2", "body", "calibrate_from_targetlib"}};
}

int TargetLibSim::targetCount() const
{
    // The count is capped at 999 targets, and a missing count means none.
    const int n = sim_.store().value("targetlib number_of_targets").value_or("0").trimmed().toInt();
    return qBound(0, n, 999);
}

int TargetLibSim::targetNumber(const QByteArray &word) const
{
    // A target word is "t" and a number from 1 to the count: with 5 targets, "t05" gives 5 and
    // "t06" gives 0. Unlike in TactileSim, the word is not normalized first.
    if (!word.startsWith('t'))
        return 0;
    bool ok = false;
    const int n = word.mid(1).toInt(&ok);
    return ok && n >= 1 && n <= targetCount() ? n : 0;
}

QByteArray TargetLibSim::shortName(int n) const
{
    const QByteArray name = sim_.store().value("targetlib target_name " + numbered('t', n)).value_or(QByteArray());
    // The short name is the first word of target_name with its quotes removed, so a stored name
    // "'T03' \"Target 3\"" gives T03.
    const QByteArray first = name.trimmed().split(' ').value(0);
    return unquote(first);
}

bool TargetLibSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray verb = cmd.word(2);
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "body")
        return handleCalibrate(cmd, reply);
    if (cmd.word(1) == "cal") {
        // The calibration simulator runs it; a run under way has found its targets.
        if (forwarding_ || cmd.words.size() != 4)
            return false;
        forwarding_ = true;
        reply = sim_.execute(cmd);
        forwarding_ = false;
        // Only an exact OK reply marks targets; any other reply is passed on unchanged.
        if (reply == SimController::okReply())
            markFound();
        return true;
    }
    if (cmd.words.size() != 3)
        return false;
    if (verb == "reset_target_status_tracked") {
        for (int n = 1; n <= targetCount(); ++n)
            sim_.store().put("targetlib target_status_tracked " + numbered('t', n), "no");
        reply = SimController::okReply();
        return true;
    }
    // Setting "sim targetlib check" to fail makes check_custom_calibration answer error -21;
    // otherwise it answers OK.
    if (sim_.store().value("sim targetlib check").value_or(QByteArray()).trimmed() == "fail") {
        reply = SimController::errorReply(-21, "target library not available");
        return true;
    }
    reply = SimController::okReply();
    return true;
}

bool TargetLibSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 get targetlib <param> tNN [iKK]
    const QByteArray param = cmd.word(3);
    const int n = targetNumber(cmd.word(4));
    // Only the five-word form with a valid target is handled here. Other forms, including those
    // with an iKK word, go to the store.
    if (n == 0 || cmd.words.size() != 5)
        return false;
    const auto stored = sim_.store().value("targetlib " + param + " " + numbered('t', n));
    if (param == "target_status_calibrated") {
        // A body that lost its calibration no longer holds the target.
        QByteArray status = stored.value_or("none").trimmed();
        const QList<QByteArray> words = status.split(' ');
        // A stored "type bNN" pair is checked live. For example, "standard b02" becomes none
        // unless that body's calibrated get ends in " yes".
        if (words.size() == 2) {
            const QByteArray calibrated =
                sim_.execute(SimCommand("orvena2 get body calibrated " + status, cmd.peer));
            if (!calibrated.endsWith(" yes"))
                status = "none";
        }
        reply = SimController::getReply(cmd, status);
        return true;
    }
    // For every other parameter a stored value wins, and the fallbacks cover only unset ones.
    if (stored)
        return false;   // the store answers what it holds
    QByteArray fallback;
    if (param == "target_status_tracked")
        fallback = "no";
    else if (param == "target_status_calibrated_custom")
        fallback = "none";
    else if (param == "number_of_target_aliases")
        fallback = "0";
    else if (param == "target_bodytype")
        fallback = "standard";
    else if (param == "target_name")
        fallback = "'" + numbered('T', n) + "' \"Target " + QByteArray::number(n) + "\"";
    else
        return false;
    reply = SimController::getReply(cmd, fallback);
    return true;
}

bool TargetLibSim::handleCalibrate(const SimCommand &cmd, QByteArray &reply)
{
    // orvena2 body calibrate_from_targetlib <type> bNN <target id or short name>
    if (cmd.words.size() != 6)
        return false;
    const QByteArray type = cmd.word(3);
    // The target may be given as tNN or as a short name, quoted or not, and the number form is
    // tried first.
    const QByteArray target = unquote(cmd.word(5));
    int n = targetNumber(target);
    for (int k = 1; n == 0 && k <= targetCount(); ++k) {
        if (shortName(k) == target)
            n = k;
    }
    if (n == 0)
        return false;   // not a library target: the body administration's answer
    // The limit follows whatever answers the body count get. A reply that does not start with
    // "orvena2 set" counts as out of range; "... standard 3" allows b01 to b03.
    const QByteArray count = sim_.execute(SimCommand("orvena2 get body number_of_bodies " + type, cmd.peer));
    const QByteArray bodyText = cmd.word(4);
    bool ok = false;
    const int b = bodyText.startsWith('b') ? bodyText.mid(1).toInt(&ok) : 0;
    if (!ok || !count.startsWith("orvena2 set") || b < 1 || b > count.split(' ').last().toInt()) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    const QByteArray body = type + " " + numbered('b', b);
    auto &store = sim_.store();
    // One body holds one calibration: the target it held before is free again.
    for (int k = 1; k <= targetCount(); ++k) {
        const QByteArray key = "targetlib target_status_calibrated " + numbered('t', k);
        if (store.value(key).value_or(QByteArray()).trimmed() == body)
            store.put(key, "none");
    }
    store.put("targetlib target_status_calibrated " + numbered('t', n), body);
    const QByteArray name = shortName(n);
    store.put("body targetlib_name " + body, name);
    store.put("body desc " + body, "\"" + name + "\"");
    store.put("body calibrated " + body, "yes");
    store.put("body recalibrated " + body, "no");
    // A body with no positive marker count is given 4 markers; a positive count is kept.
    if (store.value("body number_of_marker " + body).value_or("0").trimmed().toInt() <= 0)
        store.put("body number_of_marker " + body, "4");
    reply = SimController::okReply();
    return true;
}

void TargetLibSim::markFound()
{
    const QByteArray found = sim_.store().value("sim targetlib found").value_or(QByteArray()).simplified();
    // Entries are "tNN" or "tNN=similarity": "t02=0.873" stores "yes similarity 0.87" for t02, and
    // words that are not valid targets are skipped.
    for (const QByteArray &entry : found.split(' ')) {
        const QList<QByteArray> parts = entry.split('=');
        const int n = targetNumber(parts.value(0));
        if (n == 0)
            continue;
        QByteArray state = "yes";
        bool ok = false;
        const double similarity = parts.value(1).toDouble(&ok);
        if (ok)
            state += " similarity " + QByteArray::number(similarity, 'f', 2);
        sim_.store().put("targetlib target_status_tracked " + numbered('t', n), state);
    }
}
