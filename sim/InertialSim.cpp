/*
 * Serves inertial sensors from the parameter store plus a little in-object state: the sensor list,
 * sensor scanning, warm-up, per-sensor status, body assignment and the tracking pulse. The sensor
 * list is "inertial number_of_sensors" with "inertial sensor dNN" entries; listedSensors reads it,
 * and InertialRadioSim uses it too, while writeSensors rewrites it. scan_sensors and
 * scan_transceiver_channel set pendingPolls_ and scanChannel_, which the scanned-sensor gets then
 * consume. "set inertial warmup" starts or stops a run, and warmupFraction advances it lazily on
 * each call, writing the status to the store. setBodySensor keeps "body inertial_sensor" and
 * "inertial body_of_sensor" in step.
 */
#include "InertialSim.h"

#include "SimController.h"

namespace {

QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// The number of "dNN"/"bNN" (or -1).
int indexOf(const QByteArray &word)
{
    const QByteArray w = simwords::normalizeWord(word);
    if (w.size() < 2)
        return -1;
    bool ok = false;
    const int n = w.mid(1).toInt(&ok);
    return ok ? n : -1;
}

const int kMaxSensors = 99;
const int kMaxBodies = 99;

} // namespace

QVector<QVector<QByteArray>> InertialSim::prefixes() const
{
    return {{"orvena2", "get", "inertial"},
            {"orvena2", "set", "inertial"},
            {"orvena2", "inertial"},
            {"orvena2", "set", "body", "inertial_sensor"},
            {"orvena2", "set", "tracking", "pulse"}};
}

int InertialSim::storeInt(const QByteArray &name, int fallback) const
{
    bool ok = false;
    // A missing or unparsable value gives the fallback.
    const int v = sim_.store().value(name).value_or(QByteArray()).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QList<QByteArray> InertialSim::listedSensors(const ParameterStore &store)
{
    bool ok = false;
    const int stored = store.value("inertial number_of_sensors").value_or(QByteArray()).trimmed().toInt(&ok);
    // A missing or bad count reads 0, and the count is bounded to 0..99.
    const int count = qBound(0, ok ? stored : 0, kMaxSensors);
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i)
        out << store.value("inertial sensor d" + two(i)).value_or(QByteArray()).simplified();
    return out;
}

QList<QByteArray> InertialSim::sensors() const
{
    return listedSensors(sim_.store());
}

void InertialSim::writeSensors(const QList<QByteArray> &list)
{
    ParameterStore &store = sim_.store();
    // Writes the count and entries 1..size only; higher entries are left in place, which is why
    // delete_sensor blanks the leftover one.
    store.put("inertial number_of_sensors", QByteArray::number(list.size()));
    for (int i = 0; i < list.size(); ++i)
        store.put("inertial sensor d" + two(i + 1), list.at(i));
}

QList<QByteArray> InertialSim::foundOn(int channel) const
{
    // Scan results are stored per channel as "sim inertial found c<channel>", with sensors
    // separated by '|'. c0 is the USB scan.
    const QByteArray listed = sim_.store().value("sim inertial found c" + QByteArray::number(channel))
                                  .value_or(QByteArray()).trimmed();
    QList<QByteArray> out;
    for (const QByteArray &s : listed.split('|'))
        if (!s.simplified().isEmpty())
            out << s.simplified();
    return out.mid(0, kMaxSensors);
}

void InertialSim::setBodySensor(const QByteArray &body, const QByteArray &sensor)
{
    ParameterStore &store = sim_.store();
    const int count = qBound(0, storeInt("body number_of_bodies standard", 0), kMaxBodies);
    // One sensor sits on one body: the body it sat on before loses it.
    if (sensor != "none")
        for (int b = 1; b <= count; ++b) {
            const QByteArray other = "body inertial_sensor standard b" + two(b);
            if (store.value(other).value_or("none").simplified() == sensor)
                store.put(other, "none");
        }
    // The sensor that leaves the body, and the one that arrives, know where they are.
    const QByteArray before = store.value("body inertial_sensor " + body).value_or("none").simplified();
    if (before != "none")
        store.put("inertial body_of_sensor " + before, "none");
    store.put("body inertial_sensor " + body, sensor);
    if (sensor != "none")
        store.put("inertial body_of_sensor " + sensor, body);
}

double InertialSim::warmupFraction()
{
    ParameterStore &store = sim_.store();
    if (warming_) {
        // The run length defaults to 60 s and is floored at 1 ms, so the division never uses zero.
        // Example: start at 10 s and now 40 s, with 60 s, gives 0.5.
        const double seconds = qMax(0.001, store.value("sim inertial warmup_seconds").value_or("60").trimmed().toDouble());
        double f = (sim_.clock().seconds() - warmupStart_) / seconds;
        // Reaching 1 ends the run and sets "inertial warmup" to no.
        if (f >= 1.0) {
            f = 1.0;
            warming_ = false;
            store.put("inertial warmup", "no");
        }
        store.put("inertial warmup_status", QByteArray::number(f, 'f', 3));
        return f;
    }
    // Outside a run the last stored status stands, for example 1.000 after completion or 0.000
    // after "warmup no".
    return store.value("inertial warmup_status").value_or("0").trimmed().toDouble();
}

double InertialSim::gyroProgress(const QByteArray &id)
{
    if (sim_.store().value("inertial sensor_gyro_calibrate " + id).value_or("no").trimmed() != "yes")
        return 0.0;
    // A sensor taking part follows the calibration run ("status progress" of
    // the calibration simulator), which also holds the last run's end value.
    const QByteArray answer = sim_.execute(SimCommand("orvena2 get status progress", SimPeer()));
    const QList<QByteArray> words = answer.simplified().split(' ');
    bool ok = false;
    // Uses the reply's fifth word. A reply without a numeric fifth word gives 0, and any value is
    // clamped to 0..1.
    const double f = words.value(4).toDouble(&ok);
    return ok ? qBound(0.0, f, 1.0) : 0.0;
}

bool InertialSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "set")
        return handleSet(cmd, reply);
    return handleCommand(cmd, reply);
}

bool InertialSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QByteArray param = cmd.word(3);
    const QByteArray id = cmd.restFrom(4).simplified();
    if (param == "number_of_scanned_sensors" && cmd.words.size() == 4) {
        // After scan_sensors, the first pendingPolls_ polls read -1 and later polls read the count
        // found on scanChannel_. With scan_polls 2 the polls read -1, -1, then the count.
        if (pendingPolls_ > 0) {
            --pendingPolls_;
            reply = SimController::getReply(cmd, "-1");
        } else {
            reply = SimController::getReply(cmd, QByteArray::number(foundOn(scanChannel_).size()));
        }
        return true;
    }
    if (param == "scanned_sensor" && cmd.words.size() == 5) {
        const QList<QByteArray> found = foundOn(scanChannel_);
        const int i = indexOf(cmd.word(4));
        if (i < 1 || i > found.size()) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        // Answers the sensor description followed by the channel that was scanned.
        reply = SimController::getReply(cmd, found.at(i - 1) + ' ' + QByteArray::number(scanChannel_));
        return true;
    }
    if (param == "warmup" && cmd.words.size() == 4) {
        // Brings the stored warmup yes/no up to date, then leaves the command unanswered here.
        warmupFraction();
        return false;   // the store holds it
    }
    if (param == "warmup_status" && cmd.words.size() == 4) {
        reply = SimController::getReply(cmd, QByteArray::number(warmupFraction(), 'f', 3));
        return true;
    }
    if (param == "body_of_sensor" && cmd.words.size() == 7) {
        // Kept in step by the body settings; a value set from outside stands.
        QByteArray body = store.value("inertial body_of_sensor " + id).value_or(QByteArray()).simplified();
        const int count = qBound(0, storeInt("body number_of_bodies standard", 0), kMaxBodies);
        for (int b = 1; b <= count && body.isEmpty(); ++b)
            if (store.value("body inertial_sensor standard b" + two(b)).value_or("none").simplified() == id)
                body = "standard b" + two(b);
        if (body.isEmpty())
            body = "none";
        reply = SimController::getReply(cmd, body);
        return true;
    }
    if (param == "sensor_gyro_progress" && cmd.words.size() == 7) {
        if (!sensors().contains(id)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        reply = SimController::getReply(cmd, QByteArray::number(gyroProgress(id), 'f', 3));
        return true;
    }
    // sensorStatus claims battery, temperature, version and output frequency.
    if (cmd.words.size() == 7 && sensorStatus(param, id, reply, cmd))
        return true;
    static const QList<QByteArray> perSensor = {"sensor_has_storage", "sensor_present",
                                                 "sensor_handeye_calibrate", "new_sensor_handeye_residual",
                                                 "new_sensor_delay", "sensor_gyro_calibrate",
                                                 "new_sensor_gyro_residual"};
    if (perSensor.contains(param) && cmd.words.size() == 7) {
        if (!sensors().contains(id)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        // These are the defaults used when the store has no value for this sensor.
        QByteArray fallback = "0";
        if (param == "sensor_has_storage" || param == "sensor_present")
            fallback = "yes";
        else if (param == "sensor_handeye_calibrate" || param == "sensor_gyro_calibrate")
            fallback = "no";
        else if (param == "new_sensor_gyro_residual")
            fallback = "0.0350";
        else if (param == "new_sensor_handeye_residual")
            fallback = "0.42";
        else if (param == "new_sensor_delay")
            fallback = "12.5";
        reply = SimController::getReply(cmd, store.value("inertial " + param + ' ' + id).value_or(fallback).trimmed());
        return true;
    }
    return false;
}

bool InertialSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QByteArray area = cmd.word(2);
    if (area == "body") {
        // body inertial_sensor standard bNN <vendor model 'serial'|none>
        if (cmd.word(4) != "standard")
            return false;
        const int b = indexOf(cmd.word(5));
        const QByteArray sensor = cmd.restFrom(6).simplified();
        const bool known = sensor == "none" || sensors().contains(sensor);
        // The body must be within 1..stored count, and the sensor must be listed or "none", which
        // clears the body.
        if (cmd.words.size() < 7 || b < 1 || b > storeInt("body number_of_bodies standard", 0) || !known) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        setBodySensor("standard b" + two(b), sensor);
        reply = SimController::okReply();
        return true;
    }
    if (area == "tracking")
        return setTrackingPulse(cmd, reply);
    const QByteArray param = cmd.word(3);
    if (param == "frequency" && cmd.words.size() == 5) {
        // The inertial frequency, within "inertial limit frequency".
        bool ok = false;
        const double f = cmd.word(4).toDouble(&ok);
        // Limits default to 1..1000 Hz. The accepted value is stored as sent, not reformatted.
        const QList<QByteArray> limits = store.value("inertial limit frequency").value_or("1.0 1000.0").simplified().split(' ');
        if (!ok || f < limits.value(0).toDouble() || f > limits.value(1).toDouble()) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        store.put("inertial frequency", cmd.word(4));
        reply = SimController::okReply();
        return true;
    }
    if (cmd.words.size() == 8 && cmd.word(6).startsWith('\'')) {
        // A per-sensor setting "inertial <param> <vendor> <model> '<serial>' <value>"
        // (the radio channel and wake-up mode are InertialRadioSim's).
        const QByteArray id = cmd.line.mid(cmd.words.at(4).start, cmd.words.at(6).end - cmd.words.at(4).start);
        if (!sensors().contains(id)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        store.put("inertial " + param + ' ' + id, cmd.word(7));
        reply = SimController::okReply();
        return true;
    }
    if (param == "scan_transceiver_channel") {
        bool ok = false;
        // The last word is parsed for every length, but only the nine-word form uses it.
        const int channel = cmd.word(cmd.words.size() - 1).toInt(&ok);
        // The USB scan uses channel 0, which matches "sim inertial found c0".
        if (cmd.words.size() == 6 && cmd.word(5) == "usb") {
            scanChannel_ = 0;
        } else if (cmd.words.size() == 9 && ok && channel >= 1 && channel <= 81) {
            scanChannel_ = channel;
        } else {
            reply = SimController::outOfRangeReply();
            return true;
        }
        reply = SimController::okReply();
        return true;
    }
    if (param == "warmup" && cmd.words.size() == 5) {
        const QByteArray v = cmd.word(4);
        if (v != "yes" && v != "no") {
            reply = SimController::outOfRangeReply();
            return true;
        }
        // Both "yes" and "no" restart the clock and reset the status to 0.000. From now on,
        // temperatures follow the warm-up fraction.
        warming_ = v == "yes";
        warmedOnce_ = true;
        warmupStart_ = sim_.clock().seconds();
        store.put("inertial warmup", v);
        store.put("inertial warmup_status", "0.000");
        reply = SimController::okReply();
        return true;
    }
    return false;
}

bool InertialSim::handleCommand(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray verb = cmd.word(2);
    if (verb == "scan_sensors" && cmd.words.size() == 3) {
        // Defaults to 2 polls, bounded to 0..100000, and the delay to 0..600000 ms.
        pendingPolls_ = qBound(0, storeInt("sim inertial scan_polls", 2), 100000);
        sim_.delayReply(qBound(0, storeInt("sim inertial scan_delay_ms", 0), 600000));
        reply = SimController::okReply();
        return true;
    }
    if (verb == "add_sensor") {
        bool ok = false;
        // Form: add_sensor <vendor> <model> '<serial>' <channel>. The channel must parse but is
        // not range-checked.
        const int channel = cmd.word(6).toInt(&ok);
        if (cmd.words.size() != 7 || !ok) {
            reply = SimController::errorReply(-6, "bad sensor");
            return true;
        }
        const QByteArray id = cmd.line.mid(cmd.words.at(3).start, cmd.words.at(5).end - cmd.words.at(3).start);
        QList<QByteArray> list = sensors();
        // A sensor that is already listed is not added again, but its channel is still updated.
        if (!list.contains(id)) {
            if (list.size() >= kMaxSensors) {
                reply = SimController::outOfRangeReply();
                return true;
            }
            list << id;
            writeSensors(list);
        }
        sim_.store().put("inertial sensor_radio_channel " + id, QByteArray::number(channel));
        reply = SimController::okReply();
        return true;
    }
    if (verb == "accept_new_sensor_handeye") {
        const QByteArray id = cmd.restFrom(3).simplified();
        if (cmd.words.size() != 6 || !sensors().contains(id)) {
            reply = SimController::errorReply(-6, "unknown sensor");
            return true;
        }
        sim_.store().put("inertial sensor_handeye " + id, "yes");
        reply = SimController::okReply();
        return true;
    }
    if (verb == "accept_new_sensor_gyro") {
        const QByteArray id = cmd.restFrom(3).simplified();
        if (cmd.words.size() != 6 || !sensors().contains(id)) {
            reply = SimController::errorReply(-6, "unknown sensor");
            return true;
        }
        sim_.store().put("inertial sensor_has_gyro_calibration " + id, "yes");
        reply = SimController::okReply();
        return true;
    }
    if (verb == "delete_sensor") {
        if (cmd.words.size() != 6) {
            reply = SimController::errorReply(-6, "bad sensor");
            return true;
        }
        const QByteArray id = cmd.restFrom(3).simplified();
        QList<QByteArray> list = sensors();
        if (!list.removeOne(id)) {
            reply = SimController::errorReply(-6, "unknown sensor");
            return true;
        }
        ParameterStore &store = sim_.store();
        // Shrinking the list leaves the last entry behind: clear it.
        store.put("inertial sensor d" + two(list.size() + 1), "");
        writeSensors(list);
        const int count = qBound(0, storeInt("body number_of_bodies standard", 0), kMaxBodies);
        for (int b = 1; b <= count; ++b) {
            const QByteArray key = "body inertial_sensor standard b" + two(b);
            if (store.value(key).value_or("none").simplified() == id)
                store.put(key, "none");
        }
        store.put("inertial body_of_sensor " + id, "none");
        reply = SimController::okReply();
        return true;
    }
    return false;
}

bool InertialSim::sensorStatus(const QByteArray &param, const QByteArray &id, QByteArray &reply, const SimCommand &cmd)
{
    static const QList<QByteArray> mine = {"sensor_battery", "sensor_temperature", "sensor_version",
                                           "sensor_output_frequency"};
    if (!mine.contains(param))
        return false;
    if (!sensors().contains(id)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    const ParameterStore &store = sim_.store();
    QByteArray value = store.value("inertial " + param + ' ' + id).value_or(QByteArray()).trimmed();
    if (param == "sensor_battery" && value.isEmpty())
        value = "0.90";
    else if (param == "sensor_version" && value.isEmpty())
        value = "v1.0.0";
    else if (param == "sensor_output_frequency" && value.isEmpty())
        value = store.value("inertial frequency").value_or("100").simplified();
    else if (param == "sensor_temperature" && (value.isEmpty() || warmedOnce_)) {
        const QList<QByteArray> words = value.split(' ');
        bool ok = false;
        double celsius = words.value(0).toDouble(&ok);
        if (!ok)
            celsius = 36.0;
        double fraction = words.value(1).toDouble(&ok);
        if (!ok)
            fraction = 1.0;
        // Once a warm-up has run, every sensor follows it: the fraction is the
        // run's, and the sensor warms from 25 degrees towards its own value.
        if (warmedOnce_) {
            fraction = warmupFraction();
            // Example: stored 36 degrees at fraction 0.5 gives 25 + 11 × 0.5 = 30.5.
            celsius = 25.0 + (celsius - 25.0) * fraction;
        }
        value = QByteArray::number(celsius, 'f', 1) + ' ' + QByteArray::number(fraction, 'f', 3);
    }
    reply = SimController::getReply(cmd, value);
    return true;
}

bool InertialSim::setTrackingPulse(const SimCommand &cmd, QByteArray &reply)
{
    // "tracking pulse synchronous_cameras" | "inertial_sensor <listed sensor>" | "frequency <Hz>";
    // a store without the parameter treats it as any other.
    if (!sim_.store().contains("tracking pulse"))
        return false;
    const QByteArray form = cmd.word(4);
    QByteArray value;
    if (form == "synchronous_cameras" && cmd.words.size() == 5) {
        value = form;
    } else if (form == "inertial_sensor" && cmd.words.size() == 8 && sensors().contains(cmd.restFrom(5).simplified())) {
        value = "inertial_sensor " + cmd.restFrom(5).simplified();
    } else if (form == "frequency" && cmd.words.size() == 6) {
        bool ok = false;
        const double f = cmd.word(5).toDouble(&ok);
        // Accepts 10..1000 Hz and stores it with one decimal: "50" gives "frequency 50.0".
        if (ok && f >= 10.0 && f <= 1000.0)
            value = "frequency " + QByteArray::number(f, 'f', 1);
    }
    // Any form that did not match, or a rejected value, gets the out-of-range reply.
    if (value.isEmpty()) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    sim_.store().put("tracking pulse", value);
    reply = SimController::okReply();
    return true;
}
