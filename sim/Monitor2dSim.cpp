/*
 * Answers the two-dimensional camera monitor's requests from the parameter store: reflex
 * suppression areas and their scanned counterparts, per-camera ray status, and a quoted-key value
 * store. handle routes each command by its second or third word to one of three handlers.
 * Parameters that other simulators answer, such as a camera's suppression capability or the
 * configuration lock, are read by running a get through the whole controller. A watched "cal
 * reflex_scan start" rebuilds every camera's scanned areas from its scripted static reflexes, but
 * still returns false so the calibration simulator runs the command. cameraImage builds what one
 * camera sees in a frame and drops reflexes inside its areas while suppression is switched on.
 */
#include "Monitor2dSim.h"

#include "SimController.h"

#include <QByteArrayList>

#include <algorithm>
#include <cmath>

namespace {

// Upper bound for the stored "camera number_of_cameras"; a larger stored count is clamped to it,
// not refused.
const int kMaxCameras = 250;

QByteArray errUnknownKey() { return SimController::errorReply(-10, "unknown key"); }

// At least two digits, so 7 gives "c07" and 123 gives "c123".
QByteArray numbered(char letter, int n)
{
    char buf[16];
    qsnprintf(buf, sizeof buf, "%c%02d", letter, n);
    return QByteArray(buf);
}

// Number of a word such as "c01" or "t3" with the given letter, else 0.
int indexOf(const QByteArray &word, char letter)
{
    // The length cap of five allows up to four digits; a bare letter, a wrong letter or any
    // non-digit gives 0, and so does "c00", which callers treat as no index.
    if (word.size() < 2 || word.size() > 5 || word.at(0) != letter)
        return 0;
    for (int i = 1; i < word.size(); ++i)
        if (word.at(i) < '0' || word.at(i) > '9')
            return 0;
    return word.mid(1).toInt();
}

// The value of one parameter as the whole Controller answers it, so that the
// camera simulator's defaults count too.
std::optional<QByteArray> ask(SimController &sim, const QByteArray &param)
{
    // The empty peer marks a request made from inside the controller; the answer comes from
    // whichever simulator or store entry owns the parameter.
    const SimCommand cmd("orvena2 get " + param, SimPeer());
    const QByteArray reply = sim.execute(cmd);
    // Only a reply echoing "orvena2 set <param> " counts as an answer; an error reply yields
    // nullopt.
    const QByteArray prefix = "orvena2 set " + cmd.restFrom(2) + ' ';
    if (!reply.startsWith(prefix))
        return std::nullopt;
    return reply.mid(prefix.size()).trimmed();
}

bool askYes(SimController &sim, const QByteArray &param)
{
    // A parameter that is refused or absent counts as no.
    return ask(sim, param).value_or(QByteArray()) == "yes";
}

bool protocolAtLeast(const SimController &sim, int major, int minor)
{
    // Without a stored version v1.21 is assumed. "v1.15" splits into 1 and 15, and an unparseable
    // part reads as 0. Example: stored v1.11 asked for (1, 15) gives 1 == 1 but 11 < 15, so false.
    QByteArray v = sim.store().value("system protocol_version").value_or(QByteArray("v1.21")).trimmed();
    if (v.startsWith('v') || v.startsWith('V'))
        v = v.mid(1);
    const QByteArrayList parts = v.split('.');
    const int maj = parts.value(0).toInt();
    const int min = parts.value(1).toInt();
    return maj > major || (maj == major && min >= minor);
}

bool locked(SimController &sim)
{
    // Locked only on an explicit "no"; an unanswered query counts as changeable.
    return ask(sim, "config is_changeable").value_or("yes") == "no";
}

int storedInt(const SimController &sim, const QByteArray &param, int min, int max)
{
    bool ok = false;
    // A missing entry reads as "0"; an unparseable one gives min, and a parsed one is clamped, so
    // 150 with max 100 gives 100.
    const int v = sim.store().value(param).value_or("0").trimmed().toInt(&ok);
    return ok ? qBound(min, v, max) : min;
}

struct Area {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Four finite numbers "x_min x_max y_min y_max".
bool parseArea(const QVector<simwords::Word> &words, int from, Area *area)
{
    // Exactly four words must follow `from`, and NaN or infinity is refused; whether minima lie
    // below maxima is left to the caller.
    if (words.size() != from + 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = words.at(from + i).text.toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return false;
    }
    *area = {v[0], v[1], v[2], v[3]};
    return true;
}

QByteArray areaText(const Area &a)
{
    char buf[80];
    qsnprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f", a.xMin, a.xMax, a.yMin, a.yMax);
    return QByteArray(buf);
}

QVector<Area> storedAreas(const SimController &sim, int camera)
{
    QVector<Area> out;
    // Stored areas that fail to parse are skipped, so the list can be shorter than the stored
    // count.
    const int n = storedInt(sim, "camera number_of_areas " + numbered('c', camera), 0, Monitor2dSim::kMaxAreas);
    for (int t = 1; t <= n; ++t) {
        const QByteArray v = sim.store()
                                 .value("camera area " + numbered('c', camera) + ' ' + numbered('t', t))
                                 .value_or(QByteArray());
        Area a;
        if (parseArea(simwords::split(v), 0, &a))
            out.append(a);
    }
    return out;
}

// "x y size grade, x y size grade, ..." with ids counted on from `firstId`.
QVector<Reflex2d> parseReflexes(const QByteArray &text, int firstId)
{
    QVector<Reflex2d> out;
    // Pieces that are not four integers are skipped without using an id, so ids run on
    // consecutively over the accepted reflexes only; at most kMaxReflexes are kept. "none" gives
    // an empty list.
    for (const QByteArray &piece : text.split(',')) {
        const QVector<simwords::Word> w = simwords::split(piece);
        if (w.size() != 4)
            continue;
        int v[4];
        bool all = true;
        for (int i = 0; i < 4 && all; ++i)
            v[i] = w.at(i).text.toInt(&all);
        if (all && out.size() < Monitor2dSim::kMaxReflexes)
            out.append({firstId + out.size(), v[0], v[1], v[2], v[3]});
    }
    return out;
}

} // namespace

QVector<QVector<QByteArray>> Monitor2dSim::prefixes() const
{
    return {{"orvena2", "get", "camera", "number_of_areas"},
            {"orvena2", "set", "camera", "number_of_areas"},
            {"orvena2", "get", "camera", "area"},
            {"orvena2", "set", "camera", "area"},
            {"orvena2", "get", "camera", "number_of_scanned_areas"},
            {"orvena2", "get", "camera", "scanned_area"},
            {"orvena2", "set", "camera", "accept_scanned_areas"},
            {"orvena2", "set", "camera", "display_mark", "all"},
            {"orvena2", "get", "status", "camera_aggregated_status"},
            {"orvena2", "get", "status", "number_of_rays"},
            {"orvena2", "get", "status", "number_of_used_rays"},
            {"orvena2", "get", "status", "rays_max_intensity"},
            {"orvena2", "get", "remotestore"},
            {"orvena2", "set", "remotestore"},
            {"orvena2", "cal", "reflex_scan", "start"}};
}

bool Monitor2dSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    // Only the four-word "cal reflex_scan start" triggers the scan; returning false in every case
    // leaves the reply to the other simulator.
    if (cmd.word(1) == "cal") {
        // Only watched: the calibration simulator runs the scan itself.
        if (cmd.words.size() == 4)
            scanReflexes();
        return false;
    }
    if (cmd.word(2) == "remotestore")
        return handleRemoteStore(cmd, reply);
    if (cmd.word(2) == "status")
        return handleStatus(cmd, reply);
    return handleAreas(cmd, reply);
}

int Monitor2dSim::cameraCount() const
{
    return storedInt(sim_, "camera number_of_cameras", 0, kMaxCameras);
}

int Monitor2dSim::cameraNumber(const QByteArray &word) const
{
    const int n = indexOf(word, 'c');
    return n >= 1 && n <= cameraCount() ? n : 0;
}

bool Monitor2dSim::handleAreas(const SimCommand &cmd, QByteArray &reply)
{
    const bool isGet = cmd.word(1) == "get";
    const QByteArray what = cmd.word(3);
    const int words = cmd.words.size();

    // "display_mark all no" must have exactly six words; any value but "no" is out of range, and
    // only cameras within the current count are written.
    if (what == "display_mark") {
        if (words != 6)
            return false;
        if (!protocolAtLeast(sim_, 1, 15)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
        if (cmd.word(5) != "no") {
            reply = SimController::outOfRangeReply();
            return true;
        }
        for (int c = 1; c <= cameraCount(); ++c)
            sim_.store().put("camera display_mark " + numbered('c', c), "no");
        reply = SimController::okReply();
        return true;
    }

    // Every remaining form names a camera as the fifth word; fewer words are left unhandled.
    if (words < 5)
        return false;
    const int camera = cameraNumber(cmd.word(4));
    if (!camera) {
        reply = SimController::unknownCameraReply();
        return true;
    }
    const QByteArray cam = numbered('c', camera);
    const bool scanned = what.contains("scanned");
    // The request's name picks which count bounds the area index, so "scanned_area" is checked
    // against the scanned count.
    const QByteArray countParam = (scanned ? "camera number_of_scanned_areas " : "camera number_of_areas ") + cam;
    const int count = storedInt(sim_, countParam, 0, kMaxAreas);

    if (isGet) {
        if (what == "number_of_areas" || what == "number_of_scanned_areas") {
            if (words != 5)
                return false;
            reply = SimController::getReply(cmd, QByteArray::number(count));
            return true;
        }
        // area / scanned_area cNN tMM
        if (words != 6)
            return false;
        // An index beyond the current count is out of range even if an entry is stored for it.
        const int t = indexOf(cmd.word(5), 't');
        if (t < 1 || t > count) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        const QByteArray name = (scanned ? "camera scanned_area " : "camera area ") + cam + ' ' + numbered('t', t);
        // An index within the count but with no stored entry answers an all-zero area.
        reply = SimController::getReply(cmd, sim_.store().value(name).value_or("0.000 0.000 0.000 0.000"));
        return true;
    }

    // Settings: only cameras that can suppress reflexes, only in a changeable configuration.
    const bool expectedSize = (what == "number_of_areas" && words == 6) || (what == "area" && words == 10)
                              || (what == "accept_scanned_areas" && words == 5);
    if (!expectedSize) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // Checked in order: word count, then the camera's capability, then the configuration lock, so
    // a locked configuration on an incapable camera answers not available.
    if (!askYes(sim_, "camera has_static_reflex_skip " + cam)) {
        reply = SimController::notAvailableReply();
        return true;
    }
    if (locked(sim_)) {
        reply = SimController::lockedReply();
        return true;
    }
    if (what == "number_of_areas") {
        bool ok = false;
        // Changing the count neither creates nor deletes area entries; those past a lowered count
        // stay stored but unread until the count is raised again.
        const int n = cmd.word(5).toInt(&ok);
        if (!ok || n < 0 || n > kMaxAreas) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        sim_.store().put("camera number_of_areas " + cam, QByteArray::number(n));
    } else if (what == "area") {
        // The index must already be within the count, so a test raises number_of_areas before
        // setting a new area. The 1e-6 tolerance lets values that round slightly past 0 or 1
        // through.
        const int t = indexOf(cmd.word(5), 't');
        Area a;
        const bool inImage = parseArea(cmd.words, 6, &a) && a.xMin >= -1e-6 && a.yMin >= -1e-6
                             && a.xMax <= 1.0 + 1e-6 && a.yMax <= 1.0 + 1e-6 && a.xMin <= a.xMax
                             && a.yMin <= a.yMax;
        if (t < 1 || t > count || !inImage) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        // Stored as the words were typed, not reformatted with three decimals.
        sim_.store().put("camera area " + cam + ' ' + numbered('t', t), cmd.restFrom(6));
    } else {
        // accept_scanned_areas: the scan's areas become the camera's areas.
        const int n = storedInt(sim_, "camera number_of_scanned_areas " + cam, 0, kMaxAreas);
        sim_.store().put("camera number_of_areas " + cam, QByteArray::number(n));
        for (int t = 1; t <= n; ++t) {
            const QByteArray v = sim_.store()
                                     .value("camera scanned_area " + cam + ' ' + numbered('t', t))
                                     .value_or("0.000 0.000 0.000 0.000");
            sim_.store().put("camera area " + cam + ' ' + numbered('t', t), v);
        }
    }
    reply = SimController::okReply();
    return true;
}

bool Monitor2dSim::handleStatus(const SimCommand &cmd, QByteArray &reply)
{
    // Status requests need exactly the camera word after the parameter name.
    if (cmd.words.size() != 5)
        return false;
    // Pinned values (seed or test override) answer as they are.
    if (sim_.store().contains(simwords::normalizeKey(cmd.words, 2, 3)))
        return false;
    const QByteArray what = cmd.word(3);
    if (what == "camera_aggregated_status" && !protocolAtLeast(sim_, 1, 11)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    const int camera = cameraNumber(cmd.word(4));
    if (!camera) {
        reply = SimController::unknownCameraReply();
        return true;
    }
    // Moving markers come from "status number_of_marker", first clamped to 0..64 and then capped
    // at 16.
    const int moving = qMin(storedInt(sim_, "status number_of_marker", 0, 64), 16);
    const CameraImage image = cameraImage(sim_, camera - 1, sim_.clock().seconds(), moving);
    const int rays = image.reflexes.size();
    int used = 0;
    for (const Reflex2d &r : image.reflexes)
        used += r.grade >= 3 ? 1 : 0;
    // Example: intensity 5 gives 0.5, 20 or more gives 1.0, and with no rays the maximum is 0.
    const double maxIntensity = rays > 0 ? qBound(0.0, 0.1 * image.intensity, 1.0) : 0.0;
    char buf[96];
    if (what == "camera_aggregated_status")
        qsnprintf(buf, sizeof buf, "%d %d %.3f 0 -1.000", rays, used, maxIntensity);
    else if (what == "number_of_rays")
        qsnprintf(buf, sizeof buf, "%d", rays);
    else if (what == "number_of_used_rays")
        qsnprintf(buf, sizeof buf, "%d", used);
    else
        qsnprintf(buf, sizeof buf, "%.3f", maxIntensity);
    reply = SimController::getReply(cmd, QByteArray(buf));
    return true;
}

bool Monitor2dSim::handleRemoteStore(const SimCommand &cmd, QByteArray &reply)
{
    // The version check comes first, so on older protocols even unknown remotestore requests
    // answer unknown parameter instead of passing on.
    if (!protocolAtLeast(sim_, 1, 11)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    const bool isGet = cmd.word(1) == "get";
    const QByteArray what = cmd.word(3);
    if (what != "key_exists" && what != "value")
        return false;
    // The key: one word, or a quoted text that may hold blanks.
    const QByteArray rest = cmd.restFrom(4);
    QByteArray key;
    QByteArray value;
    // A quoted key keeps its quotes and the value is what follows the closing quote; example: `"my
    // key" 42` gives key `"my key"` and value 42. An unterminated quote is out of range.
    if (rest.startsWith('"')) {
        const int end = rest.indexOf('"', 1);
        if (end < 0) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        key = rest.left(end + 1);
        value = rest.mid(end + 1).trimmed();
    } else {
        key = cmd.word(4);
        value = cmd.restFrom(5);
    }
    // An empty key and the empty quoted key are both refused.
    if (key.isEmpty() || key == "\"\"") {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // Because quotes are kept in the name, the quoted and unquoted forms of the same text are
    // different keys.
    const QByteArray name = "remotestore value " + key;
    if (isGet) {
        // A get followed by extra words is left unhandled.
        if (!value.isEmpty())
            return false;
        const auto stored = sim_.store().value(name);
        if (what == "key_exists")
            reply = SimController::getReply(cmd, stored ? "yes" : "no");
        else
            reply = stored ? SimController::getReply(cmd, *stored) : errUnknownKey();
        return true;
    }
    // key_exists cannot be set, and an empty value is refused.
    if (what != "value" || value.isEmpty()) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    sim_.store().put(name, value);
    reply = SimController::okReply();
    return true;
}

void Monitor2dSim::scanReflexes()
{
    // Every counted camera's scanned count is rewritten, to 0 for cameras without suppression;
    // scanned entries past the new count remain stored but unread.
    for (int c = 1; c <= cameraCount(); ++c) {
        const QByteArray cam = numbered('c', c);
        QVector<Area> found;
        if (askYes(sim_, "camera has_static_reflex_skip " + cam)) {
            const QByteArray text = sim_.store().value("sim 2dmon static_reflexes " + cam).value_or(QByteArray());
            for (const Reflex2d &r : parseReflexes(text, 0)) {
                if (found.size() >= kMaxAreas)
                    break;
                // Reflex coordinates and size are divided by 999 to reach 0..1. The pad is half
                // the scaled size plus 0.01, at least 0.02. Example: size 10 gives about 0.015, so
                // 0.02; a reflex at x 500 becomes 0.500 to 0.520 after clamping, width 0.04 around
                // 0.5005.
                const double pad = qMax(0.02, 0.5 * r.size / 999.0 + 0.01);
                const double x = r.x / 999.0;
                const double y = r.y / 999.0;
                found.append({qBound(0.0, x - pad, 1.0), qBound(0.0, x + pad, 1.0), qBound(0.0, y - pad, 1.0),
                              qBound(0.0, y + pad, 1.0)});
            }
        }
        sim_.store().put("camera number_of_scanned_areas " + cam, QByteArray::number(found.size()));
        for (int t = 1; t <= found.size(); ++t)
            sim_.store().put("camera scanned_area " + cam + ' ' + numbered('t', t), areaText(found.at(t - 1)));
    }
}

CameraImage Monitor2dSim::cameraImage(SimController &sim, int index, double seconds, int moving)
{
    const QByteArray cam = numbered('c', index + 1);
    CameraImage image;
    // The stored intensity is clamped to 0..100, but a camera with no entry gets 5 rather than
    // storedInt's 0.
    image.intensity = storedInt(sim, "sim 2dmon intensity " + cam, 0, 100);
    if (!sim.store().contains("sim 2dmon intensity " + cam))
        image.intensity = 5;
    // Scripted reflexes replace the moving markers entirely; "none" parses to an empty list, so
    // the camera sees no moving reflexes.
    const auto scripted = sim.store().value("sim 2dmon reflexes " + cam);
    if (scripted)
        image.reflexes = parseReflexes(*scripted, 0);
    else
        image.reflexes = trackingscene::movingReflexes(index, moving, seconds);
    const auto fixed = sim.store().value("sim 2dmon static_reflexes " + cam);
    if (fixed) {
        // Static reflex ids continue after the moving ones, and they are added only while the
        // total stays below kMaxReflexes.
        for (const Reflex2d &r : parseReflexes(*fixed, image.reflexes.size())) {
            if (image.reflexes.size() < kMaxReflexes)
                image.reflexes.append(r);
        }
    }
    // Filtering follows the camera's suppression switch as the controller answers it; area edges
    // are inclusive, and an empty area list filters nothing.
    if (askYes(sim, "camera static_reflex_skip " + cam)) {
        const QVector<Area> areas = storedAreas(sim, index + 1);
        if (!areas.isEmpty()) {
            auto inside = [&areas](const Reflex2d &r) {
                const double x = r.x / 999.0;
                const double y = r.y / 999.0;
                return std::any_of(areas.cbegin(), areas.cend(), [x, y](const Area &a) {
                    return x >= a.xMin && x <= a.xMax && y >= a.yMin && y <= a.yMax;
                });
            };
            image.reflexes.erase(std::remove_if(image.reflexes.begin(), image.reflexes.end(), inside),
                                 image.reflexes.end());
        }
    }
    return image;
}
