/*
 * Turns store parameters into periodic UDP tracking frames. handle records a loopback target for
 * each output channel. updateTimer runs a precise timer only while the measurement state is "mea"
 * and at least one target exists. Each tick stamps the frame, builds the lines that each channel
 * has switched on and emits them as datagrams through the controller. buildFrame re-reads every
 * count and per-item override from the store each frame, so changes show in the next frame. The
 * frame counter and the last stamp carry over between ticks, and the stamp is cleared whenever the
 * timer starts from stopped.
 */
#include "StreamSim.h"

#include "MeasurementToolSim.h"
#include "Monitor2dSim.h"
#include "SimController.h"
#include "TrackingScene.h"

#include <algorithm>

namespace {

// Bounds on the counts from the store, so that a seed or an operator's set
// cannot make a frame unbounded.
const int kMaxBodies = 32;
const int kMaxMarkers = 64;
const int kMaxCameras = 32;
const int kMaxNavrods = 16;
const int kMaxTools = 16;
const int kMaxReferences = 16;
const int kMaxHands = 16;
const int kMaxHumans = 4;

// Zero-based index to body word: index 0 gives "b01", and index 11 gives "b12".
QByteArray bodyName(int index)
{
    return 'b' + QByteArray::number(index + 1).rightJustified(2, '0');
}

// "x y z rx ry rz" holds the item still there; "untracked" streams it with
// quality -1; anything else (or nothing) lets it move.
FixedPose fixedPose(const std::optional<QByteArray> &value)
{
    // A default FixedPose lets the item move. It is returned for a missing value, a wrong word
    // count or any bad number.
    FixedPose f;
    if (!value)
        return f;
    const QVector<simwords::Word> words = simwords::split(*value);
    if (words.size() == 1 && words.at(0).text == "untracked") {
        f.lost = true;
        return f;
    }
    if (words.size() != 6)
        return f;
    double v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = words.at(i).text.toDouble(&ok);
        // The negated comparison also rejects NaN, because NaN < 1e6 is false. Infinities and
        // magnitudes of 1e6 or more are refused too.
        if (!ok || !(qAbs(v[i]) < 1e6))
            return f;
    }
    f.fixed = true;
    // The first three numbers are the position and the last three are the angles.
    std::copy(v, v + 3, f.position);
    std::copy(v + 3, v + 6, f.angles);
    return f;
}

} // namespace

StreamSim::StreamSim(SimController &sim) : QObject(), Simulator(sim)
{
    // PreciseTimer aims for millisecond accuracy, which matters for intervals of only a few
    // milliseconds.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StreamSim::tick);
    // The timer is re-evaluated on both signals as well as after every output command.
    connect(&sim, &SimController::measurementStateChanged, this, &StreamSim::updateTimer);
    connect(&sim, &SimController::streamRateChanged, this, &StreamSim::updateTimer);
}

QVector<QVector<QByteArray>> StreamSim::prefixes() const
{
    return {{"orvena2", "set", "output", "net"}, {"orvena2", "get", "output", "net_sender_port"}};
}

bool StreamSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get") {
        // The get has five words, with the channel at word 4. Until a sender port is known,
        // returning false leaves the command to the controller's other handling.
        if (cmd.words.size() != 5 || sim_.dataSenderPort() == 0)
            return false;
        reply = SimController::getReply(cmd, QByteArray::number(sim_.dataSenderPort()));
        return true;
    }
    // orvena2 set output net <channel> udp <my_ip|address> <port>
    if (cmd.words.size() < 5)
        return false;
    const QByteArray channel = cmd.word(4);
    // The channel's whole setting is stored first, so a read-only or unknown channel is refused
    // before any target changes.
    const ParameterStore::SetResult r = sim_.store().set("output net " + channel, cmd.restFrom(5));
    if (r == ParameterStore::SetResult::ReadOnly) {
        reply = SimController::errorReply(-3, "parameter is read-only");
        return true;
    }
    if (r == ParameterStore::SetResult::Unknown) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    Target t;
    bool portOk = false;
    // Any form other than eight words with "udp" and a port of 1..65535 leaves t with port 0,
    // which removes the channel below. For example, "set output net ch1 udp my_ip 0" stores the
    // value but stops streaming on ch1.
    const uint port = cmd.word(7).toUInt(&portOk);
    if (cmd.words.size() == 8 && cmd.word(5) == "udp" && portOk && port > 0 && port < 65536) {
        // my_ip means the address the command came from. Any other word is parsed as a literal
        // address, and an unparsable one gives a null address, which is not IPv4 loopback.
        t.address = cmd.word(6) == "my_ip" ? cmd.peer.address : QHostAddress(QString::fromLatin1(cmd.word(6)));
        t.port = quint16(port);
    }
    // Data only ever goes to loopback: the sim must never send onto a real network.
    if (t.port != 0 && t.address.protocol() == QAbstractSocket::IPv4Protocol && t.address.isLoopback())
        targets_.insert(channel, t);
    else
        targets_.remove(channel);
    reply = SimController::okReply();
    // Adding the first target starts the stream, and removing the last one stops it.
    updateTimer();
    return true;
}

void StreamSim::updateTimer()
{
    const bool run = sim_.measurementState() == "mea" && !targets_.isEmpty();
    if (!run) {
        timer_.stop();
        return;
    }
    // Frames per second become whole milliseconds: 60 Hz gives 1000/60 = 16 ms. A rate of 0 or
    // less counts as 1 Hz, and rates above 1000 still give 1 ms.
    const int interval = qMax(1, 1000 / qMax(1, sim_.streamRate()));
    // Starting from stopped clears the stamp, so the first frame takes the clock's current time.
    if (!timer_.isActive())
        stamp_ = -1.0;
    // A running timer that already has the right interval is left alone, so its phase is kept.
    if (!timer_.isActive() || timer_.interval() != interval)
        timer_.start(interval);
}

double StreamSim::nextStamp()
{
    // The cameras take frames at a fixed rate, so the time stamps step by one
    // frame period however late the timer fires: a reader that spans frames
    // by their stamps sees what it would see at the Controller. A stream that
    // fell several frames behind the clock (a stalled process) starts again
    // from the clock. Stamps never go back: a timer that fires early lets
    // them run ahead, and they then step by half a period until the clock
    // has caught up (a hold that ends by the stamps would otherwise see an
    // older stamp after its end).
    const int kMaxLagFrames = 10;
    const double now = sim_.clock().seconds();
    // The period is in simulated seconds: the interval in ms times the clock's scale. With scale 2
    // and 16 ms it is 0.032 s.
    const double period = timer_.interval() * 1e-3 * sim_.clock().scale();
    // With a period of 0.016 s and a last stamp of 10.000: at now 10.030 the stamp is 10.016; at
    // now 10.500 the lag of 0.484 s exceeds 0.16 s, so the stamp is 10.500; at now 9.980 the value
    // 10.016 exceeds 9.996, so the stamp is 10.008.
    double t = stamp_ + period;
    if (stamp_ < 0.0 || now - t > kMaxLagFrames * period)
        t = now;
    else if (t > now + period)
        t = stamp_ + 0.5 * period;
    stamp_ = t;
    return t;
}

int StreamSim::storeInt(const QByteArray &param, int min, int max) const
{
    bool ok = false;
    const QByteArray v = sim_.store().value(param).value_or(QByteArray());
    // Only the first word is read, so trailing words do not matter. A missing or non-numeric value
    // gives min, not 0.
    const int n = simwords::split(v).value(0).text.toInt(&ok);
    return ok ? qBound(min, n, max) : min;
}

// Unlike a missing entry, a present but non-numeric entry does not end the search either: the next
// name is tried.
int StreamSim::storeCount(std::initializer_list<const char *> params, int max) const
{
    for (const char *param : params) {
        const auto v = sim_.store().value(param);
        if (!v)
            continue;
        bool ok = false;
        const int n = simwords::split(*v).value(0).text.toInt(&ok);
        if (ok)
            return qBound(0, n, max);
    }
    return 0;
}

QByteArray StreamSim::buildFrame(quint32 frame, double t, const QList<QByteArray> &keys) const
{
    SceneSetup s;
    // The bounds cap what the store asks for, so 100 standard bodies are streamed as 32.
    s.bodies = storeInt("body number_of_bodies standard", 0, kMaxBodies);
    s.markers = storeInt("status number_of_marker", 0, kMaxMarkers);
    s.cameras = storeInt("camera number_of_cameras", 0, kMaxCameras);
    s.navrods = storeCount({"navrod number_of_devices", "body number_of_bodies navrod", "sim stream navrods"},
                           kMaxNavrods);
    s.tools = storeCount({"measurementtool number_of_tools", "body number_of_bodies measurementtool"}, kMaxTools);
    s.references = storeCount({"measurementtool number_of_references",
                               "body number_of_bodies measurementtool_reference", "sim stream references"},
                              kMaxReferences);
    s.hands = storeCount({"fingertracking number_of_hands", "body number_of_bodies fingertracking"}, kMaxHands);
    s.humans = storeCount({"sim stream human_models"}, kMaxHumans);
    // Per-item lists are filled only when a line kind that reads them is switched on for this
    // channel.
    if (keys.contains("gl")) {
        for (int h = 0; h < s.hands; ++h) {
            bool ok = false;
            // A hand quality that does not parse is streamed as 1.0.
            const double q = sim_.store().value("sim stream hand_quality " + bodyName(h)).value_or("1.0").trimmed().toDouble(&ok);
            s.handQuality.append(ok ? q : 1.0);
        }
    }
    if (keys.contains("6di")) {
        for (int i = 0; i < s.bodies; ++i) {
            const QByteArray sensor =
                sim_.store().value("body inertial_sensor standard " + bodyName(i)).value_or("none").trimmed();
            // An empty sensor value counts the same as none.
            s.hybrid.append(!sensor.isEmpty() && sensor != "none");
        }
    }
    if (keys.contains("6d") || keys.contains("6di")) {
        for (int i = 0; i < s.bodies; ++i) {
            s.bodyMissing.append(sim_.store().value("sim stream body_missing " + bodyName(i)).value_or("no").trimmed()
                                 == "yes");
            bool ok = false;
            const int state = sim_.store().value("sim stream body_state " + bodyName(i)).value_or("-1").trimmed().toInt(&ok);
            // The state is clamped to -1..255, and -1 is also used when the value is missing or
            // not a number.
            s.bodyState.append(ok ? qBound(-1, state, 255) : -1);
        }
        for (int i = 0; i < s.bodies; ++i)
            s.bodyPose.append(fixedPose(sim_.store().value("sim stream body_pose " + bodyName(i))));
        // The head target needs both the switch and at least one multiusernavrod_head body.
        s.head = sim_.store().value("navrod multiuser_with_head").value_or("no").trimmed() == "yes"
                 && storeInt("body number_of_bodies multiusernavrod_head", 0, kMaxBodies) > 0;
    }
    if (keys.contains("6df") || keys.contains("6df2")) {
        for (int j = 0; j < s.navrods; ++j)
            s.navrodPose.append(fixedPose(sim_.store().value("sim stream navrod_pose " + bodyName(j))));
    }
    if (keys.contains("6dmt2")) {
        for (int k = 0; k < s.tools; ++k) {
            bool ok = false;
            const QByteArray v = sim_.store().value("measurementtool tip_radius " + bodyName(k)).value_or("0");
            const double r = simwords::split(v).value(0).text.toDouble(&ok);
            // Radii outside 0..1000, and values that are not numbers, become 0.
            s.tipRadius.append(ok && r >= 0.0 && r < 1000.0 ? r : 0.0);
        }
    }
    // If no MeasurementToolSim is registered, the holds and navrod button lists stay empty. holdOf
    // receives this frame's stamp and frame number.
    for (const auto &simulator : sim_.simulators()) {
        if (auto *tools = dynamic_cast<MeasurementToolSim *>(simulator.get())) {
            for (int k = 0; k < s.tools; ++k)
                s.holds.append(tools->holdOf(k, t, frame));
            for (int j = 0; j < s.navrods; ++j)
                s.navrodButtons.append(tools->navrodButtonsOf(j));
        }
    }
    if (keys.contains("2dmon")) {
        for (int cam = 0; cam < s.cameras; ++cam)
            s.images.append(Monitor2dSim::cameraImage(sim_, cam, t, qMin(s.markers, 16)));
    }
    return trackingscene::frame(s, frame, t, keys);
}

QList<QByteArray> StreamSim::datagrams(const QByteArray &frame, int maxBytes)
{
    // Lines are packed greedily. With maxBytes 100 and lines of 40, 50 and 30 bytes, the first two
    // share a 90-byte datagram and the third starts a new one. A final piece without a newline
    // counts as a line.
    QList<QByteArray> out;
    QByteArray current;
    int from = 0;
    while (from < frame.size()) {
        int end = frame.indexOf('\n', from);
        // end points one past the newline, so each line keeps its terminator.
        end = end < 0 ? frame.size() : end + 1;
        const int length = end - from;
        if (length <= maxBytes) {
            // When current is empty, 0 + length ≤ maxBytes always holds, so an empty datagram is
            // never appended.
            if (current.size() + length > maxBytes) {
                out.append(current);
                current.clear();
            }
            current += frame.mid(from, length);
        }
        from = end;
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

void StreamSim::tick()
{
    // A tick that finds the state no longer "mea" stops the timer, does not advance frame_ and
    // sends nothing.
    if (sim_.measurementState() != "mea") {
        timer_.stop();
        return;
    }
    // The frame number and stamp are taken once per tick and shared by every channel, so all
    // targets see the same frame.
    ++frame_;
    const double t = nextStamp();
    for (auto it = targets_.cbegin(); it != targets_.cend(); ++it) {
        QList<QByteArray> keys;
        for (const QByteArray &key : trackingscene::lineKeys()) {
            // Each channel gets only the keys it has set to "yes", in the order of lineKeys().
            if (sim_.store().value("output active " + it.key() + ' ' + key).value_or(QByteArray()).trimmed() == "yes")
                keys.append(key);
        }
        for (const QByteArray &data : datagrams(buildFrame(frame_, t, keys), kMaxDatagram))
            emit sim_.datagramReady(it->address, it->port, data);
    }
}
