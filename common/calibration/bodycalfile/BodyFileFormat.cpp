// Reading body calibration files: the marker list and the command list
// layout, the list classifier and the scanners of the keyed blocks. Nothing
// here touches the Controller or a dialog's state.

#include "BodyLoadDlg.h"
#include "BodyFileText.h"
#include "CalibrationLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstring>

// The whole record is zeroed, including nmarker and every flag; a null pointer is ignored.
void bex_body6dcal_clear(bex_body6dcal_type *body)
{
    if (body)
        std::memset(body, 0, sizeof(*body));
}

namespace bodyfile {

bool toReal(const QString &text, double *value)
{
    // Decimal notation only: no "inf", "nan", hexadecimal or locale forms.
    static const QRegularExpression real(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
    if (!real.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // A text can match the pattern and still overflow, e.g. 1e999; isfinite rejects it.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool toDecimalInt(const QString &text, int *value)
{
    // Only an optional sign and decimal digits are accepted, read in base 10: "010" gives 10, not
    // octal. toInt's ok flag rejects values beyond the int range.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!integer.match(text).hasMatch())
        return false;
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}

bool readLines(const QString &path, QStringList *lines, int maxLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    // Bytes are decoded as Latin-1, so every byte maps to one character and no line fails to
    // decode.
    in.setCodec("ISO-8859-1");
    // A negative maxLines reads the whole file; otherwise reading stops once the list, counting
    // lines already in it, holds maxLines.
    while (!in.atEnd() && (maxLines < 0 || lines->size() < maxLines))
        lines->append(in.readLine());
    return true;
}

} // namespace bodyfile

using bodyfile::readLines;
using bodyfile::toDecimalInt;
using bodyfile::toReal;

namespace {

// Each prefix ends with a blank, so "marker " does not match marker_cylinder or marker_emission
// lines and the five kinds are told apart.
const char kPrefixCount[] = "orvena2 set body number_of_marker ";
const char kPrefixTarget[] = "orvena2 set body target_type ";
const char kPrefixMarker[] = "orvena2 set body marker ";
const char kPrefixCyl[] = "orvena2 set body marker_cylinder ";
const char kPrefixEm[] = "orvena2 set body marker_emission ";

bool isCounted(const QString &line)
{
    return line.startsWith(QLatin1String(kPrefixCount)) || line.startsWith(QLatin1String(kPrefixTarget))
        || line.startsWith(QLatin1String(kPrefixMarker)) || line.startsWith(QLatin1String(kPrefixCyl))
        || line.startsWith(QLatin1String(kPrefixEm));
}

// Fields of a command list line: exactly one blank between two fields.
QStringList fields(const QString &line)
{
    // With empty parts kept, a double blank shifts every later field. Fields 4 and 5 are the two
    // words of the body name (e.g. "standard" and "b03"); field 6 holds the count or the target
    // type, and field 7 is the first value.
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QStringList linesWithPrefix(const QStringList &lines, const char *prefix)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String(prefix)))
            out.append(l);
    return out;
}

bool realFields(const QStringList &f, int from, int to, double *values)
{
    for (int k = from; k <= to; ++k) {
        // Fields from..to inclusive must all exist and be decimal reals; with values null the
        // fields are only checked.
        if (k >= f.size() || !toReal(f.at(k), values ? &values[k - from] : nullptr))
            return false;
    }
    return true;
}

// Values of the i-th line with the prefix, fields first..last; all zero when
// any is no real or there is no such line.
void valuesOfLine(double *v, int count, int first, int i, const QStringList &lines, const char *prefix)
{
    for (int k = 0; k < count; ++k)
        v[k] = 0.0;
    const QStringList matching = linesWithPrefix(lines, prefix);
    if (i < 0 || i >= matching.size())
        return;
    // tmp holds four values, the most any caller here asks for.
    double tmp[4] = {0, 0, 0, 0};
    if (realFields(fields(matching.at(i)), first, first + count - 1, tmp))
        for (int k = 0; k < count; ++k)
            v[k] = tmp[k];
}

bool isFiveDofCylTarget(const QString &type)
{
    return type == QLatin1String("tt_5dof_cyl") || type == QLatin1String("tt_2x5dof_cyl");
}

// Non-empty lines of a file, unchanged; whitespace-only lines count as empty.
bool nonEmptyLines(const QString &path, QStringList *out)
{
    QStringList all;
    if (!readLines(path, &all, -1))
        return false;
    for (const QString &l : all)
        if (!l.trimmed().isEmpty())
            out->append(l);
    return true;
}

bool startsWithKey(const QString &line, const char *key, const char *keyNoBlank)
{
    return line.startsWith(QLatin1String(key), Qt::CaseInsensitive)
        || line.startsWith(QLatin1String(keyNoBlank), Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------------------
// Command list layout

bool BodyLoadDlg::isCmdFileValid(const QStringList &lines)
{
    // Only the five command kinds take part; comments and other lines are ignored. Fewer than
    // three such lines cannot hold a count and markers.
    QStringList counted;
    for (const QString &l : lines)
        if (isCounted(l))
            counted.append(l);
    if (counted.size() < 3)
        return false;

    const QStringList countLines = linesWithPrefix(counted, kPrefixCount);
    if (countLines.isEmpty())
        return false;
    int count = 0;
    // The count comes from field 6 of the first count line only. It must lie between 3 and the
    // record's capacity.
    if (!toDecimalInt(fields(countLines.first()).value(6), &count) || count < 3
        || count > BEX_BODY6DCAL_MAX_MARKER)
        return false;

    const QStringList first = fields(counted.first());
    for (const QString &l : counted) {
        const QStringList f = fields(l);
        // Every command line must name the same body in fields 4 and 5 as the first one.
        if (f.value(4) != first.value(4) || f.value(5) != first.value(5) || f.size() < 6)
            return false;
    }

    const QStringList markers = linesWithPrefix(counted, kPrefixMarker);
    for (const QString &l : markers)
        if (!realFields(fields(l), 7, 9, nullptr))
            return false;
    // There must be exactly one marker line per declared marker; e.g. a count of 4 with 5 marker
    // lines fails.
    if (markers.size() != count)
        return false;

    const QStringList cyls = linesWithPrefix(counted, kPrefixCyl);
    // One cylinder line per marker is required only for the two 5-DOF cylinder target types; for
    // other types the number of cylinder lines is not checked, only their values.
    if (isFiveDofCylTarget(getTargetType(counted)) && cyls.size() != count)
        return false;
    for (const QString &l : cyls)
        if (!realFields(fields(l), 7, 10, nullptr))
            return false;

    const QStringList ems = linesWithPrefix(counted, kPrefixEm);
    for (const QString &l : ems)
        if (!realFields(fields(l), 7, 10, nullptr))
            return false;
    // Emission lines are optional, but when present there must be exactly one per marker.
    if (!ems.isEmpty() && ems.size() != count)
        return false;
    return true;
}

int BodyLoadDlg::getNumMarkerOfBody(const QStringList &lines)
{
    const QStringList countLines = linesWithPrefix(lines, kPrefixCount);
    int count = 0;
    // Returns 0 when there is no count line or its field 6 is not a decimal integer.
    if (countLines.isEmpty() || !toDecimalInt(fields(countLines.first()).value(6), &count))
        return 0;
    return count;
}

QString BodyLoadDlg::getTargetType(const QStringList &lines)
{
    const QStringList targetLines = linesWithPrefix(lines, kPrefixTarget);
    // A file without a target_type line reads as tt_std.
    if (targetLines.isEmpty())
        return QStringLiteral("tt_std");
    return fields(targetLines.first()).value(6);
}

bool BodyLoadDlg::targetHasCyl(const QStringList &lines)
{
    return !linesWithPrefix(lines, kPrefixCyl).isEmpty();
}

bool BodyLoadDlg::targetHasEmisions(const QStringList &lines)
{
    return !linesWithPrefix(lines, kPrefixEm).isEmpty();
}

void BodyLoadDlg::getLocOfMarker(double *xyz, int i, const QStringList &lines)
{
    valuesOfLine(xyz, 3, 7, i, lines, kPrefixMarker);
}

// The fourth value goes to last, so the caller can pass the array's own fourth element, as
// read_bodyfile_orvena2 does.
void BodyLoadDlg::getCylValOfMarker(double *v, double &last, int i, const QStringList &lines)
{
    double all[4];
    valuesOfLine(all, 4, 7, i, lines, kPrefixCyl);
    v[0] = all[0];
    v[1] = all[1];
    v[2] = all[2];
    last = all[3];
}

void BodyLoadDlg::getEmValOfMarker(double *v, double &last, int i, const QStringList &lines)
{
    double all[4];
    valuesOfLine(all, 4, 7, i, lines, kPrefixEm);
    v[0] = all[0];
    v[1] = all[1];
    v[2] = all[2];
    last = all[3];
}

int BodyLoadDlg::read_bodyfile_orvena2(const char *path, bex_body6dcal_type *body)
{
    if (!path || !body)
        return -1;
    QStringList all;
    // decodeName turns the 8-bit path back into a QString using the local file name encoding.
    if (!readLines(QFile::decodeName(path), &all, -1))
        return -1;
    QStringList counted;
    for (const QString &l : all)
        if (isCounted(l))
            counted.append(l);
    if (!isCmdFileValid(counted))
        return -1;

    // The record is built locally and copied out only at the end, so every failing return leaves
    // *body untouched.
    bex_body6dcal_type rec;
    bex_body6dcal_clear(&rec);
    rec.nmarker = getNumMarkerOfBody(counted);   // 3 to 30, checked above
    const bool cyl = targetHasCyl(counted);
    const bool em = targetHasEmisions(counted);
    // Entries are filled by marker order; cylinder or emission lines beyond
    // the marker count are never looked at.
    for (int i = 0; i < rec.nmarker; ++i) {
        bex_body6dcal_marker_type &m = rec.marker[i];
        getLocOfMarker(m.loc, i, counted);
        if (cyl) {
            // Once any cylinder or emission line exists, the flag is set on every marker, even on
            // a marker whose values read as zero.
            m.cyl_flag = true;
            getCylValOfMarker(m.cyl, m.cyl[3], i, counted);
        }
        if (em) {
            m.em_flag = true;
            getEmValOfMarker(m.em, m.em[3], i, counted);
        }
    }
    *body = rec;
    return 0;
}

// ---------------------------------------------------------------------------
// Marker list layout

int BodyLoadDlg::read_bodyfile_orvena(const char *path, bex_body6dcal_type *body)
{
    if (!path || !body)
        return -1;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QTextStream in(&file);
    in.setCodec("ISO-8859-1");

    // Blank lines before the count are skipped; a file holding only blank lines returns -3.
    QString countLine;
    while (!in.atEnd()) {
        countLine = in.readLine().trimmed();
        if (!countLine.isEmpty())
            break;
    }
    if (countLine.isEmpty())
        return -3;
    int count = 0;
    // Return codes: -2 for a count that is not an integer, -3 for a missing count or one out of
    // range, -4 for a missing, empty or misshaped marker line, -5 for a bad coordinate, -6 for a
    // bad cyl line and -7 for a bad em line.
    if (!toDecimalInt(countLine, &count))
        return -2;
    if (count < 3 || count > BEX_BODY6DCAL_MAX_MARKER)
        return -3;

    bex_body6dcal_type rec;
    bex_body6dcal_clear(&rec);
    rec.nmarker = count;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (int i = 0; i < count; ++i) {
        if (in.atEnd())
            return -4;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            return -4;
        // Fields are split on any whitespace run, unlike the command list's single blanks. A
        // marker line holds 3 reals, or 3 reals, the word cyl or em and 4 reals, so each marker
        // carries at most one of the two extras.
        const QStringList f = line.split(whitespace, Qt::SkipEmptyParts);
        bex_body6dcal_marker_type &m = rec.marker[i];
        if (f.size() == 3) {
            for (int k = 0; k < 3; ++k)
                if (!toReal(f.at(k), &m.loc[k]))
                    return -5;
        } else if (f.size() == 8) {
            const bool isCyl = f.at(3) == QLatin1String("cyl");
            const bool isEm = f.at(3) == QLatin1String("em");
            if (!isCyl && !isEm)
                return -4;
            const int code = isCyl ? -6 : -7;
            double *values = isCyl ? m.cyl : m.em;
            for (int k = 0; k < 3; ++k)
                if (!toReal(f.at(k), &m.loc[k]))
                    return code;
            for (int k = 0; k < 4; ++k)
                if (!toReal(f.at(4 + k), &values[k]))
                    return code;
            if (isCyl)
                m.cyl_flag = true;
            else
                m.em_flag = true;
        } else {
            return -4;
        }
    }
    *body = rec;
    return 0;
}

int BodyLoadDlg::read_bodyfile(const char *path, bex_body6dcal_type *body)
{
    // The command list layout is tried first and the marker list layout second. Only success or -1
    // comes out, so the specific codes of read_bodyfile_orvena are not passed on.
    if (read_bodyfile_orvena2(path, body) == 0)
        return 0;
    if (read_bodyfile_orvena(path, body) == 0)
        return 0;
    return -1;
}

// ---------------------------------------------------------------------------
// The load dialog's classifier

namespace {

bool isCommandListForm(const QStringList &collected)
{
    // These prefixes have no trailing blank, so markerPrefix also matches marker_cylinder and
    // marker_emission lines; those must then pass the same fields 7 to 9 real check.
    static const QLatin1String countPrefix("orvena2 set body number_of_marker");
    static const QLatin1String markerPrefix("orvena2 set body marker");
    bool haveCount = false;
    int count = 0;
    int markerLines = 0;
    for (const QString &l : collected) {
        // Comment lines are skipped wherever they stand. The first other line must be a count line
        // with a count of at least 4.
        if (l.startsWith(QLatin1Char('#')))
            continue;
        if (!haveCount) {
            if (!l.startsWith(countPrefix))
                return false;
            if (!toDecimalInt(fields(l).value(6), &count) || count < 4)
                return false;
            haveCount = true;
            continue;
        }
        if (!l.startsWith(markerPrefix) || !realFields(fields(l), 7, 9, nullptr))
            return false;
        ++markerLines;
    }
    // At least as many marker-prefixed lines as the count are needed; extra lines pass.
    return haveCount && markerLines >= count;
}

bool isMarkerListForm(const QStringList &collected)
{
    int count = 0;
    // The first collected line is the count, and the next count lines must be marker lines; e.g. a
    // count of 4 needs at least 5 collected lines. Lines after them are not checked.
    if (collected.isEmpty() || !toDecimalInt(collected.first(), &count) || count < 3)
        return false;
    if (collected.size() <= count)
        return false;
    // Only the letters of "cyl" and "em", digits, dots, minus signs and blanks may appear, so a
    // "+" or an exponent fails even where toReal would accept it.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[cylem0-9.\\- ]+")));
    for (int i = 1; i <= count; ++i) {
        const QString &l = collected.at(i);
        if (!allowed.match(l).hasMatch())
            return false;
        // The lines were simplified when collected, so splitting on single blanks gives clean
        // fields here.
        const QStringList f = fields(l);
        if (f.size() == 3) {
            if (!realFields(f, 0, 2, nullptr))
                return false;
        } else if (f.size() == 8) {
            if (f.at(3) != QLatin1String("cyl") && f.at(3) != QLatin1String("em"))
                return false;
            if (!realFields(f, 0, 2, nullptr) || !realFields(f, 4, 7, nullptr))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool isBodyFile(const QString &path)
{
    QStringList raw;
    // Only the first 151 lines are looked at; a longer file is classified by them alone.
    if (!readLines(path, &raw, 151))
        return false;
    QStringList collected;
    // Empty lines are dropped before simplify runs, so a whitespace-only line becomes an empty
    // entry and stays in the list. Each kept line has its blank runs collapsed and its ends
    // trimmed.
    for (const QString &l : raw)
        if (!l.isEmpty())
            collected.append(l.simplified());
    if (collected.isEmpty())
        return false;

    bool allCommands = true;
    for (const QString &l : collected) {
        // Any line that is neither a comment nor starts with "orvena2 set body", in any letter
        // case, sends the file straight to the marker list test.
        if (!l.startsWith(QLatin1Char('#'))
            && !l.startsWith(QLatin1String("orvena2 set body"), Qt::CaseInsensitive)) {
            allCommands = false;
            break;
        }
    }
    if (allCommands && isCommandListForm(collected))
        return true;
    return isMarkerListForm(collected);
}

// ---------------------------------------------------------------------------
// Keyed blocks and names

QString BodyLoadDlg::bodyNameOfFile(const QString &path)
{
    const QString file = QFileInfo(path).fileName();
    const int dot = file.indexOf(QLatin1Char('.'));
    // The name ends at the first dot; e.g. "standard b01.cal.bak" gives "standard b01".
    return dot < 0 ? file : file.left(dot);
}

QString BodyLoadDlg::getBodyType(QString path, QString name)
{
    // Only names starting with "standard b" carry a type. A "# Type" key line wins over a
    // target_type command, and its value is the next non-empty line.
    if (!name.startsWith(QLatin1String("standard b")))
        return QString();
    QStringList lines;
    if (!nonEmptyLines(path, &lines))
        return QString();
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (startsWithKey(lines.at(i), "# Type", "#Type"))
            return lines.at(i + 1).trimmed();
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1Char('#')) || !l.startsWith(QLatin1String(kPrefixTarget)))
            continue;
        const QStringList f = fields(l);
        // Only a target_type line of exactly 7 single-blank fields is taken.
        if (f.size() == 7)
            return f.at(6);
    }
    return QString();
}

QString readBodyDescription(QString path, QString name)
{
    // A description is read only for "standard b" and "fingertracking b" names, from the non-empty
    // line after the first "# Description" key.
    if (!name.startsWith(QLatin1String("standard b")) && !name.startsWith(QLatin1String("fingertracking b")))
        return QString();
    QStringList lines;
    if (!nonEmptyLines(path, &lines))
        return QString();
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (startsWithKey(lines.at(i), "# Description", "#Description"))
            return lines.at(i + 1).trimmed();
    return QString();
}

QString BodyLoadDlg::getBodyDesc(QString path, QString name)
{
    const QString shown = name.isEmpty() ? bodyNameOfFile(path) : name;
    const QString desc = readBodyDescription(path, name);
    if (desc.isEmpty())
        return shown;
    // E.g. name "standard b02" with the description "Pointer" gives "Pointer (standard b02)". An
    // empty name finds no description and yields just the file name up to its first dot.
    return desc + QStringLiteral(" (") + shown + QLatin1Char(')');
}

bool BodyLoadDlg::isBodyFileSuitable(QString fileName)
{
    const int dot = fileName.indexOf(QLatin1Char('.'));
    // Only the part before the first dot is checked, trimmed and lower-cased. The first
    // blank-separated word must be letters or underscores and the second only "b" and digits; e.g.
    // "Standard B01.txt" passes, while "standard 1-a.txt" or a double blank fails.
    const QString stem = (dot < 0 ? fileName : fileName.left(dot)).trimmed().toLower();
    if (stem.isEmpty())
        return false;
    const QStringList words = stem.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    static const QRegularExpression typeWord(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]+")));
    static const QRegularExpression numberWord(QRegularExpression::anchoredPattern(QStringLiteral("[b0-9]+")));
    if (!typeWord.match(words.value(0).trimmed()).hasMatch())
        return false;
    const QString second = words.value(1).trimmed();
    return !second.isEmpty() && numberWord.match(second).hasMatch();
}

int BodyLoadDlg::scanMinStereoMarkers(const QString &path, bool *opened)
{
    QStringList lines;
    const bool ok = nonEmptyLines(path, &lines);
    if (opened)
        *opened = ok;
    // The value is the first decimal integer line after the key line, and lines that are not
    // integers in between are skipped. The result is 0 when the key or a value is missing, or when
    // the file cannot be opened, in which case *opened is false.
    bool afterKey = false;
    for (const QString &l : lines) {
        if (!afterKey) {
            afterKey = startsWithKey(l, "# Minimum number of stereo markers", "#Minimum number of stereo markers");
            continue;
        }
        int value = 0;
        if (toDecimalInt(l.trimmed(), &value))
            return value;
    }
    return 0;
}

bool BodyLoadDlg::scanTipCalibration(const QString &path, QString *residual)
{
    QStringList lines;
    if (!nonEmptyLines(path, &lines))
        return false;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!startsWithKey(lines.at(i), "# Tip calibrated", "#Tip calibrated"))
            continue;
        const QString value = lines.at(i + 1);
        // Only the first "# Tip calibrated" key counts. Its next non-empty line must start with
        // "yes " after trimming, or the result is false.
        if (!value.trimmed().startsWith(QLatin1String("yes ")))
            return false;
        // Fields of the untrimmed line: leading blanks shift them.
        const QString field = fields(value).value(1);
        // E.g. "yes 0.12" yields "0.12". With one leading blank, field 1 is "yes", which fails
        // toReal.
        if (!toReal(field, nullptr))
            return false;
        if (residual)
            *residual = field;
        return true;
    }
    return false;
}

QString BodyLoadDlg::calibrationLogPath()
{
    // This is the same log file that logNewBodyCalibration appends to.
    return CalibrationLog::path(QStringLiteral("bodycal_out.txt"));
}
