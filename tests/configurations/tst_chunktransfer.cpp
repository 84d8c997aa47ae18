/*
 * Exercises the chunked transfer functions against a simulated Controller reached through a
 * SimLink. Uploads cut data into 100-byte pieces and send each as one "set system upload <total>
 * <index> <text>" line. The tests rebuild those lines through the same encoder and compare them
 * with the simulator's log. Downloads request "get system download <n>" from 1 upward and join the
 * decoded pieces into a buffer or a new file. Faults are injected as a reply string plus the start
 * of the command it answers, and the tests then check return codes, event texts and the log of
 * received lines.
 */
#include <QtTest>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "ConfigTestSupport.h"
#include "IOManagerUdpTcp.h"
#include "SimFixture.h"
#include "chunk_codec.h"
#include "chunk_transfer.h"

namespace {

// Fills n bytes from a generator seeded with seed, so a data row gets the same bytes on every run
// and its expected lines can be rebuilt from them.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(rng.bounded(256));
    return b;
}

// Encodes one piece with the same _dat2ascii the upload goes through. Callers pass at most 100
// bytes, and a full piece encodes to 134 characters, which fits the 256-char buffer.
QString encoded(const QByteArray &bytes)
{
    char text[256];
    _dat2ascii(text, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    return QString::fromLatin1(text);
}

} // namespace

// Each test function gets a fresh SimLink from init(), while dir lives as long as the test object,
// so files written by earlier functions and data rows stay in it.
class TestChunkTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void uploadSplitsIntoPieces_data();
    void uploadSplitsIntoPieces();
    void refusedChunkEndsUpload();
    void uploadFileFaults();
    void downloadRoundTripsThroughImport();
    void downloadFaults_data();
    void downloadFaults();
    void downloadNeverOverwrites();
    void downloadOfTotalZero();

private:
    QString send(const QString &line);
    std::unique_ptr<SimLink> link;
    QTemporaryDir dir;
};

void TestChunkTransfer::init()
{
    // A new link for every test function, so faults injected by one test do not reach the next.
    link.reset(new SimLink);
    QVERIFY(link->start());
}

void TestChunkTransfer::cleanup()
{
    link.reset();
}

QString TestChunkTransfer::send(const QString &line)
{
    char reply[200] = {0};
    // Passing the line as the argument of "%s" keeps any percent sign in it from being read as a
    // format directive.
    link->io->execute_cmd(reply, "%s", line.toLatin1().constData());
    return QString::fromLatin1(reply);
}

void TestChunkTransfer::uploadSplitsIntoPieces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fromFile");
    // The sizes sit around the 100-byte piece: 100 fits one piece, 101 needs a second piece
    // holding one byte, 250 gives 100+100+50, and 0 sends no piece at all.
    QTest::newRow("100 bytes, buffer") << 100 << false;
    QTest::newRow("101 bytes, buffer") << 101 << false;
    QTest::newRow("250 bytes, buffer") << 250 << false;
    QTest::newRow("100 bytes, file") << 100 << true;
    QTest::newRow("101 bytes, file") << 101 << true;
    QTest::newRow("empty buffer") << 0 << false;
}

void TestChunkTransfer::uploadSplitsIntoPieces()
{
    QFETCH(int, size);
    QFETCH(bool, fromFile);
    // The seed depends on size, so each row has its own data.
    const QByteArray data = randomBytes(size, 7 + size);
    link->sim->clearLog();

    int result;
    if (fromFile) {
        const QString path = dir.filePath(QString("upload-%1.dat").arg(size));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        result = chunk_upload_file(link->io.get(), path);
    } else {
        result = chunk_upload_buffer(link->io.get(), data);
    }
    QCOMPARE(result, 0);

    QStringList expected;
    // Only the buffer variant starts with a cancel line; the file variant goes straight to the
    // pieces.
    if (!fromFile)
        expected << "orvena2 set system upload cancel";
    // The count rounds up: size 101 gives (101+99)/100 = 2, and size 0 gives 0, which leaves only
    // the cancel line.
    const int n = (size + 99) / 100;
    for (int i = 1; i <= n; ++i)
        expected << QString("orvena2 set system upload %1 %2 %3").arg(n).arg(i).arg(encoded(data.mid((i - 1) * 100, 100)));
    QCOMPARE(link->sim->receivedLines(), expected);
    // section(' ', 6) takes the text after "orvena2 set system upload total index". A full
    // 100-byte piece encodes to 134 characters and the lone 101st byte to 2.
    if (size == 100)
        QCOMPARE(expected.last().section(' ', 6).size(), 134);
    if (size == 101)
        QCOMPARE(expected.last().section(' ', 6).size(), 2);
    // A successful upload raises no box of the link.
    QVERIFY(link->boxes.titles.isEmpty());
}

void TestChunkTransfer::refusedChunkEndsUpload()
{
    const QByteArray data = randomBytes(260, 3);
    // 260 bytes need three pieces, and the refusal answers piece 2 of 3. The fault names only the
    // start of the line because the encoded text follows it.
    QVERIFY(link->sim->fault("error orvena2 err -10 \"unexpected chunk\" @ orvena2 set system upload 3 2"));
    link->sim->clearLog();
    QCOMPARE(chunk_upload_buffer(link->io.get(), data), -1);
    const QStringList lines = link->sim->receivedLines();
    QCOMPARE(lines.size(), 3); // cancel, chunk 1, the refused chunk 2: never chunk 3
    QVERIFY(lines.last().startsWith("orvena2 set system upload 3 2 "));
    QCOMPARE(link->boxes.titles, QStringList() << "Command Error"); // the link's own box
}

void TestChunkTransfer::uploadFileFaults()
{
    const QString empty = dir.filePath("empty.dat");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    link->sim->clearLog();

    // An empty file sends nothing and says nothing.
    QCOMPARE(chunk_upload_file(link->io.get(), empty), -1);
    QVERIFY(link->events.messages.isEmpty());
    // A missing one is reported.
    QCOMPARE(chunk_upload_file(link->io.get(), dir.filePath("missing.dat")), -2);
    // A missing file returns -2 and is reported as an event before anything is sent.
    QCOMPARE(link->events.texts(), QStringList() << "file cannot be opened for reading");
    QVERIFY(link->sim->receivedLines().isEmpty());

    // A name with characters outside Latin-1 works.
    const QString named = dir.filePath(QString::fromUtf8("конфиг €.dat"));
    QFile g(named);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write("abc");
    g.close();
    QCOMPARE(chunk_upload_file(link->io.get(), named), 0);
    QCOMPARE(link->sim->receivedLines(), QStringList() << "orvena2 set system upload 1 1 hJ2Y");
}

void TestChunkTransfer::downloadRoundTripsThroughImport()
{
    // The sim's export of two configurations comes down whole ...
    QCOMPARE(send("orvena2 set system download cancel"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set system download prepare config standard"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set system download prepare config config20180724093012"), QStringLiteral("orvena2 ok"));
    QByteArray stream;
    link->sim->clearLog();
    QCOMPARE(chunk_download_buffer(link->io.get(), &stream), 0);
    QVERIFY(stream.contains("[standard]\n"));
    QVERIFY(stream.contains("config desc = \"Lab setup\"\n"));
    const QStringList lines = link->sim->receivedLines();
    QVERIFY(lines.size() >= 2);
    // Pieces are fetched strictly in order from 1, with one request per piece and no repeats.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i], QString("orvena2 get system download %1").arg(i + 1));

    // ... and the file variant writes the same bytes.
    const QString path = dir.filePath("export.dat");
    // dir outlives this function, so any file of that name is removed first; the file variant
    // refuses existing files (see downloadNeverOverwrites).
    QFile::remove(path);
    QCOMPARE(chunk_download_file(link->io.get(), path), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), stream);

    // Uploaded again, the Controller recognises it for import.
    QCOMPARE(chunk_upload_buffer(link->io.get(), stream), 0);
    QCOMPARE(send("orvena2 get system import available"), QStringLiteral("orvena2 set system import available 2 config"));
    QCOMPARE(send("orvena2 get system import item i02"),
             QStringLiteral("orvena2 set system import item i02 config20180724093012 'operator' 'Lab setup'"));
}

void TestChunkTransfer::downloadFaults_data()
{
    // Each row gives the faulty reply, the buffer variant's return code, and the single event text
    // the file variant reports, or none.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("bufferResult");
    QTest::addColumn<QString>("report");

    // A reply of the wrong shape (no quotes, empty quotes, no total) gives -3. Quoted text that
    // cannot be decoded gives -4. An error reply, or a reply naming another parameter, gives -1.
    QTest::newRow("empty quotes") << "error orvena2 set system download 1 2 ''" << -3 << "invalid return: 2 ''";
    QTest::newRow("no quotes") << "error orvena2 set system download 1 2 hJ2Y" << -3 << "invalid return: 2 hJ2Y";
    QTest::newRow("no total") << "error orvena2 set system download 1 'hJ2Y'" << -3 << "invalid return: 'hJ2Y'";
    QTest::newRow("padding") << "error orvena2 set system download 1 2 'hB=='" << -4 << "unable to parse 'hB=='";
    QTest::newRow("blank in text") << "error orvena2 set system download 1 2 'hB hB'" << -4 << "unable to parse 'hB hB'";
    QTest::newRow("error reply") << "error orvena2 err -9 \"nothing prepared\"" << -1 << QString();
    QTest::newRow("other parameter") << "error orvena2 set system upload 1 2 'hB'" << -1 << QString();
}

void TestChunkTransfer::downloadFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, bufferResult);
    QFETCH(QString, report);

    // Prepares an export, so that without the fault every request would be answered.
    QCOMPARE(send("orvena2 set system download prepare config standard"), QStringLiteral("orvena2 ok"));

    QVERIFY(link->sim->fault(fault + " @ orvena2 get system download 1"));
    QByteArray stream("old");
    QCOMPARE(chunk_download_buffer(link->io.get(), &stream), bufferResult);
    QVERIFY(link->events.messages.isEmpty()); // the buffer variant reports nothing itself

    // Set again for the file variant, which must meet the same faulty reply at piece 1.
    QVERIFY(link->sim->fault(fault + " @ orvena2 get system download 1"));
    const QString path = dir.filePath("fault.dat");
    QFile::remove(path);
    link->sim->clearLog();
    // Every fault makes the file variant return -1, whatever code the buffer variant gave; only
    // the reported text differs.
    QCOMPARE(chunk_download_file(link->io.get(), path), -1);
    QCOMPARE(link->events.texts(), report.isEmpty() ? QStringList() : QStringList() << report);
    QVERIFY(!QFile::exists(path)); // no half stream under the name
    // Nothing is sent after the faulty first request.
    QCOMPARE(link->sim->receivedLines(), QStringList() << "orvena2 get system download 1");

    // A fault at a later chunk leaves no file either.
    QVERIFY(link->sim->fault(fault + " @ orvena2 get system download 2"));
    QCOMPARE(chunk_download_file(link->io.get(), path), -1);
    QVERIFY(!QFile::exists(path));
}

void TestChunkTransfer::downloadNeverOverwrites()
{
    const QString path = dir.filePath("exists.dat");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    link->sim->clearLog();
    // An existing file is refused with -2 and an event before any request is made, and its
    // contents stay as they were.
    QCOMPARE(chunk_download_file(link->io.get(), path), -2);
    QCOMPARE(link->events.texts(), QStringList() << "file already exists");
    QVERIFY(link->sim->receivedLines().isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
}

void TestChunkTransfer::downloadOfTotalZero()
{
    // A total of 0 in the first reply ends the download after that one piece, whose text is still
    // decoded and written.
    QVERIFY(link->sim->fault("error orvena2 set system download 1 0 'hJ2Y' @ orvena2 get system download 1"));
    const QString path = dir.filePath("zero.dat");
    QFile::remove(path);
    link->sim->clearLog();
    QCOMPARE(chunk_download_file(link->io.get(), path), 0);
    QCOMPARE(link->sim->receivedLines(), QStringList() << "orvena2 get system download 1");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("abc"));
}

QTEST_MAIN(TestChunkTransfer)
#include "tst_chunktransfer.moc"
