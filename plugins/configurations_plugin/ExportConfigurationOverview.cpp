// The report's first section: title, system overview (summaries, camera
// table, calibrated bodies) and the general information.
#include "ExportConfiguration.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

#include "IOManager.h"
#include "ReportText.h"

using namespace report;

namespace {

// 180 / 3.141592, as the angles have always been printed.
constexpr double kDegPerRad = 57.29579143313326;

// Describes one calibrated body type: the type word used in queries, the ID prefix shown in the
// table, whether the number is zero-padded, and an optional query that must answer yes.
struct BodyKind {
    const char *type;
    const char *prefix;
    bool twoDigits;
    const char *availability; // query that must answer yes, or nullptr
};

// Rows are printed in this order, and writeBodyLineToFile finds a row by its type string. Standard
// body 3 shows as "B03" and navrod 3 as "N3". Both measurement tool kinds depend on the same
// availability query.
const BodyKind kBodyKinds[] = {
    {"standard", "B", true, nullptr},
    {"navrod", "N", false, nullptr},
    {"measurementtool", "M", false, "measurementtool available"},
    {"measurementtool_reference", "MR", false, "measurementtool available"},
    {"fingertracking", "H", false, "fingertracking available"},
};

} // namespace

void ExportConfiguration::writeHeader()
{
    // The time is taken before exportSystemOverview runs its queries, so it marks the start of the
    // report.
    const QDateTime now = QDateTime::currentDateTime();
    w(QStringLiteral("Export Controller configuration"));
    w(QString(40, QLatin1Char('=')));
    w(QString());
    exportSystemOverview();
    w(QStringLiteral("[General info]"));
    w(QStringLiteral("Generation time: ") + now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    w(QStringLiteral("File name      : ") + reportPath);
    w(QString());
}

void ExportConfiguration::exportSystemOverview()
{
    w(QStringLiteral("[System overview]"));
    QString coordinateType;
    // The summary fills coordinateType, which the camera table needs to decide on the powerwall
    // conversion, so the summary must run first.
    exportSystemOverviewFirstSummary(&coordinateType);
    w(QString());
    exportSystemOverviewCameras(coordinateType);
    w(QString());
    exportSystemOverviewCalBodies();
    w(QString());
}

void ExportConfiguration::exportSystemOverviewFirstSummary(QString *coordinateType)
{
    // Each failed query shows "Error" in place of its value.
    const QString error = QStringLiteral("Error");
    QString host, version, serial;
    if (qText(&host, "system hostname") != 0)
        host = error;
    if (qText(&version, "system version") != 0)
        version = error;
    if (qText(&serial, "system controller_serial") != 0)
        serial = error;
    w(QStringLiteral("Controller   : ") + host + QStringLiteral(", S/N ") + serial + QStringLiteral(", ") + version);

    QString net;
    if (qText(&net, "system net") != 0)
        net = error;
    QString line;
    // A failed net query becomes "Error", which is not "dhcp" and so takes the fixed-IP branch.
    // With DHCP, the current address is added only under gate(1, 21) and when the reply has at
    // least three words. Words a, b, c print as "a / b gateway c".
    if (net == QLatin1String("dhcp")) {
        line = QStringLiteral("Network      : DHCP");
        QString current;
        if (gate(1, 21) && qText(&current, "system ethernet_ip") == 0 && current != QLatin1String("none")) {
            const QStringList parts = wordsKeep(current);
            if (parts.size() > 2)
                line = QStringLiteral("Network      : DHCP, currently using ") + parts.at(0) + QStringLiteral(" / ")
                       + parts.at(1) + QStringLiteral(" gateway ") + parts.at(2);
        }
    } else {
        line = QStringLiteral("Network      :");
        QString ip;
        // Fewer than three words, a failed query or "none" leaves the line as a bare "Network
        // :".
        if (qText(&ip, "system net ip") == 0 && ip != QLatin1String("none")) {
            const QStringList parts = wordsKeep(ip);
            if (parts.size() > 2)
                line = QStringLiteral("Network      : Fix IP using ") + parts.at(0) + QStringLiteral(" / ") + parts.at(1)
                       + QStringLiteral(" gateway ") + parts.at(2);
        }
    }
    w(line);

    bool available = false;
    int cards = 0;
    // Failed queries count as unavailable and zero cards, which prints "not available".
    if (qYN(&available, "synccard available") != 0)
        available = false;
    if (qInt(&cards, "synccard number_of_synccards") != 0)
        cards = 0;
    if (!available || cards <= 0) {
        w(QStringLiteral("Sync         : not available"));
    } else {
        QString mode;
        // If the active mode cannot be read, no Sync line is written at all.
        if (qText(&mode, "synccard active_mode") == 0) {
            QString text;
            // A named mode prints its description. Mode "none" describes card d01's direct
            // settings. Any source other than "internal", including an empty one after a failed
            // read, is shown as external with divisor defaulting to "1". An internal source shows
            // its frequency, defaulting to "0.0".
            if (mode != QLatin1String("none")) {
                QString desc;
                text = qText(&desc, "synccard mode_desc %s", wire(mode).constData()) == 0 ? unquote(desc) : error;
            } else {
                QString source;
                if (qText(&source, "synccard source d01") != 0)
                    source.clear();
                if (source != QLatin1String("internal")) {
                    QString divisor;
                    if (qText(&divisor, "synccard external_divisor d01") != 0)
                        divisor = QStringLiteral("1");
                    text = QStringLiteral("direct settings; external ") + source
                           + QStringLiteral(" signal; divisor for external signal = ") + divisor;
                } else {
                    QString frequency;
                    if (qText(&frequency, "synccard internal_frequency d01") != 0)
                        frequency = QStringLiteral("0.0");
                    text = QStringLiteral("direct settings; internal generated signal with ") + frequency
                           + QStringLiteral(" [Hz] ");
                }
            }
            w(QStringLiteral("Sync         : ") + text);
        }
    }

    QString type, date;
    // Failures here print a lowercase "error", unlike the "Error" used above.
    if (qText(&type, "roomcal coordinate_type") != 0)
        type = QStringLiteral("error");
    if (qText(&date, "roomcal last_date") != 0)
        date = QStringLiteral("error");
    // coordinateType may be null, in which case the type is only printed.
    if (coordinateType)
        *coordinateType = type;
    w(QStringLiteral("Calibration  : ") + type + QStringLiteral(" mode; ") + date);
}

// ---------------------------------------------------------------- cameras

void ExportConfiguration::exportSystemOverviewCameras(const QString &coordinateType)
{
    w(QStringLiteral("ID |     Typ       |  SN   | Focal[mm] | Intens |     x[mm]       y[mm]       z[mm] |"
                     "   Yaw[deg]  Pitch[deg]   Roll[deg]"));
    w(QStringLiteral("---|---------------|-------|-----------|--------|-----------------------------------|"
                     "-----------------------------------"));
    int count = 0;
    // A failed camera count leaves only the table header, with no rows.
    const int result = qInt(&count, "camera number_of_cameras");
    if (result != 0) {
        w(errorText(QStringLiteral("Number of cameras: "), result));
        return;
    }
    count = qBound(0, count, kMaxCount);
    for (int n = 1; n <= count; ++n) {
        QString identity, type, serial;
        // Identity word 0 is the model, looked up for its description, and word 1 is the serial. A
        // failed identity query leaves both type and serial empty.
        if (qText(&identity, "camera camera c%02d", n) == 0) {
            const QStringList words = wordsSkip(identity);
            serial = word(words, 1);
            if (qText(&type, "camera model_desc %s", wire(word(words, 0)).constData()) != 0)
                type.clear();
            type = unquote(type);
        }
        QString focalText;
        if (qText(&focalText, "camera focal_length c%02d", n) != 0)
            focalText = QStringLiteral("0.0");
        bool ok = false;
        // An unreadable focal length prints as 0.0.
        double focal = focalText.toDouble(&ok);
        if (!ok)
            focal = 0;
        QString intensity;
        if (qText(&intensity, "camera flash_intensity c%02d", n) != 0)
            intensity.clear();

        double position[3] = {0, 0, 0};
        double rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        double angles[3] = {0, 0, 0};
        QString pose;
        // The pose must have exactly 12 words: 3 position values, then 9 rotation values in row
        // order. Any other count leaves all zeros, and the angles are not computed. Each parse
        // loop stops at its first bad value, and that group is zeroed.
        if (qText(&pose, "tracking room c%02d", n) == 0 && pose != QLatin1String("none")) {
            const QStringList words = wordsKeep(pose);
            if (words.size() == 12) {
                bool allOk = true;
                for (int i = 0; i < 3 && allOk; ++i)
                    position[i] = words.at(i).toDouble(&allOk);
                if (!allOk)
                    position[0] = position[1] = position[2] = 0;
                allOk = true;
                for (int i = 0; i < 9 && allOk; ++i)
                    rotation[i] = words.at(3 + i).toDouble(&allOk);
                // A rotation that cannot be read whole is no rotation.
                if (!allOk)
                    for (double &r : rotation)
                        r = 0;
                // The conversion runs before the angles are derived, so powerwall rooms report
                // angles in the converted frame.
                if (coordinateType == QLatin1String("powerwall"))
                    powerwallToNormal(position, rotation);
                angles_equals_zxz(angles, rotation);
            }
        }

        const QString sep = QStringLiteral(" | ");
        const QString gap = QStringLiteral("   ");
        // The ID is zero-padded to two digits, so camera 7 prints "07".
        w(QString::number(n).rightJustified(2, QLatin1Char('0')) + sep + padLeft(type, 13) + sep + padLeft(serial, 5)
          + sep + fixed(focal, 9, 1) + sep + padLeft(intensity, 6) + sep + fixed(position[0], 9, 1) + gap
          + fixed(position[1], 9, 1) + gap + fixed(position[2], 9, 1) + sep + fixed(angles[0], 10, 1)
          + QStringLiteral("  ") + fixed(angles[1], 10, 1) + QStringLiteral("  ") + fixed(angles[2], 10, 1));
    }
}

void ExportConfiguration::powerwallToNormal(double *position, double *rotation)
{
    // Position (x, y, z) becomes (x, -z, y). Each rotation row (a, b, c) is multiplied on the
    // right by turn, giving (a, -c, b). Each row's values are read into a, b and c first because
    // the row is overwritten in place.
    const double x = position[0], y = position[1], z = position[2];
    position[0] = x;
    position[1] = -z;
    position[2] = y;
    static const double turn[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int row = 0; row < 3; ++row) {
        const double a = rotation[row * 3], b = rotation[row * 3 + 1], c = rotation[row * 3 + 2];
        for (int col = 0; col < 3; ++col)
            rotation[row * 3 + col] = a * turn[0][col] + b * turn[1][col] + c * turn[2][col];
    }
}

void ExportConfiguration::angles_equals_zxz(double *angles, const double *r)
{
    // From the row-major matrix: yaw = atan2(r[6], -r[7]), pitch = acos(r[8]), roll = atan2(r[2],
    // r[5]). Yaw and roll are shifted into [0, 360), and acos already gives [0, 180]. For the
    // identity matrix, atan2(0, -0.0) is pi, so the result is yaw 180.0, pitch 0.0, roll 0.0. An
    // all-zero rotation gives 180.0, 90.0, 0.0.
    double yaw = std::atan2(r[6], -r[7]) * kDegPerRad;
    if (yaw < 0)
        yaw += 360;
    const double pitch = std::acos(r[8]) * kDegPerRad;
    double roll = std::atan2(r[2], r[5]) * kDegPerRad;
    if (roll < 0)
        roll += 360;
    angles[0] = yaw;
    angles[1] = pitch;
    angles[2] = roll;
}

// ---------------------------------------------------------------- bodies

void ExportConfiguration::exportSystemOverviewCalBodies()
{
    w(QStringLiteral("Calibrated bodies:"));
    w(QString());
    w(QStringLiteral("ID   | Name                                  | NumMarkers | "));
    w(QStringLiteral("-----|---------------------------------------|------------|------------------------"));
    // The map must be filled before the body lines, because getTargetLibShortnameFromBody reads it
    // for manually calibrated bodies.
    fill_map_TLibTargets();
    for (const BodyKind &kind : kBodyKinds)
        writeBodyLineToFile(kind.type);
    w(QString());
}

void ExportConfiguration::writeBodyLineToFile(const char *type)
{
    // An unknown type matches no row and writes nothing.
    const BodyKind *kind = nullptr;
    for (const BodyKind &k : kBodyKinds)
        if (std::strcmp(k.type, type) == 0)
            kind = &k;
    if (!kind)
        return;
    if (kind->availability) {
        bool available = false;
        // A failed availability query, or one answering no, skips the whole kind without any line.
        if (qYN(&available, "%s", kind->availability) != 0 || !available)
            return;
    }
    int count = 0;
    if (qInt(&count, "body number_of_bodies %s", type) != 0) {
        w(QStringLiteral("Error: Cannot get number of %1 bodies").arg(QLatin1String(type)));
        return;
    }
    count = qBound(0, count, kMaxCount);
    for (int n = 1; n <= count; ++n) {
        const QString id = QLatin1String(kind->prefix)
                           + (kind->twoDigits ? QString::number(n).rightJustified(2, QLatin1Char('0'))
                                              : QString::number(n));
        QString name;
        // Queries always use a two-digit body index such as "b03", whatever form the displayed ID
        // takes.
        if (qText(&name, "body desc %s b%02d", type, n) != 0)
            name.clear();
        name = unquote(name);
        int markers = 0;
        if (qInt(&markers, "body number_of_marker %s b%02d", type, n) != 0)
            markers = 0;
        const QString status = gate(1, 12) ? getBodyCalibrationStatus(type, n) : QString();
        w(padLeft(id, 4) + QStringLiteral(" | ") + padLeft(name, 37) + QStringLiteral(" | ")
          + padLeft(QString::number(markers), 10) + QStringLiteral(" | ") + status);
    }
}

QString ExportConfiguration::getBodyCalibrationStatus(const char *type, int n)
{
    // The checks run in this order: not calibrated, then inertial sensor (Full or Optical), then
    // manual calibration, then target library.
    if (!gate(1, 12))
        return QString();
    const QString none = QStringLiteral("none");
    bool inertial = false;
    // The sensor is queried only when inertial tracking is available; otherwise it stays "none".
    if (qYN(&inertial, "inertial available") != 0)
        inertial = false;
    QString sensor = none;
    bool full = false;
    if (inertial) {
        if (qText(&sensor, "body inertial_sensor %s b%02d", type, n) != 0)
            sensor = none;
        if (sensor != none) {
            QString handeye;
            if (qText(&handeye, "inertial sensor_handeye %s", wire(sensor).constData()) != 0)
                handeye = none;
            // Full means the sensor's handeye reply was read and is not "none".
            full = handeye != none;
        }
    }
    bool calibrated = false;
    if (qYN(&calibrated, "body calibrated %s b%02d", type, n) != 0)
        calibrated = false;
    QString libName;
    if (qText(&libName, "body targetlib_name %s b%02d", type, n) != 0)
        libName = none;

    if (!calibrated)
        return QStringLiteral("not calibrated");
    if (sensor != none)
        return full ? QStringLiteral("Full") : QStringLiteral("Optical");
    // A missing library name, or a failed query, counts as manual calibration. The map may still
    // name a library target whose custom calibration lists this body.
    if (libName == none) {
        const QString shortName = getTargetLibShortnameFromBody(type, n);
        if (shortName.isEmpty())
            return QStringLiteral("manually calibrated");
        return QStringLiteral("manually calibrated, looks like ") + shortName;
    }
    return QStringLiteral("Target Library: ") + libName;
}

QString ExportConfiguration::getTargetLibShortnameFromBody(const char *type, int number)
{
    // The key has the form "standard b03". It matches only when a target's
    // target_status_calibrated_custom reply had exactly that text.
    const QString key =
        QLatin1String(type) + QStringLiteral(" b") + QString::number(number).rightJustified(2, QLatin1Char('0'));
    // A missing key yields an empty QString, which the caller prints as plain "manually
    // calibrated".
    return map_TLibTargets.value(key);
}

void ExportConfiguration::fill_map_TLibTargets()
{
    // Without the gate or an ioManager, the function returns and leaves the map as it was.
    if (!gate(1, 12) || !ioManager)
        return;
    char reply[IOManager::kReplySize] = {0};
    ioManager->configure_next_cmd(false, 5000, false);
    const int result = ioManager->execute_cmd(reply, "%s", "orvena2 targetlib check_custom_calibration");
    // The buffer starts zeroed, and its last byte is forced to NUL so strcmp cannot read past it.
    // Only the exact reply "orvena2 ok" proceeds.
    reply[sizeof reply - 1] = '\0';
    // An earlier report's matches stay when the Controller cannot check now.
    if (result != 0 || std::strcmp(reply, "orvena2 ok") != 0)
        return;
    // The map is cleared only after a successful check, just before it is rebuilt.
    map_TLibTargets.clear();
    const int count = quietCount("targetlib number_of_targets");
    for (int t = 1; t <= count; ++t) {
        QString name, body;
        // A target is skipped when its name or status cannot be read, or when its status is
        // "none".
        if (qText(&name, "targetlib target_name t%02d", t) != 0)
            continue;
        if (qText(&body, "targetlib target_status_calibrated_custom t%02d", t) != 0)
            continue;
        if (body == QLatin1String("none"))
            continue;
        // The short name is the name's first space-separated word with apostrophes removed, so
        // "'Tool' big" gives "Tool".
        QString shortName = name.section(QLatin1Char(' '), 0, 0);
        shortName.remove(QLatin1Char('\''));
        map_TLibTargets.insert(body, shortName);
    }
}
