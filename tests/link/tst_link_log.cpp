// The command log: layout, place, settings, masking of passwords, what is
// and is not logged, the size check, and the bus texts of failures.
#include "CommandLogReader.h"
#include "LinkFixture.h"
#include "TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Each test builds its own ConnectedLink against one shared sim. init() removes the .BEX tree, so
// each test sees the log directory made afresh.
class TestLinkLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void layoutAndPlace();
    void namesAndPrefixTrimmed();
    void passwordsMasked();
    void statePollsAndBrokenLinkNotLogged();
    void asynchronousReply();
    void disabledWritesNothing();
    void timedOutCommand();
    void sizeCheckEvery3000th();
    void directoryCannotBeCreated();
    void fileCannotBeOpened();

private:
    QString logDir() const { return home->path() + "/.BEX/Orvena2"; }
    // setLogFileParameters writes the trimmed name back into its argument (see
    // namesAndPrefixTrimmed), so copies are passed and the caller's strings stay as given.
    void enable(ConnectedLink &c, const QString &name = QString(), const QString &prefix = QString())
    {
        QString n = name;
        QString p = prefix;
        c.link.setLogFileParameters(true, n, p);
    }

    SimFixture sim;
    std::unique_ptr<TempHome> home;
};

void TestLinkLog::initTestCase()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
}

void TestLinkLog::init()
{
    QVERIFY(sim.clearFaults());
    QVERIFY(sim.setMeasurementState("none"));
    // Removes the log directory and its files, and clears the sim's log, so entries never carry
    // over between tests.
    QDir(home->path() + "/.BEX").removeRecursively();
    sim.clearLog();
}

void TestLinkLog::layoutAndPlace()
{
    ConnectedLink c(sim);
    enable(c);
    // Enabling the log creates nothing on disk by itself.
    QVERIFY(!QFileInfo::exists(logDir())); // made on the first entry
    c.get("system version");
    QFile file(logDir() + "/commands_log.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray version = sim.param("system version").toLatin1();
    // Exact layout: a line starting with '>' for the command and a line starting with '<' for the
    // reply, each stamped to the millisecond. The reply line ends with "ptf_io-error: " and the
    // code, and a blank line closes the pair.
    const QRegularExpression exact(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,\\d{3} > orvena2 get system version\\n"
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,\\d{3} < orvena2 set system version "
        + QRegularExpression::escape(QString::fromLatin1(version)) + " ptf_io-error: 0\\n\\n$");
    QVERIFY2(exact.match(QString::fromLatin1(bytes)).hasMatch(), bytes.constData());
    // Local time of the entry, to the millisecond.
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(bytes.left(23)),
                                                  "yyyy-MM-dd'T'hh:mm:ss,zzz");
    // The first 23 bytes are the stamp, "yyyy-MM-ddThh:mm:ss,zzz", read as local time. It must lie
    // within a minute of now.
    QVERIFY(stamp.isValid());
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestLinkLog::namesAndPrefixTrimmed()
{
    ConnectedLink c(sim);
    QString name = "  my log.txt \t";
    QString prefix = "  RX: ";
    c.link.setLogFileParameters(true, name, prefix);
    // The name is trimmed at both ends and written back into the caller's string, and that trimmed
    // name becomes the log file.
    QCOMPARE(name, QString("my log.txt"));
    QCOMPARE(prefix, QString("  RX: ")); // the caller's prefix stays as it was
    c.link.set_par("link log test %d", 1);
    bool ok = false;
    const QList<LogEntry> entries = readCommandLog(logDir() + "/my log.txt", &ok);
    QVERIFY(ok);
    // One set_par gives two entries, the command and its reply.
    QCOMPARE(entries.size(), 2);
    // The prefix goes into the reply entry with its leading blanks removed and no blank added
    // before the reply text.
    QCOMPARE(entries.at(1).text, QByteArray("RX:orvena2 ok"));
    QVERIFY(!QFileInfo::exists(logDir() + "/commands_log.txt"));
}

void TestLinkLog::passwordsMasked()
{
    ConnectedLink c(sim);
    enable(c);
    // Both quoting styles are masked in the log with eight asterisks, whatever the password's
    // length.
    QCOMPARE(c.link.set_par("config new_password '%s'", "s3cret"), 0);
    QByteArray reply;
    c.raw("orvena2 set config super_password \"s3cret\"", &reply);
    bool ok = false;
    const QList<LogEntry> entries = readCommandLog(logDir() + "/commands_log.txt", &ok);
    QVERIFY(ok);
    QCOMPARE(commandsIn(entries),
             QList<QByteArray>({"orvena2 set config new_password '********'",
                                "orvena2 set config super_password \"********\""}));
    QFile file(logDir() + "/commands_log.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("s3cret"));
    // The Controller still gets the real password.
    QVERIFY(sim.receivedLines("tcp").contains("orvena2 set config new_password 's3cret'"));
}

void TestLinkLog::statePollsAndBrokenLinkNotLogged()
{
    ConnectedLink c(sim);
    enable(c);
    QCOMPARE(c.raw("orvena2 tracking start"), 0);
    QCOMPARE(c.raw("orvena2 tracking stop"), 0);
    QVERIFY(sim.fault("close"));
    // The first command after the fault returns -22 and is logged. The second returns -222 and
    // leaves no entry.
    QCOMPARE(c.raw("orvena2 get system version"), -22);
    QCOMPARE(c.raw("orvena2 get system version"), -222);
    bool ok = false;
    const QList<LogEntry> entries = readCommandLog(logDir() + "/commands_log.txt", &ok);
    QVERIFY(ok);
    // The get commands between start and stop come from the link itself and are logged like the
    // test's own commands.
    QCOMPARE(commandsIn(entries),
             QList<QByteArray>({"orvena2 tracking start", "orvena2 get system version",
                                "orvena2 get output net_sender_port chmon",
                                "orvena2 tracking stop", "orvena2 get system version"}));
    // The last entry is the -22 reply, with empty text.
    QCOMPARE(entries.last().isReply, true);
    QCOMPARE(entries.last().text, QByteArray(""));
    QCOMPARE(entries.last().code, -22);
}

void TestLinkLog::asynchronousReply()
{
    ConnectedLink c(sim);
    enable(c);
    c.link.configure_next_cmd(true, 3000, false);
    char reply[IOManager::kReplySize];
    // Returns 1 while the command runs asynchronously. Only the command entry exists until the
    // wait, which adds the reply.
    QCOMPARE(c.link.execute_cmd(reply, "orvena2 get system access"), 1);
    bool ok = false;
    QCOMPARE(readCommandLog(logDir() + "/commands_log.txt", &ok).size(), 1);
    QCOMPARE(c.link.wait_async_execute_cmd(QEventLoop::AllEvents), 0);
    const QList<LogEntry> entries = readCommandLog(logDir() + "/commands_log.txt", &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).isReply, true);
    QCOMPARE(entries.at(1).text, QByteArray("orvena2 set system access ") + sim.param("system access").toLatin1());
    QCOMPARE(entries.at(1).code, 0);
}

void TestLinkLog::disabledWritesNothing()
{
    ConnectedLink c(sim);
    // With the log off, not even the directory is made.
    c.get("system version");
    QVERIFY(!QFileInfo::exists(logDir()));
    enable(c);
    c.get("system version");
    const qint64 size = QFileInfo(logDir() + "/commands_log.txt").size();
    QVERIFY(size > 0);
    QString name = " other.txt ";
    QString prefix;
    // Turning the log off leaves the name untrimmed, and later commands write to no file at all.
    c.link.setLogFileParameters(false, name, prefix);
    QCOMPARE(name, QString(" other.txt "));
    c.get("system version");
    QCOMPARE(QFileInfo(logDir() + "/commands_log.txt").size(), size);
    QVERIFY(!QFileInfo::exists(logDir() + "/other.txt"));
}

void TestLinkLog::timedOutCommand()
{
    ConnectedLink c(sim);
    enable(c);
    // The sim answers 2500 ms late. The log records an empty reply with code -111, even though the
    // call itself ends with 0.
    QVERIFY(sim.fault("delay 2500"));
    int r = 99;
    c.get("system version", &r);
    QCOMPARE(r, 0); // taken by the second wait, which is not logged
    bool ok = false;
    const QList<LogEntry> entries = readCommandLog(logDir() + "/commands_log.txt", &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).text, QByteArray(""));
    QCOMPARE(entries.at(1).code, -111);
}

void TestLinkLog::sizeCheckEvery3000th()
{
    ConnectedLink c(sim);
    enable(c);
    const QString path = logDir() + "/commands_log.txt";
    QVERIFY(QDir().mkpath(logDir()));
    // resize on a new file makes it that size without writing data.
    auto makeFile = [&](qint64 size) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size); // sparse
    };
    // 11 MiB, above the 10 MiB limit passed to checkLogFileSize.
    const qint64 big = 11 * 1048576;
    // The call counter is shared by the whole program: find where it stands.
    QVERIFY(makeFile(big));
    // Calls until the big file is emptied, at most 3000 times. After that, the next size check
    // falls on the 3000th call.
    int calls = 0;
    while (QFileInfo(path).size() != 0 && calls < 3000) {
        c.link.checkLogFileSize(10);
        ++calls;
    }
    QVERIFY2(QFileInfo(path).size() == 0, "not emptied within 3000 calls");

    // 2999 further calls leave the file alone. The 3000th empties it.
    QVERIFY(makeFile(big));
    for (int i = 0; i < 2999; ++i)
        c.link.checkLogFileSize(10);
    QCOMPARE(QFileInfo(path).size(), big);
    c.link.checkLogFileSize(10);
    QCOMPARE(QFileInfo(path).size(), qint64(0));

    // Below the limit it stays.
    QVERIFY(makeFile(10 * 1048576 - 1));
    for (int i = 0; i < 3000; ++i)
        c.link.checkLogFileSize(10);
    QCOMPARE(QFileInfo(path).size(), qint64(10 * 1048576 - 1));
    QFile::remove(path);
}

void TestLinkLog::directoryCannotBeCreated()
{
    // A home that is a file: the log directory cannot be made below it.
    const QString fileHome = home->path() + "/plainfile";
    {
        QFile f(fileHome);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // HOME is changed only while the link is built, yet the error names the changed path, so the
    // link takes its log directory from HOME when it is constructed.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", fileHome.toLocal8Bit());
    ConnectedLink c(sim);
    qputenv("HOME", oldHome);
    enable(c);
    int r = 99;
    c.get("system version", &r);
    // The failing log does not affect the command's result.
    QCOMPARE(r, 0);
    const QString text = "Directory " + fileHome + "/.BEX/Orvena2 doesn't exist and cannot be created.";
    // The same text is reported twice for the one command.
    QCOMPARE(c.bus.texts(), QStringList({text, text}));
    QCOMPARE(c.bus.messages().at(0).sender, QString("IOManagerUdpTcp"));
    // The message comes from "IOManagerUdpTcp" with type 1.
    QCOMPARE(c.bus.messages().at(0).type, 1);
}

void TestLinkLog::fileCannotBeOpened()
{
    ConnectedLink c(sim);
    // A directory named like the log file makes opening it for writing fail.
    QVERIFY(QDir().mkpath(logDir() + "/adir"));
    enable(c, "adir");
    // The command still succeeds, and the failure appears twice on the bus.
    QCOMPARE(c.link.set_par("link log test %d", 2), 0);
    const QString text = "Log file " + logDir() + "/adir cannot be opened for writing.";
    QCOMPARE(c.bus.texts(), QStringList({text, text}));
}

QTEST_GUILESS_MAIN(TestLinkLog)
#include "tst_link_log.moc"
