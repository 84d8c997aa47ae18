/*
 * Serves the radio side of inertial tracking from the parameter store. Answers are derived on
 * demand from stored values, with computed defaults where a value is absent; only the scan and the
 * set commands write anything back. dongles lists the transceivers, and availableChannels lists
 * each transceiver's channels. activity combines the scan marker, the busy list and the other
 * dongles' channels, and scan uses it to write one suggested channel per present dongle.
 * dongleOfSensor decides whether a sensor is on cable or on radio. That choice drives its channel
 * reading, its supported wake-up modes and its default mode, so a stored transceiver_of_sensor
 * changes all three.
 */
#include "InertialRadioSim.h"

#include "InertialSim.h"
#include "SimController.h"

namespace {

// Zero-pads to two digits: 7 gives "07".
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Caps applied to counts read from the store before those counts drive a loop.
const int kMaxDongles = 99;
const int kMaxChannels = 99;
const int kMaxModes = 99;

// The three words from `from` on: a dongle's or sensor's description.
QByteArray threeWords(const SimCommand &cmd, int from)
{
    // A command too short for three words gives an empty description, which matches no listed
    // dongle or sensor.
    if (cmd.words.size() < from + 3)
        return QByteArray();
    // The words are rejoined with single spaces, so they compare equal to the simplified
    // descriptions in the dongle and sensor lists.
    return cmd.word(from) + ' ' + cmd.word(from + 1) + ' ' + cmd.word(from + 2);
}

} // namespace

QVector<QVector<QByteArray>> InertialRadioSim::prefixes() const
{
    return {{"orvena2", "get", "inertial", "transceiver_available_radio_channel"},
            {"orvena2", "get", "inertial", "transceiver_radio_channel_activity"},
            {"orvena2", "get", "inertial", "transceiver_of_sensor"},
            {"orvena2", "set", "inertial", "transceiver_radio_channel"},
            {"orvena2", "inertial", "scan_transceiver_radio_channels"},
            {"orvena2", "get", "inertial", "sensor_radio_channel"},
            {"orvena2", "set", "inertial", "sensor_radio_channel"},
            {"orvena2", "get", "inertial", "sensor_wakeup_mode_available"},
            {"orvena2", "get", "inertial", "sensor_wakeup_mode"},
            {"orvena2", "set", "inertial", "sensor_wakeup_mode"}};
}

QByteArray InertialRadioSim::value(const QByteArray &name, const QByteArray &fallback) const
{
    // An absent parameter yields the fallback, and the result is trimmed in either case.
    return sim_.store().value(name).value_or(fallback).trimmed();
}

int InertialRadioSim::intValue(const QByteArray &name, int fallback) const
{
    bool ok = false;
    const int v = value(name).toInt(&ok);
    // A missing or unparsable value gives the fallback.
    return ok ? v : fallback;
}

QList<QByteArray> InertialRadioSim::dongles() const
{
    const int count = qBound(0, intValue("inertial number_of_transceivers", 0), kMaxDongles);
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i)
        out << value("inertial transceiver d" + two(i)).simplified();
    return out;
}

int InertialRadioSim::availableChannel(const QByteArray &dongle, int t) const
{
    // Index t defaults to channel t + 1: t01 is channel 2 and t24 is channel 25.
    return intValue("inertial transceiver_available_radio_channel " + dongle + " t" + two(t), t + 1);
}

QList<int> InertialRadioSim::availableChannels(const QByteArray &dongle) const
{
    const int n = qBound(0, intValue("inertial number_of_transceiver_available_radio_channels " + dongle, 0),
                         kMaxChannels);
    QList<int> out;
    for (int t = 1; t <= n; ++t)
        out << availableChannel(dongle, t);
    return out;
}

double InertialRadioSim::activity(const QByteArray &dongle, int channel) const
{
    // Until a scan has set the marker, every channel reads 0.
    if (value("sim inertial channels_scanned", "no") != "yes")
        return 0.0;
    // The busy list is checked first, so a channel that is both busy and used by another dongle
    // reads 1.
    for (const QByteArray &w : value("sim inertial busy_channels").split(' '))
        if (!w.isEmpty() && w.toInt() == channel)
            return 1.0;
    // Only another present dongle gives -1; a dongle with no presence value counts as present. The
    // asked dongle's own channel never reads -1 because of itself.
    for (const QByteArray &other : dongles())
        if (other != dongle && value("inertial transceiver_present " + other, "yes") == "yes"
            && intValue("inertial transceiver_radio_channel " + other, 0) == channel)
            return -1.0;
    return 0.0;
}

void InertialRadioSim::scan()
{
    ParameterStore &store = sim_.store();
    // The marker is set before suggestions are computed, because activity returns 0 for every
    // channel while the marker is not yes.
    store.put("sim inertial channels_scanned", "yes");
    for (const QByteArray &dongle : dongles()) {
        // No suggestion is written for an absent dongle, so any earlier suggestion stays.
        if (value("inertial transceiver_present " + dongle, "yes") != "yes")
            continue;
        const QList<int> channels = availableChannels(dongle);
        const int current = intValue("inertial transceiver_radio_channel " + dongle, 0);
        int suggested = 0;
        // Keeps the current channel if it is available and quiet; otherwise takes the lowest quiet
        // available channel, or 0 if none is quiet. Example: channels 2..25 and current 5 on the
        // busy list, with 2 quiet, gives 2.
        if (channels.contains(current) && activity(dongle, current) == 0.0) {
            suggested = current;
        } else {
            for (int c : channels)
                if (activity(dongle, c) == 0.0 && (suggested == 0 || c < suggested))
                    suggested = c;
        }
        store.put("inertial transceiver_suggested_radio_channel " + dongle, QByteArray::number(suggested));
    }
}

QByteArray InertialRadioSim::dongleOfSensor(const QByteArray &sensor) const
{
    // A stored value, even "none", takes precedence over the derivation below.
    const auto stored = sim_.store().value("inertial transceiver_of_sensor " + sensor);
    if (stored)
        return stored->trimmed();
    const QByteArray channel = value("inertial sensor_radio_channel " + sensor, "0");
    // Channel 0 or "usb" marks a cable sensor.
    if (channel == "0" || channel == "usb")
        return "none";
    const QList<QByteArray> all = dongles();
    for (const QByteArray &dongle : all)
        if (value("inertial transceiver_radio_channel " + dongle) == channel)
            return dongle;
    // If no dongle is on the sensor's channel, the first dongle is used; with no dongles at all
    // the result is "none".
    return all.isEmpty() ? QByteArray("none") : all.first();
}

bool InertialRadioSim::protocolAtLeast(int major, int minor) const
{
    // Accepts "v1.21" or "1.21". Missing parts parse as 0, so an absent version counts as 0.0.
    QByteArray v = value("system protocol_version");
    if (v.startsWith('v'))
        v = v.mid(1);
    const QList<QByteArray> parts = v.split('.');
    const int ma = parts.value(0).toInt();
    const int mi = parts.value(1).toInt();
    // Parts compare as integers: "1.3" is minor 3, which is below 1.21.
    return ma > major || (ma == major && mi >= minor);
}

QByteArray InertialRadioSim::sensorChannel(const QByteArray &sensor) const
{
    // A cable sensor reads "usb" only from protocol 1.21 on. Before that it reads its stored
    // channel, with "usb" shown as "0".
    if (dongleOfSensor(sensor) == "none" && protocolAtLeast(1, 21))
        return "usb";
    const QByteArray stored = value("inertial sensor_radio_channel " + sensor, "0");
    return stored == "usb" ? QByteArray("0") : stored;
}

QList<QByteArray> InertialRadioSim::wakeupModes() const
{
    const int count = qBound(0, intValue("inertial number_of_wakeup_modes", 0), kMaxModes);
    QList<QByteArray> out;
    for (int t = 1; t <= count; ++t)
        out << value("inertial wakeup_mode t" + two(t));
    return out;
}

bool InertialRadioSim::supportsMode(const QByteArray &sensor, const QByteArray &mode) const
{
    // A stored answer for this sensor and mode overrides the cable/radio rule.
    const auto stored = sim_.store().value("inertial sensor_wakeup_mode_available " + sensor + ' ' + mode);
    if (stored)
        return stored->trimmed() == "yes";
    const bool cable = dongleOfSensor(sensor) == "none";
    // Mode ids are compared with their single quotes, as they are listed under wakeup_mode tNN.
    if (mode == "'wm_usb'")
        return cable;
    return !cable && (mode == "'wm_tap'" || mode == "'wm_radio'");
}

bool InertialRadioSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    if (cmd.word(1) == "set")
        return handleSet(cmd, reply);
    // orvena2 inertial scan_transceiver_radio_channels
    if (cmd.words.size() != 3)
        return false;
    scan();
    // The scan takes effect at once, and only the reply waits. The delay is clamped to 0..600000
    // ms.
    sim_.delayReply(qBound(0, intValue("sim inertial channel_scan_delay_ms", 0), 600000));
    reply = SimController::okReply();
    return true;
}

bool InertialRadioSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray param = cmd.word(3);
    const QList<QByteArray> sensors = InertialSim::listedSensors(sim_.store());
    if (param == "transceiver_available_radio_channel" && cmd.words.size() == 8) {
        const QByteArray dongle = threeWords(cmd, 4);
        const QByteArray t = simwords::normalizeWord(cmd.word(7));
        bool ok = false;
        // After normalisation the index word must start with 't'; otherwise ok stays false and the
        // request is rejected.
        const int index = t.startsWith('t') ? t.mid(1).toInt(&ok) : 0;
        const int n = intValue("inertial number_of_transceiver_available_radio_channels " + dongle, 0);
        // Unknown dongle, or an index outside 1..stored count, gives the unknown-parameter reply.
        if (!dongles().contains(dongle) || !ok || index < 1 || index > n) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        reply = SimController::getReply(cmd, QByteArray::number(availableChannel(dongle, index)));
        return true;
    }
    if (param == "transceiver_radio_channel_activity" && cmd.words.size() == 8) {
        const QByteArray dongle = threeWords(cmd, 4);
        bool ok = false;
        const int channel = cmd.word(7).toInt(&ok);
        if (!dongles().contains(dongle) || !ok) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        // Printed with one decimal: "1.0", "-1.0" or "0.0".
        reply = SimController::getReply(cmd, QByteArray::number(activity(dongle, channel), 'f', 1));
        return true;
    }
    if (param == "sensor_wakeup_mode_available" && cmd.words.size() == 8) {
        const QByteArray sensor = threeWords(cmd, 4);
        // The sensor must be listed and the mode must be one of the listed wake-up modes.
        if (!sensors.contains(sensor) || !wakeupModes().contains(cmd.word(7))) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        reply = SimController::getReply(cmd, supportsMode(sensor, cmd.word(7)) ? "yes" : "no");
        return true;
    }
    // The remaining per-sensor gets take exactly the three sensor words after the parameter.
    if (cmd.words.size() != 7)
        return false;
    const QByteArray sensor = threeWords(cmd, 4);
    if (!sensors.contains(sensor)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    if (param == "transceiver_of_sensor")
        reply = SimController::getReply(cmd, dongleOfSensor(sensor));
    else if (param == "sensor_radio_channel")
        reply = SimController::getReply(cmd, sensorChannel(sensor));
    else if (param == "sensor_wakeup_mode")
        reply = SimController::getReply(cmd, value("inertial sensor_wakeup_mode " + sensor,
                                                   dongleOfSensor(sensor) == "none" ? "'wm_usb'" : "'wm_tap'"));
    else
        return false;
    return true;
}

bool InertialRadioSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QByteArray param = cmd.word(3);
    // Every set handled here takes the parameter, three device words and one argument.
    if (cmd.words.size() != 8) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    const QByteArray device = threeWords(cmd, 4);
    const QByteArray arg = cmd.word(7);
    // Checks run in this order: unknown dongle, absent dongle (-9), then a channel that is not
    // available (out of range).
    if (param == "transceiver_radio_channel") {
        bool ok = false;
        const int channel = arg.toInt(&ok);
        if (!dongles().contains(device)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        if (value("inertial transceiver_present " + device, "yes") != "yes") {
            reply = SimController::errorReply(-9, "transceiver not connected");
            return true;
        }
        if (!ok || !availableChannels(device).contains(channel)) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        store.put("inertial transceiver_radio_channel " + device, QByteArray::number(channel));
        reply = SimController::okReply();
        return true;
    }
    if (!InertialSim::listedSensors(store).contains(device)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    // A sensor without a presence value counts as present.
    const bool present = value("inertial sensor_present " + device, "yes") == "yes";
    if (param == "sensor_radio_channel") {
        bool ok = false;
        const int channel = arg.toInt(&ok);
        // The range is checked before the cable check, so a cable sensor given channel 0 gets
        // out-of-range rather than -9.
        if (!ok || channel < 1 || channel > 81) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        if (dongleOfSensor(device) == "none") {
            reply = SimController::errorReply(-9, "sensor connected by cable");
            return true;
        }
        if (!present || value("sim inertial refuse_channel " + device, "no") == "yes") {
            reply = SimController::errorReply(-10, "sensor did not answer");
            return true;
        }
        store.put("inertial sensor_radio_channel " + device, QByteArray::number(channel));
        reply = SimController::okReply();
        return true;
    }
    // sensor_wakeup_mode
    if (!wakeupModes().contains(arg) || !supportsMode(device, arg)) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    if (!present) {
        reply = SimController::errorReply(-10, "sensor did not answer");
        return true;
    }
    store.put("inertial sensor_wakeup_mode " + device, arg);
    reply = SimController::okReply();
    return true;
}
