// The preferences file of the data display: read at construction with its
// error texts, written at shutdown (bytes), widths kept across a restart.

#include "DataDisplayRig.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QtTest>

namespace {

// Each call rebuilds the folder from QDir::homePath(), so it follows whatever home directory the
// process sees when the call is made, and it is the same folder the display reports and writes to.
QString prefsFolder()
{
    return QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/datadisplay/v2.2.2/config");
}

QString prefsFile()
{
    return prefsFolder() + QStringLiteral("/datadisplay-preferences.xml");
}

// The folder is created first because QFile does not create missing directories. Truncate stops a
// longer earlier file from leaving a tail behind. The result is true only when the open succeeds
// and every byte is written. Empty input gives write() == 0 == size(), so it still succeeds and
// leaves an empty file, which the "empty file" row of readErrors relies on.
bool writePrefs(const QByteArray &bytes)
{
    QDir().mkpath(prefsFolder());
    QFile f(prefsFile());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readPrefs()
{
    QFile f(prefsFile());
    // "<missing>" instead of an empty array makes a byte comparison with expectedFile fail visibly
    // when the file was never written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// This is indexed by column and includes hidden columns, which report a width of 0 here, as
// savedBytesWithHiddenColumns asserts for column 3.
QList<int> widths(QTableWidget *t)
{
    QList<int> out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->columnWidth(c);
    return out;
}

// The file as the display writes it for these widths.
QByteArray expectedFile(const QList<int> &body, const QList<int> &marker)
{
    // The comparison against this is byte-exact, so the declaration, the four-space indent, the
    // order (all 6D columns before all 3D columns) and each trailing newline matter. For example,
    // body {41, 120} gives TABLE_6D_COLUMN_0 WIDTH="41" and then TABLE_6D_COLUMN_1 WIDTH="120".
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n";
    for (int c = 0; c < body.size(); ++c)
        out += "    <TABLE_6D_COLUMN_" + QByteArray::number(c) + " WIDTH=\"" + QByteArray::number(body[c]) + "\"/>\n";
    for (int c = 0; c < marker.size(); ++c)
        out += "    <TABLE_3D_COLUMN_" + QByteArray::number(c) + " WIDTH=\"" + QByteArray::number(marker[c])
               + "\"/>\n";
    return out + "</ORVENA>\n";
}

QStringList preferenceMessages(const BusSpy &spy)
{
    // This is a case-sensitive substring filter, so only messages that contain "preferences" count
    // and other bus traffic cannot disturb the checks.
    return spy.texts().filter(QStringLiteral("preferences"));
}

} // namespace

// Each slot constructs its own DataDisplayRig and works only through the file at prefsFile() and
// the messages the rig collects.
class TestDataDisplayPrefs : public QObject
{
    Q_OBJECT
private slots:
    void missingFileIsSilent();
    void savedBytesWithHiddenColumns();
    void roundTrip();
    void widthValues_data();
    void widthValues();
    void readErrors_data();
    void readErrors();
    void unwritableFolder();
    void unwritableFile();
};

void TestDataDisplayPrefs::missingFileIsSilent()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Reading a missing file must not create it.
    QVERIFY(!QFile::exists(prefsFile()));
    QCOMPARE(rig.display->preferencesFile(), prefsFile());
    QVERIFY(preferenceMessages(rig.events).isEmpty());
}

void TestDataDisplayPrefs::savedBytesWithHiddenColumns()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Columns 3, 10 and 11 are hidden until a hybrid body shows up.
    QTableWidget *t = rig.bodies();
    QVERIFY(t->isColumnHidden(3) && t->isColumnHidden(10) && t->isColumnHidden(11));
    QList<int> body = widths(t);
    const QList<int> marker = widths(rig.markers());
    QCOMPARE(body.at(3), 0);
    // Hidden columns read 0 from the table, yet the file must carry 60 for them, so the expected
    // list is patched at 3, 10 and 11 before the comparison.
    body[3] = body[10] = body[11] = 60;
    // This call is what writes the file, so the bytes are read only after it.
    rig.display->about_to_exit();
    QCOMPARE(readPrefs(), expectedFile(body, marker));
    QVERIFY(preferenceMessages(rig.events).isEmpty());
    // No temporary file is left beside it.
    QCOMPARE(QDir(prefsFolder()).entryList(QDir::Files), QStringList{"datadisplay-preferences.xml"});
}

void TestDataDisplayPrefs::roundTrip()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    QTableWidget *t = rig.bodies();
    // There are 13 body widths and 4 marker widths, one per column, so that after the restart each
    // column can be told apart by its value.
    const QList<int> body = {41, 120, 61, 70, 81, 82, 83, 84, 85, 86, 90, 95, 33};
    const QList<int> marker = {51, 72, 73, 74};
    for (int c = 0; c < 13; ++c)
        t->setColumnWidth(c, body[c]);
    for (int c = 0; c < 4; ++c)
        rig.markers()->setColumnWidth(c, marker[c]);
    rig.display->about_to_exit();
    // about_to_exit also ends the measurement notices: nothing more arrives after it.
    rig.display.reset();

    // A fresh display reads the file just written during construction.
    rig.buildDisplay();
    QList<int> expectedBody = body;
    // Columns 3, 10 and 11 come back hidden and so read 0.
    expectedBody[3] = expectedBody[10] = expectedBody[11] = 0;   // still hidden
    // Only body columns 0–11 and marker columns 0–2 are compared, so the last column of each table
    // is left out.
    QCOMPARE(widths(rig.bodies()).mid(0, 12), expectedBody.mid(0, 12));
    QCOMPARE(widths(rig.markers()).mid(0, 3), marker.mid(0, 3));
    // Hidden columns were saved as 60 and come back with it when shown.
    rig.bodies()->setColumnHidden(10, false);
    QCOMPARE(rig.bodies()->columnWidth(10), 60);
    QVERIFY(preferenceMessages(rig.events).isEmpty());
}

void TestDataDisplayPrefs::widthValues_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<bool>("taken");
    // The rows mark the limits: 5000 is taken and 5001 refused, and negatives, fractions,
    // non-digits, values beyond int range and a missing attribute all fall back.
    QTest::newRow("number") << QByteArray(" WIDTH=\"77\"") << true;
    QTest::newRow("5000") << QByteArray(" WIDTH=\"5000\"") << true;
    QTest::newRow("5001") << QByteArray(" WIDTH=\"5001\"") << false;
    QTest::newRow("negative") << QByteArray(" WIDTH=\"-5\"") << false;
    QTest::newRow("not a number") << QByteArray(" WIDTH=\"wide\"") << false;
    QTest::newRow("fraction") << QByteArray(" WIDTH=\"77.5\"") << false;
    QTest::newRow("huge") << QByteArray(" WIDTH=\"99999999999\"") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestDataDisplayPrefs::widthValues()
{
    QFETCH(QByteArray, attribute);
    QFETCH(bool, taken);
    DataDisplayRig reference;
    QVERIFY2(reference.start(), qPrintable(reference.error));
    // The built-in widths are captured before any preferences file exists, so they are the
    // fallback values the refused rows expect.
    const int builtIn = reference.bodies()->columnWidth(1);
    const int markerBuiltIn = reference.markers()->columnWidth(2);

    // The same attribute goes on body column 1 and marker column 2. The OTHER element is not a
    // table column and must be ignored.
    QVERIFY(writePrefs("<?xml version=\"1.0\"?>\n<ORVENA>\n <TABLE_6D_COLUMN_1" + attribute
                       + "/>\n <OTHER WIDTH=\"9\"/>\n <TABLE_3D_COLUMN_2" + attribute + "/>\n</ORVENA>\n"));
    reference.buildDisplay();
    // The attribute is laid out as space, WIDTH=", digits, quote, so mid(8, size - 9) leaves the
    // digits. For example, ` WIDTH="77"` has size 11, and mid(8, 2) gives "77".
    const int expected = taken ? attribute.mid(8, attribute.size() - 9).toInt() : builtIn;
    QCOMPARE(reference.bodies()->columnWidth(1), expected);
    QCOMPARE(reference.markers()->columnWidth(2), taken ? expected : markerBuiltIn);
    // Refused values fall back silently, with no error text.
    QVERIFY(preferenceMessages(reference.events).isEmpty());
}

void TestDataDisplayPrefs::readErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<PREFS>\n <TABLE_6D_COLUMN_1 WIDTH=\"77\"/>\n"
                                              "</PREFS>\n")
                                << "root";
    QTest::newRow("malformed") << QByteArray("<?xml version=\"1.0\"?>\n<ORVENA>\n <TABLE_6D_COLUMN_1 WIDTH=77/>\n"
                                             "</ORVENA>\n")
                               << "parse";
    // "empty file" and "not readable" both carry empty content, but "not readable" never writes
    // it; kind alone decides the path taken.
    QTest::newRow("empty file") << QByteArray() << "parse";
    QTest::newRow("cut") << QByteArray("<?xml version=\"1.0\"?>\n<ORVENA>\n <TABLE_6D_COLUMN_1 WIDTH=\"77\"/>\n")
                         << "parse";
    QTest::newRow("not readable") << QByteArray() << "open";
}

void TestDataDisplayPrefs::readErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    DataDisplayRig rig;
    // The display is built only by the explicit buildDisplay call below, after the bad file or
    // folder is in place.
    QVERIFY2(rig.start(12, {}, false), qPrintable(rig.error));
    if (kind == QLatin1String("open"))
        QVERIFY(QDir().mkpath(prefsFile()));   // a folder where the file should be
    else
        QVERIFY(writePrefs(content));
    rig.buildDisplay();
    const QString path = prefsFile();
    QString expected;
    if (kind == QLatin1String("root")) {
        expected = QStringLiteral("Error: Loading data display preferences Error while parsing %1 : The file doesn't "
                                  "look like a valid preferences file. Using built-in values")
                       .arg(path);
    } else if (kind == QLatin1String("open")) {
        expected = QStringLiteral("Error: Loading data display preferences. File %1 cannot be opened for reading. "
                                  "Using built-in values")
                       .arg(path);
    } else {
        QDomDocument doc;
        QString message;
        int line = 0;
        int column = 0;
        // The expected parse text, line and column come from QDomDocument on the same bytes, so
        // the test follows Qt's own wording instead of hard-coding it.
        QVERIFY(!doc.setContent(content, false, &message, &line, &column));
        QVERIFY(line > 0 || content.isEmpty());
        expected = QStringLiteral("Error: Loading data display preferences while parsing %1 (Line %2, Column %3) "
                                  ":\n%4. Using built-in values")
                       .arg(path)
                       .arg(line)
                       .arg(column)
                       .arg(message);
    }
    QCOMPARE(preferenceMessages(rig.events), QStringList{expected});
    // The sender is checked on the first message the rig recorded.
    QCOMPARE(rig.events.messages().first().sender, QStringLiteral("Orvena2"));
    // The built-in widths stay (column 1 is widened from its header's width, never 77).
    QVERIFY(rig.bodies()->columnWidth(1) != 77);
}

void TestDataDisplayPrefs::unwritableFolder()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // A file where a folder of the path must be.
    const QString modules = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules");
    QVERIFY(QDir().mkpath(modules));
    // A regular file named datadisplay under modules makes the path through it to the config
    // folder impossible to create.
    QFile blocker(modules + QStringLiteral("/datadisplay"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.display->about_to_exit();
    QCOMPARE(preferenceMessages(rig.events),
             QStringList{QStringLiteral("Error: Writing data display preferences. Directory %1 doesn't exist and "
                                        "cannot be created")
                             .arg(prefsFolder())});
}

void TestDataDisplayPrefs::unwritableFile()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Here the folder exists but the file's name is taken, so the failure moves from creating the
    // directory to opening the file.
    QVERIFY(QDir().mkpath(prefsFile()));   // the file's name is taken by a folder
    rig.display->about_to_exit();
    QCOMPARE(preferenceMessages(rig.events),
             QStringList{QStringLiteral("Error: Writing data display preferences. File %1 cannot be opened for "
                                        "writing")
                             .arg(prefsFile())});
    // A failed write leaves the blocking directory in place.
    QVERIFY(QFileInfo(prefsFile()).isDir());
}

QTEST_MAIN(TestDataDisplayPrefs)
#include "tst_datadisplay_prefs.moc"
