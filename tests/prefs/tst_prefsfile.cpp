/*
 * Tests PrefsFile's read and write against files in a temporary folder. read is checked for its
 * result and for the single report it passes to the callback, for good, missing, unreadable,
 * malformed, wrong-root and empty files. write is checked for folder creation, for its reports and
 * for the exact bytes it writes. Each report text is a template whose %1 is a path, so a test can
 * tell which report came and with which values.
 */
#include <QtTest>

#include <QDomDocument>
#include <QTemporaryDir>

#include "PrefsFile.h"

namespace {

// Texts that show which report came and with which values.
PrefsFile::ReadTexts readTexts(bool emptyText)
{
    // emptyFile is set only when asked. Left unset, an empty file is reported with the parser's
    // text instead, as the two empty-file rows show.
    PrefsFile::ReadTexts texts;
    texts.openFailed = QStringLiteral("open %1");
    texts.parseFailed = QStringLiteral("parse %1 line %2 column %3: %4");
    texts.wrongRoot = QStringLiteral("root %1");
    if (emptyText)
        texts.emptyFile = QStringLiteral("empty %1");
    return texts;
}

PrefsFile::WriteTexts writeTexts()
{
    PrefsFile::WriteTexts texts;
    texts.noDirectory = QStringLiteral("folder %1");
    texts.openFailed = QStringLiteral("write %1");
    texts.commitFailed = QStringLiteral("commit %1");
    return texts;
}

// True only when the file opened and every byte was written.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Needed so ReadResult can serve as a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(PrefsFile::ReadResult)

class TestPrefsFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
};

// "file": the file's bytes; "<missing>" for none, "<folder>" for a folder in
// its place (exists, cannot be read). "report": what is reported, %1 being
// the path.
void TestPrefsFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("emptyText");
    QTest::addColumn<PrefsFile::ReadResult>("result");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("firstElement");

    using R = PrefsFile::ReadResult;
    // firstChildElement skips the comment before A, so the first element is still A.
    QTest::newRow("good") << QByteArray("<?xml version=\"1.0\"?>\n<ORVENA>\n  <!-- note -->\n  <A X=\"1\"/>\n</ORVENA>\n")
                          << false << R::Read << QString() << "A";
    // A missing file gives Missing and no report, even with an empty-file text set.
    QTest::newRow("missing") << QByteArray("<missing>") << true << R::Missing << QString() << QString();
    QTest::newRow("unreadable") << QByteArray("<folder>") << false << R::Failed << "open %1" << QString();
    QTest::newRow("parse error") << QByteArray("<ORVENA>\n  <A>\n</ORVENA>\n") << false << R::Failed
                                 << "parse %1 line 3 column 9: tag mismatch" << QString();
    QTest::newRow("wrong root") << QByteArray("<OTHER><A/></OTHER>") << false << R::Failed << "root %1"
                                << QString();
    QTest::newRow("empty, own text") << QByteArray() << true << R::Failed << "empty %1" << QString();
    QTest::newRow("empty, parser's text") << QByteArray() << false << R::Failed
                                          << "parse %1 line 1 column 1: unexpected end of file" << QString();
}

void TestPrefsFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, emptyText);
    QFETCH(PrefsFile::ReadResult, result);
    QFETCH(QString, report);
    QFETCH(QString, firstElement);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prefs.xml"));
    if (file == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (file != "<missing>")
        QVERIFY(put(path, file));

    QStringList reports;
    QDomDocument doc;
    // Every report is collected; a row with a null report expects none at all.
    QCOMPARE(PrefsFile::read(path, &doc, readTexts(emptyText), [&](const QString &t) { reports << t; }), result);
    QCOMPARE(reports, report.isNull() ? QStringList() : QStringList{report.arg(path)});
    if (result == PrefsFile::ReadResult::Read)
        QCOMPARE(doc.documentElement().firstChildElement().tagName(), firstElement);
}

// "folder" and "file" relative to a fresh folder that holds a plain file
// "plain". "report": what is reported, %1 being the folder or the file.
void TestPrefsFile::write_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("aboutFolder");

    // The missing folders a/b are created before the file is written.
    QTest::newRow("new folders") << "a/b" << "a/b/prefs.xml" << QString() << false;
    // plain is a file, so the folder plain/sub cannot be created, and the report names the folder.
    QTest::newRow("folder blocked") << "plain/sub" << "plain/sub/prefs.xml" << "folder %1" << true;
    // Folder a can be created, but the file path is that same folder, so opening it fails and the
    // report names the file.
    QTest::newRow("file is a folder") << "a" << "a" << "write %1" << false;
}

void TestPrefsFile::write()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, report);
    QFETCH(bool, aboutFolder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(put(dir.filePath(QStringLiteral("plain")), "x"));
    const QString folderPath = dir.filePath(folder);
    const QString path = dir.filePath(file);

    QDomDocument doc;
    // create sets up the root element; A and B are added under it.
    QDomElement root = PrefsFile::create(&doc);
    QDomElement e = doc.createElement(QStringLiteral("A"));
    e.setAttribute(QStringLiteral("X"), 1);
    root.appendChild(e);
    root.appendChild(doc.createElement(QStringLiteral("B")));

    QStringList reports;
    const bool written = PrefsFile::write(folderPath, path, doc, writeTexts(), [&](const QString &t) { reports << t; });
    // write returns true exactly when no report is expected.
    QCOMPARE(written, report.isNull());
    QCOMPARE(reports, report.isNull() ? QStringList() : QStringList{report.arg(aboutFolder ? folderPath : path)});
    if (!written)
        return;
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The output starts with a UTF-8 declaration, indents by four spaces, closes empty elements
    // with "/>" and ends in a newline.
    QCOMPARE(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n    <A X=\"1\"/>\n"
                                     "    <B/>\n</ORVENA>\n"));
}

QTEST_MAIN(TestPrefsFile)
#include "tst_prefsfile.moc"
