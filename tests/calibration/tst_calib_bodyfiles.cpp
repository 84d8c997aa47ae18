// Body calibration files on their own: both readers, the command list
// validator, the load dialog's classifier and the scanners of the keyed
// blocks. No Controller involved.

#include "BodyLoadDlg.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Builds n plain marker lines of three numbers each, with no count header, so callers prepend the
// count themselves. Row i reads "i.5 2i -3i" plus the suffix, so i = 2 gives "2.5 4 -6".
QString markerLines(int n, const QString &suffix = QString())
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%1.5 %2 -%3%4\n").arg(i).arg(i * 2).arg(i * 3).arg(suffix);
    return s;
}

// Builds a command list: one number_of_marker line carrying count, then marker lines for m01 up to
// the given number of markers, then extra appended as it is. count and markers are separate so
// that rows can make them disagree.
QString commandLines(const QString &body, int count, int markers, const QString &extra = QString())
{
    QString s = QStringLiteral("orvena2 set body number_of_marker %1 %2\n").arg(body).arg(count);
    // The zero-padded argument turns i = 3 into m03, and each location is (i, 10i, -i), so m02
    // sits at 2 20 -2.
    for (int i = 1; i <= markers; ++i)
        s += QStringLiteral("orvena2 set body marker %1 m%2 %3 %4 %5\n")
                 .arg(body).arg(i, 2, 10, QLatin1Char('0')).arg(i).arg(i * 10).arg(-i);
    return s + extra;
}

// Emits one marker_cylinder line per marker, each with axis 0 0 1 and last value i, so marker k's
// fourth cylinder value is k.
QString cylLines(const QString &body, int n)
{
    QString s;
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("orvena2 set body marker_cylinder %1 m%2 0 0 1 %3\n")
                 .arg(body).arg(i, 2, 10, QLatin1Char('0')).arg(i);
    return s;
}

// Emits one marker_emission line per marker, each with direction 1 0 0 and last value 30 + i, so
// m03 gets 33.
QString emLines(const QString &body, int n)
{
    QString s;
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("orvena2 set body marker_emission %1 m%2 1 0 0 %3\n")
                 .arg(body).arg(i, 2, 10, QLatin1Char('0')).arg(30 + i);
    return s;
}

} // namespace

// Each private slot runs as one test, and a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestBodyFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Numbers the default file names so that each unnamed write gets a fresh file in the temporary
    // directory.
    int counter = 0;

    // Returns the written file's path, or an empty string if the file can't be opened. Without a
    // name the file is fileN.txt, and Truncate makes a reused name replace the older content.
    QString write(const QByteArray &content, const QString &name = QString())
    {
        const QString path = dir.path() + QLatin1Char('/')
            + (name.isEmpty() ? QStringLiteral("file%1.txt").arg(++counter) : name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

private slots:
    void markerList_data();
    void markerList();
    void markerListRecord();
    void commandList_data();
    void commandList();
    void commandListRecord();
    void commandListBeforeMarkerList();
    void recordUntouchedOnFailure();
    void classifier_data();
    void classifier();
    void bodyTypeAndDescription_data();
    void bodyTypeAndDescription();
    void suitableNames_data();
    void suitableNames();
    void keyedValues_data();
    void keyedValues();
};

// Each row holds the content, the code that read_bodyfile_orvena must return, and the marker count
// when the read succeeds. Counts 3 to 30 pass. Counts 2 and 31 and empty or blank files expect -3.
// A count that isn't an integer expects -2. Missing, ill-formed or keyword-mangled marker lines
// expect -4.
void TestBodyFiles::markerList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count");

    QTest::newRow("three plain") << ("3\n" + markerLines(3)).toLatin1() << 0 << 3;
    QTest::newRow("blank lines before the count") << ("\n   \n\t\n 3 \n" + markerLines(3)).toLatin1() << 0 << 3;
    QTest::newRow("thirty") << ("30\n" + markerLines(30)).toLatin1() << 0 << 30;
    // Lines ending in CR LF must still parse as three markers.
    QTest::newRow("CR LF line ends") << QByteArray("3\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n") << 0 << 3;
    // Anything after the last marker line is ignored, keyed blocks such as # Type included.
    QTest::newRow("free text after the markers") << ("3\n" + markerLines(3) + "anything at all\n# Type\nis5dof\n").toLatin1() << 0 << 3;
    // Tabs and runs of blanks separate fields, and numbers may carry signs, a bare leading or
    // trailing dot, or an exponent.
    QTest::newRow("any whitespace and real notation")
        << QByteArray("3\n  1.5e2\t-0.25   +3  \n.5 5. 1E-3\n0 0 0 em 1 0 0 30\n") << 0 << 3;
    QTest::newRow("count 2") << ("2\n" + markerLines(2)).toLatin1() << -3 << 0;
    QTest::newRow("count 31") << ("31\n" + markerLines(31)).toLatin1() << -3 << 0;
    QTest::newRow("empty file") << QByteArray() << -3 << 0;
    QTest::newRow("blank file") << QByteArray("\n \n\n") << -3 << 0;
    QTest::newRow("count no number") << ("three\n" + markerLines(3)).toLatin1() << -2 << 0;
    QTest::newRow("count a real") << ("3.0\n" + markerLines(3)).toLatin1() << -2 << 0;
    // Blank lines are skipped only before the count; an empty line where a marker line is due
    // fails with -4.
    QTest::newRow("empty line after the count") << ("3\n\n" + markerLines(3)).toLatin1() << -4 << 0;
    QTest::newRow("empty line between markers") << QByteArray("3\n1 2 3\n\n4 5 6\n7 8 9\n") << -4 << 0;
    QTest::newRow("missing marker line") << QByteArray("3\n1 2 3\n4 5 6\n") << -4 << 0;
    QTest::newRow("five fields") << QByteArray("3\n1 2 3 4 5\n4 5 6\n7 8 9\n") << -4 << 0;
    QTest::newRow("keyword in capitals") << QByteArray("3\n1 2 3 CYL 0 0 1 5\n4 5 6\n7 8 9\n") << -4 << 0;
    QTest::newRow("unknown keyword") << QByteArray("3\n1 2 3 cylinder 0 0 1 5\n4 5 6\n7 8 9\n") << -4 << 0;
    // A non-numeric field on a plain line gives -5. Bad fields on cyl lines give -6 and on em
    // lines -7, even when the bad field is a coordinate before the keyword.
    QTest::newRow("plain line not a number") << QByteArray("3\n1 2 x\n4 5 6\n7 8 9\n") << -5 << 0;
    QTest::newRow("plain line nan") << QByteArray("3\n1 2 nan\n4 5 6\n7 8 9\n") << -5 << 0;
    QTest::newRow("plain line overflow") << QByteArray("3\n1 2 1e999\n4 5 6\n7 8 9\n") << -5 << 0;
    QTest::newRow("cyl value not a number") << QByteArray("3\n1 2 3 cyl 0 0 one 5\n4 5 6\n7 8 9\n") << -6 << 0;
    QTest::newRow("cyl coordinate not a number") << QByteArray("3\n1 y 3 cyl 0 0 1 5\n4 5 6\n7 8 9\n") << -6 << 0;
    QTest::newRow("em value not a number") << QByteArray("3\n1 2 3 em 0 0 1 wide\n4 5 6\n7 8 9\n") << -7 << 0;
}

// Both readers see every row. On success the record holds count markers and read_bodyfile also
// returns 0. On failure nmarker stays 0 and read_bodyfile returns -1, not the detailed code.
void TestBodyFiles::markerList()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFETCH(int, count);
    const QString path = write(content);
    bex_body6dcal_type body;
    // The failure branch expects nmarker 0 after a failed read, starting from this cleared record.
    bex_body6dcal_clear(&body);
    QCOMPARE(BodyLoadDlg::read_bodyfile_orvena(QFile::encodeName(path).constData(), &body), code);
    if (code == 0) {
        QCOMPARE(body.nmarker, count);
        QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(path).constData(), &body), 0);
    } else {
        QCOMPARE(body.nmarker, 0);
        QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(path).constData(), &body), -1);
    }
}

// One file gives one marker of each kind, and every field of the record is checked against it.
void TestBodyFiles::markerListRecord()
{
    // One body may mix plain, cylinder and emission lines.
    const QString path = write("3\n1 2 3\n4 5 6 cyl 0 0 1 6.5\n-7 8e1 9 em 0 1 0 45.5\n");
    bex_body6dcal_type body;
    std::memset(&body, 0xff, sizeof(body));   // every value the reader leaves out shows
    QCOMPARE(BodyLoadDlg::read_bodyfile_orvena(QFile::encodeName(path).constData(), &body), 0);
    QCOMPARE(body.nmarker, 3);
    const bex_body6dcal_marker_type &a = body.marker[0];
    QCOMPARE(a.loc[0], 1.0);
    QCOMPARE(a.loc[2], 3.0);
    // Fields a line doesn't supply must come back as zero with both flags false, or the 0xff fill
    // would show through.
    QVERIFY(!a.cyl_flag);
    QVERIFY(!a.em_flag);
    QCOMPARE(a.cyl[3], 0.0);
    QCOMPARE(a.em[0], 0.0);
    const bex_body6dcal_marker_type &b = body.marker[1];
    // The four values after cyl fill cyl in order, so "0 0 1 6.5" gives cyl[2] = 1 and cyl[3] =
    // 6.5.
    QVERIFY(b.cyl_flag);
    QVERIFY(!b.em_flag);
    QCOMPARE(b.cyl[2], 1.0);
    QCOMPARE(b.cyl[3], 6.5);
    QCOMPARE(b.em[3], 0.0);
    const bex_body6dcal_marker_type &c = body.marker[2];
    QVERIFY(c.em_flag);
    QVERIFY(!c.cyl_flag);
    QCOMPARE(c.loc[0], -7.0);
    // "8e1" reads as 80.
    QCOMPARE(c.loc[1], 80.0);
    QCOMPARE(c.em[1], 1.0);
    QCOMPARE(c.em[3], 45.5);
}

// Each row pairs command list text with whether it is valid. A valid list needs a count from 3 to
// 30 and exactly that many marker lines for this body. tt_5dof_cyl needs a cylinder line for every
// marker, while tt_std accepts some. Emission lines must cover every marker.
void TestBodyFiles::commandList_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("valid");

    const QString b = QStringLiteral("standard b01");
    QTest::newRow("four markers") << commandLines(b, 4, 4) << true;
    QTest::newRow("three markers") << commandLines(b, 3, 3) << true;
    QTest::newRow("thirty markers") << commandLines(b, 30, 30) << true;
    QTest::newRow("comments and other commands ignored")
        << "# saved body\n\norvena2 set camera mode c01 x\n" + commandLines(b, 3, 3) << true;
    QTest::newRow("count 2") << commandLines(b, 2, 2) + "orvena2 set body target_type standard b01 tt_std\n" << false;
    QTest::newRow("count 31") << commandLines(b, 31, 31) << false;
    QTest::newRow("fewer marker lines than the count") << commandLines(b, 4, 3) << false;
    QTest::newRow("more marker lines than the count") << commandLines(b, 3, 4) << false;
    QTest::newRow("no count line")
        << QStringLiteral("orvena2 set body marker standard b01 m01 1 2 3\n"
                          "orvena2 set body marker standard b01 m02 1 2 3\n"
                          "orvena2 set body marker standard b01 m03 1 2 3\n") << false;
    QTest::newRow("two blanks before a number")
        << commandLines(b, 3, 2) + "orvena2 set body marker standard b01 m03  1 2 3\n" << false;
    QTest::newRow("marker of another body")
        << commandLines(b, 3, 2) + "orvena2 set body marker standard b02 m03 1 2 3\n" << false;
    QTest::newRow("prefix in other letter case ignored")
        << commandLines(b, 3, 2) + "ORVENA2 SET BODY MARKER standard b01 m03 1 2 3\n" << false;
    QTest::newRow("tt_5dof_cyl without cylinders")
        << commandLines(b, 4, 4, "orvena2 set body target_type standard b01 tt_5dof_cyl\n") << false;
    QTest::newRow("tt_5dof_cyl with cylinders")
        << commandLines(b, 4, 4, "orvena2 set body target_type standard b01 tt_5dof_cyl\n" + cylLines(b, 4)) << true;
    QTest::newRow("tt_2x5dof_cyl with one cylinder short")
        << commandLines(b, 4, 4, "orvena2 set body target_type standard b01 tt_2x5dof_cyl\n" + cylLines(b, 3)) << false;
    QTest::newRow("tt_std with two cylinders for four markers") << commandLines(b, 4, 4, cylLines(b, 2)) << true;
    QTest::newRow("cylinder value not a number")
        << commandLines(b, 3, 3, "orvena2 set body marker_cylinder standard b01 m01 0 0 1 r\n") << false;
    QTest::newRow("emission for every marker") << commandLines(b, 3, 3, emLines(b, 3)) << true;
    QTest::newRow("emission for some markers") << commandLines(b, 4, 4, emLines(b, 2)) << false;
    QTest::newRow("emission value missing")
        << commandLines(b, 3, 3, "orvena2 set body marker_emission standard b01 m01 1 0 0\n"
                                 + emLines(b, 3).section(QLatin1Char('\n'), 1)) << false;
}

// The validator gets the text split on newlines, including the empty element after the final
// newline. read_bodyfile_orvena2 must agree on the same content: 0 when valid, -1 otherwise.
void TestBodyFiles::commandList()
{
    QFETCH(QString, content);
    QFETCH(bool, valid);
    QCOMPARE(BodyLoadDlg::isCmdFileValid(content.split(QLatin1Char('\n'))), valid);
    const QString path = write(content.toLatin1());
    bex_body6dcal_type body;
    bex_body6dcal_clear(&body);
    QCOMPARE(BodyLoadDlg::read_bodyfile_orvena2(QFile::encodeName(path).constData(), &body), valid ? 0 : -1);
}

void TestBodyFiles::commandListRecord()
{
    const QString b = QStringLiteral("standard b01");
    // Cylinder lines are optional for tt_std; entries without one get the
    // flag and zero values. Lines beyond the marker count are never used.
    {
        // Four markers under the default type, with cylinder lines only for m01 and m02.
        const QString path = write(commandLines(b, 4, 4, cylLines(b, 2)).toLatin1());
        bex_body6dcal_type body;
        QCOMPARE(BodyLoadDlg::read_bodyfile_orvena2(QFile::encodeName(path).constData(), &body), 0);
        QCOMPARE(body.nmarker, 4);
        // m04's y is 10 × 4 = 40.
        QCOMPARE(body.marker[3].loc[1], 40.0);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(body.marker[i].cyl_flag);
            QVERIFY(!body.marker[i].em_flag);
        }
        // m02's cylinder line ends in 2, while m03 and m04 have no line and read as zeros.
        QCOMPARE(body.marker[1].cyl[3], 2.0);
        QCOMPARE(body.marker[2].cyl[2], 0.0);
        QCOMPARE(body.marker[3].cyl[3], 0.0);
    }
    {
        // More cylinder lines than markers, at the record's capacity.
        const QString path = write(commandLines(b, 30, 30, cylLines(b, 45)).toLatin1());
        bex_body6dcal_type body;
        QCOMPARE(BodyLoadDlg::read_bodyfile_orvena2(QFile::encodeName(path).constData(), &body), 0);
        QCOMPARE(body.nmarker, 30);
        QCOMPARE(body.marker[29].cyl[3], 30.0);
    }
    {
        const QString path = write(commandLines(b, 3, 3, emLines(b, 3)).toLatin1());
        bex_body6dcal_type body;
        QCOMPARE(BodyLoadDlg::read_bodyfile_orvena2(QFile::encodeName(path).constData(), &body), 0);
        // An emission line sets em_flag but not cyl_flag, and m03's value is 30 + 3 = 33.
        QVERIFY(body.marker[2].em_flag);
        QVERIFY(!body.marker[2].cyl_flag);
        QCOMPARE(body.marker[2].em[3], 33.0);
    }
    // The helpers on their own.
    const QStringList lines = commandLines(b, 4, 4, "orvena2 set body target_type standard b01 tt_5dof\n"
                                                    "orvena2 set body marker_cylinder standard b01 m01 0 0 x 1\n")
                                  .split(QLatin1Char('\n'));
    // Taken from the number_of_marker line.
    QCOMPARE(BodyLoadDlg::getNumMarkerOfBody(lines), 4);
    QCOMPARE(BodyLoadDlg::getTargetType(lines), QStringLiteral("tt_5dof"));
    // With no lines at all, the type falls back to tt_std.
    QCOMPARE(BodyLoadDlg::getTargetType(QStringList()), QStringLiteral("tt_std"));
    QVERIFY(BodyLoadDlg::targetHasCyl(lines));
    QVERIFY(!BodyLoadDlg::targetHasEmisions(lines));
    double xyz[3];
    // Index 2 yields m03's (3, 30, -3), so indices count from zero. Index 9, past the four
    // markers, yields zeros.
    BodyLoadDlg::getLocOfMarker(xyz, 2, lines);
    QCOMPARE(xyz[0], 3.0);
    QCOMPARE(xyz[2], -3.0);
    BodyLoadDlg::getLocOfMarker(xyz, 9, lines);
    QCOMPARE(xyz[0], 0.0);
    // The sevens show whether the call overwrites every output.
    double v[3] = {7, 7, 7};
    double last = 7;
    BodyLoadDlg::getCylValOfMarker(v, last, 0, lines);   // one value is no real: all zero
    QCOMPARE(v[0], 0.0);
    QCOMPARE(last, 0.0);
}

void TestBodyFiles::commandListBeforeMarkerList()
{
    // Valid in both layouts: read as the command list.
    const QString path = write(("3\n1 1 1\n2 2 2\n3 3 3\n"
                                + commandLines(QStringLiteral("standard b01"), 3, 3)).toLatin1());
    bex_body6dcal_type body;
    QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(path).constData(), &body), 0);
    // 10 is m01's y from commandLines, while the leading marker list holds 1 there.
    QCOMPARE(body.marker[0].loc[1], 10.0);
    QCOMPARE(BodyLoadDlg::read_bodyfile_orvena(QFile::encodeName(path).constData(), &body), 0);
    QCOMPARE(body.marker[0].loc[1], 1.0);
}

// A failed read, whether of a bad file or of a missing one, must leave a prefilled record exactly
// as it was.
void TestBodyFiles::recordUntouchedOnFailure()
{
    bex_body6dcal_type body;
    bex_body6dcal_clear(&body);
    body.nmarker = 7;
    body.marker[0].loc[0] = 42.0;
    // The third of four marker lines holds x.
    const QString bad = write("4\n1 2 3\n4 5 6\n7 8 x\n1 1 1\n");
    QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(bad).constData(), &body), -1);
    QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(dir.path() + "/missing.txt").constData(), &body), -1);
    QCOMPARE(BodyLoadDlg::read_bodyfile_orvena(QFile::encodeName(dir.path() + "/missing.txt").constData(), &body), -1);
    QCOMPARE(body.nmarker, 7);
    QCOMPARE(body.marker[0].loc[0], 42.0);
}

// Rows for isBodyFile, whose rules differ from the readers'. It rejects a command list of three or
// one with a target_type line. It accepts a marker list of 31 or one with empty lines between
// markers. It rejects a plus sign or a capital exponent.
void TestBodyFiles::classifier_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isBody");

    const QString b = QStringLiteral("standard b01");
    QTest::newRow("command list of four") << commandLines(b, 4, 4).toLatin1() << true;
    QTest::newRow("command list with comments and cylinder lines")
        << ("# from the log\n" + commandLines(b, 4, 4) + cylLines(b, 4)).toLatin1() << true;
    QTest::newRow("command list of three") << commandLines(b, 3, 3).toLatin1() << false;
    QTest::newRow("command list with a target type line")
        << commandLines(b, 4, 4, "orvena2 set body target_type standard b01 tt_std\n").toLatin1() << false;
    QTest::newRow("command list marker line without numbers")
        << (commandLines(b, 4, 3) + "orvena2 set body marker standard b01 m04 a b c\n").toLatin1() << false;
    QTest::newRow("marker list") << ("3\n" + markerLines(3)).toLatin1() << true;
    QTest::newRow("marker list with keyed blocks")
        << ("4\n" + markerLines(4) + "\n# Description\nLeft hand\n").toLatin1() << true;
    QTest::newRow("marker list of 31") << ("31\n" + markerLines(31)).toLatin1() << true;
    QTest::newRow("marker list with empty lines between markers") << QByteArray("3\n1 2 3\n\n4 5 6\n\n7 8 9\nx\n") << true;
    QTest::newRow("marker list with one marker line short") << QByteArray("3\n1 2 3\n4 5 6\n") << false;
    QTest::newRow("marker list with a plus sign") << QByteArray("3\n+1 2 3\n4 5 6\n7 8 9\nend\n") << false;
    QTest::newRow("marker list with a capital exponent") << QByteArray("3\n1E2 2 3\n4 5 6\n7 8 9\nend\n") << false;
    QTest::newRow("marker list with cyl lines") << QByteArray("3\n1 2 3 cyl 0 0 1 5\n4 5 6 em 1 0 0 30.5\n7 8 9\nend\n") << true;
    QTest::newRow("count below three") << QByteArray("2\n1 2 3\n4 5 6\nend\n") << false;
    QTest::newRow("text") << QByteArray("Dear operator,\nthis is no body.\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestBodyFiles::classifier()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isBody);
    // isBodyFile receives the path of the written file.
    QCOMPARE(isBodyFile(write(content)), isBody);
}

// Each row holds content, the body name passed in, and the expected type and description. A key is
// matched case-insensitively, with or without a blank after '#', but only at the start of a line.
// The value is the next non-empty line, trimmed. Names starting fingertracking give no type, and
// names starting measurementtool give neither type nor description.
void TestBodyFiles::bodyTypeAndDescription_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("description");

    const QByteArray markers = ("3\n" + markerLines(3)).toLatin1();
    QTest::newRow("type and description") << markers + "\n# Description\n  Glasses left \n\n# Type\n\nis5dof\n"
                                          << "standard b01" << "is5dof" << "Glasses left";
    QTest::newRow("keys in capitals without blank") << markers + "#DESCRIPTION\nTool\n#TYPE\nis5dof\n"
                                                    << "standard b01" << "is5dof" << "Tool";
    // A # Type key on the last line has no value, so the type is empty.
    QTest::newRow("type as the last line") << markers + "\n# Type\n" << "standard b01" << "" << "";
    QTest::newRow("key with a leading blank") << markers + " # Type\nis5dof\n" << "standard b01" << "" << "";
    QTest::newRow("finger target is never five-DOF") << markers + "# Description\nLeft\n# Type\nis5dof\n"
                                                     << "fingertracking b02" << "" << "Left";
    QTest::newRow("measurement tool description not read") << markers + "# Description\nProbe\n"
                                                           << "measurementtool b01" << "" << "";
    QTest::newRow("empty name") << markers + "# Description\nProbe\n# Type\nis5dof\n" << "" << "" << "";
    QTest::newRow("command list target type")
        << commandLines(QStringLiteral("standard b01"), 3, 3, "orvena2 set body target_type standard b01 tt_5dof_cyl\n").toLatin1()
        << "standard b01" << "tt_5dof_cyl" << "";
    // A target_type line is used only when the type is its last field; with an extra field the
    // type comes back empty.
    QTest::newRow("command list target type with extra field")
        << commandLines(QStringLiteral("standard b01"), 3, 3, "orvena2 set body target_type standard b01 tt_5dof x\n").toLatin1()
        << "standard b01" << "" << "";
}

// Every row writes the same file name, so Truncate replaces the previous content, and the name
// column, not the file name, goes to the readers.
void TestBodyFiles::bodyTypeAndDescription()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, description);
    const QString path = write(content, QStringLiteral("standard b07.txt"));
    QCOMPARE(BodyLoadDlg::getBodyType(path, name), type);
    QCOMPARE(readBodyDescription(path, name), description);
    // The label: the description and the shown name, or the name alone
    // (the file's base name for an empty name).
    const QString shown = name.isEmpty() ? QStringLiteral("standard b07") : name;
    // For example "Glasses left (standard b01)", or just "standard b07" when both name and
    // description are empty.
    QCOMPARE(BodyLoadDlg::getBodyDesc(path, name),
             description.isEmpty() ? shown : description + " (" + shown + ")");
}

// A suitable name is a word of letters or underscores, one blank, then digits with an optional b.
// An extension and a third word are allowed, in any letter case. A hyphen, a digit in the first
// word, two blanks, a slash or an empty stem fails.
void TestBodyFiles::suitableNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("suitable");
    QTest::newRow("body name") << "standard b01.txt" << true;
    QTest::newRow("capitals") << "STANDARD B01.TXT" << true;
    QTest::newRow("number without b") << "fingertracking 02.txt" << true;
    QTest::newRow("third word") << "standard b01 copy.txt" << true;
    QTest::newRow("underscore type") << "inertial_hybrid b03" << true;
    QTest::newRow("no second word") << "standard.txt" << false;
    QTest::newRow("two blanks") << "standard  b01.txt" << false;
    QTest::newRow("hyphen in type") << "stand-ard b01.txt" << false;
    QTest::newRow("digit in type") << "standard2 b01.txt" << false;
    QTest::newRow("path in number") << "standard b01/../x.txt" << false;
    QTest::newRow("empty") << ".txt" << false;
}

void TestBodyFiles::suitableNames()
{
    QFETCH(QString, fileName);
    QFETCH(bool, suitable);
    // Only a file name is passed, never a directory.
    QCOMPARE(BodyLoadDlg::isBodyFileSuitable(fileName), suitable);
}

// The blocks are appended after a four-marker list. The minimum is the first integer line after
// its key, skipping other lines, and 0 if none follows. For the tip, only the first non-empty line
// after the key decides. It must begin with yes at the line start and be followed by a number,
// kept as written text.
void TestBodyFiles::keyedValues_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<int>("minStereo");
    QTest::addColumn<bool>("tip");
    QTest::addColumn<QString>("residual");

    QTest::newRow("none") << QByteArray() << 0 << false << "";
    QTest::newRow("minimum right after its key") << QByteArray("\n# Minimum number of stereo markers\n4\n") << 4 << false << "";
    // "lots" and "of text" are skipped, "  6 " gives 6, and the later 7 is never reached.
    QTest::newRow("minimum further down")
        << QByteArray("#minimum NUMBER of stereo markers\n\nlots\nof text\n  6 \n7\n") << 6 << false << "";
    QTest::newRow("minimum without a number") << QByteArray("# Minimum number of stereo markers\nmany\n") << 0 << false << "";
    QTest::newRow("tip calibrated") << QByteArray("\n# Tip calibrated\n\nyes 0.125\n") << 0 << true << "0.125";
    // Fields after the residual are ignored, and "1e-2" is returned as text, not reformatted.
    QTest::newRow("tip key without blank") << QByteArray("#tip CALIBRATED\nyes 1e-2 extra\n") << 0 << true << "1e-2";
    QTest::newRow("tip not calibrated") << QByteArray("# Tip calibrated\nno 0.125\n") << 0 << false << "";
    QTest::newRow("tip value on a later line") << QByteArray("# Tip calibrated\nmaybe\nyes 0.1\n") << 0 << false << "";
    QTest::newRow("tip leading blank shifts fields") << QByteArray("# Tip calibrated\n yes 0.2\n") << 0 << false << "";
    QTest::newRow("tip residual no number") << QByteArray("# Tip calibrated\nyes small\n") << 0 << false << "";
    QTest::newRow("tip yes without residual") << QByteArray("# Tip calibrated\nyes\n") << 0 << false << "";
}

void TestBodyFiles::keyedValues()
{
    QFETCH(QByteArray, blocks);
    QFETCH(int, minStereo);
    QFETCH(bool, tip);
    QFETCH(QString, residual);
    // The marker list comes first so that the keyed blocks sit where they would in a real body
    // file.
    const QString path = write(("4\n" + markerLines(4)).toLatin1() + blocks);
    bool opened = false;
    // opened reports whether the file could be opened; a missing file sets it false, as the last
    // check shows.
    QCOMPARE(BodyLoadDlg::scanMinStereoMarkers(path, &opened), minStereo);
    QVERIFY(opened);
    QString found;
    // Rows expect found to stay empty whenever tip is false.
    QCOMPARE(BodyLoadDlg::scanTipCalibration(path, &found), tip);
    QCOMPARE(found, residual);
    BodyLoadDlg::scanMinStereoMarkers(dir.path() + "/missing.txt", &opened);
    QVERIFY(!opened);
}

// QTEST_MAIN provides main, which runs every slot. The .moc include carries the meta-object code
// that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TestBodyFiles)
#include "tst_calib_bodyfiles.moc"
