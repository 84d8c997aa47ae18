/*
 * Simulates measurement tools on top of the shared parameter store. Per-tool settings are read
 * with table defaults and written after checks, while the tool and reference counts share one
 * simulated capacity. A "cal … start" command is only watched here: it records which tool the
 * calibration result belongs to, which the calibration queries and accept_new_calibration need
 * afterwards. start_measurement needs the measurement state "mea" and creates a hold that holdOf
 * turns into per-frame output, using scripted tip points, noise, buttons and lost flags. Text
 * control lines edit those scripts, inspect or alter holds and keep the bexwpan device list in the
 * store.
 */
#include "MeasurementToolSim.h"

#include "SimController.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Gives a zero-padded word of at least two digits: 3 gives "b03", and 100 keeps all its digits as
// "b100".
QByteArray toolWord(int n)
{
    return "b" + QByteArray::number(n).rightJustified(2, '0');
}

QByteArray deviceWord(int n)
{
    return "d" + QByteArray::number(n).rightJustified(2, '0');
}

// Accepts text only if it parses as a finite number within the inclusive range [min, max].
bool isNumber(const QByteArray &text, double min, double max)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) && v >= min && v <= max;
}

} // namespace

QVector<QVector<QByteArray>> MeasurementToolSim::prefixes() const
{
    return {{"orvena2", "get", "measurementtool"},
            {"orvena2", "set", "measurementtool"},
            {"orvena2", "measurementtool"},
            {"orvena2", "cal", "measurementtool", "start"}};
}

// Dispatches on the second word; anything that is not get, set or cal goes to handleCommand.
bool MeasurementToolSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "set")
        return handleSet(cmd, reply);
    if (cmd.word(1) == "cal") {
        // Observed only: the calibration simulator runs it.
        if (sim_.store().value("cal available measurementtool").value_or("no").trimmed() == "yes") {
            // Falls back to b01 when no counted tool is marked calibrated or the count is 0. If no
            // calibration is available, the previous calibratedTool_ stays.
            calibratedTool_ = toolWord(1);
            const int tools = qBound(0, storeInt("measurementtool number_of_tools", 0), kMaxTools);
            for (int n = 1; n <= tools; ++n) {
                if (sim_.store().value("body calibrated measurementtool " + toolWord(n)).value_or("no").trimmed()
                    == "yes") {
                    calibratedTool_ = toolWord(n);
                    break;
                }
            }
        }
        // Leaves the reply to another handler; this branch only updates calibratedTool_.
        return false;
    }
    return handleCommand(cmd, reply);
}

// Reads only the first word of the stored value, so "4 extra" gives 4. A missing entry or a
// non-integer first word gives the fallback.
int MeasurementToolSim::storeInt(const QByteArray &name, int fallback) const
{
    bool ok = false;
    const int v = simwords::split(sim_.store().value(name).value_or(QByteArray())).value(0).text.toInt(&ok);
    return ok ? v : fallback;
}

// Tools and references share the capacity (default 6). With 2 references the tools get 6 − 2 = 4,
// capped by the seeded limit and kMaxPerKind, and never below 0.
int MeasurementToolSim::maxTools() const
{
    const int capacity = storeInt("sim measurementtool capacity", 6);
    // A seeded maximum is a further limit of the Controller's own.
    const int limit = storeInt("measurementtool max_number_of_tools", kMaxPerKind);
    return qBound(0, capacity - storeInt("measurementtool number_of_references", 0), qMin(limit, kMaxPerKind));
}

// Mirrors maxTools with the roles swapped: the tools already set use up the references' share.
int MeasurementToolSim::maxReferences() const
{
    const int capacity = storeInt("sim measurementtool capacity", 6);
    const int limit = storeInt("measurementtool max_number_of_references", kMaxPerKind);
    return qBound(0, capacity - storeInt("measurementtool number_of_tools", 0), qMin(limit, kMaxPerKind));
}

// Accepts "b" and one to three digits within 1..kMaxTools, so "b7" and "b007" both give 7.
// Anything else, including "b00", gives 0, which callers report as an unknown tool.
int MeasurementToolSim::toolNumber(const QByteArray &word)
{
    static const QRegularExpression re(QStringLiteral("^b(\\d{1,3})$"));
    const auto m = re.match(QString::fromLatin1(word));
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= kMaxTools ? n : 0;
}

// Also serves as the list of per-tool parameters: a null return tells handleGet and handleSet that
// the parameter is not one of them, and they decline the command.
const char *MeasurementToolSim::perToolDefault(const QByteArray &param)
{
    static const QList<QPair<QByteArray, const char *>> defaults = {
        {"reference_of_tool", "none"},
        {"device", "none"},
        {"tip_radius", "0.000"},
        {"tip_calibrated", "no"},
        {"tip_residual", "0.000"},
        {"measurement_duration", "1.000"},
        {"measurement_tip_tolerance", "1.500"},
        {"measurement_start_simulation", "no"},
        {"measurement_start_angle", "30.000"},
        {"measurement_start_lead_time", "0.200"},
    };
    for (const auto &d : defaults)
        if (d.first == param)
            return d.second;
    return nullptr;
}

// Gives the residual that the calibration query reports and that accept copies; it is "0.084" when
// nothing is seeded.
QByteArray MeasurementToolSim::residual() const
{
    return sim_.store().value("sim measurementtool tip_residual").value_or("0.084").trimmed();
}

bool MeasurementToolSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray param = cmd.word(3);
    // Four-word forms are whole-device queries; a four-word form not listed here goes unhandled.
    if (cmd.words.size() == 4) {
        if (param == "max_number_of_tools") {
            reply = SimController::getReply(cmd, QByteArray::number(maxTools()));
            return true;
        }
        if (param == "max_number_of_references") {
            reply = SimController::getReply(cmd, QByteArray::number(maxReferences()));
            return true;
        }
        // Both values need a calibration seen on a cal start; until then the reply is error -9.
        if (param == "calibration_body_id" || param == "calibration_tip_residual") {
            if (calibratedTool_.isEmpty())
                reply = SimController::errorReply(-9, "no calibration result");
            else
                reply = SimController::getReply(cmd, param == "calibration_body_id" ? calibratedTool_ : residual());
            return true;
        }
        return false;
    }
    // The tool word must parse, but it is not checked against the current number_of_tools. A
    // missing store entry falls back to the table default.
    if (cmd.words.size() == 5 && perToolDefault(param)) {
        const int n = toolNumber(cmd.word(4));
        if (n == 0) {
            reply = SimController::errorReply(-4, "unknown tool");
            return true;
        }
        const QByteArray name = "measurementtool " + param + ' ' + toolWord(n);
        reply = SimController::getReply(cmd, sim_.store().value(name).value_or(perToolDefault(param)));
        return true;
    }
    return false;
}

bool MeasurementToolSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray param = cmd.word(3);
    // Checks the new count against the limit computed from the other kind's current count. It also
    // mirrors the count into the matching "body number_of_bodies" entry.
    if (param == "number_of_tools" || param == "number_of_references") {
        bool ok = false;
        const int n = cmd.word(4).toInt(&ok);
        const int max = param == "number_of_tools" ? maxTools() : maxReferences();
        if (cmd.words.size() != 5 || !ok || n < 0 || n > max) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        sim_.store().put("measurementtool " + param, QByteArray::number(n));
        sim_.store().put(param == "number_of_tools" ? "body number_of_bodies measurementtool"
                                                    : "body number_of_bodies measurementtool_reference",
                         QByteArray::number(n));
        reply = SimController::okReply();
        return true;
    }
    // A per-tool set needs at least a value word; shorter commands go unhandled.
    if (!perToolDefault(param) || cmd.words.size() < 6)
        return false;
    const int n = toolNumber(cmd.word(4));
    // tip_calibrated and tip_residual are written only by accept_new_calibration.
    if (n == 0 || param == "tip_calibrated" || param == "tip_residual") {
        reply = n == 0 ? SimController::errorReply(-4, "unknown tool") : SimController::readOnlyReply();
        return true;
    }
    // Takes the rest of the line, so a device value keeps all four of its words.
    const QByteArray value = cmd.restFrom(5);
    bool valid = false;
    // A device is "none" or "bexwpan" plus three more words (nine words in all). tip_radius allows
    // 0 to 20, and the remaining numeric parameters allow 0 to 1000.
    if (param == "reference_of_tool")
        valid = cmd.words.size() == 6 && (value == "none" || toolNumber(value) != 0);
    else if (param == "device")
        valid = (cmd.words.size() == 6 && value == "none") || (cmd.words.size() == 9 && cmd.word(5) == "bexwpan");
    else if (param == "measurement_start_simulation")
        valid = cmd.words.size() == 6 && (value == "yes" || value == "no");
    else if (param == "tip_radius")
        valid = cmd.words.size() == 6 && isNumber(value, 0.0, 20.0);
    else
        valid = cmd.words.size() == 6 && isNumber(value, 0.0, 1000.0);
    if (!valid) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    sim_.store().put("measurementtool " + param + ' ' + toolWord(n), value);
    reply = SimController::okReply();
    return true;
}

bool MeasurementToolSim::handleCommand(const SimCommand &cmd, QByteArray &reply)
{
    // Needs a calibration seen on a cal start; a seeded refuse_accept of yes gives the same error.
    // On success the tool is marked tip-calibrated and gets the current residual.
    if (cmd.word(2) == "accept_new_calibration" && cmd.words.size() == 3) {
        if (calibratedTool_.isEmpty()
            || sim_.store().value("sim measurementtool refuse_accept").value_or("no").trimmed() == "yes") {
            reply = SimController::errorReply(-9, "no calibration result");
            return true;
        }
        sim_.store().put("measurementtool tip_calibrated " + calibratedTool_, "yes");
        sim_.store().put("measurementtool tip_residual " + calibratedTool_, residual());
        reply = SimController::okReply();
        return true;
    }
    const QByteArray verb = cmd.word(2);
    // The tool must be within the set number_of_tools. stop removes any hold even while tracking
    // is off, but start needs the state "mea".
    if ((verb == "start_measurement" || verb == "stop_measurement") && cmd.words.size() == 4) {
        const int n = toolNumber(cmd.word(3));
        if (n == 0 || n > storeInt("measurementtool number_of_tools", 0)) {
            reply = SimController::errorReply(-4, "unknown tool");
            return true;
        }
        if (verb == "stop_measurement") {
            holds_.remove(n);
            reply = SimController::okReply();
            return true;
        }
        if (sim_.measurementState() != "mea") {
            reply = SimController::errorReply(-10, "tracking is not running");
            return true;
        }
        bool ok = false;
        double duration = sim_.store()
                              .value("measurementtool measurement_duration " + toolWord(n))
                              .value_or("1.000")
                              .trimmed()
                              .toDouble(&ok);
        // Non-numeric, non-finite or non-positive durations become 1 s, and every duration is
        // capped at 60 s: "0" gives 1.0 and "90" gives 60.0.
        if (!ok || !std::isfinite(duration) || duration <= 0.0)
            duration = 1.0;
        duration = qMin(duration, 60.0);
        Hold h;
        h.since = sim_.clock().seconds();
        h.duration = duration;
        // Scripted tips are used in turn and wrap around: with three tips, successive starts place
        // the hold at tips 0, 1, 2, 0 and so on.
        auto script = scripts_.find(n);
        if (script != scripts_.end() && !script->tips.isEmpty()) {
            h.placed = true;
            h.point = script->tips.at(script->nextTip % script->tips.size());
            script->nextTip = (script->nextTip + 1) % script->tips.size();
        }
        // Replaces any earlier hold on the same tool, which restarts it.
        holds_.insert(n, h);
        reply = SimController::okReply();
        return true;
    }
    // Other verbs under this prefix are answered as unknown rather than passed on.
    reply = SimController::unknownCommandReply();
    return true;
}

// k is zero-based while scripts and holds are keyed from 1. The script's buttons and lost flag go
// out even without a hold. A hold is inactive before its start time and once over(t) is true.
ToolHold MeasurementToolSim::holdOf(int k, double t, quint32 frame)
{
    ToolHold out;
    const Script script = scripts_.value(k + 1);
    out.buttons = script.buttons;
    out.lost = script.lost;
    auto it = holds_.find(k + 1);
    if (it == holds_.end() || t < it->since || it->over(t))
        return out;
    // Records the first frame number at or after the start, which "mt hold frames" reports later.
    if (it->firstFrame < 0.0) {
        it->firstFrame = t;
        it->firstNumber = frame;
    }
    // The stamps go out with six decimals: the hold spans its duration in
    // the stamps as read, not only in the exact frame times.
    const double kStampPrecision = 2e-6;
    // With 20 ms frames and a first frame at 10.00, 11.00 does not qualify (1.00 < 1.000002) but
    // 11.02 does. Once this is set, holdControl counts the tool as free.
    if (it->lastFrame < 0.0 && t - it->firstFrame >= it->duration + kStampPrecision) {
        it->lastFrame = t;
        it->lastNumber = frame;
    }
    out.active = true;
    out.since = it->since;
    out.quality = it->quality;
    out.button = it->button;
    if (it->placed) {
        // Each axis with a third of the variance: the distance from the
        // point has the chosen root-mean-square value.
        out.placed = true;
        std::normal_distribution<double> noise(0.0, script.noise / std::sqrt(3.0));
        for (int c = 0; c < 3; ++c)
            out.position[c] = it->point[size_t(c)] + (script.noise > 0.0 ? noise(random_) : 0.0);
    }
    return out;
}

bool MeasurementToolSim::scriptControl(const QByteArray &line, const QVector<simwords::Word> &words,
                                       QByteArray &replyLine)
{
    auto word = [&](int i) { return words.value(i).text; };
    const bool tool = word(0) == "tool";
    bool numOk = false;
    // Every script line needs a number from 1 to kMaxTools in word 2, checked before the
    // subcommand.
    const int number = word(2).toInt(&numOk);
    if (!numOk || number < 1 || number > kMaxTools) {
        replyLine = "err bad number";
        return true;
    }
    auto yesNo = [](const QByteArray &w, bool *v) {
        *v = w == "yes";
        return w == "yes" || w == "no";
    };
    bool flag = false;
    // Sets or clears bit b (0..15) of the tool's or navrod's button mask: "3 yes" on a mask of 0
    // gives 8. Navrod masks are indexed from 0.
    if (word(1) == "button") {
        bool bOk = false;
        const int b = word(3).toInt(&bOk);
        if (!bOk || b < 0 || b > 15 || words.size() != 5 || !yesNo(word(4), &flag)) {
            replyLine = "err expected: <tool|navrod> button <n> <b> yes|no";
            return true;
        }
        int &buttons = tool ? scripts_[number].buttons : navrodButtons_[number - 1];
        buttons = flag ? (buttons | (1 << b)) : (buttons & ~(1 << b));
        replyLine = "ok";
        return true;
    }
    if (word(1) == "lost" && words.size() == 4 && yesNo(word(3), &flag)) {
        scripts_[number].lost = flag;
        replyLine = "ok";
        return true;
    }
    if (word(1) == "noise" && words.size() == 4) {
        bool ok = false;
        const double mm = word(3).toDouble(&ok);
        // The negated comparison also rejects NaN.
        if (!ok || !(mm >= 0.0) || mm > 1000.0) {
            replyLine = "err bad noise";
            return true;
        }
        scripts_[number].noise = mm;
        replyLine = "ok";
        return true;
    }
    // Reads comma-separated x y z triples from word 3 on. One malformed triple, or more than 1000
    // triples, rejects the whole list and keeps the old one; a new list restarts the cycle at its
    // first tip.
    if (word(1) == "tips" && words.size() > 3) {
        QVector<std::array<double, 3>> tips;
        for (const QByteArray &part : simwords::rest(line, words, 3).split(',')) {
            const QList<QByteArray> n = part.simplified().split(' ');
            std::array<double, 3> p{};
            bool all = n.size() == 3;
            for (int c = 0; c < 3 && all; ++c)
                p[size_t(c)] = n.at(c).toDouble(&all);
            if (!all || tips.size() >= 1000) {
                replyLine = "err expected: tool tips <n> x y z[, x y z ...]";
                return true;
            }
            tips.append(p);
        }
        scripts_[number].tips = tips;
        scripts_[number].nextTip = 0;
        replyLine = "ok";
        return true;
    }
    replyLine = "err unknown tool request";
    return true;
}

bool MeasurementToolSim::holdControl(const QVector<simwords::Word> &words, QByteArray &replyLine)
{
    const QByteArray what = words.value(2).text;
    const int n = toolNumber(words.value(3).text);
    auto it = holds_.find(n);
    // A tool counts as held while a hold exists whose last frame holdOf has not yet recorded.
    const bool held = it != holds_.end() && it->lastFrame < 0.0;
    if (what == "state" && words.size() == 4 && n != 0) {
        replyLine = held ? "ok held" : "ok free";
        return true;
    }
    // Frame numbers are given only after the hold has recorded its last frame.
    if (what == "frames" && words.size() == 4 && n != 0) {
        if (it == holds_.end())
            replyLine = "err no hold";
        else if (held)
            replyLine = "err tool held";
        else
            replyLine = "ok " + QByteArray::number(it->firstNumber) + ' ' + QByteArray::number(it->lastNumber);
        return true;
    }
    // quality and release apply only to a held tool, and any other form gets the usage line.
    if (!held) {
        replyLine = "err tool not held";
        return true;
    }
    if (what == "quality" && words.size() == 5) {
        bool ok = false;
        const double q = words.at(4).text.toDouble(&ok);
        if (!ok || !std::isfinite(q) || q < -1.0 || q > 1.0) {
            replyLine = "err quality from -1 to 1";
            return true;
        }
        it->quality = q;
        replyLine = "ok";
        return true;
    }
    // Clears only the hold's button flag; the hold itself stays.
    if (what == "release" && words.size() == 4) {
        it->button = false;
        replyLine = "ok";
        return true;
    }
    replyLine = "err usage: mt hold quality bNN <q> | mt hold release bNN | mt hold state bNN | mt hold frames bNN";
    return true;
}

bool MeasurementToolSim::control(const QByteArray &line, QByteArray &replyLine)
{
    const QVector<simwords::Word> words = simwords::split(line);
    // navrod lines reach scriptControl only with "button"; every other script form starts with
    // "tool".
    if (words.size() >= 2 && (words.at(0).text == "tool" || (words.at(0).text == "navrod" && words.at(1).text == "button")))
        return scriptControl(line, words, replyLine);
    if (words.size() >= 3 && words.at(0).text == "mt" && words.at(1).text == "hold")
        return holdControl(words, replyLine);
    if (words.size() < 3 || words.at(0).text != "mt" || words.at(1).text != "device")
        return false;
    // Keeps the device list in the store as dNN entries plus a count, which is clamped to 0..99.
    const int count = qBound(0, storeInt("measurementtool number_of_bexwpan_devices", 0), 99);
    if (words.at(2).text == "add" && words.size() == 6) {
        if (count >= 99) {
            replyLine = "err list full";
            return true;
        }
        // Stores the rest of the line from word 3 (vendor, model, serial) as the next entry.
        sim_.store().put("measurementtool bexwpan_device " + deviceWord(count + 1), simwords::rest(line, words, 3));
        sim_.store().put("measurementtool number_of_bexwpan_devices", QByteArray::number(count + 1));
        replyLine = "ok";
        return true;
    }
    if (words.at(2).text == "remove" && words.size() == 4) {
        const QByteArray serial = words.at(3).text;
        // Matches each entry's third word against the serial and removes only the first match.
        // With d01..d03, removing d02 copies d03 into d02, sets d03 to "none" and sets the count
        // to 2.
        for (int i = 1; i <= count; ++i) {
            const auto v = sim_.store().value("measurementtool bexwpan_device " + deviceWord(i));
            if (!v || simwords::split(*v).value(2).text != serial)
                continue;
            for (int j = i; j < count; ++j)
                sim_.store().put("measurementtool bexwpan_device " + deviceWord(j),
                                 sim_.store().value("measurementtool bexwpan_device " + deviceWord(j + 1)).value_or("none"));
            sim_.store().put("measurementtool bexwpan_device " + deviceWord(count), "none");
            sim_.store().put("measurementtool number_of_bexwpan_devices", QByteArray::number(count - 1));
            replyLine = "ok";
            return true;
        }
        replyLine = "err no such device";
        return true;
    }
    replyLine = "err usage: mt device add <vendor> <model> <serial> | mt device remove <serial>";
    return true;
}
