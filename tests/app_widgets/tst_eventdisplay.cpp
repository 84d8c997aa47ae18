// The event display: draining the Controller's message queue, the poll
// interval, bus lines, the event log files and their clean-up, the pane.

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <thread>

#include "ControllerNames.h"
#include "EventDisplay.h"
#include "EventLine.h"
#include "IOManager.h"
#include "TextBrowser.h"
#include "WidgetTestSupport.h"

namespace {

// Builds the name a display gives its log file for one host and day: "events-" plus the date as
// yyyy-MM-dd, an underscore, the host and ".log". The two-argument arg fills %1 and %2 in one
// pass, so a '%' inside the host is not substituted again. The default date is today, which is the
// file a display writes to while the test runs.
QString logName(const QString &host, const QDate &date = QDate::currentDate())
{
    return QStringLiteral("events-%1_%2.log").arg(date.toString(QStringLiteral("yyyy-MM-dd")), host);
}

// A file that cannot be opened gives an empty array, so a log that was never written compares
// equal to empty content instead of failing inside the helper.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The tests reach the pane only through its object name "textBrowser", so every pane check depends
// on that child keeping the name.
TextBrowser *paneOf(EventDisplay &display)
{
    return display.findChild<TextBrowser *>(QStringLiteral("textBrowser"));
}

QStringList paneLines(EventDisplay &display)
{
    const QString text = paneOf(display)->toPlainText();
    // Splitting an empty string yields one empty element, not none; the isEmpty branch makes an
    // empty pane count as zero lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The time stamp a line gets: "yyyy-MM-ddThh:mm:ss: ".
const QString kStamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d: ");

// True when `line` is `text` behind a time stamp taken between `before` and
// `after` (the clock may tick between the two).
bool stampedBetween(const QString &line, const QString &text, const QDateTime &before, const QDateTime &after)
{
    // The start is cut down to a whole second by subtracting its milliseconds, then each second up
    // to `after` is tried. For example, before = 10:00:00.900 and after = 10:00:01.050 try
    // 10:00:00 and 10:00:01.
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
        // The 'T' is quoted so that it appears as a literal letter and is not read as a format
        // code.
        const QString expected = t.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")) + QStringLiteral(": ") + text;
        if (line == expected)
            return true;
    }
    return false;
}

} // namespace

// Each test builds its own SimLink, temporary log folder and EventDisplay, so no state carries
// from one test or data row to the next.
class TestEventDisplay : public QObject
{
    Q_OBJECT

private slots:
    void drainsMessagesInOnePoll_data();
    void drainsMessagesInOnePoll();
    void noPollWhileCommandPending();
    void pollIntervalFollowsVisibility();
    void shownDisplayFetchesNewMessages();
    void busMessagesAreShownAndLogged_data();
    void busMessagesAreShownAndLogged();
    void busMessageFromAnotherThread();
    void eventLineShowsControllerWordsAsWritten_data();
    void eventLineShowsControllerWordsAsWritten();
    void emptyTextGivesNoLine();
    void logFolders();
    void hostNameStaysInsideLogFolder_data();
    void hostNameStaysInsideLogFolder();
    void unusableLogFolderIsSkipped();
    void oldLogsAreDeleted();
    void paneKeepsNewest200Lines();
    void clearEntryOfContextMenu_data();
    void clearEntryOfContextMenu();
};

// The rows list the messages queued in the simulator, an optional fault reply for getmsg, the
// number of getmsg commands the display must send and the texts the pane must show. A clean drain
// costs one getmsg per message plus one that gets the empty "ok", so three messages give 4.
void TestEventDisplay::drainsMessagesInOnePoll_data()
{
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("getmsgSent");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("empty queue: 'orvena2 ok' ends at once")
        << QStringList() << QString() << 1 << QStringList();
    // Each shown text starts with a space. After the stamp's ": " the line therefore has two
    // spaces, as also checked at 221.
    QTest::newRow("three messages, then 'orvena2 ok'")
        << (QStringList() << "camera c02 lost" << "sync ok" << "body 3 calibrated") << QString() << 4
        << (QStringList() << " camera c02 lost" << " sync ok" << " body 3 calibrated");
    // The Controller's text is 8-bit: shown as written.
    QTest::newRow("8-bit characters")
        << (QStringList() << QStringLiteral("body K\u00e4ltepointer at 20\u00b0") << QStringLiteral("\u00b5-Sonde \u00c4\u00df\u00ff"))
        << QString() << 3
        << (QStringList() << QStringLiteral(" body K\u00e4ltepointer at 20\u00b0") << QStringLiteral(" \u00b5-Sonde \u00c4\u00df\u00ff"));
    // Fault rows: a single getmsg is sent and nothing is shown, even though messages are still
    // queued behind the fault.
    QTest::newRow("error reply ends the poll")
        << (QStringList() << "first" << "second")
        << QStringLiteral("error orvena2 err -1 \"unknown command\" @ orvena2 getmsg") << 1 << QStringList();
    QTest::newRow("connection closed ends the poll")
        << (QStringList() << "first") << QStringLiteral("close @ orvena2 getmsg") << 1 << QStringList();
    QTest::newRow("reply shorter than a message head ends the poll")
        << (QStringList() << "first") << QStringLiteral("error orvena2 @ orvena2 getmsg") << 1 << QStringList();
}

void TestEventDisplay::drainsMessagesInOnePoll()
{
    QFETCH(QStringList, queued);
    QFETCH(QString, fault);
    QFETCH(int, getmsgSent);
    QFETCH(QStringList, shown);

    SimLink sim;
    QVERIFY(sim.start());
    for (const QString &text : queued)
        QVERIFY(sim.sim().pushMessage(text));
    if (!fault.isEmpty())
        QVERIFY(sim.sim().fault(fault));
    // Clearing the simulator's log after the setup makes the getmsg count at 143 cover only what
    // the display sends.
    sim.sim().clearLog();

    QTemporaryDir logs;
    // The construction polls once, before any timer runs.
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));

    QCOMPARE(sim.count(QStringLiteral("orvena2 getmsg")), getmsgSent);
    const QStringList lines = paneLines(display);
    QCOMPARE(lines.size(), shown.size());
    // The whole line is anchored and the expected text is escaped, so characters such as '.' or
    // the 8-bit ones match literally behind the stamp pattern.
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(QRegularExpression(QStringLiteral("^") + kStamp + QRegularExpression::escape(shown.at(i)) + "$")
                     .match(lines.at(i)).hasMatch(),
                 qPrintable(lines.at(i)));
}

// While the link reports a pending command, a poll must send nothing. Once the command has run,
// the next poll drains the queue.
void TestEventDisplay::noPollWhileCommandPending()
{
    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().pushMessage(QStringLiteral("waiting")));
    QTemporaryDir logs;

    // A configured command holds a permit: the link reports a pending command.
    QCOMPARE(sim.link()->configure_next_cmd(false, 3000, true), 0);
    QVERIFY(sim.link()->isCmdPending());
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    // The poll is called directly rather than waiting for the timer, so the check right after it
    // is deterministic.
    display.get_msg();
    QCOMPARE(sim.count(QStringLiteral("orvena2 getmsg")), 0);
    QVERIFY(paneLines(display).isEmpty());

    // Once the configured command ran, the next poll fetches the message.
    char reply[256];
    QCOMPARE(sim.link()->execute_cmd(reply, "orvena2 get system hostname"), 0);
    QVERIFY(!sim.link()->isCmdPending());
    display.get_msg();
    // The log was not cleared after the setup, so the total of 2 is one getmsg for "waiting" plus
    // one that gets the empty reply. The hostname command does not match the counted text.
    QCOMPARE(sim.count(QStringLiteral("orvena2 getmsg")), 2);
    QCOMPARE(paneLines(display).size(), 1);
}

// A hidden display polls every 1000 ms and a shown one every 100 ms. Old-log cleanup runs on its
// own timer regardless of visibility.
void TestEventDisplay::pollIntervalFollowsVisibility()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    QTimer *poll = display.findChild<QTimer *>(QStringLiteral("pollTimer"));
    QTimer *cleanup = display.findChild<QTimer *>(QStringLiteral("cleanupTimer"));
    QVERIFY(poll && cleanup);

    QVERIFY(poll->isActive());
    QCOMPARE(poll->interval(), 1000);
    QVERIFY(cleanup->isActive());
    // 86400000 ms is 24 × 60 × 60 × 1000, that is, once a day.
    QCOMPARE(cleanup->interval(), 86400000);

    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    QCOMPARE(poll->interval(), 100);
    QVERIFY(poll->isActive());
    display.hide();
    QCOMPARE(poll->interval(), 1000);
    QVERIFY(poll->isActive());

    // After stop_polling, showing changes the interval but starts nothing.
    display.stop_polling();
    QVERIFY(!poll->isActive());
    display.show();
    QCOMPARE(poll->interval(), 100);
    QVERIFY(!poll->isActive());
    QVERIFY(cleanup->isActive());
    sim.sim().clearLog();
    // At a 100 ms interval, about four polls would fall into 400 ms. A count of 0 shows that the
    // timer stayed stopped.
    QTest::qWait(400);
    QCOMPARE(sim.count(QStringLiteral("orvena2 getmsg")), 0);
}

void TestEventDisplay::shownDisplayFetchesNewMessages()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    QVERIFY(sim.sim().pushMessage(QStringLiteral("late news")));
    // QTRY spins the event loop so the poll timer can fire. It returns as soon as the count
    // matches; 30000 ms is only the upper bound.
    QTRY_COMPARE_WITH_TIMEOUT(paneLines(display).size(), 1, 30000);
    // The two spaces are the stamp's ": " and the leading space that a polled message line
    // carries.
    QVERIFY(paneLines(display).first().endsWith(QStringLiteral(":  late news")));
}

// A bus message appears as "(sender) text" behind the stamp.
void TestEventDisplay::busMessagesAreShownAndLogged_data()
{
    QTest::addColumn<QByteArray>("sender");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("error report")
        << QByteArray("Orvena2") << QByteArray("Error: Unable to load configurations")
        << QStringLiteral("(Orvena2) Error: Unable to load configurations");
    // The expected line keeps %1 and %2 literally, so neither the sender nor the text may pass
    // through a second argument substitution.
    QTest::newRow("placeholders in sender and text are not substituted")
        << QByteArray("Mod%2") << QByteArray("50%1 done %2")
        << QStringLiteral("(Mod%2) 50%1 done %2");
    // toPlainText returns the tags and the '&' as typed only if the pane did not render them as
    // HTML; rendered markup would read "bold & co".
    QTest::newRow("markup is shown as it is")
        << QByteArray("Orvena2") << QByteArray("<b>bold</b> & co")
        << QStringLiteral("(Orvena2) <b>bold</b> & co");
}

void TestEventDisplay::busMessagesAreShownAndLogged()
{
    QFETCH(QByteArray, sender);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("host1"));
    QCOMPARE(sim.link()->register_message_receiver("standard", &display), 0);

    // The two clock readings bracket the transmit. The pane is read right after it without
    // waiting, so a transmit on the GUI thread must add the line synchronously.
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(sim.link()->transmit_message("standard", sender.constData(), 1, text.constData()), 0);
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = paneLines(display);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(stampedBetween(lines.first(), expected, before, after), qPrintable(lines.first()));

    // The day's file holds exactly the shown line and a line feed.
    const QByteArray content = readFile(logs.path() + QLatin1Char('/') + logName(QStringLiteral("host1")));
    // The rows are ASCII only, so this UTF-8 comparison agrees with the locale-encoded file
    // checked at 307 on any ASCII-compatible locale.
    QCOMPARE(content, lines.first().toUtf8() + '\n');
    QCOMPARE(sim.link()->unregister_message_receiver("standard", &display), 0);
}

void TestEventDisplay::busMessageFromAnotherThread()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    QCOMPARE(sim.link()->register_message_receiver("standard", &display), 0);

    // The lambda captures sim by reference. join() waits until transmit_message has returned
    // before anything is checked.
    std::thread sender([&]() { sim.link()->transmit_message("standard", "Worker", 1, "from a thread"); });
    sender.join();
    // The worker never touches the pane: the line waits for the GUI thread.
    QVERIFY(paneLines(display).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(paneLines(display).size(), 1, 30000);
    QVERIFY(paneLines(display).first().endsWith(QStringLiteral(": (Worker) from a thread")));
    // Exactly one line feed: the message is logged once, not once by the worker and again on the
    // GUI thread.
    QCOMPARE(readFile(logs.path() + QLatin1Char('/') + logName(QStringLiteral("h1"))).count('\n'), 1);
    QCOMPARE(sim.link()->unregister_message_receiver("standard", &display), 0);
}

void TestEventDisplay::eventLineShowsControllerWordsAsWritten_data()
{
    // The helper supplies the "name" column fetched by the test below.
    addControllerNameRows();
}

// A module's line quoting a Controller word: shown and logged as written.
void TestEventDisplay::eventLineShowsControllerWordsAsWritten()
{
    QFETCH(QString, name);
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    QCOMPARE(sim.link()->register_message_receiver("standard", &display), 0);

    // The line is checked straight after sending, so delivery from the link to the display must be
    // synchronous on this thread.
    sendEventLine(sim.link(), "Error: Unable to get description of body " + name);
    const QStringList lines = paneLines(display);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith(": (Orvena2) Error: Unable to get description of body " + name),
             qPrintable(lines.first()));
    // The log is written in the local encoding.
    const QByteArray content = readFile(logs.path() + QLatin1Char('/') + logName(QStringLiteral("h1")));
    // The file must hold the shown line converted by the locale codec, followed by a line feed.
    QCOMPARE(content, QTextCodec::codecForLocale()->fromUnicode(lines.first()) + '\n');
    QCOMPARE(sim.link()->unregister_message_receiver("standard", &display), 0);
}

void TestEventDisplay::emptyTextGivesNoLine()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    display.addText(QString(), QString());
    QVERIFY(paneLines(display).isEmpty());
    // An empty text creates not even an empty log file, so the folder has no files at all.
    QVERIFY(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    // A text with a line break spans two lines of the file.
    display.addText(QStringLiteral("one\ntwo"), QString());
    const QByteArray content = readFile(logs.path() + QLatin1Char('/') + logName(QStringLiteral("h1")));
    QCOMPARE(content.count('\n'), 2);
    // The break is written as it is: one stamp, two line feeds, and the second line "two" carries
    // no stamp of its own.
    QVERIFY(content.endsWith(": one\ntwo\n"));
}

void TestEventDisplay::logFolders()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir root;
    // The folder does not exist yet. Writing the first line must create it together with its
    // parent "user".
    const QString user = root.path() + QStringLiteral("/user/logs");      // created when first written
    const QString app = root.path() + QStringLiteral("/app/logs");

    {
        EventDisplay display(sim.link(), user, QString(), QStringLiteral("h1"));
        display.transmit_message(1, "Orvena2", "only one copy");
        QCOMPARE(QDir(user).entryList(QDir::Files), QStringList() << logName(QStringLiteral("h1")));
        // When the app folder argument is empty, no second copy is made, and its path is never
        // created.
        QVERIFY(!QDir(app).exists());
    }
    // Removing the file makes the second display start from an empty file, so the count at 348
    // covers only its two lines. QVERIFY also proves the file existed.
    QVERIFY(QFile::remove(user + QLatin1Char('/') + logName(QStringLiteral("h1"))));
    {
        EventDisplay display(sim.link(), user, app, QStringLiteral("h1"));
        display.transmit_message(1, "Orvena2", "first");
        display.transmit_message(1, "Orvena2", "second");
        const QByteArray userContent = readFile(user + QLatin1Char('/') + logName(QStringLiteral("h1")));
        QCOMPARE(userContent.count('\n'), 2);
        // The app folder receives a byte-identical copy of the user folder's file.
        QCOMPARE(readFile(app + QLatin1Char('/') + logName(QStringLiteral("h1"))), userContent);
    }
}

void TestEventDisplay::hostNameStaysInsideLogFolder_data()
{
    // In "../../up", all six characters before "up" become '_', as do slashes, backslashes and
    // control characters. Dots inside "ctl.lab.local" stay. An empty host gives a name ending in
    // "_.log".
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("fileHost");

    QTest::newRow("plain") << QStringLiteral("host1") << QStringLiteral("host1");
    QTest::newRow("empty (address given on the command line)") << QString() << QString();
    QTest::newRow("parent folder") << QStringLiteral("../../up") << QStringLiteral("______up");
    QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("a_b");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a_b");
    QTest::newRow("control characters") << QStringLiteral("x\ny\tz") << QStringLiteral("x_y_z");
    QTest::newRow("dots inside a name stay") << QStringLiteral("ctl.lab.local") << QStringLiteral("ctl.lab.local");
}

void TestEventDisplay::hostNameStaysInsideLogFolder()
{
    QFETCH(QString, host);
    QFETCH(QString, fileHost);

    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/a/b/logs");
    EventDisplay display(sim.link(), folder, QString(), host);
    display.transmit_message(1, "Orvena2", "x");

    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList() << logName(fileHost));
    // Nothing anywhere else below the root.
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    QCOMPARE(files, 1);
}

void TestEventDisplay::unusableLogFolderIsSkipped()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir root;
    // A plain file where the user folder should be: it can be neither used nor created.
    const QString blocked = root.path() + QStringLiteral("/blocked");
    {
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString app = root.path() + QStringLiteral("/app");
    EventDisplay display(sim.link(), blocked + QStringLiteral("/logs"), app, QStringLiteral("h1"));
    display.transmit_message(1, "Orvena2", "still shown");
    // The failed user folder affects neither the pane nor the app folder, which still gets its
    // single line.
    QCOMPARE(paneLines(display).size(), 1);
    QCOMPARE(readFile(app + QLatin1Char('/') + logName(QStringLiteral("h1"))).count('\n'), 1);
}

void TestEventDisplay::oldLogsAreDeleted()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir root;
    const QString user = root.path() + QStringLiteral("/user");
    const QString app = root.path() + QStringLiteral("/app");
    QVERIFY(QDir().mkpath(user));
    QVERIFY(QDir().mkpath(app));

    const QDate now = QDate::currentDate();
    // Deleted: an 11-day-old log of this host, a 400-day-old log of another host (cleanup is not
    // limited to its own host) and a name with no date.
    const QStringList deleted = QStringList()
                                << logName(QStringLiteral("h"), now.addDays(-11))
                                << logName(QStringLiteral("other"), now.addDays(-400))
                                << QStringLiteral("events-.log");   // ".log" sorts before any year
    // Kept: the log from exactly 10 days ago, today's log, a name dated in the future, a name
    // outside the "events-" pattern and an upper-case "EVENTS-" name, so the match is
    // case-sensitive and the cut lies between 10 and 11 days.
    const QStringList kept = QStringList()
                             << logName(QStringLiteral("h"), now.addDays(-10))
                             << logName(QStringLiteral("h"), now)
                             << QStringLiteral("events-9999-12-31_h.log")
                             << QStringLiteral("notes.log")
                             << QStringLiteral("EVENTS-2000-01-01_h.log");
    for (const QString &folder : {user, app}) {
        for (const QString &name : deleted + kept) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    // The construction cleans both folders at once.
    EventDisplay display(sim.link(), user, app, QStringLiteral("h"));
    for (const QString &folder : {user, app}) {
        QStringList present = QDir(folder).entryList(QDir::Files);
        // entryList order is not compared; sorting both lists checks only which names remain.
        present.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(present, expected);
    }

    // A folder that is not there is left alone.
    EventDisplay missing(sim.link(), root.path() + QStringLiteral("/none"), QString(), QStringLiteral("h"));
    // Calling the cleanup directly on a folder that was never created must neither fail nor create
    // it.
    missing.onDeleteOldLogFiles();
    QVERIFY(!QDir(root.path() + QStringLiteral("/none")).exists());
}

void TestEventDisplay::paneKeepsNewest200Lines()
{
    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    // The 201 lines are sent directly to the display, one more than the pane keeps.
    for (int i = 1; i <= 201; ++i)
        display.transmit_message(1, "Orvena2", QByteArray::number(i).constData());

    const QStringList lines = paneLines(display);
    QCOMPARE(lines.size(), 200);
    // The ": " before "(Orvena2)" stops a line such as "12" from matching, so the first kept line
    // is exactly "2": line "1" was dropped from the top.
    QVERIFY(lines.first().endsWith(QStringLiteral(": (Orvena2) 2")));
    QVERIFY(lines.last().endsWith(QStringLiteral(": (Orvena2) 201")));
    // The file is not trimmed and holds all 201 lines.
    QCOMPARE(readFile(logs.path() + QLatin1Char('/') + logName(QStringLiteral("h1"))).count('\n'), 201);
}

void TestEventDisplay::clearEntryOfContextMenu_data()
{
    QTest::addColumn<bool>("withText");
    QTest::newRow("empty pane: Clear disabled") << false;
    QTest::newRow("with lines: Clear empties the pane") << true;
}

void TestEventDisplay::clearEntryOfContextMenu()
{
    QFETCH(bool, withText);

    SimLink sim;
    QVERIFY(sim.start());
    QTemporaryDir logs;
    EventDisplay display(sim.link(), logs.path(), QString(), QStringLiteral("h1"));
    display.resize(400, 200);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    if (withText)
        display.transmit_message(1, "Orvena2", "keep me in the file");
    const QString logFile = logs.path() + QLatin1Char('/') + logName(QStringLiteral("h1"));
    const QByteArray before = readFile(logFile);

    TextBrowser *pane = paneOf(display);
    bool sawMenu = false;
    bool clearEnabled = false;
    // The test relies on sendEvent returning only after the menu has closed. The timer callback
    // then runs inside the menu's own event loop: it finds the popup, triggers Clear when it is
    // enabled and records what it saw.
    QTimer::singleShot(50, [&]() {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu) {
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("Clear")) {
                    sawMenu = true;
                    clearEnabled = action->isEnabled();
                    if (clearEnabled)
                        action->trigger();
                }
            }
            // Closing the menu ends its event loop; without this, sendEvent at 509 would not
            // return.
            menu->close();
        }
    });
    // The same point is given as a local position and mapped to global screen coordinates, as a
    // real right click inside the pane would provide.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), pane->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pane->viewport(), &event);

    QVERIFY(sawMenu);
    QCOMPARE(clearEnabled, withText);
    // The pane ends up empty in both rows: in the second because Clear ran, in the first because
    // nothing was ever added.
    QVERIFY(pane->toPlainText().isEmpty());
    // Clear touches only the pane. The file keeps its line, or stays absent (empty) in the row
    // without text.
    QCOMPARE(readFile(logFile), before);
}

QTEST_MAIN(TestEventDisplay)
#include "tst_eventdisplay.moc"
