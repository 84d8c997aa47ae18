// The report's device sections: cameras, sync cards, radio, tracking,
// output, Navrod devices, measurement tools, room calibration and
// adjustment, finger tracking, tactile feedback and inertial sensors.
#include "ExportConfiguration.h"

#include <cmath>

#include "BackendVersions.h"
#include "ReportText.h"

using namespace report;

namespace {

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

bool ExportConfiguration::availableLine(const QString &label, const char *query, bool sayYes)
{
    QString value;
    const int r = qText(&value, "%s", query);
    if (r != 0 || value != QLatin1String("yes")) {
        // A failed query shows its error code in the row. Any successful answer other than exactly
        // "yes" shows as "no", so an empty or unexpected answer also reads as "no".
        w(r != 0 ? errorText(label, r) : label + QStringLiteral("no"));
        w(QString());
        return false;
    }
    // Returning true tells the caller to go on with the section. It does so whether or not the
    // "yes" row was written.
    if (sayYes)
        w(label + QStringLiteral("yes"));
    return true;
}

// ---------------------------------------------------------------- cameras

void ExportConfiguration::exportCameraSettings()
{
    // The heading is written before the supported check, so the section title appears even when
    // supported(0, 9) ends the section at once.
    w(QStringLiteral("[Camera settings]"));
    if (!supported(0, 9))
        return;
    int cameras = 0;
    // A camera count that cannot be read ends the section after its error row and a blank line.
    // The scan duration row and all camera blocks are then left out.
    if (countLine(&cameras, {"Number of cameras   : ", "camera number_of_cameras"}) != 0) {
        w(QString());
        return;
    }
    line({"Reflex scan duration: ", "camera scan_duration", 0, 11});
    w(QString());
    // Cameras are numbered from 1. The result of exportCameraBlock is not looked at, so a query
    // failing in one camera's block ends only that block and the next camera still follows.
    for (int n = 1; n <= cameras; ++n)
        exportCameraBlock(n);
    w(QString());
}

// Writes the block for camera n, shown as c01, c02 and so on. Queries run one after another, and
// most failures write that row's error and return false at once, leaving the rest of the block and
// its closing blank line unwritten. Only the area rows and the cascade rows report an error
// without ending the block. True means the block reached its end.
bool ExportConfiguration::exportCameraBlock(int n)
{
    // Labels are padded to seven places and followed by ": ", so "Model" becomes "Model  : ", and
    // every padded row uses this form.
    auto label = [](const QString &text) { return padRight(text, 7) + QStringLiteral(": "); };
    // One query of the block: on failure the row's error line, and the block ends.
    auto ask = [&](QString *value, const QString &rowLabel, const char *format, const QByteArray &word = QByteArray()) {
        // Without a word the format gets the camera number for its "c%02d". With a word it gets
        // only the word, so each format takes either the number or the word.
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
    // The identity reply gives the model ID as its first word and the serial as its second. The ID
    // also keys the model description query.
    if (!ask(&identity, QStringLiteral("Model ID"), "camera camera c%02d"))
        return false;
    const QStringList ids = wordsSkip(identity);
    const QString modelId = word(ids, 0);
    if (!ask(&model, QStringLiteral("Model"), "camera model_desc %s", wire(modelId)))
        return false;
    // Written only after both queries succeed, as "Model  : <description> (<ID>)".
    w(label(QStringLiteral("Model")) + model + QStringLiteral(" (") + modelId + QLatin1Char(')'));
    w(label(QStringLiteral("Serial")) + word(ids, 1));
    if (!ask(&value, QStringLiteral("Version"), "camera version c%02d"))
        return false;
    w(label(QStringLiteral("Version")) + value);
    if (!ask(&value, QStringLiteral("Focal length"), "camera focal_length c%02d"))
        return false;
    w(label(QStringLiteral("Focal length")) + value + QStringLiteral(" [mm]"));
    // The maximum is read first but written after the current intensity, giving one combined row
    // such as "Flash intensity: 80 / 100".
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
    // plain leaves its answer in the shared value, and later steps read it. The area count and the
    // sync group check both use what the most recent plain call stored there.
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
    // When gate(0, 14) does not hold, the warming rows are left out and the block goes on with the
    // marker modes.
    if (gate(0, 14)
        && !capability(QStringLiteral("Automatic warming available"), "camera has_automatic_warming c%02d",
                       QStringLiteral("Automatic warming"), "camera automatic_warming c%02d"))
        return false;
    // Each mode present is added as a word followed by a blank. Both present gives "accurate fast
    // ", and neither gives "none".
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
    // Both chip sizes must parse as whole base-10 numbers. If either does not, the block ends
    // right after the chip size row, without the percentage rows or anything below them.
    bool okH = false, okV = false;
    const qint64 h = horizontal.toLongLong(&okH, 10);
    const qint64 v = vertical.toLongLong(&okV, 10);
    if (!okH || !okV)
        return false;
    // The mean chip side is found by integer division before the factor 0.01 is applied, so the
    // maximum marker size becomes a share of it. With 1280 and 1024, 2304 / 2 = 1152 gives a scale
    // of 11.52, and a maximum size of 100 prints as 8.7. A 1281 by 1024 chip also gives 1152,
    // because the half is dropped.
    const double scale = double((h + v) / 2) * 0.01;
    // A zero or negative scale ends the block before the division, so no percentage row is
    // written.
    if (scale <= 0)
        return false;
    bool okMax = false;
    // A maximum size that is not a number prints as 0.0 instead of ending the block.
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
        // value still holds the area count from the plain call just above. An answer that is not a
        // number gives 0 areas, and the count is held to 0..kMaxCount so the loop stays bounded.
        const int areas = qBound(0, intOf(value), kMaxCount);
        if (areas > 0) {
            w(QStringLiteral("Area ID |        min x |        max x |        min y |        max y"));
            w(QStringLiteral("--------|--------------|--------------|--------------|--------------"));
            for (int t = 1; t <= areas; ++t) {
                QString area;
                // Each area is addressed by the camera's c number and its own t number. A failing
                // area writes an error row and the loop moves on to the next area instead of
                // ending the block.
                const int r = qText(&area, "camera area c%02d t%02d", n, t);
                if (r != 0) {
                    w(errorText(QStringLiteral("Camera area: "), r));
                    continue;
                }
                const QStringList words = wordsSkip(area);
                // Each row has the area number right-aligned in seven places, then the first four
                // words of the reply, each right-aligned in twelve places under the header's
                // columns.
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
        // The mode word from the query above keys its description. Both queries must succeed or
        // the block ends, and the row uses a plain "Mode: " label, not the padded one.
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
        // value is the has_sync_group answer stored by plain. Only an exact "yes" leads to the
        // sync group query.
        if (value == yes && !plain(QStringLiteral("Sync group"), "camera sync_group c%02d"))
            return false;
    }
    if (gate(1, 15)) {
        bool intensity = false;
        // qYN fills a bool. Only when it is true is the intensity itself queried and written.
        int r = qYN(&intensity, "camera has_display_intensity c%02d", n);
        if (r != 0) {
            w(errorText(label(QStringLiteral("Display intensity exits")), r));
            return false;
        }
        // This row is written even when intensity is false, so the reader sees "no" rather than a
        // missing row.
        w(QStringLiteral("Display intensity is supported: ") + (intensity ? yes : QStringLiteral("no")));
        if (intensity && !plain(QStringLiteral("Display intensity"), "camera display_intensity c%02d"))
            return false;
        QString setting;
        if (!ask(&setting, QStringLiteral("Display mode"), "camera display_setting c%02d"))
            return false;
        // The description query takes only the setting word, not the camera number.
        r = qText(&value, "camera display_setting_desc %s", wire(setting).constData());
        if (r != 0) {
            w(errorText(label(QStringLiteral("Display mode description")), r));
            return false;
        }
        w(QStringLiteral("Display mode: ") + value + QStringLiteral(" (") + setting + QLatin1Char(')'));
    }
    // Availability and the slave count are system-wide and are asked again in every camera block.
    // Only the cascade_slave query uses n.
    if (gate(1, 7)) {
        QString cascade, slaves;
        int r = qText(&cascade, "cascade available");
        if (r != 0) {
            w(errorText(label(QStringLiteral("Cascaded System available")), r));
            return false;
        }
        // The slave count query is made only when cascade availability answers exactly "yes"; any
        // other answer leaves the cascade rows out without ending the block.
        if (cascade == yes) {
            r = qText(&slaves, "cascade number_of_connected_slaves");
            if (r != 0) {
                w(errorText(label(QStringLiteral("Cascaded System number of slaves")), r));
                return false;
            }
            bool ok = false;
            const int count = slaves.toInt(&ok, 10);
            // A slave count that is not a number, or is zero or less, leaves the connection row
            // out entirely.
            if (ok && count > 0) {
                const QString prefix = QStringLiteral("Camera connected to Cascaded System: ");
                QString slave, host;
                r = qText(&slave, "camera cascade_slave c%02d", n);
                // "none" marks a camera on the master. Any other answer is taken as a slave name
                // and its host name is looked up. If either query fails, the row is the prefix
                // with the error code, and the block still goes on.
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
    if (!supported(0, 8))
        return;
    QString value;
    int r = qText(&value, "synccard available");
    if (r != 0) {
        w(errorText(QStringLiteral("Sync-card available : "), r));
        return;
    }
    w(QStringLiteral("Sync-card available : ") + value);
    // Only the exact answer "no" ends the section. Any other text goes on to the card details.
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

    // The card list, the input frequency and the output frequency are written only with gate(0,
    // 13). The mode list and the d01 details below are written either way.
    if (gate(0, 13)) {
        int cards = 0;
        // A card count that cannot be read ends the whole section, mode list included.
        if (countLine(&cards, {"Number of sync-cards: ", "synccard number_of_synccards"}) != 0) {
            w(QString());
            return;
        }
        w(QString());
        for (int i = 1; i <= cards; ++i) {
            QString card;
            // Cards are addressed as d01, d02 and so on. A failed card query writes its error row
            // and a blank line, and the loop goes on with the next card.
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
            // The model ID, the first word of the card reply, fills the %s of the description
            // format.
            line({"Model   : ", "synccard model_desc %s"}, wire(word(words, 0)).constData());
            w(QString());
        }
        line({"Has input frequency: ", "synccard has_input_frequency"});
        QString input, mode;
        // Input frequency and active mode are both queried before either result is looked at. The
        // input reply gives the signal kind as its first word and the frequency as its second.
        const int ri = qText(&input, "synccard input_frequency");
        const int rm = qText(&mode, "synccard active_mode");
        if (ri != 0) {
            w(errorText(QStringLiteral("Input frequency : "), ri));
        } else {
            const QStringList words = wordsSkip(input);
            w(QStringLiteral("Sync signal (none/video/TTL): ") + word(words, 0));
            // A failed mode query ends the whole section here, after the signal row. The output
            // frequency, the mode list and the d01 details are then not written.
            if (rm != 0) {
                w(QStringLiteral("Active mode: Error ") + QString::number(rm));
                w(QString());
                return;
            }
            // "none" gives an empty active mode row instead of a description lookup.
            if (mode == QLatin1String("none")) {
                w(QStringLiteral("Active mode: "));
            } else {
                line({"Active mode: ", "synccard mode_desc %s", 0, 0, "Active mode : "}, wire(mode).constData());
            }
            // The frequency row follows the mode row, although both come from the one input reply.
            w(QStringLiteral("Input frequency : ") + word(words, 1));
        }
        line({"Output frequency: ", "synccard output_frequency"});
    }

    int modes = 0;
    // The mode count is queried even when gate(0, 13) does not hold. If it fails, the error and a
    // blank line end the section.
    r = qInt(&modes, "synccard number_of_modes");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of modes : "), r));
        w(QString());
        return;
    }
    w(QString());
    // The count is printed as reported and only then held to 0..kMaxCount, so the printed number
    // can be larger than the rows that follow.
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
        // A "none" mode is written directly, with no description query and no blank line after it.
        if (name == QLatin1String("none")) {
            w(QStringLiteral("Mode description %1: none").arg(i));
            continue;
        }
        r = qText(&value, "synccard mode_desc %s", wire(name).constData());
        if (r == 0) {
            w(QStringLiteral("Mode description %1: ").arg(i) + value);
        } else {
            // On a description failure the error row carries no mode number, and a blank line
            // follows.
            w(QStringLiteral("Mode description: Error ") + QString::number(r));
            w(QString());
        }
    }
    w(QString());

    if (gate(1, 2)) {
        // Every source in this list is probed on card d01 only.
        static const char *const sources[] = {"internal", "video", "ttl", "ttlinv", "ttlboth"};
        for (const char *source : sources) {
            const QString name = QLatin1String(source);
            w(QStringLiteral("Synccard d01 source '") + name + QStringLiteral("':"));
            w(QString(31, QLatin1Char('-')));
            // The "ttlboth" heading and underline are written before this check, so without
            // gate(1, 15) that source shows as a heading with nothing under it.
            if (name == QLatin1String("ttlboth") && !gate(1, 15))
                continue;
            r = qText(&value, "synccard has_source d01 %s", source);
            if (r != 0) {
                w(QStringLiteral("Synccard d01 has source ") + name + QStringLiteral(": Error ") + QString::number(r));
                w(QString());
                continue;
            }
            w(QStringLiteral("Has source          : ") + value);
            // The divisor is asked only for sources other than "internal" that answer exactly
            // "yes".
            if (name != QLatin1String("internal") && value == QLatin1String("yes")) {
                QString divisor;
                r = qText(&divisor, "synccard max_external_divisor d01 %s", source);
                if (r != 0) {
                    w(QStringLiteral("Synccard d01 source '") + name + QStringLiteral("' max external divisor: Error ")
                      + QString::number(r));
                    w(QString());
                    continue;
                }
                // The divisor is always queried, and a failed query is still reported.
                // fixedDivisor only replaces a successful answer with 2.
                w(QStringLiteral("Max external divisor: ") + (fixedDivisor ? QStringLiteral("2") : divisor));
            }
            w(QString());
        }
        line({"Synccard d01 max output delay: ", "synccard max_output_delay d01"});
        w(QString());

        w(QStringLiteral("Direct settings:"));
        w(QStringLiteral("----------------"));
        QString source;
        // rowValue leaves the source word in source when it returns 0. Only an exact "internal"
        // picks the internal frequency.
        r = rowValue(&source, {"Synccard d01 source            : ", "synccard source d01"});
        if (r == 0 && source == QLatin1String("internal")) {
            line({"Synccard d01 internal frequency: ", "synccard internal_frequency d01"});
        } else {
            // Without a source read the external divisor is the one asked.
            r = qText(&value, "synccard external_divisor d01");
            // Even with fixedDivisor set, a failed divisor query shows its error. Only a
            // successful answer is shown as 2, under a different label.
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
        // channels starts at 0, and the result of countLine is not checked. The table heading is
        // written whatever the count.
        countLine(&channels, {"Number: ", "synccard number_of_channels d01"});
        w(QString());
        w(QStringLiteral("Channel | Delay [ms] | Active during idle"));
        w(QStringLiteral("--------|------------|-------------------"));
        for (int c = 1; c <= channels; ++c) {
            double delay = 0;
            // "%2.2d" zero-fills to two digits, giving ch01, ch02 and so on. A failing cell shows
            // "error" (with the code for the delay) and the row is still written.
            r = qDouble(&delay, "synccard output_delay d01 ch%2.2d", c);
            const QString delayText = r == 0 ? gnum(delay) : QStringLiteral("error ") + QString::number(r);
            QString idle;
            if (qText(&idle, "synccard output_during_idle d01 ch%2.2d", c) != 0)
                idle = QStringLiteral("error");
            // The channel number is cut to eight places. The delay is right-aligned and held to
            // exactly twelve places, and the idle answer follows uncut.
            w(cut(QString::number(c), 8) + QLatin1Char('|') + padLeft(delayText, 12).left(12) + QLatin1Char('|') + idle);
        }
    }
    w(QString());
}

// ---------------------------------------------------------------- radio

void ExportConfiguration::exportBexRadioInfo()
{
    w(QStringLiteral("[BEX radio info]"));
    if (!supported(0, 5))
        return;
    QString value;
    // rowValue writes the "Available" row. Anything but a successful exact "yes" ends the section
    // with one blank line, before the channel, transceiver or device rows.
    int r = rowValue(&value, {"Available: ", "bexwpan available"});
    if (r != 0 || value != QLatin1String("yes")) {
        w(QString());
        return;
    }
    r = qText(&value, "bexwpan radio");
    // The radio reply gives the channel as its first word and the PAN-ID as its second.
    if (r == 0) {
        const QStringList words = wordsSkip(value);
        w(QStringLiteral("Channel  : ") + word(words, 0));
        w(QStringLiteral("PAN-ID   : ") + word(words, 1));
    } else {
        w(errorText(QStringLiteral("Channel / PAN-ID: "), r));
    }
    // Transceivers are listed before devices. Each list reports its own count failure, and both
    // always run.
    exportBexRadioInfoTransceivers();
    exportBexRadioInfoDevices();
    w(QString());
}

void ExportConfiguration::exportBexRadioInfoTransceivers() { exportRadioEntries(true); }

void ExportConfiguration::exportBexRadioInfoDevices() { exportRadioEntries(false); }

// Shared body of the transceiver and device lists. The kind word fills the identity query and the
// first %s of each row format, so "transceiver" gives queries such as "bexwpan
// transceiver_version" followed by vendor, model and serial.
void ExportConfiguration::exportRadioEntries(bool transceivers)
{
    const char *kind = transceivers ? "transceiver" : "device";
    int count = 0;
    const int r = transceivers ? countLine(&count, {"Number of transceivers: ", "bexwpan number_of_transceivers"})
                               : countLine(&count, {"Number of devices: ", "bexwpan number_of_devices"});
    // A count failure ends only this list, after a blank line. The caller then goes on to the next
    // list.
    if (r != 0) {
        w(QString());
        return;
    }
    w(QString());
    // Each format takes four words: the kind, then vendor, model and serial from the identity
    // reply.
    static const Row rows[] = {
        {"Version: ", "bexwpan %s_version %s %s %s"},
        {"Free   : ", "bexwpan %s_free %s %s %s"},
        {"Present: ", "bexwpan %s_present %s %s %s"},
    };
    // Transceivers show the version and present rows only, leaving out the free row.
    static const Row transceiverRows[] = {rows[0], rows[2]};
    for (int i = 1; i <= count; ++i) {
        if (transceivers) {
            w(QStringLiteral("Transceiver %1:").arg(i));
            w(QStringLiteral("--------------"));
        } else {
            w(QStringLiteral("Device %1:").arg(i));
            w(QStringLiteral("---------"));
        }
        // Labels are padded to seven places. The result of deviceEntry is not used, so one failing
        // entry does not stop the next one.
        deviceEntry("bexwpan", kind, i, 7, transceivers ? transceiverRows : rows, transceivers ? 2 : 3);
    }
}

// Writes one device identified as "<bus> <kind> dNN": vendor and model descriptions keyed by the
// identity's words, then the serial, then the given rows in order. Any failing query writes its
// row or error and returns false without the closing blank line. True means every row succeeded.
// labelWidth pads all labels to one width so the colons line up.
bool ExportConfiguration::deviceEntry(const char *bus, const char *kind, int number, int labelWidth, const Row *rows,
                                      int rowCount)
{
    auto label = [labelWidth](const char *text) { return padRight(QLatin1String(text), labelWidth) + QStringLiteral(": "); };
    QString identity, value;
    // Bus "inertial", kind "sensor" and number 3 give the query "inertial sensor d03".
    int r = qText(&identity, "%s %s d%02d", bus, kind, number);
    if (r != 0) {
        w(errorText(label("Vendor/model/serial"), r));
        return false;
    }
    // The first three words of the identity reply are taken as vendor, model and serial. Their
    // wire bytes feed every later query of the entry.
    const QStringList words = wordsKeep(identity);
    const QByteArray vendor = wire(word(words, 0)), model = wire(word(words, 1)), serial = wire(word(words, 2));
    r = qText(&value, "%s %s_vendor_desc %s", bus, kind, vendor.constData());
    if (r != 0) {
        // When the vendor description fails, the raw vendor ID is still shown above the error row.
        // The model step below does the same with the model ID.
        w(label("Vendor ID") + word(words, 0));
        w(errorText(label("Vendor description"), r));
        return false;
    }
    w(label("Vendor") + value + QStringLiteral(" (") + word(words, 0) + QLatin1Char(')'));
    r = qText(&value, "%s %s_model_desc %s %s", bus, kind, vendor.constData(), model.constData());
    if (r != 0) {
        w(label("Model ID") + word(words, 1));
        w(errorText(label("Model description"), r));
        return false;
    }
    w(label("Model") + value + QStringLiteral(" (") + word(words, 1) + QLatin1Char(')'));
    // Radio serials show in five places.
    const bool radio = qstrcmp(bus, "bexwpan") == 0;
    // Radio serials are zero-filled to five places and then held to five, so "123" shows as
    // "00123" and "1234567" as "12345". Serials on other buses show unchanged.
    w(label("Serial") + (radio ? serial5(word(words, 2)).left(5) : word(words, 2)));
    // The first row whose line call returns non-zero ends the entry.
    for (int k = 0; k < rowCount; ++k)
        if (line(rows[k], kind, vendor.constData(), model.constData(), serial.constData()) != 0)
            return false;
    w(QString());
    return true;
}

// ---------------------------------------------------------------- tracking

void ExportConfiguration::exportTrackingSettings()
{
    w(QStringLiteral("[Tracking settings]"));
    if (!supported(0, 9))
        return;
    lines({
        {"Number of 6DOF standard bodies: ", "standard number_of_bodies"},
        {"Max number of 6DOF standard bodies: ", "standard max_number_of_bodies", 0, 11},
        {"Calculation of 3DOF markers: ", "standard calculate_marker"},
    });
    // With gate(1, 12) this writes the filter availability, the preset and mode lists, and the
    // limits. Otherwise it writes only the single filter_bodies row.
    if (gate(1, 12)) {
        lines({
            {"6DOF filter for standard bodies available: ", "filter6d available standard"},
            {"6DOF filter for navrods available: ", "filter6d available navrod"},
        });
        QString available;
        // The filter rows for measurement tools and finger tracking are asked only when the
        // feature answers exactly "yes". A failed availability query leaves its row out without
        // any error row.
        if (qText(&available, "measurementtool available") == 0 && available == QLatin1String("yes"))
            line({"6DOF filter for measurement tools available: ", "filter6d available measurementtool"});
        if (qText(&available, "fingertracking available") == 0 && available == QLatin1String("yes"))
            line({"6DOF filter for fingertracking available: ", "filter6d available fingertracking"});
        // The same steps run twice, first for presets and then for modes, each with its own count,
        // ID query and description query.
        for (int list = 0; list < 2; ++list) {
            const bool presets = list == 0;
            int count = 0;
            if (presets)
                countLine(&count, {"6DOF filter number of presets: ", "filter6d number_of_presets"});
            else
                countLine(&count, {"6DOF filter number of modes: ", "filter6d number_of_modes"});
            const QString itemLabel = presets ? QStringLiteral("6DOF filter preset: ") : QStringLiteral("6DOF filter mode: ");
            for (int i = 1; i <= count; ++i) {
                QString id, desc;
                // "%.2d" zero-fills to two digits, giving t01, t02 and so on. A failed ID writes
                // its error and skips that item's description.
                int r = presets ? qText(&id, "filter6d preset_id t%.2d", i) : qText(&id, "filter6d mode_id t%.2d", i);
                if (r != 0) {
                    w(errorText(presets ? QStringLiteral("Getting 6DOF filter preset id: ")
                                        : QStringLiteral("Getting 6DOF filter mode id: "),
                                r));
                    continue;
                }
                r = presets ? qText(&desc, "filter6d preset_desc %s", wire(id).constData())
                            : qText(&desc, "filter6d mode_desc %s", wire(id).constData());
                // The description is shown with unquote applied. On failure the item label carries
                // the error instead.
                w(r == 0 ? itemLabel + unquote(desc) : errorText(itemLabel, r));
            }
        }
        lines({
            {"6DOF filter strength minimum: ", "filter6d limit strength_min", 0, 0, nullptr, true},
            {"6DOF filter strength maximum: ", "filter6d limit strength_max", 0, 0, nullptr, true},
            {"6DOF filter prediction minimum [s]: ", "filter6d limit prediction_min", 0, 0,
             "6DOF filter prediction minimum: ", true},
            {"6DOF filter prediction maximum [s]: ", "filter6d limit prediction_max", 0, 0,
             "6DOF filter prediction maximum: ", true},
        });
    } else {
        line({"Use 6DOF filter: ", "standard filter_bodies", 0, 16});
    }
    lines({
        {"Automatic start of measurement after booting: ", "tracking auto_start", 0, 14},
        {"Automatic restart of measurement after loss of sync signal: ", "tracking auto_restart", 0, 14},
    });
    if (gate(1, 12)) {
        QString axis;
        // The reply's first three words are shown as x, y and z in millimetres.
        const int r = qText(&axis, "tracking axis_5dof_central");
        if (r == 0) {
            const QStringList words = wordsKeep(axis);
            w(QStringLiteral("Axis 5DOF central: x = ") + word(words, 0) + QStringLiteral(" mm, y = ") + word(words, 1)
              + QStringLiteral(" mm, z = ") + word(words, 2) + QStringLiteral(" mm"));
        } else {
            w(errorText(QStringLiteral("Axis 5DOF central: "), r));
        }
    }
    lines({
        {"Body maximum residual: ", "tracking body_max_residual"},
        {"Body prediction error: ", "tracking body_prediction_error"},
        {"Body separation tolerance: ", "tracking body_separation_tolerance"},
        {"Marker maximum residual: ", "tracking marker_max_residual"},
        {"Marker prediction error: ", "tracking marker_prediction_error"},
    });
    w(QString());
}

// ---------------------------------------------------------------- output

void ExportConfiguration::exportOutputSettings()
{
    w(QStringLiteral("[Output settings]"));
    if (!supported(0, 6))
        return;
    QString value;
    int r = 0;
    // The router row, with blank lines around it, appears only with gate(1, 4).
    if (gate(1, 4)) {
        w(QString());
        line({"Act as router for tracking output: ", "output net_via_router"});
        w(QString());
    }
    // Five channels, ch01 to ch05, are always written. This number is fixed, not queried.
    for (int c = 1; c <= 5; ++c) {
        w(QStringLiteral("Channel %1:").arg(c));
        w(QStringLiteral("----------"));
        line({"Output net active: ", "output net_active ch%02d"}, c);
        // An answer of "none" gets its own row. Any other answer is split, and its first three
        // words are shown as the kind, the destination and the port.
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
        line({"Send data divisor: ", "output net_divisor ch%02d", 1, 6}, c);
        int types = 0;
        // The type count is asked again for each channel. If it fails, the whole section ends and
        // the later channels are not written.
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
        // The raw count is printed above, and only the loop uses the bounded value.
        types = qBound(0, types, kMaxCount);
        for (int i = 1; i <= types; ++i) {
            // Every cell starts empty: nothing of the row before may show.
            QString type, desc, available, active;
            r = qText(&type, "output type t%02d", i);
            // Rows whose type is "2dmon" are left out of the table.
            if (r == 0 && type == QLatin1String("2dmon"))
                continue;
            // A failed type query shows its error in the type cell and clears type, so the later
            // queries for that row use an empty word.
            const QString typeCell = r == 0 ? type : errorText(QString(), r);
            if (r != 0)
                type.clear();
            const QByteArray typeWord = wire(type);
            r = qText(&desc, "output type_desc %s", typeWord.constData());
            if (r != 0)
                desc = errorText(QString(), r);
            r = qText(&available, "output available %s", typeWord.constData());
            // Only a successful "yes" counts as available. The per-channel active state is asked
            // only then, so other rows leave the active column empty.
            const bool isAvailable = r == 0 && available == QLatin1String("yes");
            if (r != 0)
                available = errorText(QString(), r);
            if (isAvailable) {
                r = qText(&active, "output active ch%02d %s", c, typeWord.constData());
                if (r != 0)
                    active = errorText(QString(), r);
            }
            // The first three columns are cut to 15, 50 and 11 places to match the heading. The
            // active state goes last and is not cut.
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
    if (!supported(0, 6))
        return;
    int slotCount = 0;
    // The maximum is printed when gate(0, 13) holds, but its value is not used.
    if (gate(0, 13)) {
        int unused = 0;
        countLine(&unused, {"Max number of Navrods: ", "navrod max_number_of_devices"});
    }
    // slotCount starts at 0, and the result of countLine is not checked. It sets how many
    // b-numbered slots the table lists.
    countLine(&slotCount, {"Number of Navrods: ", "navrod number_of_devices"});
    lines({
        {"Use 6DOF filter: ", "navrod filter"},
        {"Use old output format: ", "navrod output_6df"},
        {"Multi user function available: ", "navrod multiuser_available"},
        {"Multi user function active: ", "navrod multiuser"},
        {"Multi user head targets available: ", "navrod multiuser_with_head_available", 0, 13},
        {"Use head targets: ", "navrod multiuser_with_head"},
    });

    w(QString());
    w(QStringLiteral("Selected Navrods:"));
    w(QString(20, QLatin1Char('-')));
    w(QStringLiteral("Navrod ID           | Vendor/model/serial/port | Model description | Has param | Sync group | Flash "));
    w(QStringLiteral("--------------------|--------------------------|-------------------|-----------|------------|-------"));
    for (int b = 1; b <= slotCount; ++b) {
        QString device;
        // Slots are b01, b02 and so on. A failed query puts its error text in place of the reply,
        // which then falls into the short row below.
        int r = qText(&device, "navrod device b%02d", b);
        if (r != 0)
            device = errorText(QString(), r);
        const QStringList words = wordsKeep(device.trimmed());
        const QString id = cut(QStringLiteral("N%1").arg(b), 20);
        // A reply with fewer than three words, such as "none" or an error text, gets a row with
        // the reply in the device column and dashes in every other column.
        if (words.size() < 3) {
            w(id + QStringLiteral("| ") + cut(device, 25) + QStringLiteral("|-------------------|-----------|------------|-------"));
            continue;
        }
        // The device cell joins the reply's second to fourth words with blanks. The first word is
        // not shown.
        const QString deviceCell = QStringList{word(words, 1), word(words, 2), word(words, 3)}.join(QLatin1Char(' '));
        QString desc;
        // The second and third words are joined into one argument, so the description format's
        // single %s receives both.
        r = qText(&desc, "bexwpan device_model_desc %s",
                  wire(word(words, 1) + QLatin1Char(' ') + word(words, 2)).constData());
        if (r != 0)
            desc = errorText(QString(), r);
        // Without gate(1, 3) the parameter column reads "no", and the sync group and flash cells
        // stay empty. The same holds when the answer is anything but "yes".
        QString hasParam = QStringLiteral("no"), maxGroups, groups, maxFlash, flash;
        if (gate(1, 3)) {
            r = qText(&hasParam, "navrod has_target_parameter b%02d", b);
            if (r != 0)
                hasParam = errorText(QString(), r);
            else if (hasParam == QLatin1String("yes")) {
                // A failed cell shows its error text instead of a value, and the other cells are
                // still asked.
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
        // Sync groups show as current over maximum, with the current value cut to five places and
        // right-aligned. Flash shows the same way in two places.
        w(id + QStringLiteral("| ") + cut(deviceCell, 25) + QStringLiteral("| ") + cut(desc, 17) + QStringLiteral(" | ")
          + cut(hasParam, 9) + QStringLiteral(" | ") + padLeft(groups.left(5), 5) + QLatin1Char('/') + cut(maxGroups, 4)
          + QStringLiteral(" | ") + padLeft(flash.left(2), 2) + QLatin1Char('/') + cut(maxFlash, 2));
    }

    w(QString());
    w(QStringLiteral("Available Navrods:"));
    w(QString(20, QLatin1Char('-')));
    int ports = 0;
    // The serial port count is read with qInt. A failure writes only its error row, and the device
    // list below still follows.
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
            // Ports that would push the list past 199 bytes are skipped, but the loop goes on.
            // With 195 bytes already kept, "COM12 " (six bytes) is dropped, and a later four-byte
            // entry still fits.
            if (list.size() + entry.size() <= 199)
                list += entry;
        }
        // The byte list is turned back into text with fromController.
        w(QStringLiteral("Serial ports: ") + fromController(list));
    }
    int devices = 0;
    r = qInt(&devices, "navrod number_of_bexwpan_devices");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of Navrod23: "), r));
    } else {
        w(QStringLiteral("Number of Navrod23: ") + QString::number(devices));
        // The raw count is printed above, and the loop runs over the count held to 0..kMaxCount.
        devices = qBound(0, devices, kMaxCount);
        for (int d = 1; d <= devices; ++d) {
            QString device, desc;
            r = qText(&device, "navrod bexwpan_device d%02d", d);
            if (r != 0) {
                w(QStringLiteral("Device %1: Vendor/model/serial error %2").arg(d).arg(r));
                continue;
            }
            const QStringList words = wordsKeep(device);
            // A "none" reply leaves the description empty, but the row is still written from the
            // reply's words.
            if (device != QLatin1String("none")) {
                r = qText(&desc, "bexwpan device_model_desc %s %s", wire(word(words, 0)).constData(),
                          wire(word(words, 1)).constData());
                if (r != 0)
                    desc = errorText(QString(), r);
            }
            // Each row reads "Device N: <description> (<second word>), SN <third word>, Vendor
            // <first word>".
            w(QStringLiteral("Device") + padLeft(QString::number(d), 2) + QStringLiteral(": ") + desc + QStringLiteral(" (")
              + word(words, 1) + QStringLiteral("), SN ") + word(words, 2) + QStringLiteral(", Vendor ") + word(words, 0));
        }
    }
    w(QString());
}

// ---------------------------------------------------------------- measurement tools

void ExportConfiguration::exportMeasurementToolSettings()
{
    w(QStringLiteral("[Measurement Tool settings]"));
    if (!supported(1, 3))
        return;
    bool available = false;
    // qYN fills a bool. An error and a plain "no" both end the section with one row and a blank
    // line.
    int r = qYN(&available, "measurementtool available");
    if (r != 0 || !available) {
        w(r != 0 ? errorText(QStringLiteral("Available: "), r) : QStringLiteral("Available: no"));
        w(QString());
        return;
    }
    w(QStringLiteral("Available: yes"));
    QString value;
    line({"Use old output format: ", "measurementtool output_6dmt", 1, 13});
    // A maximum that could not be read shows as empty, never as an earlier text.
    QString maxTools;
    r = qText(&maxTools, "measurementtool max_number_of_tools");
    if (r != 0) {
        maxTools.clear();
        w(errorText(QStringLiteral("Max number of tools: "), r));
    }
    int tools = 0;
    r = qInt(&tools, "measurementtool number_of_tools");
    // A count that was read gives a row such as "Number of tools: 3 / 8". A failed count shows the
    // maximum on its own row and sets tools to 0, so no tool blocks follow.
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
    // References follow the same pattern, but their count stays text and drives no loop.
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
        // Tools are addressed as b01, b02 and so on.
        r = qText(&reference, "measurementtool reference_of_tool b%2.2d", i);
        if (r != 0) {
            w(errorText(QStringLiteral("Reference of tool: "), r));
        } else {
            if (reference != QLatin1String("none")) {
                bool ok = false;
                // A reference such as "b03" loses its b and becomes "MR3". A reply that then fails
                // to parse is shown unchanged, as is "none".
                const int number = QString(reference).remove(QLatin1Char('b')).toInt(&ok, 10);
                if (ok)
                    reference = QStringLiteral("MR%1").arg(number);
            }
            w(QStringLiteral("Reference of tool: ") + reference);
        }
        // The tool number fills the %2.2d of every row in the list.
        lines({
            {"Tip calibrated   : ", "measurementtool tip_calibrated b%2.2d"},
            {"Tip residual     : ", "measurementtool tip_residual b%2.2d", 0, 0, "Tip residual: "},
            {"Tip radius [mm]  : ", "measurementtool tip_radius b%2.2d", 1, 13, "Tip radius: "},
        }, i);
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
                line({"BEX radio device vendor description : ", "bexwpan device_vendor_desc %s"},
                     wire(word(words, 1)).constData());
                // The vendor and model words are joined into one argument for the description
                // format.
                line({"BEX radio device model description  : ", "bexwpan device_model_desc %s"},
                     wire(word(words, 1) + QLatin1Char(' ') + word(words, 2)).constData());
                // serial5 zero-fills the serial to at least five places, and a longer serial stays
                // whole.
                w(QStringLiteral("BEX radio device serial number      : ") + serial5(word(words, 3)));
            }
        }
        lines({
            {"Measurement duration [s] : ", "measurementtool measurement_duration b%2.2d"},
            {"Measurement tip tolerance: ", "measurementtool measurement_tip_tolerance b%2.2d"},
            {"Measurement start simulation active: ", "measurementtool measurement_start_simulation b%2.2d"},
            {"Minimal angular variation [deg]: ", "measurementtool measurement_start_angle b%2.2d"},
            {"Measurement start lead time [s]: ", "measurementtool measurement_start_lead_time b%2.2d", 0, 0,
             "Measurement start lead time: "},
        }, i);
        w(QString());
    }
}

// ---------------------------------------------------------------- room calibration

void ExportConfiguration::exportRoomCalibration()
{
    w(QStringLiteral("[Room calibration]"));
    QString value;
    int r = 0;
    // With gate(1, 11) both wand types are checked. A failure of either ends the section after one
    // error row, and both answering "no" ends it after an "available: no" row, with no closing
    // blank line in either case. Without the gate, "yes" is written unchecked.
    if (gate(1, 11)) {
        QString wand, noAngle;
        r = qText(&wand, "roomcal has_type wand");
        // The second type is asked only if the first query succeeded, so r names whichever query
        // failed.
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
    lines({
        {"Wand length [mm]: ", "roomcal wand_length"},
        {"Coordinate system: ", "roomcal coordinate_type"},
        {"Min marker quality: ", "roomcal marker_min_quality", 0, 0, nullptr, true},
    });
    double angle[3] = {0, 0, 0};
    // The three values are written out of order: A from the first value, B from the third and C
    // from the second.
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
    lines({
        {"Duration [s]: ", "roomcal duration", 0, 12},
        {"Date and time of the last room calibration: ", "roomcal last_date", 1, 11},
    });
    // The validity table and then the reference tables come before the last-calibration details.
    exportCameraHasValidRoomCalibrationData();
    exportRoomCalibrationReference();
    // gate(1, 9) adds the last calibration's coordinate system. gate(1, 10) inside it adds the
    // wand residual rows and the per-camera table.
    if (gate(1, 9)) {
        w(QString());
        w(QStringLiteral("Last room calibration:"));
        w(QString(26, QLatin1Char('-')));
        line({"Coordinate system: ", "roomcal last_coordinate_type"});
        if (gate(1, 10)) {
            double residual[2] = {0, 0};
            // The first value is shown as the wand residual and the second as the range. On
            // failure both rows show the same error.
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
    // The missing cameras table comes last. It writes nothing unless gate(1, 18) holds and both of
    // its counts can be read.
    exportMissingCamerasOfActualRoomCal();
    w(QString());
}

// Lists each camera with its static or moved status, used when re-calibration is on. Model and
// serial come from whole reply lines read with qLine, so the model ID and serial are the sixth and
// seventh words of the reply, and the description is the sixth word of its own reply.
void ExportConfiguration::exportRoomCalibrationStaticCameras()
{
    w(QString());
    w(QStringLiteral("Select static cameras:"));
    w(QString(22, QLatin1Char('-')));
    w(QStringLiteral("Camera          | Status          | Model           | Serial         "));
    w(QStringLiteral("----------------|-----------------|-----------------|----------------"));
    int cameras = 0;
    // A failed count writes its error and a blank line under the table heading, and no rows
    // follow.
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
            // A failed description leaves the model cell empty, and no error row is written for
            // it.
            if (qLine(&reply, "orvena2 get camera model_desc %s", wire(modelId).constData()) == 0)
                model = unquote(word(wordsKeep(reply), 5));
        }
        QString fixedText;
        // Only "yes" means static, and any other answer reads as moved. A failed query leaves the
        // status empty, and the row is still written.
        r = qText(&fixedText, "roomcal fixed_camera c%02d", n);
        if (r != 0)
            w(errorText(QStringLiteral("Camera fixed: "), r));
        else
            status = fixedText == QLatin1String("yes") ? QStringLiteral("static") : QStringLiteral("moved");
        // Camera, status and model are cut to 16 places to match the heading. The serial goes
        // last, uncut.
        w(cut(QStringLiteral("c") + two(n), 16) + QStringLiteral("| ") + cut(status, 16) + QStringLiteral("| ")
          + cut(model, 16) + QStringLiteral("| ") + serial);
    }
    w(QString());
}

void ExportConfiguration::exportCameraHasValidRoomCalibrationData()
{
    int cameras = 0;
    // A camera count that cannot be read writes nothing here, not even the table heading.
    if (qInt(&cameras, "camera number_of_cameras") != 0)
        return;
    cameraStatusTable(QStringLiteral("Camera has valid room calibration data:"), "tracking has_room c%02d", cameras);
}

// Shared yes/no table with one row per camera, written only with gate(1, 18). format takes the
// camera number. A failed row shows only the error text, without the camera name.
void ExportConfiguration::cameraStatusTable(const QString &title, const char *format, int cameras)
{
    if (!gate(1, 18))
        return;
    w(QString());
    w(title);
    w(QString(38, QLatin1Char('-')));
    w(QStringLiteral("Camera   | Status (yes/no)"));
    w(QStringLiteral("---------|-----------------"));
    // The count is held to 0..kMaxCount, so any caller's count gives a bounded loop.
    cameras = qBound(0, cameras, kMaxCount);
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        const int r = qText(&value, format, n);
        w(r == 0 ? QStringLiteral("c") + two(n) + QStringLiteral("      | ") + value : errorText(QString(), r));
    }
}

// Camera count for the room tables. On failure it writes the error and returns 0, so the caller's
// loop writes no rows. Otherwise it returns the count held to 0..kMaxCount.
int ExportConfiguration::roomTableCameras()
{
    int cameras = 0;
    const int r = qInt(&cameras, "camera number_of_cameras");
    if (r != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), r));
        return 0;
    }
    return qBound(0, cameras, kMaxCount);
}

void ExportConfiguration::exportRoomCalibrationReference()
{
    // The count is read, and the reference availability table written, before this section's
    // heading and before the supported(0, 11) check. Both therefore appear even when the reference
    // table is skipped.
    const int cameras = roomTableCameras();
    exportCameraHasRoomCalibrationReference(cameras);
    w(QString());
    w(QStringLiteral("Room calibration reference:"));
    w(QString(27, QLatin1Char('-')));
    if (!supported(0, 11))
        return;
    w(QStringLiteral("Camera   | Position (x, y, z) [mm]             | Rotation"));
    w(QString(9, QLatin1Char('-')) + QLatin1Char('|') + QString(37, QLatin1Char('-')) + QLatin1Char('|')
      + QString(108, QLatin1Char('-')));
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        const int r = qText(&value, "roomcal reference c%02d", n);
        if (r != 0) {
            w(errorText(QString(), r));
            continue;
        }
        const QStringList words = wordsSkip(value);
        QString line = QStringLiteral("c") + two(n) + QStringLiteral("      |");
        // Each word is right-aligned in twelve places. A " |" goes after the third word only when
        // more words follow, splitting position from rotation: six words give the camera cell,
        // three position cells, " |", then three rotation cells.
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
    // Nothing is written for zero cameras, which also covers a failed count from roomTableCameras.
    if (cameras > 0)
        cameraStatusTable(QStringLiteral("Camera has room calibration reference:"), "roomcal has_reference c%02d", cameras);
}

// Lists the last calibration's per-camera results. With gate(1, 13), model and serial columns are
// added to the heading and to every row alike. A camera count that cannot be read ends the table
// after its error and a blank line.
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
            // A failed identity leaves words empty, so both the model and serial cells are blank.
            // A failed description only clears the model cell. Either error row is written above
            // the camera's own row.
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
        // The two values fill the residual and used-frames columns. On failure one empty padded
        // cell is written in their place.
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
    // If any of the three conditions fails, the method returns with no heading at all. The camera
    // count is only checked, and its value is not used.
    if (!gate(1, 18) || qInt(&cameras, "camera number_of_cameras") != 0
        || qInt(&missing, "tracking number_of_missing_cameras") != 0)
        return;
    w(QStringLiteral("Missing cameras of actual room calibration:"));
    w(QString(43, QLatin1Char('-')));
    w(QStringLiteral("Number of missing cameras: ") + QString::number(missing));
    // The count is printed as reported, then held to 0..kMaxCount. Zero or a negative count ends
    // the table after the count row.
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
        // The reply's first word, cut to 15 places, fills the model column, and its second word
        // fills the serial column.
        w(padRight(QStringLiteral("c") + two(n), 9) + QStringLiteral("| ") + cut(word(words, 0), 15) + QStringLiteral("| ")
          + word(words, 1));
    }
}

// ---------------------------------------------------------------- room adjustment

void ExportConfiguration::exportRoomAdjustment()
{
    w(QStringLiteral("[Room adjustments]"));
    if (!supported(0, 16))
        return;
    QString value;
    w(QStringLiteral("Zero point offset:"));
    w(QString(18, QLatin1Char('-')));
    int r = qText(&value, "tracking extra_translation");
    if (r == 0) {
        // The translation reply gives x, y and z as its first three words, in millimetres.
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
        // The rotation reply is read as nine numbers m[0] to m[8]. Any word that is missing or not
        // a number counts as 0.
        double m[9];
        for (int i = 0; i < 9; ++i) {
            bool ok = false;
            m[i] = word(words, i).toDouble(&ok);
            if (!ok)
                m[i] = 0;
        }
        // rx comes from m[5] and m[8], ry from m[2], and rz from m[1] and m[0], each turned into
        // degrees with kDegPerRad. An identity matrix gives 0 for all three. m[1] = 1 with m[0] =
        // 0 gives rz = -atan2(1, 0), about -90.00002 with this factor.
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

// Fetches camera n's room pose into pose and tells the caller whether to write a row. With gate(1,
// 18) it first asks whether the camera has valid room data, and an error or any answer but "yes"
// writes a line in place of the row and returns false. A failed pose query writes its error and
// returns false as well.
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
    // A failed count writes its error under the table heading and leaves the table without rows.
    const int cameras = roomTableCameras();
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        if (!cameraRoomPose(n, &value))
            continue;
        const QStringList words = wordsKeep(value);
        // The first three words of the pose are the x, y and z cells, each cut to 16 places.
        w(cut(QStringLiteral("c") + two(n), 8) + QStringLiteral(" | ") + cut(word(words, 0), 16) + QStringLiteral("| ")
          + cut(word(words, 1), 16) + QStringLiteral("| ") + cut(word(words, 2), 16));
    }
    w(QString());
}

void ExportConfiguration::exportCameraRotations()
{
    w(QStringLiteral("Camera   | Rotation"));
    w(QString(9, QLatin1Char('-')) + QLatin1Char('|') + QString(108, QLatin1Char('-')));
    const int cameras = roomTableCameras();
    for (int n = 1; n <= cameras; ++n) {
        QString value;
        if (!cameraRoomPose(n, &value))
            continue;
        const QStringList words = wordsSkip(value);
        QString line = QStringLiteral("c") + two(n) + QStringLiteral("      |");
        // Rotation cells are the words after the third, each right-aligned in twelve places. The
        // first three words are the position already shown in the coordinate table.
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
    if (!supported(0, 17))
        return;
    // The "yes" row is written here. Any other answer ends the section after a "no" or error row.
    if (!availableLine(QStringLiteral("Available: "), "fingertracking available", true))
        return;
    line({"Max number of hands: ", "fingertracking max_number_of_hands"});
    int hands = 0, geometries = 0;
    // hands and geometries drive the geometry blocks, the selected hands table and the assignment
    // lists below.
    countLine(&hands, {"Number of hands: ", "fingertracking number_of_hands"});
    countLine(&geometries, {"Number of hand geometries: ", "fingertracking number_of_hand_geometries"});
    w(QString());
    QString id;
    // k is zero-based, and exportHandgeometry shows it as geometry k + 1. Each call leaves that
    // geometry's identifier in id.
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
        // A failed name query clears name, so the cell is blank. unquote is applied either way.
        if (qText(&name, "body desc fingertracking b%02d", h) != 0)
            name.clear();
        name = unquote(name);
        // Only successful replies that start with "bexwpan" fill the model and serial cells. Their
        // second and third words key the description, and the fourth is the serial, zero-filled to
        // five places. Other replies leave both cells empty.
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
        // The geometry cell shows the error code, "none" as it stands, or the geometry's
        // description. The gain is asked only after a description succeeds with gate(1, 20), and
        // it is keyed by the geometry, not the hand.
        int r = qText(&geometryId, "fingertracking hand_geometry_of_body b%02d", h);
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
        // Every cell is right-aligned with padLeft to the heading's widths. The gain goes last,
        // unpadded.
        w(padLeft(QStringLiteral("H%1").arg(h), 8) + QStringLiteral("| ") + padLeft(name, 37) + QStringLiteral("| ")
          + padLeft(model, 28) + QStringLiteral("| ") + padLeft(serial, 7) + QStringLiteral("| ") + padLeft(geometry, 20)
          + QStringLiteral("| ") + gain);
    }
    w(QString());
    exportThimblesets();
    // Thimble sets and the assignment lists follow the hand table. The assignment lists use the
    // same counts as above.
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
    // Geometries are addressed by their 1-based number as t01, t02 and so on.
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
    // Every row passes the same identifier word as its argument.
    lines({
        {"Available: ", "fingertracking hand_geometry_available %s"},
        {"Description: ", "fingertracking hand_geometry_desc %s"},
        {"Creation date: ", "fingertracking hand_geometry_creation_date %s"},
        {"Handedness: ", "fingertracking handedness %s"},
        {"5 finger simulation: ", "fingertracking simulate_5finger %s"},
    }, g);
    QString value;
    // Formats the first three words of a reply as x, y and z in millimetres, each value
    // right-aligned in ten places.
    auto xyz = [](const QString &text) {
        const QStringList words = wordsKeep(text.trimmed());
        return QStringLiteral("x = ") + coordinate(word(words, 0)) + QStringLiteral(" [mm], y = ")
               + coordinate(word(words, 1)) + QStringLiteral(" [mm], z = ") + coordinate(word(words, 2))
               + QStringLiteral(" [mm]");
    };
    int markers = 0;
    // g fills the %s of the count query as well as every marker query.
    countLine(&markers, {"Number of hand marker: ", "fingertracking number_of_hand_marker %s"}, g);
    for (int m = 1; m <= markers; ++m) {
        r = qText(&value, "fingertracking hand_marker %s m%2.2d", g, m);
        w(r == 0 ? QStringLiteral("Hand marker%1: ").arg(m) + xyz(value)
                 : errorText(QStringLiteral("Coordinates of hand marker: "), r));
    }
    // If the finger marker counts cannot be read, the block ends after the error and a blank line.
    // The collision radii, phalanges and joints are then not written either.
    r = qText(&value, "fingertracking number_of_finger_marker %s", g);
    if (r != 0) {
        w(errorText(QStringLiteral("Number of finger marker: "), r));
        w(QString());
        return;
    }
    int counts[5];
    const QStringList countWords = wordsKeep(value.trimmed());
    // The reply holds one count per finger. A missing word or one that is not a number gives 0,
    // and each count is held to 0..kMaxCount. "3 2 2 2 0" asks three markers on finger 1 and none
    // on finger 5.
    for (int f = 1; f <= 5; ++f) {
        counts[f - 1] = qBound(0, intOf(word(countWords, f - 1)), kMaxCount);
        w(QStringLiteral("Number of finger marker finger%1 = %2").arg(f).arg(counts[f - 1]));
    }
    for (int f = 1; f <= 5; ++f)
        for (int m = 1; m <= counts[f - 1]; ++m) {
            // Markers are addressed as f<finger> m<marker>. A failed marker writes an error row
            // and the loops go on.
            r = qText(&value, "fingertracking finger_marker %s f%d m%2.2d", g, f, m);
            w(r == 0 ? QStringLiteral("Coordinates of finger%1 marker%2: ").arg(f).arg(m) + xyz(value)
                     : errorText(QStringLiteral("Coordinates of finger marker: "), r));
        }
    // Radius, phalanges and joints each write exactly five rows, one per finger, whether each
    // query succeeds or fails.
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
    // Sets are numbered from 1 as t01, t02 and so on. Each set writes its name, its availability
    // and description, its per-finger marker counts, then each marker's coordinates.
    countLine(&sets, {"Number of thimble sets: ", "fingertracking number_of_thimble_sets", 0, 0, "Number thimble sets: "});
    int r = 0;
    for (int s = 1; s <= sets; ++s) {
        w(QStringLiteral("Thimble set%1:").arg(s));
        QString id, value;
        r = qText(&id, "fingertracking thimble_set t%2.2d", s);
        if (r == 0) {
            w(QStringLiteral("Name        : ") + id);
        } else {
            // A failed name clears id, so the later queries of this set use an empty word.
            id.clear();
            w(errorText(QStringLiteral("Thimble set name: "), r));
        }
        const QByteArray sid = wire(id);
        lines({
            {"Available   : ", "fingertracking thimble_set_available %s", 0, 0, "Thimble set availble: "},
            {"Description : ", "fingertracking thimble_set_desc %s", 0, 0, "Thimble set description: "},
        }, sid.constData());
        // counts start at 0, so a failed count reply lists no markers for that set.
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
                // Coordinates use the same layout as the hand geometry markers: x, y and z
                // right-aligned in ten places.
                w(QStringLiteral("Coordinates of finger%1 thimble set marker%2: ").arg(f).arg(m) + QStringLiteral("x = ")
                  + coordinate(word(words, 0)) + QStringLiteral(" [mm], y = ") + coordinate(word(words, 1))
                  + QStringLiteral(" [mm], z = ") + coordinate(word(words, 2)) + QStringLiteral(" [mm]"));
            }
        w(QString());
    }
}

// For each hand, as body b01 and so on, writes its geometry, the body that geometry reports back,
// and, for every geometry, whether it is available for this body. Both loops are held to
// 0..kMaxCount.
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
        // A cleared id is not "none", so after a failed query the reverse lookup is still made,
        // with an empty word.
        if (id != QLatin1String("none")) {
            r = qText(&value, "fingertracking body_of_hand_geometry %s", wire(id).constData());
            w(r == 0 ? QStringLiteral("Body of hand geometry ") + id + QStringLiteral(" : ") + value
                     : QStringLiteral("Body of hand geometry ") + id + QStringLiteral(": Error ") + QString::number(r));
        }
        for (int j = 1; j <= qBound(0, geometries, kMaxCount); ++j) {
            // id is reused here. A geometry whose identifier cannot be read is skipped without a
            // row.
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
    if (!supported(1, 2))
        return;
    // Both must answer "yes". The first one that does not ends the section, and the second is then
    // not asked.
    if (!availableLine(QStringLiteral("Available: "), "fingertracking tactile_available", true)
        || !availableLine(QStringLiteral("Enabled: "), "fingertracking tactile_enabled", true))
        return;
    int devices = 0;
    // A tactile device count that cannot be read ends the section after a blank line.
    if (countLine(&devices, {"Number of tactile devices:", "fingertracking number_of_tactile_devices", 0, 0,
                             "Number of tactile devices: "})
        != 0) {
        w(QString());
        return;
    }
    QString value;
    int r = 0;
    for (int d = 1; d <= devices; ++d) {
        // Devices are addressed as d01, d02 and so on. A failed query writes an error row and a
        // blank line, and the next device follows.
        r = qText(&value, "fingertracking tactile_device d%02d", d);
        if (r != 0) {
            w(errorText(QStringLiteral("Vendor/model/serial: "), r));
            w(QString());
            continue;
        }
        // The second to fourth words are taken as vendor, model and serial. They key the
        // description and the reverse body lookup, which names the bus "bexwpan" itself.
        const QStringList words = wordsKeep(value);
        const QByteArray vendor = wire(word(words, 1)), model = wire(word(words, 2)), serial = wire(word(words, 3));
        QString desc;
        // A failed description shows a bare "Error" with no code.
        if (qText(&desc, "bexwpan device_model_desc %s %s", vendor.constData(), model.constData()) != 0)
            desc = QStringLiteral("Error");
        w(QStringLiteral("Vendor           : ") + word(words, 1));
        w(QStringLiteral("Model            : ") + word(words, 2));
        w(QStringLiteral("Model description: ") + desc);
        w(QStringLiteral("Serial           : ") + word(words, 3));
        r = qText(&value, "fingertracking body_of_tactile_device bexwpan %s %s %s", vendor.constData(), model.constData(),
                  serial.constData());
        // A failed body lookup writes its error plus a blank line. A successful one adds no blank
        // line between devices.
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
    if (!supported(1, 12))
        return;
    // sayYes is false, so an available "yes" writes no row and the frequency row follows directly.
    if (!availableLine(QStringLiteral("Available: "), "inertial available", false))
        return;
    int dongles = 0, sensors = 0;
    // A failed frequency row or dongle count ends the section. Dongle entries come from the
    // "transceiver" queries but are headed "Dongle".
    if (line({"Frequency [Hz]: ", "inertial frequency", 0, 0, nullptr, true}) != 0
        || countLine(&dongles, {"Number of dongles: ", "inertial number_of_transceivers"}) != 0) {
        w(QString());
        return;
    }
    w(QString());
    for (int d = 1; d <= dongles; ++d)
        exportInertialEntry("transceiver", d);
    // The sensor count is asked only after every dongle entry is written. If it fails, the section
    // ends there and the tracking frequency block is left out.
    if (countLine(&sensors, {"Number of sensors: ", "inertial number_of_sensors"}) != 0) {
        w(QString());
        return;
    }
    w(QString());
    for (int s = 1; s <= sensors; ++s)
        exportInertialEntry("sensor", s);
    exportTrackingFrequencySettings();
    w(QString());
}

void ExportConfiguration::exportInertialEntry(const char *kind, int number)
{
    const bool sensor = qstrcmp(kind, "sensor") == 0;
    // Both kinds share one underline of fourteen dashes.
    w((sensor ? QStringLiteral("Sensor %1:") : QStringLiteral("Dongle %1:")).arg(number));
    w(QString(14, QLatin1Char('-')));
    // Dongles show the first three rows.
    static const Row rows[] = {
        {"Version                  : ", "inertial %s_version %s %s %s"},
        {"Present                  : ", "inertial %s_present %s %s %s"},
        {"Channel                  : ", "inertial %s_radio_channel %s %s %s"},
        {"Wakeup mode              : ", "inertial %s_wakeup_mode %s %s %s"},
        {"Sleep time out [min]     : ", "inertial %s_sleep_timeout %s %s %s", 0, 0, nullptr, false,
         " (-1.0=unknown, 0.0=infinite)"},
        {"Body of sensor           : ", "inertial body_of_%s %s %s %s"},
        {"Hand eye                 : ", "inertial %s_handeye %s %s %s"},
        {"Delay [ms]               : ", "inertial %s_delay %s %s %s"},
        {"Storage available        : ", "inertial %s_has_storage %s %s %s"},
        {"Gyro calibration possible: ", "inertial %s_has_gyro_calibration %s %s %s"},
        {"Frequency [Hz]           : ", "inertial %s_output_frequency %s %s %s"},
    };
    // Sensors get all eleven rows. Dongles get only the first three: version, present and channel.
    // Labels are padded to 25 places, matching the row labels.
    deviceEntry("inertial", kind, number, 25, rows, sensor ? int(sizeof rows / sizeof rows[0]) : 3);
}

void ExportConfiguration::exportTrackingFrequencySettings()
{
    w(QStringLiteral("Tracking frequency:"));
    w(QString(18, QLatin1Char('-')));
    // The heading and underline are written before the check, so they appear even when
    // supported(1, 21) leaves the block empty.
    if (!supported(1, 21))
        return;
    lines({
        {"Inertial available: ", "inertial available"},
        {"Tracking frequency: ", "tracking pulse"},
    });
}
