// The report's device sections: cameras, sync cards, radio, tracking,
// output, Navrod devices, measurement tools, room calibration and
// adjustment, finger tracking, tactile feedback and inertial sensors.
#include "ExportConfiguration.h"

#include <cmath>

#include "BackendVersions.h"
#include "ReportText.h"

using namespace report;

namespace {

const QString kTooOld = QStringLiteral("Version of Controller is too old.");
// 180 / 3.141592, as the angles have always been printed.
constexpr double kDegPerRad = 57.29579143313326;

QString two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// A serial number shown in five places: zero-filled, a longer one whole.
QString serial5(const QString &serial) { return serial.rightJustified(5, QLatin1Char('0')); }

// Ten places, blanks in front, never cut.
QString coordinate(const QString &word) { return padLeft(word, 10); }

// Number of a word, or 0.
int intOf(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

// ---------------------------------------------------------------- cameras

void ExportConfiguration::exportCameraSettings()
{
    w(QStringLiteral("[Camera settings]"));
    if (!gate(0, 9)) {
        w(kTooOld);
        w(QString());
        return;
    }
    int cameras = 0;
    const int result = qInt(&cameras, "camera number_of_cameras");
    if (result != 0) {
        w(errorText(QStringLiteral("Number of cameras   : "), result));
        w(QString());
        return;
    }
    w(QStringLiteral("Number of cameras   : ") + QString::number(cameras));
    if (gate(0, 11)) {
        QString duration;
        const int r = qText(&duration, "camera scan_duration");
        w(r == 0 ? QStringLiteral("Reflex scan duration: ") + duration
                 : errorText(QStringLiteral("Reflex scan duration: "), r));
    }
    w(QString());
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n)
        exportCameraBlock(n);
    w(QString());
}

bool ExportConfiguration::exportCameraBlock(int n)
{
    auto label = [](const QString &text) { return padRight(text, 7) + QStringLiteral(": "); };
    // One query of the block: on failure the row's error line, and the block ends.
    auto ask = [&](QString *value, const QString &rowLabel, const char *format, const QByteArray &word = QByteArray()) {
        const int r = word.isNull() ? qText(value, format, n) : qText(value, format, word.constData());
        if (r != 0)
            w(errorText(label(rowLabel), r));
        return r == 0;
    };
    const QString yes = QStringLiteral("yes");
    const QString notSupported = QStringLiteral("not supported");

    w(QStringLiteral("Camera c") + two(n) + QLatin1Char(':'));
    w(QStringLiteral("-----------"));
    QString identity, model, value, extra;
    if (!ask(&identity, QStringLiteral("Model ID"), "camera camera c%02d"))
        return false;
    const QStringList ids = wordsSkip(identity);
    const QString modelId = word(ids, 0);
    if (!ask(&model, QStringLiteral("Model"), "camera model_desc %s", wire(modelId)))
        return false;
    w(label(QStringLiteral("Model")) + model + QStringLiteral(" (") + modelId + QLatin1Char(')'));
    w(label(QStringLiteral("Serial")) + word(ids, 1));
    if (!ask(&value, QStringLiteral("Version"), "camera version c%02d"))
        return false;
    w(label(QStringLiteral("Version")) + value);
    if (!ask(&value, QStringLiteral("Focal length"), "camera focal_length c%02d"))
        return false;
    w(label(QStringLiteral("Focal length")) + value + QStringLiteral(" [mm]"));
    QString maxFlash;
    if (!ask(&maxFlash, QStringLiteral("Max flash intensity"), "camera max_flash_intensity c%02d"))
        return false;
    if (!ask(&value, QStringLiteral("Flash intensity"), "camera flash_intensity c%02d"))
        return false;
    w(label(QStringLiteral("Flash intensity")) + value + QStringLiteral(" / ") + maxFlash);

    // A capability query, then the setting it allows ("not supported" without it).
    auto capability = [&](const QString &hasLabel, const char *hasFormat, const QString &rowLabel, const char *format) {
        QString has, setting;
        if (!ask(&has, hasLabel, hasFormat) || !ask(&setting, rowLabel, format))
            return false;
        w(label(rowLabel) + (has == yes ? setting : notSupported));
        return true;
    };
    auto plain = [&](const QString &rowLabel, const char *format) {
        if (!ask(&value, rowLabel, format))
            return false;
        w(label(rowLabel) + value);
        return true;
    };
    if (!capability(QStringLiteral("Modulated flash available"), "camera has_modulated_flash c%02d",
                    QStringLiteral("Modulated flash"), "camera modulated_flash c%02d"))
        return false;
    if (!plain(QStringLiteral("Max sync-frequency"), "camera max_sync_frequency c%02d")
        || !plain(QStringLiteral("Temperature measurement"), "camera has_temperature_measurement c%02d"))
        return false;
    if (gate(0, 14)
        && !capability(QStringLiteral("Automatic warming available"), "camera has_automatic_warming c%02d",
                       QStringLiteral("Automatic warming"), "camera automatic_warming c%02d"))
        return false;
    QString modes;
    if (!ask(&value, QStringLiteral("Accurate marker measurement mode"), "camera has_marker_mode_accurate c%02d"))
        return false;
    if (value == yes)
        modes += QStringLiteral("accurate ");
    if (!ask(&value, QStringLiteral("Fast marker measurement mode"), "camera has_marker_mode_fast c%02d"))
        return false;
    if (value == yes)
        modes += QStringLiteral("fast ");
    w(label(QStringLiteral("Available marker measurement modes"))
      + (modes.isEmpty() ? QStringLiteral("none") : modes));
    if (!plain(QStringLiteral("Active marker measurement mode"), "camera marker_mode c%02d")
        || !plain(QStringLiteral("Max marker number"), "camera marker_max_number c%02d"))
        return false;
    QString minSize, maxSize, horizontal, vertical;
    if (!ask(&minSize, QStringLiteral("Min marker size"), "camera marker_min_size c%02d")
        || !ask(&maxSize, QStringLiteral("Max marker size"), "camera marker_max_size c%02d"))
        return false;
    w(label(QStringLiteral("Marker size (min / max)")) + minSize + QStringLiteral(" / ") + maxSize);
    if (!ask(&horizontal, QStringLiteral("Horizontal chip size"), "camera sensor_pixel_horizontal c%02d")
        || !ask(&vertical, QStringLiteral("Vertical chip size"), "camera sensor_pixel_vertical c%02d"))
        return false;
    w(label(QStringLiteral("Chip size (horizontal / vertical)")) + horizontal + QStringLiteral(" / ") + vertical);
    bool okH = false, okV = false;
    const qint64 h = horizontal.toLongLong(&okH, 10);
    const qint64 v = vertical.toLongLong(&okV, 10);
    if (!okH || !okV)
        return false;
    const double scale = double((h + v) / 2) * 0.01;
    if (scale <= 0)
        return false;
    bool okMax = false;
    double maxValue = maxSize.toDouble(&okMax);
    if (!okMax)
        maxValue = 0;
    w(label(QStringLiteral("Maximum diameter of marker according to chip [%]"))
      + QString::number(maxValue / scale, 'f', 1));
    w(label(QStringLiteral("Minimum diameter of marker [pixel]")) + minSize);
    if (!capability(QStringLiteral("Dynamic reflex suppression available"), "camera has_dynamic_reflex_skip c%02d",
                    QStringLiteral("Dynamic reflex suppression"), "camera dynamic_reflex_skip c%02d")
        || !capability(QStringLiteral("Static reflex suppression available"), "camera has_static_reflex_skip c%02d",
                       QStringLiteral("Static reflex suppression"), "camera static_reflex_skip c%02d"))
        return false;
    if (gate(0, 11)) {
        if (!plain(QStringLiteral("Static reflex suppression number of areas"), "camera number_of_areas c%02d"))
            return false;
        const int areas = qBound(0, intOf(value), kMaxCount);
        if (areas > 0) {
            w(QStringLiteral("Area ID |        min x |        max x |        min y |        max y"));
            w(QStringLiteral("--------|--------------|--------------|--------------|--------------"));
            for (int t = 1; t <= areas; ++t) {
                QString area;
                const int r = qText(&area, "camera area c%02d t%02d", n, t);
                if (r != 0) {
                    w(errorText(QStringLiteral("Camera area: "), r));
                    continue;
                }
                const QStringList words = wordsSkip(area);
                QString line = padLeft(QString::number(t), 7);
                for (int i = 0; i < 4; ++i)
                    line += QStringLiteral(" | ") + padLeft(word(words, i), 12);
                w(line);
            }
        }
    }
    if (gate(1, 15)) {
        QString mode;
        if (!ask(&mode, QStringLiteral("Camera mode"), "camera mode c%02d"))
            return false;
        const int r = qText(&value, "camera mode_desc c%02d %s", n, wire(mode).constData());
        if (r != 0) {
            w(errorText(label(QStringLiteral("Camera mode description")), r));
            return false;
        }
        w(QStringLiteral("Mode: ") + value);
    }
    if (!plain(QStringLiteral("Display upside-down"), "camera display_upside_down c%02d"))
        return false;
    if (gate(1, 6)) {
        if (!plain(QStringLiteral("Has sync group"), "camera has_sync_group c%02d"))
            return false;
        if (value == yes && !plain(QStringLiteral("Sync group"), "camera sync_group c%02d"))
            return false;
    }
    if (gate(1, 15)) {
        bool intensity = false;
        int r = qYN(&intensity, "camera has_display_intensity c%02d", n);
        if (r != 0) {
            w(errorText(label(QStringLiteral("Display intensity exits")), r));
            return false;
        }
        w(QStringLiteral("Display intensity is supported: ") + (intensity ? yes : QStringLiteral("no")));
        if (intensity && !plain(QStringLiteral("Display intensity"), "camera display_intensity c%02d"))
            return false;
        QString setting;
        if (!ask(&setting, QStringLiteral("Display mode"), "camera display_setting c%02d"))
            return false;
        r = qText(&value, "camera display_setting_desc %s", wire(setting).constData());
        if (r != 0) {
            w(errorText(label(QStringLiteral("Display mode description")), r));
            return false;
        }
        w(QStringLiteral("Display mode: ") + value + QStringLiteral(" (") + setting + QLatin1Char(')'));
    }
    if (gate(1, 7)) {
        QString cascade, slaves;
        int r = qText(&cascade, "cascade available");
        if (r != 0) {
            w(errorText(label(QStringLiteral("Cascaded System available")), r));
            return false;
        }
        if (cascade == yes) {
            r = qText(&slaves, "cascade number_of_connected_slaves");
            if (r != 0) {
                w(errorText(label(QStringLiteral("Cascaded System number of slaves")), r));
                return false;
            }
            bool ok = false;
            const int count = slaves.toInt(&ok, 10);
            if (ok && count > 0) {
                const QString prefix = QStringLiteral("Camera connected to Cascaded System: ");
                QString slave, host;
                r = qText(&slave, "camera cascade_slave c%02d", n);
                if (r == 0 && slave == QLatin1String("none")) {
                    w(prefix + QStringLiteral("master"));
                } else {
                    if (r == 0)
                        r = qText(&host, "system hostname_slave %s", wire(slave).constData());
                    w(r == 0 ? prefix + QStringLiteral("slave (") + host + QLatin1Char(' ') + slave + QLatin1Char(')')
                             : errorText(prefix, r));
                }
            }
        }
    }
    w(QString());
    return true;
}

// ---------------------------------------------------------------- sync cards

void ExportConfiguration::exportSynccardSettings()
{
    w(QStringLiteral("[Synccard settings]"));
    if (!gate(0, 8)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "synccard available");
    if (r != 0) {
        w(errorText(QStringLiteral("Sync-card available : "), r));
        return;
    }
    w(QStringLiteral("Sync-card available : ") + value);
    if (value == QLatin1String("no")) {
        w(QString());
        return;
    }
    // VELOQUBE systems 2.7.0 to 2.7.3 report a wrong divisor; they use 2.
    const bool fixedDivisor = backendVersions && backendVersions->model == QLatin1String("VELOQUBE")
                              && backendVersions->system_version.major == 2
                              && backendVersions->system_version.minor == 7
                              && backendVersions->system_version.patch >= 0
                              && backendVersions->system_version.patch <= 3;

    if (gate(0, 13)) {
        int cards = 0;
        r = qInt(&cards, "synccard number_of_synccards");
        if (r != 0) {
            w(errorText(QStringLiteral("Number of sync-cards: "), r));
            w(QString());
            return;
        }
        w(QStringLiteral("Number of sync-cards: ") + QString::number(cards));
        w(QString());
        cards = qBound(0, cards, kMaxCount);
        for (int i = 1; i <= cards; ++i) {
            QString card;
            r = qText(&card, "synccard synccard d%02d", i);
            if (r != 0) {
                w(errorText(QStringLiteral("Sync-card %1: ").arg(i), r));
                w(QString());
                continue;
            }
            const QStringList words = wordsSkip(card);
            w(QStringLiteral("Sync-card %1:").arg(i));
            w(QStringLiteral("------------"));
            w(QStringLiteral("Model ID: ") + word(words, 0));
            w(QStringLiteral("Serial  : ") + word(words, 1));
            r = qText(&value, "synccard model_desc %s", wire(word(words, 0)).constData());
            w(r == 0 ? QStringLiteral("Model   : ") + value : errorText(QStringLiteral("Model   : "), r));
            w(QString());
        }
        r = qText(&value, "synccard has_input_frequency");
        w(r == 0 ? QStringLiteral("Has input frequency: ") + value : errorText(QStringLiteral("Has input frequency: "), r));
        QString input, mode;
        const int ri = qText(&input, "synccard input_frequency");
        const int rm = qText(&mode, "synccard active_mode");
        if (ri != 0) {
            w(errorText(QStringLiteral("Input frequency : "), ri));
        } else {
            const QStringList words = wordsSkip(input);
            w(QStringLiteral("Sync signal (none/video/TTL): ") + word(words, 0));
            if (rm != 0) {
                w(QStringLiteral("Active mode: Error ") + QString::number(rm));
                w(QString());
                return;
            }
            if (mode == QLatin1String("none")) {
                w(QStringLiteral("Active mode: "));
            } else {
                r = qText(&value, "synccard mode_desc %s", wire(mode).constData());
                w(r == 0 ? QStringLiteral("Active mode: ") + value : errorText(QStringLiteral("Active mode : "), r));
            }
            w(QStringLiteral("Input frequency : ") + word(words, 1));
        }
        r = qText(&value, "synccard output_frequency");
        w(r == 0 ? QStringLiteral("Output frequency: ") + value : errorText(QStringLiteral("Output frequency: "), r));
    }

    int modes = 0;
    r = qInt(&modes, "synccard number_of_modes");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of modes : "), r));
        w(QString());
        return;
    }
    w(QString());
    w(QStringLiteral("Number of modes   : ") + QString::number(modes));
    modes = qBound(0, modes, kMaxCount);
    for (int i = 1; i <= modes; ++i) {
        QString name;
        r = qText(&name, "synccard mode t%02d", i);
        if (r != 0) {
            w(errorText(QStringLiteral("Mode %1: ").arg(i), r));
            w(QString());
            continue;
        }
        if (name == QLatin1String("none")) {
            w(QStringLiteral("Mode description %1: none").arg(i));
            continue;
        }
        r = qText(&value, "synccard mode_desc %s", wire(name).constData());
        if (r == 0) {
            w(QStringLiteral("Mode description %1: ").arg(i) + value);
        } else {
            w(QStringLiteral("Mode description: Error ") + QString::number(r));
            w(QString());
        }
    }
    w(QString());

    if (gate(1, 2)) {
        static const char *const sources[] = {"internal", "video", "ttl", "ttlinv", "ttlboth"};
        for (const char *source : sources) {
            const QString name = QLatin1String(source);
            w(QStringLiteral("Synccard d01 source '") + name + QStringLiteral("':"));
            w(QString(31, QLatin1Char('-')));
            if (name == QLatin1String("ttlboth") && !gate(1, 15))
                continue;
            r = qText(&value, "synccard has_source d01 %s", source);
            if (r != 0) {
                w(QStringLiteral("Synccard d01 has source ") + name + QStringLiteral(": Error ") + QString::number(r));
                w(QString());
                continue;
            }
            w(QStringLiteral("Has source          : ") + value);
            if (name != QLatin1String("internal") && value == QLatin1String("yes")) {
                QString divisor;
                r = qText(&divisor, "synccard max_external_divisor d01 %s", source);
                if (r != 0) {
                    w(QStringLiteral("Synccard d01 source '") + name + QStringLiteral("' max external divisor: Error ")
                      + QString::number(r));
                    w(QString());
                    continue;
                }
                w(QStringLiteral("Max external divisor: ") + (fixedDivisor ? QStringLiteral("2") : divisor));
            }
            w(QString());
        }
        r = qText(&value, "synccard max_output_delay d01");
        w(r == 0 ? QStringLiteral("Synccard d01 max output delay: ") + value
                 : errorText(QStringLiteral("Synccard d01 max output delay: "), r));
        w(QString());

        w(QStringLiteral("Direct settings:"));
        w(QStringLiteral("----------------"));
        QString source;
        r = qText(&source, "synccard source d01");
        w(r == 0 ? QStringLiteral("Synccard d01 source            : ") + source
                 : errorText(QStringLiteral("Synccard d01 source            : "), r));
        if (r == 0 && source == QLatin1String("internal")) {
            r = qText(&value, "synccard internal_frequency d01");
            w(r == 0 ? QStringLiteral("Synccard d01 internal frequency: ") + value
                     : errorText(QStringLiteral("Synccard d01 internal frequency: "), r));
        } else {
            // Without a source read the external divisor is the one asked.
            r = qText(&value, "synccard external_divisor d01");
            if (r != 0)
                w(errorText(QStringLiteral("Synccard d01 external divisor  : "), r));
            else if (fixedDivisor)
                w(QStringLiteral("Max external divisor: 2"));
            else
                w(QStringLiteral("Synccard d01 external divisor  : ") + value);
        }
        w(QString());

        w(QStringLiteral("Channels of synccard d01:"));
        w(QStringLiteral("-------------------------"));
        int channels = 0;
        r = qInt(&channels, "synccard number_of_channels d01");
        if (r == 0) {
            w(QStringLiteral("Number: ") + QString::number(channels));
        } else {
            w(errorText(QStringLiteral("Number: "), r));
            channels = 0;
        }
        w(QString());
        w(QStringLiteral("Channel | Delay [ms] | Active during idle"));
        w(QStringLiteral("--------|------------|-------------------"));
        channels = qBound(0, channels, kMaxCount);
        for (int c = 1; c <= channels; ++c) {
            double delay = 0;
            r = qDouble(&delay, "synccard output_delay d01 ch%2.2d", c);
            const QString delayText = r == 0 ? gnum(delay) : QStringLiteral("error ") + QString::number(r);
            QString idle;
            if (qText(&idle, "synccard output_during_idle d01 ch%2.2d", c) != 0)
                idle = QStringLiteral("error");
            w(cut(QString::number(c), 8) + QLatin1Char('|') + padLeft(delayText, 12).left(12) + QLatin1Char('|') + idle);
        }
    }
    w(QString());
}

// ---------------------------------------------------------------- radio

void ExportConfiguration::exportBexRadioInfo()
{
    w(QStringLiteral("[BEX radio info]"));
    if (!gate(0, 5)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "bexwpan available");
    w(r == 0 ? QStringLiteral("Available: ") + value : errorText(QStringLiteral("Available: "), r));
    if (r != 0 || value != QLatin1String("yes")) {
        w(QString());
        return;
    }
    r = qText(&value, "bexwpan radio");
    if (r == 0) {
        const QStringList words = wordsSkip(value);
        w(QStringLiteral("Channel  : ") + word(words, 0));
        w(QStringLiteral("PAN-ID   : ") + word(words, 1));
    } else {
        w(errorText(QStringLiteral("Channel / PAN-ID: "), r));
    }
    exportBexRadioInfoTransceivers();
    exportBexRadioInfoDevices();
    w(QString());
}

void ExportConfiguration::exportBexRadioInfoTransceivers() { exportRadioEntries(true); }

void ExportConfiguration::exportBexRadioInfoDevices() { exportRadioEntries(false); }

void ExportConfiguration::exportRadioEntries(bool transceivers)
{
    auto label = [](const QString &text) { return padRight(text, 7) + QStringLiteral(": "); };
    const char *kind = transceivers ? "transceiver" : "device";
    const QString title = transceivers ? QStringLiteral("Number of transceivers: ") : QStringLiteral("Number of devices: ");
    int count = 0;
    int r = transceivers ? qInt(&count, "bexwpan number_of_transceivers") : qInt(&count, "bexwpan number_of_devices");
    if (r != 0) {
        w(errorText(title, r));
        w(QString());
        return;
    }
    w(title + QString::number(count));
    w(QString());
    count = qBound(0, count, kMaxCount);
    for (int i = 1; i <= count; ++i) {
        if (transceivers) {
            w(QStringLiteral("Transceiver %1:").arg(i));
            w(QStringLiteral("--------------"));
        } else {
            w(QStringLiteral("Device %1:").arg(i));
            w(QStringLiteral("---------"));
        }
        QString identity, value;
        r = qText(&identity, "bexwpan %s d%02d", kind, i);
        if (r != 0) {
            w(errorText(label(QStringLiteral("Vendor/model/serial")), r));
            continue;
        }
        const QStringList words = wordsKeep(identity);
        const QByteArray vendor = wire(word(words, 0));
        const QByteArray model = wire(word(words, 1));
        const QByteArray serial = wire(word(words, 2));
        r = qText(&value, "bexwpan %s_vendor_desc %s", kind, vendor.constData());
        if (r != 0) {
            w(label(QStringLiteral("Vendor ID")) + word(words, 0));
            w(errorText(label(QStringLiteral("Vendor description")), r));
            continue;
        }
        w(label(QStringLiteral("Vendor")) + value + QStringLiteral(" (") + word(words, 0) + QLatin1Char(')'));
        r = qText(&value, "bexwpan %s_model_desc %s %s", kind, vendor.constData(), model.constData());
        if (r != 0) {
            w(label(QStringLiteral("Model ID")) + word(words, 1));
            w(errorText(label(QStringLiteral("Model description")), r));
            continue;
        }
        w(label(QStringLiteral("Model")) + value + QStringLiteral(" (") + word(words, 1) + QLatin1Char(')'));
        w(label(QStringLiteral("Serial")) + serial5(word(words, 2)).left(5));
        const char *const transceiverRows[][2] = {{"version", "Version"}, {"present", "Present"}};
        const char *const deviceRows[][2] = {{"version", "Version"}, {"free", "Free"}, {"present", "Present"}};
        const int rows = transceivers ? 2 : 3;
        bool complete = true;
        for (int k = 0; k < rows && complete; ++k) {
            const char *const *row = transceivers ? transceiverRows[k] : deviceRows[k];
            r = qText(&value, "bexwpan %s_%s %s %s %s", kind, row[0], vendor.constData(), model.constData(),
                      serial.constData());
            if (r != 0) {
                w(errorText(label(QLatin1String(row[1])), r));
                complete = false;
            } else {
                w(label(QLatin1String(row[1])) + value);
            }
        }
        if (complete)
            w(QString());
    }
}

// ---------------------------------------------------------------- tracking

void ExportConfiguration::exportTrackingSettings()
{
    auto text = [&](const char *param, const QString &label) {
        QString value;
        const int r = qText(&value, "%s", param);
        w(r == 0 ? label + value : errorText(label, r));
    };
    auto limit = [&](const char *param, const QString &label, const QString &errorLabel) {
        double value = 0;
        const int r = qDouble(&value, "%s", param);
        w(r == 0 ? label + gnum(value) : errorText(errorLabel, r));
    };

    w(QStringLiteral("[Tracking settings]"));
    if (!gate(0, 9)) {
        w(kTooOld);
        w(QString());
        return;
    }
    text("standard number_of_bodies", QStringLiteral("Number of 6DOF standard bodies: "));
    if (gate(0, 11))
        text("standard max_number_of_bodies", QStringLiteral("Max number of 6DOF standard bodies: "));
    text("standard calculate_marker", QStringLiteral("Calculation of 3DOF markers: "));
    if (gate(1, 12)) {
        text("filter6d available standard", QStringLiteral("6DOF filter for standard bodies available: "));
        text("filter6d available navrod", QStringLiteral("6DOF filter for navrods available: "));
        QString available;
        if (qText(&available, "measurementtool available") == 0 && available == QLatin1String("yes"))
            text("filter6d available measurementtool", QStringLiteral("6DOF filter for measurement tools available: "));
        if (qText(&available, "fingertracking available") == 0 && available == QLatin1String("yes"))
            text("filter6d available fingertracking", QStringLiteral("6DOF filter for fingertracking available: "));
        for (int list = 0; list < 2; ++list) {
            const bool presets = list == 0;
            int count = 0;
            const QString countLabel =
                presets ? QStringLiteral("6DOF filter number of presets: ") : QStringLiteral("6DOF filter number of modes: ");
            int r = presets ? qInt(&count, "filter6d number_of_presets") : qInt(&count, "filter6d number_of_modes");
            if (r == 0) {
                w(countLabel + QString::number(count));
            } else {
                w(errorText(countLabel, r));
                count = 0;
            }
            count = qBound(0, count, kMaxCount);
            const QString itemLabel = presets ? QStringLiteral("6DOF filter preset: ") : QStringLiteral("6DOF filter mode: ");
            for (int i = 1; i <= count; ++i) {
                QString id, desc;
                r = presets ? qText(&id, "filter6d preset_id t%.2d", i) : qText(&id, "filter6d mode_id t%.2d", i);
                if (r != 0) {
                    w(errorText(presets ? QStringLiteral("Getting 6DOF filter preset id: ")
                                        : QStringLiteral("Getting 6DOF filter mode id: "),
                                r));
                    continue;
                }
                r = presets ? qText(&desc, "filter6d preset_desc %s", wire(id).constData())
                            : qText(&desc, "filter6d mode_desc %s", wire(id).constData());
                w(r == 0 ? itemLabel + unquote(desc) : errorText(itemLabel, r));
            }
        }
        limit("filter6d limit strength_min", QStringLiteral("6DOF filter strength minimum: "),
              QStringLiteral("6DOF filter strength minimum: "));
        limit("filter6d limit strength_max", QStringLiteral("6DOF filter strength maximum: "),
              QStringLiteral("6DOF filter strength maximum: "));
        limit("filter6d limit prediction_min", QStringLiteral("6DOF filter prediction minimum [s]: "),
              QStringLiteral("6DOF filter prediction minimum: "));
        limit("filter6d limit prediction_max", QStringLiteral("6DOF filter prediction maximum [s]: "),
              QStringLiteral("6DOF filter prediction maximum: "));
    } else if (gate(0, 16)) {
        text("standard filter_bodies", QStringLiteral("Use 6DOF filter: "));
    }
    if (gate(0, 14)) {
        text("tracking auto_start", QStringLiteral("Automatic start of measurement after booting: "));
        text("tracking auto_restart", QStringLiteral("Automatic restart of measurement after loss of sync signal: "));
    }
    if (gate(1, 12)) {
        QString axis;
        const int r = qText(&axis, "tracking axis_5dof_central");
        if (r == 0) {
            const QStringList words = wordsKeep(axis);
            w(QStringLiteral("Axis 5DOF central: x = ") + word(words, 0) + QStringLiteral(" mm, y = ") + word(words, 1)
              + QStringLiteral(" mm, z = ") + word(words, 2) + QStringLiteral(" mm"));
        } else {
            w(errorText(QStringLiteral("Axis 5DOF central: "), r));
        }
    }
    text("tracking body_max_residual", QStringLiteral("Body maximum residual: "));
    text("tracking body_prediction_error", QStringLiteral("Body prediction error: "));
    text("tracking body_separation_tolerance", QStringLiteral("Body separation tolerance: "));
    text("tracking marker_max_residual", QStringLiteral("Marker maximum residual: "));
    text("tracking marker_prediction_error", QStringLiteral("Marker prediction error: "));
    w(QString());
}

// ---------------------------------------------------------------- output

void ExportConfiguration::exportOutputSettings()
{
    w(QStringLiteral("[Output settings]"));
    if (!gate(0, 6)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = 0;
    if (gate(1, 4)) {
        w(QString());
        r = qText(&value, "output net_via_router");
        w(r == 0 ? QStringLiteral("Act as router for tracking output: ") + value
                 : errorText(QStringLiteral("Act as router for tracking output: "), r));
        w(QString());
    }
    for (int c = 1; c <= 5; ++c) {
        w(QStringLiteral("Channel %1:").arg(c));
        w(QStringLiteral("----------"));
        r = qText(&value, "output net_active ch%02d", c);
        w(r == 0 ? QStringLiteral("Output net active: ") + value : errorText(QStringLiteral("Output net active: "), r));
        r = qText(&value, "output net ch%02d", c);
        if (r != 0) {
            w(errorText(QStringLiteral("Send to / UDP port: "), r));
        } else if (value == QLatin1String("none")) {
            w(QStringLiteral("Send to / UDP port: none"));
        } else {
            const QStringList words = wordsKeep(value);
            w(QStringLiteral("UDP/Multicast:     ") + word(words, 0));
            w(QStringLiteral("Send to:           ") + word(words, 1));
            w(QStringLiteral("Port:              ") + word(words, 2));
        }
        if (gate(1, 6)) {
            r = qText(&value, "output net_divisor ch%02d", c);
            w(r == 0 ? QStringLiteral("Send data divisor: ") + value : errorText(QStringLiteral("Send data divisor: "), r));
        }
        int types = 0;
        r = qInt(&types, "output number_of_types");
        if (r != 0) {
            w(errorText(QStringLiteral("Number of types: "), r));
            w(QString());
            return;
        }
        w(QStringLiteral("Number of types:   ") + QString::number(types));
        w(QString());
        w(QStringLiteral("Type           | Description                                       | Available  | Active "));
        w(QStringLiteral("---------------|---------------------------------------------------|------------|--------"));
        types = qBound(0, types, kMaxCount);
        for (int i = 1; i <= types; ++i) {
            // Every cell starts empty: nothing of the row before may show.
            QString type, desc, available, active;
            r = qText(&type, "output type t%02d", i);
            if (r == 0 && type == QLatin1String("2dmon"))
                continue;
            const QString typeCell = r == 0 ? type : errorText(QString(), r);
            if (r != 0)
                type.clear();
            const QByteArray typeWord = wire(type);
            r = qText(&desc, "output type_desc %s", typeWord.constData());
            if (r != 0)
                desc = errorText(QString(), r);
            r = qText(&available, "output available %s", typeWord.constData());
            const bool isAvailable = r == 0 && available == QLatin1String("yes");
            if (r != 0)
                available = errorText(QString(), r);
            if (isAvailable) {
                r = qText(&active, "output active ch%02d %s", c, typeWord.constData());
                if (r != 0)
                    active = errorText(QString(), r);
            }
            w(cut(typeCell, 15) + QStringLiteral("| ") + cut(desc, 50) + QStringLiteral("| ") + cut(available, 11)
              + QStringLiteral("| ") + active);
        }
        w(QString());
    }
    w(QString());
}

// ---------------------------------------------------------------- Navrod devices

void ExportConfiguration::exportNavrodSettings()
{
    w(QStringLiteral("[Navrod settings]"));
    if (!gate(0, 6)) {
        w(kTooOld);
        w(QString());
        return;
    }
    auto countLine = [&](const char *param, const QString &label, int *count) {
        const int r = qInt(count, "%s", param);
        if (r == 0) {
            w(label + QString::number(*count));
        } else {
            w(label + QStringLiteral("Error ") + QString::number(r));
            *count = 0;
        }
    };
    auto text = [&](const char *param, const QString &label) {
        QString value;
        const int r = qText(&value, "%s", param);
        w(r == 0 ? label + value : errorText(label, r));
    };
    int slotCount = 0;
    int unused = 0;
    if (gate(0, 13))
        countLine("navrod max_number_of_devices", QStringLiteral("Max number of Navrods: "), &unused);
    countLine("navrod number_of_devices", QStringLiteral("Number of Navrods: "), &slotCount);
    text("navrod filter", QStringLiteral("Use 6DOF filter: "));
    text("navrod output_6df", QStringLiteral("Use old output format: "));
    text("navrod multiuser_available", QStringLiteral("Multi user function available: "));
    text("navrod multiuser", QStringLiteral("Multi user function active: "));
    if (gate(0, 13))
        text("navrod multiuser_with_head_available", QStringLiteral("Multi user head targets available: "));
    text("navrod multiuser_with_head", QStringLiteral("Use head targets: "));

    w(QString());
    w(QStringLiteral("Selected Navrods:"));
    w(QString(20, QLatin1Char('-')));
    w(QStringLiteral("Navrod ID           | Vendor/model/serial/port | Model description | Has param | Sync group | Flash "));
    w(QStringLiteral("--------------------|--------------------------|-------------------|-----------|------------|-------"));
    slotCount = qBound(0, slotCount, kMaxCount);
    for (int b = 1; b <= slotCount; ++b) {
        QString device;
        int r = qText(&device, "navrod device b%02d", b);
        if (r != 0)
            device = errorText(QString(), r);
        const QStringList words = wordsKeep(device.trimmed());
        const QString id = cut(QStringLiteral("N%1").arg(b), 20);
        if (words.size() < 3) {
            w(id + QStringLiteral("| ") + cut(device, 25) + QStringLiteral("|-------------------|-----------|------------|-------"));
            continue;
        }
        const QString deviceCell = QStringList{word(words, 1), word(words, 2), word(words, 3)}.join(QLatin1Char(' '));
        QString desc;
        r = qText(&desc, "bexwpan device_model_desc %s",
                  wire(word(words, 1) + QLatin1Char(' ') + word(words, 2)).constData());
        if (r != 0)
            desc = errorText(QString(), r);
        QString hasParam = QStringLiteral("no"), maxGroups, groups, maxFlash, flash;
        if (gate(1, 3)) {
            r = qText(&hasParam, "navrod has_target_parameter b%02d", b);
            if (r != 0)
                hasParam = errorText(QString(), r);
            else if (hasParam == QLatin1String("yes")) {
                auto cell = [&](QString *out, const char *format) {
                    const int rc = qText(out, format, b);
                    if (rc != 0)
                        *out = errorText(QString(), rc);
                };
                cell(&maxGroups, "navrod target_max_sync_groups b%02d");
                cell(&groups, "navrod target_sync_groups b%02d");
                cell(&maxFlash, "navrod target_max_flash_intensity b%02d");
                cell(&flash, "navrod target_flash_intensity b%02d");
            }
        }
        w(id + QStringLiteral("| ") + cut(deviceCell, 25) + QStringLiteral("| ") + cut(desc, 17) + QStringLiteral(" | ")
          + cut(hasParam, 9) + QStringLiteral(" | ") + padLeft(groups.left(5), 5) + QLatin1Char('/') + cut(maxGroups, 4)
          + QStringLiteral(" | ") + padLeft(flash.left(2), 2) + QLatin1Char('/') + cut(maxFlash, 2));
    }

    w(QString());
    w(QStringLiteral("Available Navrods:"));
    w(QString(20, QLatin1Char('-')));
    int ports = 0;
    int r = qInt(&ports, "navrod number_of_serial_ports");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of serial ports: "), r));
    } else {
        w(QStringLiteral("Number of serial ports: ") + QString::number(ports));
        ports = qBound(0, ports, kMaxCount);
        // The list keeps to 199 characters; names that do not fit are left out.
        QByteArray list;
        for (int d = 1; d <= ports; ++d) {
            QString port;
            r = qText(&port, "navrod serial_port d%02d", d);
            if (r != 0) {
                w(errorText(QStringLiteral("Serial port: "), r));
                continue;
            }
            const QByteArray entry = wire(port) + ' ';
            if (list.size() + entry.size() <= 199)
                list += entry;
        }
        w(QStringLiteral("Serial ports: ") + fromController(list));
    }
    int devices = 0;
    r = qInt(&devices, "navrod number_of_bexwpan_devices");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of Navrod23: "), r));
    } else {
        w(QStringLiteral("Number of Navrod23: ") + QString::number(devices));
        devices = qBound(0, devices, kMaxCount);
        for (int d = 1; d <= devices; ++d) {
            QString device, desc;
            r = qText(&device, "navrod bexwpan_device d%02d", d);
            if (r != 0) {
                w(QStringLiteral("Device %1: Vendor/model/serial error %2").arg(d).arg(r));
                continue;
            }
            const QStringList words = wordsKeep(device);
            if (device != QLatin1String("none")) {
                r = qText(&desc, "bexwpan device_model_desc %s %s", wire(word(words, 0)).constData(),
                          wire(word(words, 1)).constData());
                if (r != 0)
                    desc = errorText(QString(), r);
            }
            w(QStringLiteral("Device") + padLeft(QString::number(d), 2) + QStringLiteral(": ") + desc + QStringLiteral(" (")
              + word(words, 1) + QStringLiteral("), SN ") + word(words, 2) + QStringLiteral(", Vendor ") + word(words, 0));
        }
    }
    w(QString());
}

// ---------------------------------------------------------------- measurement tools

void ExportConfiguration::exportMeasurementToolSettings()
{
    auto text = [&](const QString &label, const QString &errorLabel, const char *format, int i) {
        QString value;
        const int r = qText(&value, format, i);
        w(r == 0 ? label + value : errorText(errorLabel, r));
    };
    w(QStringLiteral("[Measurement Tool settings]"));
    if (!gate(1, 3)) {
        w(kTooOld);
        w(QString());
        return;
    }
    bool available = false;
    int r = qYN(&available, "measurementtool available");
    if (r != 0 || !available) {
        w(r != 0 ? errorText(QStringLiteral("Available: "), r) : QStringLiteral("Available: no"));
        w(QString());
        return;
    }
    w(QStringLiteral("Available: yes"));
    QString value;
    if (gate(1, 13)) {
        r = qText(&value, "measurementtool output_6dmt");
        w(r == 0 ? QStringLiteral("Use old output format: ") + value : errorText(QStringLiteral("Use old output format: "), r));
    }
    // A maximum that could not be read shows as empty, never as an earlier text.
    QString maxTools;
    r = qText(&maxTools, "measurementtool max_number_of_tools");
    if (r != 0) {
        maxTools.clear();
        w(errorText(QStringLiteral("Max number of tools: "), r));
    }
    int tools = 0;
    r = qInt(&tools, "measurementtool number_of_tools");
    if (r == 0) {
        w(QStringLiteral("Number of tools: ") + QString::number(tools) + QStringLiteral(" / ") + maxTools);
    } else {
        tools = 0;
        w(QStringLiteral("Max number of tools: ") + maxTools);
        w(errorText(QStringLiteral("Number of tools: "), r));
    }
    QString maxReferences, references;
    r = qText(&maxReferences, "measurementtool max_number_of_references");
    if (r != 0) {
        maxReferences.clear();
        w(errorText(QStringLiteral("Max number of references: "), r));
    }
    r = qText(&references, "measurementtool number_of_references");
    if (r == 0) {
        w(QStringLiteral("Number of references: ") + references + QStringLiteral(" / ") + maxReferences);
    } else {
        w(QStringLiteral("Max number of references: ") + maxReferences);
        w(errorText(QStringLiteral("Number of references: "), r));
    }
    w(QString());
    tools = qBound(0, tools, kMaxCount);
    for (int i = 1; i <= tools; ++i) {
        w(QStringLiteral("Measurement Tool %1").arg(i));
        w(QStringLiteral("------------------"));
        QString reference;
        r = qText(&reference, "measurementtool reference_of_tool b%2.2d", i);
        if (r != 0) {
            w(errorText(QStringLiteral("Reference of tool: "), r));
        } else {
            if (reference != QLatin1String("none")) {
                bool ok = false;
                const int number = QString(reference).remove(QLatin1Char('b')).toInt(&ok, 10);
                if (ok)
                    reference = QStringLiteral("MR%1").arg(number);
            }
            w(QStringLiteral("Reference of tool: ") + reference);
        }
        text(QStringLiteral("Tip calibrated   : "), QStringLiteral("Tip calibrated   : "),
             "measurementtool tip_calibrated b%2.2d", i);
        text(QStringLiteral("Tip residual     : "), QStringLiteral("Tip residual: "), "measurementtool tip_residual b%2.2d", i);
        if (gate(1, 13))
            text(QStringLiteral("Tip radius [mm]  : "), QStringLiteral("Tip radius: "), "measurementtool tip_radius b%2.2d", i);
        if (gate(1, 14)) {
            QString device;
            r = qText(&device, "measurementtool device b%2.2d", i);
            if (r != 0) {
                w(errorText(QStringLiteral("BEX radio device: "), r));
            } else if (device == QLatin1String("none")) {
                w(QStringLiteral("BEX radio device : none"));
            } else if (device != QLatin1String("bexwpan")) {
                const QStringList words = wordsKeep(device);
                w(QStringLiteral("BEX radio device vendor model serial: ") + words.mid(1).join(QLatin1Char(' ')));
                QString desc;
                const QString vendorLabel = QStringLiteral("BEX radio device vendor description : ");
                r = qText(&desc, "bexwpan device_vendor_desc %s", wire(word(words, 1)).constData());
                w(r == 0 ? vendorLabel + desc : errorText(vendorLabel, r));
                const QString modelLabel = QStringLiteral("BEX radio device model description  : ");
                r = qText(&desc, "bexwpan device_model_desc %s",
                          wire(word(words, 1) + QLatin1Char(' ') + word(words, 2)).constData());
                w(r == 0 ? modelLabel + desc : errorText(modelLabel, r));
                w(QStringLiteral("BEX radio device serial number      : ") + serial5(word(words, 3)));
            }
        }
        text(QStringLiteral("Measurement duration [s] : "), QStringLiteral("Measurement duration [s] : "),
             "measurementtool measurement_duration b%2.2d", i);
        text(QStringLiteral("Measurement tip tolerance: "), QStringLiteral("Measurement tip tolerance: "),
             "measurementtool measurement_tip_tolerance b%2.2d", i);
        text(QStringLiteral("Measurement start simulation active: "), QStringLiteral("Measurement start simulation active: "),
             "measurementtool measurement_start_simulation b%2.2d", i);
        text(QStringLiteral("Minimal angular variation [deg]: "), QStringLiteral("Minimal angular variation [deg]: "),
             "measurementtool measurement_start_angle b%2.2d", i);
        text(QStringLiteral("Measurement start lead time [s]: "), QStringLiteral("Measurement start lead time: "),
             "measurementtool measurement_start_lead_time b%2.2d", i);
        w(QString());
    }
}

// ---------------------------------------------------------------- room calibration

void ExportConfiguration::exportRoomCalibration()
{
    w(QStringLiteral("[Room calibration]"));
    QString value;
    int r = 0;
    if (gate(1, 11)) {
        QString wand, noAngle;
        r = qText(&wand, "roomcal has_type wand");
        if (r == 0)
            r = qText(&noAngle, "roomcal has_type wand_no_angle");
        if (r != 0) {
            w(errorText(QStringLiteral("Calibration type is available: "), r));
            return;
        }
        if (wand == QLatin1String("no") && noAngle == QLatin1String("no")) {
            w(QStringLiteral("Calibration type is available: no"));
            return;
        }
    }
    w(QStringLiteral("Calibration type is available: yes"));
    r = qText(&value, "roomcal wand_length");
    w(r == 0 ? QStringLiteral("Wand length [mm]: ") + value : errorText(QStringLiteral("Wand length [mm]: "), r));
    r = qText(&value, "roomcal coordinate_type");
    w(r == 0 ? QStringLiteral("Coordinate system: ") + value : errorText(QStringLiteral("Coordinate system: "), r));
    double quality = 0;
    r = qDouble(&quality, "roomcal marker_min_quality");
    w(r == 0 ? QStringLiteral("Min marker quality: ") + gnum(quality) : errorText(QStringLiteral("Min marker quality: "), r));
    double angle[3] = {0, 0, 0};
    r = qDoubles(angle, 3, "roomcal angle");
    if (r == 0) {
        w(QStringLiteral("Marker distances:"));
        w(QStringLiteral("A (1-2) [mm]: ") + gnum(angle[0]));
        w(QStringLiteral("B (1-4) [mm]: ") + gnum(angle[2]));
        w(QStringLiteral("C (1-3) [mm]: ") + gnum(angle[1]));
    } else {
        w(errorText(QStringLiteral("Marker distances: "), r));
    }
    r = qText(&value, "roomcal type");
    if (r != 0) {
        w(errorText(QStringLiteral("Re-calibration: "), r));
    } else if (value == QLatin1String("wand_no_angle")) {
        w(QStringLiteral("Re-calibration: yes"));
        exportRoomCalibrationStaticCameras();
    } else {
        w(QStringLiteral("Re-calibration: no"));
    }
    if (gate(0, 12)) {
        r = qText(&value, "roomcal duration");
        w(r == 0 ? QStringLiteral("Duration [s]: ") + value : errorText(QStringLiteral("Duration [s]: "), r));
    }
    if (gate(1, 11)) {
        r = qText(&value, "roomcal last_date");
        w(r == 0 ? QStringLiteral("Date and time of the last room calibration: ") + value
                 : errorText(QStringLiteral("Date and time of the last room calibration: "), r));
    }
    exportCameraHasValidRoomCalibrationData();
    exportRoomCalibrationReference();
    if (gate(1, 9)) {
        w(QString());
        w(QStringLiteral("Last room calibration:"));
        w(QString(26, QLatin1Char('-')));
        r = qText(&value, "roomcal last_coordinate_type");
        w(r == 0 ? QStringLiteral("Coordinate system: ") + value : errorText(QStringLiteral("Coordinate system: "), r));
        if (gate(1, 10)) {
            double residual[2] = {0, 0};
            r = qDoubles(residual, 2, "roomcal last_wand_residual");
            if (r == 0) {
                w(QStringLiteral("Wand residual [mm]: ") + gnum(residual[0]));
                w(QStringLiteral("Wand range    [mm]: ") + gnum(residual[1]));
            } else {
                w(errorText(QStringLiteral("Wand residual [mm]: "), r));
                w(errorText(QStringLiteral("Wand range    [mm]: "), r));
            }
            exportRoomCalibrationCameraResidualsIdent();
        }
    }
    exportMissingCamerasOfActualRoomCal();
    w(QString());
}

void ExportConfiguration::exportRoomCalibrationStaticCameras()
{
    w(QString());
    w(QStringLiteral("Select static cameras:"));
    w(QString(22, QLatin1Char('-')));
    w(QStringLiteral("Camera          | Status          | Model           | Serial         "));
    w(QStringLiteral("----------------|-----------------|-----------------|----------------"));
    int cameras = 0;
    int r = qInt(&cameras, "camera number_of_cameras");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), r));
        w(QString());
        return;
    }
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n) {
        // Fields whose query failed stay empty.
        QString reply, model, serial, status;
        r = qLine(&reply, "orvena2 get camera camera c%02d", n);
        if (r != 0) {
            w(errorText(QStringLiteral("Camera model/serial: "), r));
        } else {
            const QStringList words = wordsKeep(reply);
            const QString modelId = word(words, 5);
            serial = word(words, 6);
            if (qLine(&reply, "orvena2 get camera model_desc %s", wire(modelId).constData()) == 0)
                model = unquote(word(wordsKeep(reply), 5));
        }
        QString fixedText;
        r = qText(&fixedText, "roomcal fixed_camera c%02d", n);
        if (r != 0)
            w(errorText(QStringLiteral("Camera fixed: "), r));
        else
            status = fixedText == QLatin1String("yes") ? QStringLiteral("static") : QStringLiteral("moved");
        w(cut(QStringLiteral("c") + two(n), 16) + QStringLiteral("| ") + cut(status, 16) + QStringLiteral("| ")
          + cut(model, 16) + QStringLiteral("| ") + serial);
    }
    w(QString());
}

void ExportConfiguration::exportCameraHasValidRoomCalibrationData()
{
    int cameras = 0;
    if (qInt(&cameras, "camera number_of_cameras") != 0 || !gate(1, 18))
        return;
    w(QString());
    w(QStringLiteral("Camera has valid room calibration data:"));
    w(QString(38, QLatin1Char('-')));
    w(QStringLiteral("Camera   | Status (yes/no)"));
    w(QStringLiteral("---------|-----------------"));
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        const int r = qText(&value, "tracking has_room c%02d", n);
        w(r == 0 ? QStringLiteral("c") + two(n) + QStringLiteral("      | ") + value : errorText(QString(), r));
    }
}

void ExportConfiguration::exportRoomCalibrationReference()
{
    int cameras = 0;
    int r = qInt(&cameras, "camera number_of_cameras");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), r));
        cameras = 0;
    }
    cameras = qBound(0, cameras, kMaxCount);
    exportCameraHasRoomCalibrationReference(cameras);
    w(QString());
    w(QStringLiteral("Room calibration reference:"));
    w(QString(27, QLatin1Char('-')));
    if (!gate(0, 11)) {
        w(kTooOld);
        w(QString());
        return;
    }
    w(QStringLiteral("Camera   | Position (x, y, z) [mm]             | Rotation"));
    w(QString(9, QLatin1Char('-')) + QLatin1Char('|') + QString(37, QLatin1Char('-')) + QLatin1Char('|')
      + QString(108, QLatin1Char('-')));
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        r = qText(&value, "roomcal reference c%02d", n);
        if (r != 0) {
            w(errorText(QString(), r));
            continue;
        }
        const QStringList words = wordsSkip(value);
        QString line = QStringLiteral("c") + two(n) + QStringLiteral("      |");
        for (int i = 0; i < words.size(); ++i) {
            line += padLeft(words.at(i), 12);
            if (i == 2 && words.size() > 3)
                line += QStringLiteral(" |");
        }
        w(line);
    }
    w(QString());
}

void ExportConfiguration::exportCameraHasRoomCalibrationReference(int cameras)
{
    if (cameras <= 0 || !gate(1, 18))
        return;
    w(QString());
    w(QStringLiteral("Camera has room calibration reference:"));
    w(QString(38, QLatin1Char('-')));
    w(QStringLiteral("Camera   | Status (yes/no)"));
    w(QStringLiteral("---------|-----------------"));
    for (int n = 1; n <= qMin(cameras, int(kMaxCount)); ++n) {
        QString value;
        const int r = qText(&value, "roomcal has_reference c%02d", n);
        w(r == 0 ? QStringLiteral("c") + two(n) + QStringLiteral("      | ") + value : errorText(QString(), r));
    }
}

void ExportConfiguration::exportRoomCalibrationCameraResidualsIdent()
{
    const bool identity = gate(1, 13);
    w(QString(26, QLatin1Char('-')));
    w(QStringLiteral("Camera   ") + (identity ? QStringLiteral("| Model           | Serial          ") : QString())
      + QStringLiteral("| Residual [mm]   | Used frames     "));
    w(QStringLiteral("---------") + (identity ? QStringLiteral("|-----------------|-----------------") : QString())
      + QStringLiteral("|-----------------|-----------------"));
    int count = 0;
    int r = qInt(&count, "roomcal last_cam_number");
    if (r != 0) {
        w(errorText(QStringLiteral("Last room calibration number of cameras: "), r));
        w(QString());
        return;
    }
    count = qBound(0, count, kMaxCount);
    for (int n = 1; n <= count; ++n) {
        QString row = QStringLiteral("c") + two(n) + QStringLiteral("      | ");
        if (identity) {
            // Fields whose query failed stay empty.
            QString ident, desc;
            r = qText(&ident, "roomcal last_cam_ident c%02d", n);
            QStringList words;
            if (r != 0) {
                w(errorText(QStringLiteral("Last room calibration camera model/serial: "), r));
            } else {
                words = wordsKeep(ident);
                r = qText(&desc, "camera model_desc %s", wire(word(words, 0)).constData());
                if (r != 0) {
                    desc.clear();
                    w(errorText(QStringLiteral("Last room calibration camera model description: "), r));
                }
            }
            row += padRight(unquote(desc), 16) + QStringLiteral("| ") + padRight(word(words, 1), 16) + QStringLiteral("| ");
        }
        double residual[2] = {0, 0};
        r = qDoubles(residual, 2, "roomcal last_cam_residual c%02d", n);
        if (r != 0) {
            w(errorText(QStringLiteral("Last room calibration camera residual: "), r));
            row += padRight(QString(), 16) + QStringLiteral("| ");
        } else {
            row += padRight(gnum(residual[0]), 16) + QStringLiteral("| ") + padRight(gnum(residual[1]), 16);
        }
        w(row);
    }
    w(QString());
}

void ExportConfiguration::exportMissingCamerasOfActualRoomCal()
{
    int cameras = 0, missing = 0;
    if (!gate(1, 18) || qInt(&cameras, "camera number_of_cameras") != 0
        || qInt(&missing, "tracking number_of_missing_cameras") != 0)
        return;
    w(QStringLiteral("Missing cameras of actual room calibration:"));
    w(QString(43, QLatin1Char('-')));
    w(QStringLiteral("Number of missing cameras: ") + QString::number(missing));
    missing = qBound(0, missing, kMaxCount);
    if (missing <= 0)
        return;
    w(QString(43, QLatin1Char('-')));
    w(QStringLiteral("Camera   | Model          | Serial         "));
    w(QStringLiteral("---------|----------------|----------------"));
    for (int n = 1; n <= missing; ++n) {
        QString value;
        const int r = qText(&value, "tracking missing_camera c%02d", n);
        if (r != 0) {
            w(errorText(QString(), r));
            continue;
        }
        const QStringList words = wordsKeep(value);
        w(padRight(QStringLiteral("c") + two(n), 9) + QStringLiteral("| ") + cut(word(words, 0), 15) + QStringLiteral("| ")
          + word(words, 1));
    }
}

// ---------------------------------------------------------------- room adjustment

void ExportConfiguration::exportRoomAdjustment()
{
    w(QStringLiteral("[Room adjustments]"));
    if (!gate(0, 16)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    w(QStringLiteral("Zero point offset:"));
    w(QString(18, QLatin1Char('-')));
    int r = qText(&value, "tracking extra_translation");
    if (r == 0) {
        const QStringList words = wordsKeep(value);
        w(QStringLiteral("x [mm]: ") + word(words, 0));
        w(QStringLiteral("y [mm]: ") + word(words, 1));
        w(QStringLiteral("z [mm]: ") + word(words, 2));
    } else {
        w(errorText(QString(), r));
    }
    w(QString());
    w(QStringLiteral("Rotation angles:"));
    w(QString(26, QLatin1Char('-')));
    r = qText(&value, "tracking extra_rotation");
    if (r == 0) {
        const QStringList words = wordsKeep(value);
        double m[9];
        for (int i = 0; i < 9; ++i) {
            bool ok = false;
            m[i] = word(words, i).toDouble(&ok);
            if (!ok)
                m[i] = 0;
        }
        const double rx = -std::atan2(m[5], m[8]) * kDegPerRad;
        const double ry = std::asin(m[2]) * kDegPerRad;
        const double rz = -std::atan2(m[1], m[0]) * kDegPerRad;
        w(QStringLiteral("rx [deg]: ") + gnum(rx));
        w(QStringLiteral("ry [deg]: ") + gnum(ry));
        w(QStringLiteral("rz [deg]: ") + gnum(rz));
    } else {
        w(errorText(QString(), r));
    }
    w(QString());
    w(QStringLiteral("Scaling (+/- 5%):"));
    w(QString(17, QLatin1Char('-')));
    r = qText(&value, "tracking extra_scaling");
    w(r == 0 ? QStringLiteral("Factor: ") + value : errorText(QString(), r));
    w(QString());
    w(QStringLiteral("Camera coordinates:"));
    w(QString(19, QLatin1Char('-')));
    exportCameraCoordinates();
    w(QString());
    w(QStringLiteral("Camera rotations:"));
    w(QString(17, QLatin1Char('-')));
    exportCameraRotations();
    w(QString());
}

bool ExportConfiguration::cameraRoomPose(int n, QString *pose)
{
    QString value;
    int r = 0;
    if (gate(1, 18)) {
        r = qText(&value, "tracking has_room c%02d", n);
        if (r != 0) {
            w(errorText(QString(), r));
            return false;
        }
        if (value != QLatin1String("yes")) {
            w(QStringLiteral("Camera has no valid room calibration data"));
            return false;
        }
    }
    r = qText(pose, "tracking room c%02d", n);
    if (r != 0) {
        w(errorText(QString(), r));
        return false;
    }
    return true;
}

void ExportConfiguration::exportCameraCoordinates()
{
    w(QStringLiteral("Camera   | x [mm]          | y [mm]          | z [mm]          "));
    w(QStringLiteral("---------|-----------------|-----------------|-----------------"));
    int cameras = 0;
    int r = qInt(&cameras, "camera number_of_cameras");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), r));
        cameras = 0;
    }
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        if (!cameraRoomPose(n, &value))
            continue;
        const QStringList words = wordsKeep(value);
        w(cut(QStringLiteral("c") + two(n), 8) + QStringLiteral(" | ") + cut(word(words, 0), 16) + QStringLiteral("| ")
          + cut(word(words, 1), 16) + QStringLiteral("| ") + cut(word(words, 2), 16));
    }
    w(QString());
}

void ExportConfiguration::exportCameraRotations()
{
    w(QStringLiteral("Camera   | Rotation"));
    w(QString(9, QLatin1Char('-')) + QLatin1Char('|') + QString(108, QLatin1Char('-')));
    int cameras = 0;
    int r = qInt(&cameras, "camera number_of_cameras");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), r));
        cameras = 0;
    }
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        if (!cameraRoomPose(n, &value))
            continue;
        const QStringList words = wordsSkip(value);
        QString line = QStringLiteral("c") + two(n) + QStringLiteral("      |");
        for (int i = 3; i < words.size(); ++i)
            line += padLeft(words.at(i), 12);
        w(line);
    }
    w(QString());
}

// ---------------------------------------------------------------- finger tracking

void ExportConfiguration::exportFingerTrackingSettings()
{
    w(QStringLiteral("[Fingertracking settings]"));
    if (!gate(0, 17)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "fingertracking available");
    if (r != 0 || value != QLatin1String("yes")) {
        w(r != 0 ? errorText(QStringLiteral("Available: "), r) : QStringLiteral("Available: no"));
        w(QString());
        return;
    }
    w(QStringLiteral("Available: yes"));
    r = qText(&value, "fingertracking max_number_of_hands");
    w(r == 0 ? QStringLiteral("Max number of hands: ") + value : errorText(QStringLiteral("Max number of hands: "), r));
    int hands = 0, geometries = 0;
    r = qInt(&hands, "fingertracking number_of_hands");
    if (r == 0) {
        w(QStringLiteral("Number of hands: ") + QString::number(hands));
    } else {
        w(errorText(QStringLiteral("Number of hands: "), r));
        hands = 0;
    }
    r = qInt(&geometries, "fingertracking number_of_hand_geometries");
    if (r == 0) {
        w(QStringLiteral("Number of hand geometries: ") + QString::number(geometries));
    } else {
        w(errorText(QStringLiteral("Number of hand geometries: "), r));
        geometries = 0;
    }
    hands = qBound(0, hands, kMaxCount);
    geometries = qBound(0, geometries, kMaxCount);
    w(QString());
    QString id;
    for (int k = 0; k < geometries; ++k)
        exportHandgeometry(&id, k);

    w(QStringLiteral("Selected hands:"));
    w(QString(15, QLatin1Char('-')));
    w(QStringLiteral("Hand ID | Name                                 | Model                       | Serial | Geometry            "
                     "| Tactile feedback gain [-1.0 .. +1.0]"));
    w(QStringLiteral("--------|--------------------------------------|-----------------------------|--------|---------------------"
                     "|-------------------------------------"));
    for (int h = 1; h <= hands; ++h) {
        // Every cell starts empty: nothing of the hand before may show.
        QString name, device, model, serial, geometry, gain;
        if (qText(&name, "body desc fingertracking b%02d", h) != 0)
            name.clear();
        name = unquote(name);
        if (qText(&device, "fingertracking tactile_device_of_body b%02d", h) == 0 && device != QLatin1String("none")
            && device.startsWith(QLatin1String("bexwpan"))) {
            const QStringList words = wordsKeep(device);
            serial = serial5(word(words, 3));
            if (qText(&model, "bexwpan device_model_desc %s",
                      wire(word(words, 1) + QLatin1Char(' ') + word(words, 2)).constData())
                != 0)
                model.clear();
        }
        QString geometryId;
        r = qText(&geometryId, "fingertracking hand_geometry_of_body b%02d", h);
        if (r != 0) {
            geometry = QStringLiteral("error ") + QString::number(r);
        } else if (geometryId == QLatin1String("none")) {
            geometry = geometryId;
        } else {
            const QByteArray gid = wire(geometryId);
            r = qText(&geometry, "fingertracking hand_geometry_desc %s", gid.constData());
            if (r != 0) {
                geometry = QStringLiteral("error ") + QString::number(r);
            } else if (gate(1, 20)) {
                r = qText(&gain, "fingertracking tactile_feedback_gain %s", gid.constData());
                if (r != 0)
                    gain = QStringLiteral("error ") + QString::number(r);
            }
        }
        w(padLeft(QStringLiteral("H%1").arg(h), 8) + QStringLiteral("| ") + padLeft(name, 37) + QStringLiteral("| ")
          + padLeft(model, 28) + QStringLiteral("| ") + padLeft(serial, 7) + QStringLiteral("| ") + padLeft(geometry, 20)
          + QStringLiteral("| ") + gain);
    }
    w(QString());
    exportThimblesets();
    exportHandgeometryAssignments(hands, geometries);
    w(QString());
}

void ExportConfiguration::exportHandgeometry(QString *idOut, int index)
{
    const int n = index + 1;
    w(QStringLiteral("Hand geometry %1:").arg(n));
    w(QString(16, QLatin1Char('-')));
    // A geometry whose identifier cannot be read is asked with an empty one,
    // never with the geometry before it.
    QString id;
    int r = qText(&id, "fingertracking hand_geometry t%02d", n);
    if (r == 0)
        w(QStringLiteral("ID: ") + id);
    else {
        id.clear();
        w(errorText(QStringLiteral("ID: "), r));
    }
    if (idOut)
        *idOut = id;
    const QByteArray gid = wire(id);
    const char *g = gid.constData();
    static const char *const rows[][2] = {
        {"fingertracking hand_geometry_available %s", "Available: "},
        {"fingertracking hand_geometry_desc %s", "Description: "},
        {"fingertracking hand_geometry_creation_date %s", "Creation date: "},
        {"fingertracking handedness %s", "Handedness: "},
        {"fingertracking simulate_5finger %s", "5 finger simulation: "},
    };
    QString value;
    for (const auto &row : rows) {
        r = qText(&value, row[0], g);
        w(r == 0 ? QLatin1String(row[1]) + value : errorText(QLatin1String(row[1]), r));
    }
    auto xyz = [](const QString &text) {
        const QStringList words = wordsKeep(text.trimmed());
        return QStringLiteral("x = ") + coordinate(word(words, 0)) + QStringLiteral(" [mm], y = ")
               + coordinate(word(words, 1)) + QStringLiteral(" [mm], z = ") + coordinate(word(words, 2))
               + QStringLiteral(" [mm]");
    };
    int markers = 0;
    r = qInt(&markers, "fingertracking number_of_hand_marker %s", g);
    if (r == 0) {
        w(QStringLiteral("Number of hand marker: ") + QString::number(markers));
    } else {
        w(errorText(QStringLiteral("Number of hand marker: "), r));
        markers = 0;
    }
    markers = qBound(0, markers, kMaxCount);
    for (int m = 1; m <= markers; ++m) {
        r = qText(&value, "fingertracking hand_marker %s m%2.2d", g, m);
        w(r == 0 ? QStringLiteral("Hand marker%1: ").arg(m) + xyz(value)
                 : errorText(QStringLiteral("Coordinates of hand marker: "), r));
    }
    r = qText(&value, "fingertracking number_of_finger_marker %s", g);
    if (r != 0) {
        w(errorText(QStringLiteral("Number of finger marker: "), r));
        w(QString());
        return;
    }
    int counts[5];
    const QStringList countWords = wordsKeep(value.trimmed());
    for (int f = 1; f <= 5; ++f) {
        counts[f - 1] = qBound(0, intOf(word(countWords, f - 1)), kMaxCount);
        w(QStringLiteral("Number of finger marker finger%1 = %2").arg(f).arg(counts[f - 1]));
    }
    for (int f = 1; f <= 5; ++f)
        for (int m = 1; m <= counts[f - 1]; ++m) {
            r = qText(&value, "fingertracking finger_marker %s f%d m%2.2d", g, f, m);
            w(r == 0 ? QStringLiteral("Coordinates of finger%1 marker%2: ").arg(f).arg(m) + xyz(value)
                     : errorText(QStringLiteral("Coordinates of finger marker: "), r));
        }
    for (int f = 1; f <= 5; ++f) {
        r = qText(&value, "fingertracking collision_radius %s f%d", g, f);
        w(r == 0 ? QStringLiteral("Collisions radius of finger%1: ").arg(f) + value + QStringLiteral("[mm]")
                 : errorText(QStringLiteral("Collisions radius of finger: "), r));
    }
    for (int f = 1; f <= 5; ++f) {
        r = qText(&value, "fingertracking length_of_phalanges %s f%d", g, f);
        w(r == 0 ? QStringLiteral("Length of phalanges of finger%1 [mm]: ").arg(f) + value
                 : errorText(QStringLiteral("Length of phalanges of finger: "), r));
    }
    for (int f = 1; f <= 5; ++f) {
        r = qText(&value, "fingertracking location_of_joint %s f%d", g, f);
        w(r == 0 ? QStringLiteral("Location of joint of finger%1: ").arg(f) + xyz(value)
                 : errorText(QStringLiteral("Location of joint: "), r));
    }
    w(QString());
}

void ExportConfiguration::exportThimblesets()
{
    w(QStringLiteral("Thimble sets:"));
    w(QString(13, QLatin1Char('-')));
    int sets = 0;
    int r = qInt(&sets, "fingertracking number_of_thimble_sets");
    if (r == 0) {
        w(QStringLiteral("Number of thimble sets: ") + QString::number(sets));
    } else {
        w(errorText(QStringLiteral("Number thimble sets: "), r));
        sets = 0;
    }
    sets = qBound(0, sets, kMaxCount);
    for (int s = 1; s <= sets; ++s) {
        w(QStringLiteral("Thimble set%1:").arg(s));
        QString id, value;
        r = qText(&id, "fingertracking thimble_set t%2.2d", s);
        if (r == 0) {
            w(QStringLiteral("Name        : ") + id);
        } else {
            id.clear();
            w(errorText(QStringLiteral("Thimble set name: "), r));
        }
        const QByteArray sid = wire(id);
        r = qText(&value, "fingertracking thimble_set_available %s", sid.constData());
        w(r == 0 ? QStringLiteral("Available   : ") + value : errorText(QStringLiteral("Thimble set availble: "), r));
        r = qText(&value, "fingertracking thimble_set_desc %s", sid.constData());
        w(r == 0 ? QStringLiteral("Description : ") + value : errorText(QStringLiteral("Thimble set description: "), r));
        int counts[5] = {0, 0, 0, 0, 0};
        r = qText(&value, "fingertracking number_of_thimble_set_marker %s", sid.constData());
        if (r == 0) {
            const QStringList words = wordsKeep(value.trimmed());
            for (int f = 1; f <= 5; ++f) {
                counts[f - 1] = qBound(0, intOf(word(words, f - 1)), kMaxCount);
                w(QStringLiteral("Number of thimble set marker finger%1 = %2").arg(f).arg(counts[f - 1]));
            }
        } else {
            w(errorText(QStringLiteral("Number of thimble set marker: "), r));
        }
        for (int f = 1; f <= 5; ++f)
            for (int m = 1; m <= counts[f - 1]; ++m) {
                r = qText(&value, "fingertracking thimble_set_marker %s f%d m%2.2d", sid.constData(), f, m);
                if (r != 0) {
                    w(errorText(QStringLiteral("Coordinates of thimble set marker: "), r));
                    continue;
                }
                const QStringList words = wordsKeep(value.trimmed());
                w(QStringLiteral("Coordinates of finger%1 thimble set marker%2: ").arg(f).arg(m) + QStringLiteral("x = ")
                  + coordinate(word(words, 0)) + QStringLiteral(" [mm], y = ") + coordinate(word(words, 1))
                  + QStringLiteral(" [mm], z = ") + coordinate(word(words, 2)) + QStringLiteral(" [mm]"));
            }
        w(QString());
    }
}

void ExportConfiguration::exportHandgeometryAssignments(int hands, int geometries)
{
    w(QStringLiteral("Assignments body - hand geometries:"));
    w(QString(34, QLatin1Char('-')));
    for (int i = 1; i <= qBound(0, hands, kMaxCount); ++i) {
        QString id, value;
        int r = qText(&id, "fingertracking hand_geometry_of_body b%2.2d", i);
        if (r == 0) {
            w(QStringLiteral("Hand geometry of body%1 : ").arg(i) + id);
        } else {
            id.clear();
            w(QStringLiteral("Hand geometry of body%1: Error %2").arg(i).arg(r));
        }
        if (id != QLatin1String("none")) {
            r = qText(&value, "fingertracking body_of_hand_geometry %s", wire(id).constData());
            w(r == 0 ? QStringLiteral("Body of hand geometry ") + id + QStringLiteral(" : ") + value
                     : QStringLiteral("Body of hand geometry ") + id + QStringLiteral(": Error ") + QString::number(r));
        }
        for (int j = 1; j <= qBound(0, geometries, kMaxCount); ++j) {
            if (qText(&id, "fingertracking hand_geometry t%2.2d", j) != 0)
                continue;
            r = qText(&value, "fingertracking hand_geometry_for_body_available b%2.2d %s", i, wire(id).constData());
            const QString head = QStringLiteral("Hand geometry ") + id + QStringLiteral(" for body b0") + QString::number(i)
                                 + QStringLiteral(" available: ");
            w(r == 0 ? head + value : errorText(head, r));
        }
        w(QString());
    }
}

// ---------------------------------------------------------------- tactile feedback

void ExportConfiguration::exportTactileSettings()
{
    w(QStringLiteral("[Tactile settings]"));
    if (!gate(1, 2)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "fingertracking tactile_available");
    if (r != 0 || value != QLatin1String("yes")) {
        w(r != 0 ? errorText(QStringLiteral("Available: "), r) : QStringLiteral("Available: no"));
        w(QString());
        return;
    }
    w(QStringLiteral("Available: yes"));
    r = qText(&value, "fingertracking tactile_enabled");
    if (r != 0 || value != QLatin1String("yes")) {
        w(r != 0 ? errorText(QStringLiteral("Enabled: "), r) : QStringLiteral("Enabled: no"));
        w(QString());
        return;
    }
    w(QStringLiteral("Enabled: yes"));
    int devices = 0;
    r = qInt(&devices, "fingertracking number_of_tactile_devices");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of tactile devices: "), r));
        w(QString());
        return;
    }
    w(QStringLiteral("Number of tactile devices:") + QString::number(devices));
    devices = qBound(0, devices, kMaxCount);
    for (int d = 1; d <= devices; ++d) {
        r = qText(&value, "fingertracking tactile_device d%02d", d);
        if (r != 0) {
            w(errorText(QStringLiteral("Vendor/model/serial: "), r));
            w(QString());
            continue;
        }
        const QStringList words = wordsKeep(value);
        const QByteArray vendor = wire(word(words, 1)), model = wire(word(words, 2)), serial = wire(word(words, 3));
        QString desc;
        if (qText(&desc, "bexwpan device_model_desc %s %s", vendor.constData(), model.constData()) != 0)
            desc = QStringLiteral("Error");
        w(QStringLiteral("Vendor           : ") + word(words, 1));
        w(QStringLiteral("Model            : ") + word(words, 2));
        w(QStringLiteral("Model description: ") + desc);
        w(QStringLiteral("Serial           : ") + word(words, 3));
        r = qText(&value, "fingertracking body_of_tactile_device bexwpan %s %s %s", vendor.constData(), model.constData(),
                  serial.constData());
        if (r == 0) {
            w(QStringLiteral("Assigned body: ") + value);
        } else {
            w(errorText(QStringLiteral("Assigned body: "), r));
            w(QString());
        }
    }
    w(QString());
}

// ---------------------------------------------------------------- inertial sensors

void ExportConfiguration::exportInertialSettings()
{
    w(QStringLiteral("[Inertial settings]"));
    if (!gate(1, 12)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "inertial available");
    if (r != 0 || value != QLatin1String("yes")) {
        w(r != 0 ? errorText(QStringLiteral("Available: "), r) : QStringLiteral("Available: no"));
        w(QString());
        return;
    }
    double frequency = 0;
    r = qDouble(&frequency, "inertial frequency");
    if (r != 0) {
        w(errorText(QStringLiteral("Frequency [Hz]: "), r));
        w(QString());
        return;
    }
    w(QStringLiteral("Frequency [Hz]: ") + gnum(frequency));
    int dongles = 0;
    r = qInt(&dongles, "inertial number_of_transceivers");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of dongles: "), r));
        w(QString());
        return;
    }
    w(QStringLiteral("Number of dongles: ") + QString::number(dongles));
    w(QString());
    dongles = qBound(0, dongles, kMaxCount);
    for (int d = 1; d <= dongles; ++d)
        exportInertialEntry("transceiver", d);
    int sensors = 0;
    r = qInt(&sensors, "inertial number_of_sensors");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of sensors: "), r));
        w(QString());
        return;
    }
    w(QStringLiteral("Number of sensors: ") + QString::number(sensors));
    w(QString());
    sensors = qBound(0, sensors, kMaxCount);
    for (int s = 1; s <= sensors; ++s)
        exportInertialEntry("sensor", s);
    exportTrackingFrequencySettings();
    w(QString());
}

void ExportConfiguration::exportInertialEntry(const char *kind, int number)
{
    const bool sensor = qstrcmp(kind, "sensor") == 0;
    auto label = [](const char *text) { return padRight(QLatin1String(text), 25) + QStringLiteral(": "); };
    w((sensor ? QStringLiteral("Sensor %1:") : QStringLiteral("Dongle %1:")).arg(number));
    w(QString(14, QLatin1Char('-')));
    QString identity, value;
    int r = qText(&identity, "inertial %s d%02d", kind, number);
    if (r != 0) {
        w(errorText(label("Vendor/model/serial"), r));
        return;
    }
    const QStringList words = wordsKeep(identity);
    const QByteArray vendor = wire(word(words, 0)), model = wire(word(words, 1)), serial = wire(word(words, 2));
    r = qText(&value, "inertial %s_vendor_desc %s", kind, vendor.constData());
    if (r != 0) {
        w(label("Vendor ID") + word(words, 0));
        w(errorText(label("Vendor description"), r));
        return;
    }
    w(label("Vendor") + value + QStringLiteral(" (") + word(words, 0) + QLatin1Char(')'));
    r = qText(&value, "inertial %s_model_desc %s %s", kind, vendor.constData(), model.constData());
    if (r != 0) {
        w(label("Model ID") + word(words, 1));
        w(errorText(label("Model description"), r));
        return;
    }
    w(label("Model") + value + QStringLiteral(" (") + word(words, 1) + QLatin1Char(')'));
    w(label("Serial") + word(words, 2));
    struct Row {
        const char *format;
        const char *label;
        bool sensorOnly;
    };
    static const Row rows[] = {
        {"inertial %s_version %s %s %s", "Version", false},
        {"inertial %s_present %s %s %s", "Present", false},
        {"inertial %s_radio_channel %s %s %s", "Channel", false},
        {"inertial %s_wakeup_mode %s %s %s", "Wakeup mode", true},
        {"inertial %s_sleep_timeout %s %s %s", "Sleep time out [min]", true},
        {"inertial body_of_%s %s %s %s", "Body of sensor", true},
        {"inertial %s_handeye %s %s %s", "Hand eye", true},
        {"inertial %s_delay %s %s %s", "Delay [ms]", true},
        {"inertial %s_has_storage %s %s %s", "Storage available", true},
        {"inertial %s_has_gyro_calibration %s %s %s", "Gyro calibration possible", true},
        {"inertial %s_output_frequency %s %s %s", "Frequency [Hz]", true},
    };
    for (const Row &row : rows) {
        if (row.sensorOnly && !sensor)
            continue;
        r = qText(&value, row.format, kind, vendor.constData(), model.constData(), serial.constData());
        if (r != 0) {
            w(errorText(label(row.label), r));
            return;
        }
        if (qstrcmp(row.label, "Sleep time out [min]") == 0)
            value += QStringLiteral(" (-1.0=unknown, 0.0=infinite)");
        w(label(row.label) + value);
    }
    w(QString());
}

void ExportConfiguration::exportTrackingFrequencySettings()
{
    w(QStringLiteral("Tracking frequency:"));
    w(QString(18, QLatin1Char('-')));
    if (!gate(1, 21)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int r = qText(&value, "inertial available");
    w(r == 0 ? QStringLiteral("Inertial available: ") + value : errorText(QStringLiteral("Inertial available: "), r));
    r = qText(&value, "tracking pulse");
    w(r == 0 ? QStringLiteral("Tracking frequency: ") + value : errorText(QStringLiteral("Tracking frequency: "), r));
}
