/*
 * Holds the number and file name rules and the reader and writer of reference-point files. The
 * reader splits the bytes into writable, NUL-terminated lines and runs small scan helpers over
 * them; each helper returns the position behind what it consumed, or null. The first line that
 * fits a layout decides how the following lines are read. The writer produces the plain layout,
 * which the reader recognises again by its leading '1'.
 */
#include "ReferencePointFile.h"

#include "OrvenaParse.h"

#include <QList>

#include <cctype>
#include <cstdlib>

// Examples: "12,345" gives "12.34", "7" gives "7.00", "1.2.3" gives "1.20" (text after a second
// point is dropped), and "abc" gives "0.00" and false.
bool adjustNumStrTo2Digits(QString &text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".00");
    const int first = text.indexOf(QLatin1Char('.'));
    const int second = text.indexOf(QLatin1Char('.'), first + 1);
    QString integer = text.left(first);
    QString fraction = second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
    fraction = fraction.leftJustified(2, QLatin1Char('0'), true);
    bool intOk = false, fracOk = false;
    integer.toInt(&intOk, 10);
    fraction.toInt(&fracOk, 10);
    if (!intOk)
        integer = QStringLiteral("0");
    if (!fracOk)
        fraction = QStringLiteral("0");
    text = integer + QLatin1Char('.') + fraction;
    return intOk && fracOk;
}

// The check is case-sensitive: "a.TXT" becomes "a.TXT.txt".
void addTxtExtension(QString &fileName)
{
    fileName = fileName.trimmed();
    if (!fileName.endsWith(QLatin1String(".txt"), Qt::CaseSensitive))
        fileName += QLatin1String(".txt");
}

namespace {

const char kValueMark = char(0xB6);

// Formatted-scan style readers on a writable, NUL-terminated line: each
// returns the position behind what it read, or null.
char *skipSpace(char *s)
{
    // The cast keeps bytes above 127, such as the value mark, from reaching isspace as negative
    // values.
    while (*s && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}

char *readInt(char *s)
{
    s = skipSpace(s);
    char *end = nullptr;
    // The number is only consumed, not kept: points are stored in file order, whatever their
    // numbers say.
    std::strtol(s, &end, 10);
    return end == s ? nullptr : end;
}

char *readFloat(char *s, double *value)
{
    float f = 0.0f;
    // Single precision, as the files were always read; "C" notation whatever the locale.
    char *end = OrvenaSDK_Parse::string_get_f(s, &f);
    if (end)
        *value = double(f);
    return end;
}

char *literal(char *s, const char *text)
{
    while (*text) {
        if (*text == ' ') {   // a blank in a pattern matches any white space, also none
            s = skipSpace(s);
            ++text;
            continue;
        }
        if (*s != *text)
            return nullptr;
        ++s;
        ++text;
    }
    return s;
}

// p may be partly written when a later field fails; the caller keeps it only on success. Text
// after the third value is ignored.
bool readPlain(char *s, bsVector *p)
{
    s = readInt(s);
    for (int c = 0; s && c < 3; ++c)
        s = readFloat(s, &(*p)[c]);
    return s != nullptr;
}

bool readBracketed(char *s, bsVector *p)
{
    s = literal(s, "(");
    s = s ? readInt(s) : nullptr;
    s = s ? literal(s, ") ") : nullptr;
    for (int c = 0; s && c < 3; ++c)
        s = readFloat(s, &(*p)[c]);
    return s != nullptr;
}

bool readValue(char *s, int axis, double *value)
{
    static const char *const prefixes[3] = {"Documentation_mPos[3][0]:3:", "Documentation_mPos[3][1]:3:",
                                            "Documentation_mPos[3][2]:3:"};
    s = literal(s, prefixes[axis]);
    if (!s || *s != kValueMark)
        return false;
    return readFloat(s + 1, value) != nullptr;
}

} // namespace

ReferencePointRead parseReferencePoints(const QByteArray &data)
{
    // Each line as a writable copy of at most kReferenceLineMax characters.
    QList<QByteArray> lines = data.split('\n');
    // A final newline leaves an empty last piece, which would otherwise count as one more line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines) {
        l.truncate(kReferenceLineMax);
        l.detach();
    }

    ReferencePointRead out;
    enum class Layout { None, Plain, Bracketed } layout = Layout::None;
    int i = 0;
    const int count = lines.size();
    while (i < count) {
        char *line = lines[i].data();
        // Once the plain or bracketed layout is chosen, every later line is read in it. Lines that
        // do not parse are skipped, and a value block is no longer looked for.
        if (layout == Layout::Plain || layout == Layout::Bracketed) {
            bsVector p;
            if (layout == Layout::Plain ? readPlain(line, &p) : readBracketed(line, &p))
                out.points.push_back(p);
            ++i;
            continue;
        }
        if (lines[i].startsWith("Documentation_mPos[3][0]")) {
            out.recognised = true;
            double v = 0.0;
            while (i < count && readValue(lines[i].data(), 0, &v)) {
                // y and z start at -999 and keep that value for any point whose y or z line is
                // missing.
                out.points.push_back(bsVector(v, -999.0, -999.0));
                ++i;
            }
            for (int axis = 1; axis <= 2; ++axis) {
                size_t index = 0;
                while (i < count && readValue(lines[i].data(), axis, &v)) {
                    // Surplus values have no point to go to: ignored.
                    if (index < out.points.size())
                        out.points[index][axis] = v;
                    ++index;
                    ++i;
                }
            }
            // When the file ends inside the z values this moves i past count, which still ends the
            // loop.
            ++i;   // the line that ended the z values
            continue;
        }
        if (lines[i].startsWith("(1)")) {
            out.recognised = true;
            layout = Layout::Bracketed;
            // i is not advanced, so this same line is read again as the first point.
            continue;
        }
        // Any line starting with the digit 1, such as "12 ...", also starts the plain layout; this
        // check comes after the value and bracketed ones.
        if (lines[i].startsWith('1')) {
            out.recognised = true;
            layout = Layout::Plain;
            continue;
        }
        ++i;
    }
    return out;
}

QByteArray formatReferencePoints(const QList<QStringList> &rows)
{
    QByteArray out;
    for (int i = 0; i < rows.size(); ++i) {
        QString line = QString::number(i + 1);
        for (int c = 0; c < 3; ++c) {
            // A missing cell is empty and becomes "0.00"; the result is ignored, so a non-number
            // is saved with 0 in its place. Row {"1,5", "2"} at index 0 is saved as "1 1.50 2.00
            // 0.00".
            QString cell = rows[i].value(c);
            adjustNumStrTo2Digits(cell);
            line += QLatin1Char(' ') + cell;
        }
        out += line.toUtf8() + '\n';
    }
    return out;
}
