// The report's body sections: body administration and body calibration.
#include "ExportConfiguration.h"

#include <QVector>

#include "ReportText.h"

using namespace report;

namespace {

const QString kSep = QStringLiteral(" | ");

// A table row: the values right-aligned to their widths (0: unchanged), joined by " | ".
QString row(const QStringList &values, const QList<int> &widths)
{
    // A cell's width comes from widths.value(i), which gives 0 past the end of the list, so a
    // short width list leaves the remaining cells unpadded. For example, row({"1", "yes", "x"},
    // {4, 7}) pads "1" to 4 and "yes" to 7, leaves "x" as it is, and joins the three with " | ".
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += kSep;
        const int width = widths.value(i);
        line += width > 0 ? padLeft(values.at(i), width) : values.at(i);
    }
    return line;
}

// Zero-fills to at least two digits without ever cutting: 3 gives "03", 12 gives "12", and 123
// stays "123". The body calibration tables use it for their "t01", "t02" IDs.
QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

} // namespace

// ---------------------------------------------------------------- administration

int ExportConfiguration::quietCount(const char *query)
{
    // The query is passed as the argument of a literal "%s" format, so the caller's text becomes
    // the parameter words unchanged. A failed query counts as 0 and the result is bounded to
    // 0..kMaxCount: a reply of -5 gives 0 and 1500 gives 999. Unlike countLine, nothing is
    // written, so the table loops simply run zero times when the count is unavailable.
    int count = 0;
    if (qInt(&count, "%s", query) != 0)
        count = 0;
    return qBound(0, count, kMaxCount);
}

// The cell has three possible values. A failed or negative calibration query gives "not
// calibrated". A calibrated body whose target library name is "none" gives "Custom", and any other
// name gives "Target library".
QString ExportConfiguration::bodyCalibration(const char *type, int n, int libMinor)
{
    const QString none = QStringLiteral("none");
    bool calibrated = false;
    if (qYN(&calibrated, "body calibrated %s b%02d", type, n) != 0)
        calibrated = false;
    QString libName = none;
    // The name is asked only from protocol 1.libMinor. Below that, or when the query fails,
    // libName stays "none", so a calibrated body reads as "Custom".
    if (gate(1, libMinor) && qText(&libName, "body targetlib_name %s b%02d", type, n) != 0)
        libName = none;
    return !calibrated         ? QStringLiteral("not calibrated")
           : libName == none ? QStringLiteral("Custom")
                             : QStringLiteral("Target library");
}

QString ExportConfiguration::bodyFilter(const char *type, int n)
{
    bool enabled = false;
    QString preset, desc;
    // The three queries short-circuit: enabled, then the preset word, then that preset's
    // description. Any failure, or a filter that is not enabled, falls through to "not active".
    // The preset text goes through wire before it becomes a parameter word of the description
    // query.
    if (qYN(&enabled, "body filter6d_enabled %s b%02d", type, n) == 0 && enabled
        && qText(&preset, "body filter6d_preset %s b%02d", type, n) == 0
        && qText(&desc, "filter6d preset_desc %s", wire(preset).constData()) == 0)
        return desc;
    return QStringLiteral("not active");
}

// The heading and one empty line come first, then five tables always in this order. Each table
// writes its own title and column header, even when it then finds nothing to list.
void ExportConfiguration::exportBodyAdministration()
{
    w(QStringLiteral("[Body Administration]"));
    w(QString());
    exportBodyAdministrationStandartTargets();
    exportBodyAdministrationNavrods();
    exportBodyAdministrationMeatools();
    exportBodyAdministrationMeatoolReferences();
    exportBodyAdministrationFingertracking();
}

void ExportConfiguration::exportBodyAdministrationStandartTargets()
{
    w(QStringLiteral("Standard"));
    w(QStringLiteral("---------"));
    w(QStringLiteral("ID   | Active  | Name                     | Model                       | Device ID    | "
                     "Calibration     | Filter            "));
    w(QStringLiteral("-----|---------|--------------------------|-----------------------------|--------------|"
                     "-----------------|-------------------"));
    // The column header is already written, so on a protocol below 1.12 the table stays empty and
    // only the "too old" lines follow it; this return also skips the table's closing empty line.
    if (!supported(1, 12))
        return;
    const QString none = QStringLiteral("none");
    const int count = quietCount("body number_of_bodies standard");
    for (int n = 1; n <= count; ++n) {
        QString active, name;
        if (qText(&active, "body active standard b%02d", n) != 0)
            active.clear();
        if (qText(&name, "body desc standard b%02d", n) != 0)
            name.clear();
        QString model, device;
        bool hybrid = false;
        bool full = false;
        bool inertial = false;
        // Inertial availability is asked again for every body. Only when it answers yes is the
        // body's inertial sensor looked up.
        if (qYN(&inertial, "inertial available") != 0)
            inertial = false;
        if (inertial) {
            QString sensor;
            // A sensor other than "none" makes the body hybrid. The sensor text's words 0 and 1
            // are the parameters for the model description, and word 2 is shown as the device ID.
            if (qText(&sensor, "body inertial_sensor standard b%02d", n) == 0 && sensor != none) {
                hybrid = true;
                const QStringList words = wordsSkip(sensor);
                device = word(words, 2);
                if (qText(&model, "inertial sensor_model_desc %s %s", wire(word(words, 0)).constData(),
                          wire(word(words, 1)).constData())
                    != 0)
                    model.clear();
                QString handeye;
                // A failed hand-eye query counts as "none". The hybrid body is then reported as
                // "Optical" instead of "Full".
                if (qText(&handeye, "inertial sensor_handeye %s", wire(sensor).constData()) != 0)
                    handeye = none;
                full = handeye != none;
            }
        }
        bool calibrated = false;
        if (qYN(&calibrated, "body calibrated standard b%02d", n) != 0)
            calibrated = false;
        QString libName;
        if (qText(&libName, "body targetlib_name standard b%02d", n) != 0)
            libName.clear();
        QString calibration;
        // A body that is not calibrated says so whatever else is known. A calibrated hybrid body
        // reports Full or Optical from its hand-eye state. Any other calibrated body reports
        // Custom or Target Library from its target library name.
        if (!calibrated)
            calibration = QStringLiteral("not calibrated");
        else if (hybrid)
            calibration = full ? QStringLiteral("Full") : QStringLiteral("Optical");
        else
            calibration = libName == none ? QStringLiteral("Custom") : QStringLiteral("Target Library");

        const QString filter = bodyFilter("standard", n);
        // The widths right-align each cell under the header's columns. The final 0 leaves the
        // filter text unpadded as the last cell.
        w(row({QString::number(n), active, unquote(name), model, device, calibration, filter},
              {4, 7, 24, 27, 12, 15, 0}));
    }
    w(QString());
}

void ExportConfiguration::exportBodyAdministrationNavrods()
{
    w(QStringLiteral("Navrod"));
    w(QStringLiteral("--------"));
    w(QStringLiteral("ID   | Active  | Model                    | Serial/Port       | Calibration     | Filter            "));
    w(QStringLiteral("-----|---------|--------------------------|-------------------|-----------------|-------------------"));
    const QString none = QStringLiteral("none");
    const int count = quietCount("body number_of_bodies navrod");
    for (int n = 1; n <= count; ++n) {
        QString active;
        if (qText(&active, "body active navrod b%02d", n) != 0)
            active.clear();
        QString device, model, serial;
        // A device text beginning with "none", or a failed query, leaves model and serial empty.
        // Only the "bexwpan" and "navrod1" prefixes fill them.
        if (qText(&device, "navrod device b%02d", n) == 0 && !device.startsWith(none)) {
            const QStringList words = wordsSkip(device);
            if (device.startsWith(QLatin1String("bexwpan"))) {
                // The serial is zero-padded to five characters, so a word 3 of "42" shows as
                // "00042". When the model description query fails, the raw model word 2 is shown
                // instead.
                serial = word(words, 3).rightJustified(5, QLatin1Char('0'));
                if (qText(&model, "bexwpan device_model_desc %s %s", wire(word(words, 1)).constData(),
                          wire(word(words, 2)).constData())
                    != 0)
                    model = word(words, 2);
            } else if (device.startsWith(QLatin1String("navrod1"))) {
                model = QStringLiteral("\"Navrod1\"");
                serial = word(words, 1);
            }
        }
        // Navrods ask their target library name from protocol 1.11, while the other tables pass
        // 12. Below 1.12 the filter column is "not active" without asking.
        const QString calibration = bodyCalibration("navrod", n, 11);
        const QString filter = gate(1, 12) ? bodyFilter("navrod", n) : QStringLiteral("not active");
        w(row({QStringLiteral("N%1").arg(n), active, model, serial, calibration, filter}, {4, 7, 24, 17, 15, 0}));
    }
    w(QString());
}

void ExportConfiguration::exportBodyAdministrationMeatools()
{
    w(QStringLiteral("Measurement Tool"));
    w(QStringLiteral("----------------"));
    w(QStringLiteral("ID   | Active | Reference ID  | Calibration     "));
    w(QStringLiteral("-----|--------|---------------|-----------------"));
    bool available = false;
    // When the query fails or answers no, only an empty line follows the column header and no tool
    // is listed.
    if (qYN(&available, "measurementtool available") != 0 || !available) {
        w(QString());
        return;
    }
    const QString none = QStringLiteral("none");
    const int count = quietCount("measurementtool number_of_tools");
    for (int n = 1; n <= count; ++n) {
        QString active;
        // Before protocol 1.11 the active state is not asked, so the column stays empty.
        if (gate(1, 11) && qText(&active, "body active measurementtool b%02d", n) != 0)
            active.clear();
        QString reference;
        if (qText(&reference, "measurementtool reference_of_tool b%02d", n) != 0)
            reference = none;
        QString referenceId;
        if (reference != none) {
            bool ok = false;
            // The reference is a body word such as "b03". Removing each 'b' leaves "03", which
            // parses to 3 and is shown as "MR3". A reference that fails to parse, or is "none",
            // leaves the ID cell empty.
            const uint number = QString(reference).remove(QLatin1Char('b')).toUInt(&ok);
            if (ok)
                referenceId = QStringLiteral("MR%1").arg(number);
        }
        const QString calibration = bodyCalibration("measurementtool", n, 12);
        w(row({QStringLiteral("M%1").arg(n), active, referenceId, calibration}, {4, 6, 13, 0}));
    }
    w(QString());
}

void ExportConfiguration::exportBodyAdministrationMeatoolReferences()
{
    w(QStringLiteral("Maesurement Tool Reference"));
    w(QStringLiteral("--------------------------"));
    w(QStringLiteral("ID   | Active | Name                     | Calibration     "));
    w(QStringLiteral("-----|--------|--------------------------|-----------------"));
    bool available = false;
    // Tool references are listed only when measurement tools are available, the same gate as the
    // tool table above.
    if (qYN(&available, "measurementtool available") != 0 || !available) {
        w(QString());
        return;
    }
    const int count = quietCount("body number_of_bodies measurementtool_reference");
    for (int n = 1; n <= count; ++n) {
        QString active, name;
        if (qText(&active, "body active measurementtool_reference b%02d", n) != 0)
            active.clear();
        if (qText(&name, "body desc measurementtool_reference b%02d", n) != 0)
            name.clear();
        bool calibrated = false;
        if (qYN(&calibrated, "body calibrated measurementtool_reference b%02d", n) != 0)
            calibrated = false;
        // References report only Custom or not calibrated; no target library name is asked for
        // them.
        w(row({QStringLiteral("MR%1").arg(n), active, unquote(name),
               calibrated ? QStringLiteral("Custom") : QStringLiteral("not calibrated")},
              {4, 6, 24, 15}));
    }
    w(QString());
}

void ExportConfiguration::exportBodyAdministrationFingertracking()
{
    w(QStringLiteral("Fingertracking"));
    w(QStringLiteral("----------------"));
    w(QStringLiteral("ID    | Active  | Name                                  | Calibration   "));
    w(QStringLiteral("------|---------|---------------------------------------|---------------"));
    bool available = false;
    // Without fingertracking, the table ends right after its column header with one empty line.
    if (qYN(&available, "fingertracking available") != 0 || !available) {
        w(QString());
        return;
    }
    const int count = quietCount("body number_of_bodies fingertracking");
    for (int n = 1; n <= count; ++n) {
        QString active, name;
        if (qText(&active, "body active fingertracking b%02d", n) != 0)
            active.clear();
        if (qText(&name, "body desc fingertracking b%02d", n) != 0)
            name.clear();
        const QString calibration = bodyCalibration("fingertracking", n, 12);
        w(row({QStringLiteral("H%1").arg(n), active, unquote(name), calibration}, {5, 7, 37, 15}));
    }
    w(QString());
}

// ---------------------------------------------------------------- calibration

void ExportConfiguration::exportBodyCalibration()
{
    w(QStringLiteral("[Body calibration]"));
    // Below protocol 0.3 nothing follows the heading but the "too old" lines: no type table,
    // target types or bodies.
    if (!supported(0, 3))
        return;
    int types = 0;
    // countLine writes "Number of types: <n>" (or its error) and leaves types bounded to
    // 0..kMaxCount, or 0 on failure, so the loop below never runs past that bound.
    countLine(&types, {"Number of types: ", "body number_of_types"});
    w(QString());
    w(QStringLiteral("Body types:"));
    w(QStringLiteral("-----------"));
    w(QStringLiteral("ID        | Type                          | Description                             | Count "));
    w(QStringLiteral("----------|-------------------------------|-----------------------------------------|-------"));
    QList<BodyTypeCount> list;
    for (int t = 1; t <= types; ++t) {
        // The ID cell is "t" plus two digits, padded on the right to 10 characters, for example
        // "t01" followed by seven spaces.
        const QString id = padRight(QStringLiteral("t") + twoDigits(t), 10);
        QString type;
        const int r = qText(&type, "body type t%02d", t);
        if (r != 0) {
            // No type word to ask further: the row says why, and the type is left out.
            w(id + QStringLiteral("| ") + cut(errorText(QString(), r), 30) + QStringLiteral("| ") + QString(40, QLatin1Char(' '))
              + QStringLiteral("| "));
            continue;
        }
        const QByteArray typeWord = wire(type);
        QString desc;
        const int rd = qText(&desc, "body type_desc %s", typeWord.constData());
        // A failed description or count shows its error in that cell instead of dropping the row.
        // A failed count sets bodies to 0, so the type is still listed but none of its bodies are
        // exported.
        if (rd != 0)
            desc = errorText(QString(), rd);
        int bodies = 0;
        const int rc = qInt(&bodies, "body number_of_bodies %s", typeWord.constData());
        const QString countText = rc == 0 ? QString::number(bodies) : errorText(QString(), rc);
        if (rc != 0)
            bodies = 0;
        w(id + QStringLiteral("| ") + cut(type, 30) + QStringLiteral("| ") + cut(desc, 40) + QStringLiteral("| ")
          + countText);
        // Only types whose word could be read enter the list. Their bounded body counts drive
        // exportBodyInformations after the target types.
        list.append(BodyTypeCount{type, qBound(0, bodies, kMaxCount)});
    }
    w(QString());
    exportTargetTypes();
    if (!list.isEmpty())
        exportBodyInformations(list);
}

void ExportConfiguration::exportTargetTypes()
{
    // Before protocol 1.12 this part writes nothing at all, not even its title.
    if (!gate(1, 12))
        return;
    int count = 0;
    // The count line comes before the table title. A failed count gives 0 and leaves an empty
    // table.
    countLine(&count, {"Number of target types: ", "bodycal number_of_target_types"});
    w(QStringLiteral("Target types:"));
    w(QStringLiteral("-------------"));
    w(QStringLiteral("ID        | Type                          | Description         "));
    w(QStringLiteral("----------|-------------------------------|---------------------"));
    for (int t = 1; t <= count; ++t) {
        const QString id = padRight(QStringLiteral("t") + twoDigits(t), 10);
        QString type, desc;
        const int r = qText(&type, "bodycal target_type_id t%02d", t);
        if (r != 0) {
            const QString error = errorText(QString(), r);
            // Without a type word, the error stands in both the Type cell, cut to 30 characters,
            // and the Description cell.
            w(id + QStringLiteral("| ") + cut(error, 30) + QStringLiteral("| ") + error);
            continue;
        }
        const int rd = qText(&desc, "bodycal target_type_desc %s", wire(type).constData());
        if (rd != 0)
            desc = errorText(QString(), rd);
        w(id + QStringLiteral("| ") + cut(type, 30) + QStringLiteral("| ") + desc);
    }
    w(QString());
}

void ExportConfiguration::exportBodyInformations(QList<BodyTypeCount> &types)
{
    w(QStringLiteral("Bodies:"));
    w(QStringLiteral("-------"));
    for (const BodyTypeCount &record : types) {
        const QByteArray typeWord = wire(record.type);
        const char *type = typeWord.constData();
        // The count is bounded again here, so each type yields at most kMaxCount bodies whatever
        // the caller put in the record.
        for (int n = 1; n <= qBound(0, record.count, kMaxCount); ++n) {
            // The summary line is built as "<type> <n>: [not ]cal., <desc>, <markers> marker", for
            // example "standard 2: not cal., Wand, 0 marker". Each failed query writes its own
            // error line before the summary.
            QString line = record.type + QLatin1Char(' ') + QString::number(n) + QStringLiteral(": ");
            QString value;
            bool calibrated = false;
            int r = qText(&value, "body calibrated %s b%02d", type, n);
            if (r == 0) {
                // Here "calibrated" is read as text and counts only when it is exactly "yes".
                calibrated = value == QLatin1String("yes");
                if (!calibrated)
                    line += QStringLiteral("not ");
            } else {
                w(QStringLiteral("Calibrated:  Error") + QString::number(r));
                line += QStringLiteral("not ");
                // After a failed calibration query the summary says "not cal.", but the flag is
                // set so the body file below is still written.
                calibrated = true;
            }
            line += QStringLiteral("cal., ");
            r = qText(&value, "body desc %s b%02d", type, n);
            if (r == 0)
                line += value + QStringLiteral(", ");
            else
                w(QStringLiteral("Description:  Error") + QString::number(r));
            int markers = 0;
            r = qInt(&markers, "body number_of_marker %s b%02d", type, n);
            if (r != 0) {
                w(QStringLiteral("Number of marker:  Error") + QString::number(r));
                markers = 0;
            }
            line += QString::number(markers) + QStringLiteral(" marker");
            w(line);
            // The body file is written only for bodies that are calibrated or have markers. The
            // fixed-angle and filter parts check their own type and protocol, so they may write
            // nothing.
            if (calibrated || markers > 0)
                exportBodyFile(type, n);
            exportFixedAnglesInformations(record.type, n);
            export6DofFilterInformations(record.type, n);
            w(QString());
        }
    }
}

void ExportConfiguration::exportBodyFile(const char *type, int n)
{
    w(QStringLiteral("<Body file>"));
    int markers = 0;
    const int result = qInt(&markers, "body number_of_marker %s b%02d", type, n);
    // The block opens with the marker count. On failure it opens with "0 Error:<code>" and no
    // marker lines follow.
    if (result == 0) {
        w(QString::number(markers));
    } else {
        w(QStringLiteral("0 Error:") + QString::number(result));
        markers = 0;
    }
    markers = qBound(0, markers, kMaxCount);
    auto f3 = [](double v) { return QString::number(v, 'f', 3); };
    auto sum = [](const double *v) { return v[0] + v[1] + v[2] + v[3]; };
    for (int m = 1; m <= markers; ++m) {
        double pos[3] = {0, 0, 0};
        // "%2.2d" zero-fills to two digits like "%02d", so body 3, marker 7 is asked as "b03 m07".
        // A failed position writes a placeholder line and skips that marker's extras.
        const int r = qDoubles(pos, 3, "body marker %s b%2.2d m%2.2d", type, n, m);
        if (r != 0) {
            w(QStringLiteral("-.--- -.--- -.--- : Error ") + QString::number(r));
            continue;
        }
        double emission[4] = {0, 0, 0, 0};
        double cylinder[4] = {0, 0, 0, 0};
        bool hasEmission = false;
        bool hasCylinder = false;
        if (gate(1, 5)) {
            // Emission data exists from protocol 1.5 and cylinder data from 1.12. An all-zero
            // reply means none. A failed query fills -1 but leaves the has-flag false, so those
            // values are never printed.
            if (qDoubles(emission, 4, "body marker_emission %s b%2.2d m%2.2d", type, n, m) == 0) {
                hasEmission = sum(emission) != 0;
            } else {
                for (double &v : emission)
                    v = -1;
            }
        }
        if (gate(1, 12)) {
            if (qDoubles(cylinder, 4, "body marker_cylinder %s b%2.2d m%2.2d", type, n, m) == 0) {
                hasCylinder = sum(cylinder) != 0;
            } else {
                for (double &v : cylinder)
                    v = -1;
            }
        }
        QString line = f3(pos[0]) + QLatin1Char(' ') + f3(pos[1]) + QLatin1Char(' ') + f3(pos[2]);
        // Emission wins over cylinder when both are present. A marker line then reads, for
        // example, "12.500 0.000 -3.250 em 1.000 0.000 0.000 0.000", each value with three
        // decimals.
        const double *extra = hasEmission ? emission : hasCylinder ? cylinder : nullptr;
        if (extra) {
            line += hasEmission ? QStringLiteral(" em") : QStringLiteral(" cyl");
            for (int i = 0; i < 4; ++i)
                line += QLatin1Char(' ') + f3(extra[i]);
        }
        w(line);
    }
    QString desc;
    if (qText(&desc, "body desc %s b%2.2d", type, n) != 0)
        desc.clear();
    // The description is written only when something is left after unquoting and trimming, so an
    // empty or failed reply adds no "# Description" section.
    desc = unquote(desc).trimmed();
    if (!desc.isEmpty()) {
        w(QStringLiteral("# Description"));
        w(desc);
    }
    QString targetType;
    // Before 1.12 the target type is never asked and stays empty, so no "is5dof" marker is
    // written. From 1.12 only the three 5DOF types listed below produce it.
    if (gate(1, 12) && qText(&targetType, "body target_type %s b%2.2d", type, n) != 0)
        targetType.clear();
    if (targetType == QLatin1String("tt_5dof") || targetType == QLatin1String("tt_5dof_cyl")
        || targetType == QLatin1String("tt_2x5dof_cyl")) {
        w(QStringLiteral("# Type"));
        w(QStringLiteral("is5dof"));
    }
    if (gate(1, 5)) {
        int minimum = 0;
        if (qInt(&minimum, "body min_number_of_stereo_markers %s b%2.2d", type, n) != 0)
            minimum = 0;
        // The minimum is written only when it is positive. A failed query counts as 0 and writes
        // nothing.
        if (minimum > 0) {
            w(QStringLiteral("# Minimum number of stereo markers"));
            w(QString::number(minimum));
        }
    }
    if (qstrcmp(type, "measurementtool") == 0) {
        QString tip, residual;
        // A failed tip query counts as "no", so the tip section appears only on an explicit "yes".
        // A failed residual query falls back to "0.000" in that line.
        if (qText(&tip, "measurementtool tip_calibrated b%2.2d", n) != 0)
            tip = QStringLiteral("no");
        if (qText(&residual, "measurementtool tip_residual b%2.2d", n) != 0)
            residual = QStringLiteral("0.000");
        if (tip == QLatin1String("yes")) {
            w(QStringLiteral("# Tip calibrated"));
            w(QStringLiteral("yes ") + residual);
        }
    }
    w(QStringLiteral("</Body file>"));
}

void ExportConfiguration::exportFixedAnglesInformations(QString type, int n)
{
    // Only standard bodies have fixed angles, and only from protocol 1.6. A failed query writes
    // one error line instead of the angles.
    if (type != QLatin1String("standard") || !gate(1, 6))
        return;
    QString value;
    const int result = qText(&value, "standard fixed_angle b%02d", n);
    if (result != 0) {
        w(QStringLiteral("Fixed angles: Error ") + QString::number(result));
        return;
    }
    const QStringList words = wordsSkip(value);
    // The reply is read as three (switch, angle) word pairs: rx uses words 0 and 1, ry words 2 and
    // 3, and rz words 4 and 5. Only the first character of each switch word is shown in the
    // parentheses.
    auto part = [&](const char *axis, int i) {
        const float angle = word(words, 2 * i + 1).toFloat();
        const QString sw = word(words, 2 * i);
        return QLatin1String(axis) + QLatin1Char('=') + fixed(angle, 7, 3) + QStringLiteral(" (") + sw.left(1)
               + QLatin1Char(')');
    };
    w(QStringLiteral("Fixed angles [deg]:  ") + part("rx", 0) + QStringLiteral(",    ") + part("ry", 1)
      + QStringLiteral(",    ") + part("rz", 2));
}

void ExportConfiguration::export6DofFilterInformations(QString type, int n)
{
    // The filter part covers only standard and navrod bodies and starts at protocol 1.12.
    if ((type != QLatin1String("standard") && type != QLatin1String("navrod")) || !gate(1, 12))
        return;
    const QByteArray typeWord = wire(type);
    const char *t = typeWord.constData();
    // The row's error label differs from its label. Success writes "6DOF filter enabled <answer>",
    // and failure writes "6DOF filter enabled: Error <code>".
    line({"6DOF filter enabled ", "body filter6d_enabled %s b%02d", 0, 0, "6DOF filter enabled: "}, t, n);

    QString value, desc;
    int r = qText(&value, "body filter6d_preset %s b%02d", t, n);
    // The description is asked only when the preset word was read. The line shows the first
    // failing code of the two queries.
    if (r == 0)
        r = qText(&desc, "filter6d preset_desc %s", wire(value).constData());
    w(r == 0 ? QStringLiteral("6DOF filter preset: ") + unquote(desc) : errorText(QStringLiteral("6DOF filter preset: "), r));

    // Both rows are asked as doubles and written with "%g". The prediction row's error label drops
    // the "[s]" unit.
    lines({
        {"6DOF filter strength: ", "body filter6d_strength %s b%02d", 0, 0, nullptr, true},
        {"6DOF filter prediction [s]: ", "body filter6d_prediction %s b%02d", 0, 0, "6DOF filter prediction: ", true},
    }, t, n);

    r = qText(&value, "body filter6d_mode %s b%02d", t, n);
    if (r == 0)
        r = qText(&desc, "filter6d mode_desc %s", wire(value).constData());
    w(r == 0 ? QStringLiteral("6DOF filter mode: ") + unquote(desc) : errorText(QStringLiteral("6DOF filter mode: "), r));
}
