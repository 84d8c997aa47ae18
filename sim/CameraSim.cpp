/*
 * Answers camera gets and sets. A value is looked up per camera in the store first; when it is
 * absent, a default is derived from the camera's family, chosen by the hex type code in its
 * "camera cNN" identity. Protocol-version gates come first, then a valid "cNN" word within "camera
 * number_of_cameras", for the parameters that take one. Sets then check the value against the
 * camera's abilities, ranges and the configuration lock before writing "camera <param> cNN". The
 * family table, display settings and mode descriptions are fixed arrays. Commands not recognised
 * return false so that the store answers them.
 */
#include "CameraSim.h"

#include "SimController.h"

#include <QByteArrayList>

#include <cmath>

// Fixed description of one camera family; familyValue() turns its fields into default parameter
// values.
struct CameraSim::Family {
    // Matched against bits 8 to 15 of the hex type word.
    int code;                     // second byte of the type code
    const char *desc;
    const char *version;
    double focal;                 // mm
    int maxFlash;
    bool modFlash;
    bool staticSkip;
    bool dynSkip;
    bool syncGroup;
    bool accurate;
    bool fast;
    bool displayIntensity;
    int modes;                    // 1: the camera has no modes to choose from
    const char *displaySettings;  // the display setting ids the camera has
    int sensorV;
    int sensorH;
    double limit;                 // largest marker diameter, pixels
    double maxSize;
    double minSize;
};

namespace {

using Family = CameraSim::Family;

// Rows are found by code, with fields in Family's declaration order; codes not listed use
// kUnknownFamily.
const Family kFamilies[] = {
    {0x01, "LUXIRA1", "v1.2.3", 6.0, 7, false, false, false, true, false, false, false, 1, "", 498, 658, 30, 20, 2},
    {0x02, "LUXIRA2", "v2.0.5", 6.0, 15, false, true, false, true, false, false, false, 1, "", 498, 658, 30, 20, 2},
    {0x03, "LUXIRA3", "v3.1.0", 8.0, 15, false, true, false, true, true, false, false, 1, "", 498, 658, 30, 20, 2},
    {0x04, "LUXIRA_M", "v4.2.1", 4.5, 30, true, true, false, true, true, false, false, 1, "", 498, 658, 30, 20, 2},
    {0x05, "LUXIRA_N1", "v5.0.2", 3.5, 50, false, true, true, false, true, false, false, 1, "", 768, 1024, 35, 20, 2},
    {0x06, "LUXIRA_N1", "v6.0.4", 3.5, 50, false, true, true, false, true, false, false, 1, "", 768, 1024, 35, 20, 2},
    {0x08, "LUXIRA_ME", "v8.1.0", 6.0, 100, true, true, true, true, true, true, true, 2, "ds_status ds_number", 1024, 1280, 40, 25, 3},
    {0x09, "LUXIRA5", "v9.3.2", 8.0, 255, true, true, true, true, true, true, true, 3, "ds_off ds_status ds_number", 1024, 1280, 40, 25, 3},
    {0x0A, "LUXIRA5_C", "v10.0.1", 12.0, 255, false, true, true, true, true, true, true, 3, "ds_off ds_status", 1024, 1280, 40, 25, 3},
};
// Used when the identity is missing, is not hex, or has an unlisted code.
const Family kUnknownFamily = {0, "UNKNOWN", "v0.0.0", 6.0, 10, false, false, false, false, false, false, false, 1, "", 498, 658, 30, 20, 2};

// The Controller's list of display settings: id and description.
const char *const kDisplaySettings[][2] = {
    {"ds_off", "Off"},
    {"ds_status", "Status"},
    {"ds_number", "Camera number"},
};
// Must equal the row count of kDisplaySettings; it bounds the "tNN" ids and the default number of
// settings.
const int kDisplaySettingCount = 3;

// Indexed by mode number minus one, which is why mode_desc refuses numbers above 3.
const char *const kModeDescs[] = {"Standard", "High speed", "High resolution"};

const int kMaxCameras = 250;


QByteArray yesNo(bool on) { return on ? QByteArrayLiteral("yes") : QByteArrayLiteral("no"); }

QByteArray quoted(const QByteArray &text) { return '"' + text + '"'; }

QByteArray cameraWord(int camera)
{
    char buf[16];
    // "%02d" pads without truncating: 5 gives "c05" and 123 gives "c123".
    qsnprintf(buf, sizeof buf, "c%02d", camera);
    return QByteArray(buf);
}

// Number of a word such as "c01", "m2" or "t03" with the given letters, else 0.
int indexOf(const QByteArray &word, const char *letters)
{
    const QByteArray l(letters);
    // Requires the letters followed by 1 to 4 characters, all of them digits: "c01" gives 1, while
    // "c", "c1a" and "c12345" give 0. "c00" also gives 0, the same as a failure.
    if (!word.startsWith(l) || word.size() == l.size() || word.size() > l.size() + 4)
        return 0;
    bool ok = false;
    const int v = word.mid(l.size()).toInt(&ok);
    for (int i = l.size(); i < word.size(); ++i)
        if (word.at(i) < '0' || word.at(i) > '9')
            return 0;
    return ok ? v : 0;
}

const Family &familyOfType(const QByteArray &typeWord)
{
    bool ok = false;
    // Parses the word as hex: "0901" gives 0x0901, whose second byte 0x09 selects the family.
    const int code = typeWord.toInt(&ok, 16);
    if (!ok)
        return kUnknownFamily;
    const int second = (code >> 8) & 0xFF;
    for (const Family &f : kFamilies)
        if (f.code == second)
            return f;
    return kUnknownFamily;
}

QByteArray describeType(const QByteArray &typeWord)
{
    const Family &f = familyOfType(typeWord);
    if (f.code == 0x04) {
        // The low byte picks among the variants of family 0x04: 0x01, 0x03, or any other value.
        const int low = typeWord.toInt(nullptr, 16) & 0xFF;
        if (low == 0x01)
            return "LUXIRA_M_S0";
        if (low == 0x03)
            return "LUXIRA_MC";
        return "LUXIRA_M_S1";
    }
    return f.desc;
}

bool hasWord(const char *list, const QByteArray &word)
{
    // Membership in a space-separated list; an empty list splits into one empty word.
    return QByteArray(list).split(' ').contains(word);
}

bool parseNumber(const QByteArray &text, double *out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Rejects NaN and infinities and leaves *out untouched on failure, so callers keep their
    // initial value.
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

QVector<QVector<QByteArray>> CameraSim::prefixes() const
{
    return {{"orvena2", "get", "camera"},
            {"orvena2", "set", "camera"},
            {"orvena2", "get", "tracking", "number_of_missing_cameras"},
            {"orvena2", "get", "tracking", "missing_camera"},
            {"orvena2", "get", "tracking", "has_room"}};
}

bool CameraSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(2) == "tracking")
        return handleTracking(cmd, reply);
    if (cmd.word(1) == "get")
        return handleGet(cmd, reply);
    return handleSet(cmd, reply);
}

bool CameraSim::protocolAtLeast(int major, int minor) const
{
    // Defaults to "v1.21" when unset; the leading "v" is optional.
    QByteArray v = sim_.store().value("system protocol_version").value_or(QByteArray("v1.21")).trimmed();
    if (v.startsWith('v') || v.startsWith('V'))
        v = v.mid(1);
    const QByteArrayList parts = v.split('.');
    const int maj = parts.value(0).toInt();
    const int min = parts.value(1).toInt();
    // Compares numerically, so "v1.9" has minor 9 and ranks below 1.15.
    return maj > major || (maj == major && min >= minor);
}

int CameraSim::cameraCount() const
{
    const int n = sim_.store().value("camera number_of_cameras").value_or(QByteArray("0")).trimmed().toInt();
    return qBound(0, n, kMaxCameras);
}

int CameraSim::cameraNumber(const QByteArray &word) const
{
    const int n = indexOf(word, "c");
    // 0 means no such camera, both for malformed words and for numbers past the count.
    return n >= 1 && n <= cameraCount() ? n : 0;
}

const CameraSim::Family &CameraSim::familyOf(int camera) const
{
    const QByteArray identity = cameraValue("camera", camera).value_or(QByteArray());
    // The family comes from the first word of the identity, stored or default.
    return familyOfType(identity.split(' ').value(0));
}

std::optional<QByteArray> CameraSim::cameraValue(const QByteArray &param, int camera, const QByteArray &extra) const
{
    // Store keys have the form "camera <param> cNN", with the extra word appended when given.
    QByteArray name = "camera " + param + ' ' + cameraWord(camera);
    if (!extra.isEmpty())
        name += ' ' + extra;
    if (auto v = sim_.store().value(name))
        return v;
    return familyValue(param, camera, extra);
}

bool CameraSim::cameraFlag(const QByteArray &param, int camera) const
{
    return cameraValue(param, camera).value_or(QByteArray()).trimmed() == "yes";
}

std::optional<QByteArray> CameraSim::familyValue(const QByteArray &param, int camera, const QByteArray &extra) const
{
    if (param == "camera") {
        char buf[40];
        // Answered before familyOf(), which itself reads this parameter, so there is no recursion.
        // Camera 3 gets "0901 SIM10003", whose type word selects family code 0x09.
        qsnprintf(buf, sizeof buf, "0901 SIM%05d", 10000 + camera);
        return QByteArray(buf);
    }
    const Family &f = familyOf(camera);
    if (param == "version")
        return QByteArray(f.version);
    if (param == "focal_length")
        return QByteArray::number(f.focal, 'f', 2);
    if (param == "max_flash_intensity")
        return QByteArray::number(f.maxFlash);
    if (param == "flash_intensity")
        return QByteArray::number(f.maxFlash / 2);
    if (param == "has_modulated_flash")
        return yesNo(f.modFlash);
    if (param == "modulated_flash" || param == "static_reflex_skip" || param == "dynamic_reflex_skip"
        || param == "display_upside_down" || param == "display_mark")
        return QByteArrayLiteral("no");
    if (param == "has_static_reflex_skip")
        return yesNo(f.staticSkip);
    if (param == "has_dynamic_reflex_skip")
        return yesNo(f.dynSkip);
    if (param == "has_sync_group")
        return yesNo(f.syncGroup);
    // Families with a sync group default to device d01, channel ch01.
    if (param == "sync_group")
        return f.syncGroup ? QByteArrayLiteral("d01 ch01") : QByteArrayLiteral("none");
    if (param == "has_marker_mode_accurate")
        return yesNo(f.accurate);
    if (param == "has_marker_mode_fast")
        return yesNo(f.fast);
    if (param == "marker_mode")
        return QByteArrayLiteral("default");
    if (param == "marker_max_number")
        return QByteArrayLiteral("200");
    if (param == "sensor_pixel_vertical")
        return QByteArray::number(f.sensorV);
    if (param == "sensor_pixel_horizontal")
        return QByteArray::number(f.sensorH);
    if (param == "limit marker_max_size")
        return QByteArray::number(f.limit, 'f', 3);
    if (param == "marker_max_size")
        return QByteArray::number(f.maxSize, 'f', 3);
    if (param == "marker_min_size")
        return QByteArray::number(f.minSize, 'f', 3);
    if (param == "cascade_slave")
        return QByteArrayLiteral("none");
    if (param == "number_of_modes")
        return QByteArray::number(f.modes);
    if (param == "mode")
        return QByteArrayLiteral("m01");
    if (param == "mode_desc") {
        const int k = indexOf(extra, "m");
        // Honours a stored mode count, but k is also limited to the three descriptions held.
        const int modes = cameraValue("number_of_modes", camera).value_or("1").trimmed().toInt();
        if (k < 1 || k > modes || k > 3)
            return std::nullopt;
        return quoted(kModeDescs[k - 1]);
    }
    if (param == "has_display_intensity")
        return yesNo(f.displayIntensity);
    if (param == "display_intensity")
        return f.displayIntensity ? std::optional<QByteArray>("0.800000") : std::nullopt;
    if (param == "has_display_setting") {
        // Only the three known ids are answered; any other id is an unknown parameter.
        for (const auto &s : kDisplaySettings)
            if (extra == s[0])
                return yesNo(hasWord(f.displaySettings, extra));
        return std::nullopt;
    }
    if (param == "display_setting") {
        const QByteArray first = QByteArray(f.displaySettings).split(' ').value(0);
        // The first of the family's settings, or "none" when the family has none.
        return first.isEmpty() ? std::optional<QByteArray>("none") : first;
    }
    return std::nullopt;
}

bool CameraSim::configLocked() const
{
    // Asked like the front end asks, so that whoever keeps the lock answers.
    const QByteArray reply = sim_.execute(SimCommand("orvena2 get config is_changeable", SimPeer()));
    // Only a reply ending in " no" counts as locked; an error reply counts as unlocked.
    return reply.trimmed().endsWith(" no");
}

void CameraSim::store(const QByteArray &param, int camera, const QByteArray &value)
{
    sim_.store().put("camera " + param + ' ' + cameraWord(camera), value);
}

bool CameraSim::handleTracking(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) != "get")
        return false;
    // The tracking parameters exist from protocol 1.18.
    if (!protocolAtLeast(1, 18)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    const QByteArray what = cmd.word(3);
    ParameterStore &s = sim_.store();
    if (what == "number_of_missing_cameras" && cmd.words.size() == 4) {
        const int n = s.value("tracking number_of_missing_cameras").value_or("0").trimmed().toInt();
        // Clamped to 0..250.
        reply = SimController::getReply(cmd, QByteArray::number(qBound(0, n, kMaxCameras)));
        return true;
    }
    if (cmd.words.size() != 5)
        return false;
    if (what == "missing_camera") {
        const int n = s.value("tracking number_of_missing_cameras").value_or("0").trimmed().toInt();
        const int k = indexOf(cmd.word(4), "c");
        const auto v = s.value("tracking missing_camera " + cameraWord(k));
        // Bounded by the missing-camera count, not the camera count, and it needs a stored entry.
        if (k < 1 || k > n || !v) {
            reply = SimController::unknownCameraReply();
            return true;
        }
        reply = SimController::getReply(cmd, *v);
        return true;
    }
    // has_room
    const int camera = cameraNumber(cmd.word(4));
    if (!camera) {
        reply = SimController::unknownCameraReply();
        return true;
    }
    // Defaults to "yes" when nothing is stored for that camera.
    reply = SimController::getReply(cmd, s.value("tracking has_room " + cameraWord(camera)).value_or("yes"));
    return true;
}

bool CameraSim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray what = cmd.word(3);
    const int words = cmd.words.size();
    // Returns true after answering unknown parameter when the protocol is older than major.minor;
    // false lets the caller go on.
    auto gated = [&](int major, int minor) {
        if (protocolAtLeast(major, minor))
            return false;
        reply = SimController::unknownParameterReply();
        return true;
    };
    auto answer = [&](const std::optional<QByteArray> &v) {
        reply = v ? SimController::getReply(cmd, *v) : SimController::unknownParameterReply();
        return true;
    };

    // Parameters that name no camera.
    if (what == "model_desc" && words == 5) {
        // A stored description wins: returning false lets the store answer it.
        if (sim_.store().contains("camera model_desc " + cmd.word(4)))
            return false;
        return answer(quoted(describeType(cmd.word(4))));
    }
    if (what == "number_of_display_settings" && words == 4) {
        if (gated(1, 15))
            return true;
        return answer(sim_.store().value("camera number_of_display_settings").value_or(QByteArray::number(kDisplaySettingCount)));
    }
    if (what == "display_setting_id" && words == 5) {
        if (gated(1, 15))
            return true;
        if (auto v = sim_.store().value("camera display_setting_id " + cmd.word(4)))
            return answer(v);
        const int t = indexOf(cmd.word(4), "t");
        // "t01".."t03" map onto the fixed settings.
        return answer(t >= 1 && t <= kDisplaySettingCount ? std::optional<QByteArray>(kDisplaySettings[t - 1][0])
                                                           : std::nullopt);
    }
    if (what == "display_setting_desc" && words == 5) {
        if (gated(1, 15))
            return true;
        if (auto v = sim_.store().value("camera display_setting_desc " + cmd.word(4)))
            return answer(v);
        for (const auto &s : kDisplaySettings)
            if (cmd.word(4) == s[0])
                return answer(quoted(s[1]));
        return answer(std::nullopt);
    }

    // "camera limit marker_max_size cNN"
    QByteArray param = what;
    // Word index of the camera word; the two-word name "limit marker_max_size" moves it to 5.
    int cameraAt = 4;
    if (what == "limit") {
        if (cmd.word(4) != "marker_max_size" || words != 6)
            return false;
        if (gated(1, 10))
            return true;
        param = "limit marker_max_size";
        cameraAt = 5;
    }
    // Only a "cNN"-shaped word makes this per-camera. A well-formed but out-of-range number still
    // reaches the unknown-camera reply below.
    if (words < cameraAt + 1 || indexOf(cmd.word(cameraAt), "c") == 0)
        return false;   // not a per-camera parameter: the store answers
    static const QByteArrayList perCamera = {
        "camera", "version", "focal_length", "max_flash_intensity", "flash_intensity",
        "has_modulated_flash", "modulated_flash", "has_static_reflex_skip", "static_reflex_skip",
        "has_dynamic_reflex_skip", "dynamic_reflex_skip", "display_upside_down", "has_sync_group",
        "sync_group", "has_marker_mode_accurate", "has_marker_mode_fast", "marker_mode",
        "marker_max_number", "sensor_pixel_vertical", "sensor_pixel_horizontal", "limit marker_max_size",
        "marker_max_size", "marker_min_size", "cascade_slave", "number_of_modes", "mode", "mode_desc",
        "has_display_intensity", "display_intensity", "has_display_setting", "display_setting",
        "display_mark"};
    if (!perCamera.contains(param))
        return false;
    // These take one more word after the camera: a mode id or a display setting id.
    const bool withExtra = param == "mode_desc" || param == "has_display_setting";
    if (words != cameraAt + 1 + (withExtra ? 1 : 0))
        return false;

    // Sync groups exist from 1.6, cascade from 1.7, sensor size from 1.11, and modes and display
    // settings from 1.15.
    if ((param == "has_sync_group" || param == "sync_group") && gated(1, 6))
        return true;
    if (param == "cascade_slave" && gated(1, 7))
        return true;
    if (param.startsWith("sensor_pixel") && gated(1, 11))
        return true;
    if ((param == "number_of_modes" || param == "mode" || param == "mode_desc" || param.contains("display_intensity")
         || param.contains("display_setting") || param == "display_mark")
        && gated(1, 15))
        return true;

    const int camera = cameraNumber(cmd.word(cameraAt));
    if (!camera) {
        reply = SimController::unknownCameraReply();
        return true;
    }
    return answer(cameraValue(param, camera, withExtra ? cmd.word(cameraAt + 1) : QByteArray()));
}

bool CameraSim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray what = cmd.word(3);
    // Read-only parameters are refused before the camera word is looked at.
    static const QByteArrayList readOnly = {
        "number_of_cameras", "camera", "model_desc", "version", "focal_length", "max_flash_intensity",
        "has_modulated_flash", "has_static_reflex_skip", "has_dynamic_reflex_skip", "has_sync_group",
        "has_marker_mode_accurate", "has_marker_mode_fast", "sensor_pixel_vertical",
        "sensor_pixel_horizontal", "limit", "cascade_slave", "number_of_modes", "mode_desc",
        "has_display_intensity", "number_of_display_settings", "display_setting_id",
        "display_setting_desc", "has_display_setting"};
    static const QByteArrayList settable = {
        "flash_intensity", "modulated_flash", "static_reflex_skip", "dynamic_reflex_skip",
        "display_upside_down", "sync_group", "marker_mode", "marker_max_number", "marker_max_size",
        "marker_min_size", "mode", "display_intensity", "display_setting", "display_mark"};
    if (readOnly.contains(what)) {
        reply = SimController::readOnlyReply();
        return true;
    }
    if (!settable.contains(what))
        return false;
    // These need protocol 1.15, the same gate as their gets.
    if (what == "mode" || what.startsWith("display_intensity") || what == "display_setting" || what == "display_mark") {
        if (!protocolAtLeast(1, 15)) {
            reply = SimController::unknownParameterReply();
            return true;
        }
    }
    if (what == "sync_group" && !protocolAtLeast(1, 6)) {
        reply = SimController::unknownParameterReply();
        return true;
    }
    // display_mark can still be set while the configuration is locked.
    if (what != "display_mark" && configLocked()) {
        reply = SimController::lockedReply();
        return true;
    }

    // The value runs from word 5 to the end and can hold several words, as for sync_group.
    const QByteArray value = cmd.restFrom(5);
    const QVector<simwords::Word> valueWords = simwords::split(value);
    // "all" is accepted only with "no" and turns off modulated flash on every camera that has it
    // on.
    if (what == "modulated_flash" && cmd.word(4) == "all") {
        if (value != "no") {
            reply = SimController::outOfRangeReply();
            return true;
        }
        for (int c = 1; c <= cameraCount(); ++c)
            if (cameraFlag("modulated_flash", c))
                store("modulated_flash", c, "no");
        reply = SimController::okReply();
        return true;
    }
    const int camera = cameraNumber(cmd.word(4));
    if (!camera) {
        // A well-formed camera word out of range is an unknown camera; anything else is an unknown
        // parameter.
        reply = indexOf(cmd.word(4), "c") ? SimController::unknownCameraReply() : SimController::unknownParameterReply();
        return true;
    }
    const bool isYesNo = value == "yes" || value == "no";
    auto ok = [&](const QByteArray &stored) {
        store(what, camera, stored);
        reply = SimController::okReply();
        return true;
    };
    auto refuse = [&](const QByteArray &why) {
        reply = why;
        return true;
    };

    if (what == "flash_intensity") {
        bool isInt = false;
        // Must be a whole number from 0 to the camera's maximum, e.g. 0..15 for a maximum of 15.
        const int v = value.toInt(&isInt);
        const int max = cameraValue("max_flash_intensity", camera).value_or("0").trimmed().toInt();
        if (!isInt || v < 0 || v > max)
            return refuse(SimController::outOfRangeReply());
        return ok(QByteArray::number(v));
    }
    if (what == "modulated_flash" || what == "static_reflex_skip" || what == "dynamic_reflex_skip") {
        if (!isYesNo)
            return refuse(SimController::outOfRangeReply());
        // Needs the matching ability, e.g. "has_static_reflex_skip" for "static_reflex_skip".
        if (!cameraFlag("has_" + what, camera))
            return refuse(SimController::notAvailableReply());
        if (what == "modulated_flash" && value == "yes") {
            // One camera at a time flashes in modulated mode.
            for (int c = 1; c <= cameraCount(); ++c)
                if (c != camera && cameraFlag("modulated_flash", c))
                    store("modulated_flash", c, "no");
        }
        return ok(value);
    }
    if (what == "display_upside_down" || what == "display_mark") {
        if (!isYesNo)
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    if (what == "sync_group") {
        if (!cameraFlag("has_sync_group", camera))
            return refuse(SimController::notAvailableReply());
        if (value == "none")
            return ok(value);
        // A missing channel count defaults to 3.
        const int channels = sim_.store().value("synccard number_of_channels d01").value_or("3").trimmed().toInt();
        const int ch = valueWords.size() == 2 ? indexOf(valueWords.at(1).text, "ch") : 0;
        // The value must be two words, device 1 and a channel in range, e.g. "d01 ch02". "d1 ch2"
        // also passes, because indexOf() reads the numbers; the value is stored as written.
        if (valueWords.size() != 2 || indexOf(valueWords.at(0).text, "d") != 1 || ch < 1 || ch > channels)
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    if (what == "marker_mode") {
        if (value == "default")
            return ok(value);
        if (value != "accurate" && value != "fast")
            return refuse(SimController::outOfRangeReply());
        if (!cameraFlag("has_marker_mode_" + value, camera))
            return refuse(SimController::notAvailableReply());
        return ok(value);
    }
    if (what == "marker_max_number") {
        bool isInt = false;
        const int v = value.toInt(&isInt);
        // Any integer from 0 to 400.
        if (!isInt || v < 0 || v > 400)
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    if (what == "marker_max_size" || what == "marker_min_size") {
        double v = 0;
        if (!parseNumber(value, &v) || v < 0)
            return refuse(SimController::outOfRangeReply());
        // Current limit, maximum and minimum come from the store or the family. Comparisons allow
        // 1e-9 of slack so values equal to a bound pass.
        double limit = 0, max = 0, min = 0;
        parseNumber(cameraValue("limit marker_max_size", camera).value_or("0"), &limit);
        parseNumber(cameraValue("marker_max_size", camera).value_or("0"), &max);
        parseNumber(cameraValue("marker_min_size", camera).value_or("0"), &min);
        // The minimum never exceeds the maximum, whichever is written.
        if (what == "marker_max_size" && (v > limit + 1e-9 || v < min - 1e-9))
            return refuse(SimController::outOfRangeReply());
        // The minimum must also be at least 1.
        if (what == "marker_min_size" && (v < 1.0 - 1e-9 || v > max + 1e-9))
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    if (what == "mode") {
        const int modes = cameraValue("number_of_modes", camera).value_or("1").trimmed().toInt();
        const int k = indexOf(value, "m");
        // The mode must be "mNN" within the camera's number of modes.
        if (k < 1 || k > modes)
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    if (what == "display_intensity") {
        if (!cameraFlag("has_display_intensity", camera))
            return refuse(SimController::notAvailableReply());
        double v = 0;
        // Intensity is a fraction from 0 to 1.
        if (!parseNumber(value, &v) || v < 0 || v > 1)
            return refuse(SimController::outOfRangeReply());
        return ok(value);
    }
    // display_setting
    if (cameraValue("has_display_setting", camera, value).value_or("no").trimmed() != "yes")
        return refuse(SimController::notAvailableReply());
    return ok(value);
}
