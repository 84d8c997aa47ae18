// Start-up of the main window against the stand-in Controller: the wire
// order of the three connection paths, the start-up command file, the access
// check, the help window and the Controller's versions record.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <clocale>

#include "AppTestSupport.h"
#include "BackendVersions.h"
#include "IOManager.h"
#include "ModalAnswerer.h"
#include "Orvena2Main.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {
// What the main window itself sends after the access check, in order
// (other parts of the window interleave their own queries).
QStringList ownStartupLines(quint16 dataPort)
{
    // The data port in the third line is the window's own, so the list is built per window;
    // connectPaths checks it as an ordered subsequence, so lines sent by other parts of the window
    // may sit between these.
    return {"orvena2 get system access",
            "orvena2 init",
            QString("orvena2 set output net chmon udp my_ip %1").arg(dataPort),
            "orvena2 get output net chmon",
            "orvena2 set output active chmon ts yes",
            "orvena2 set output active chmon 3d yes",
            "orvena2 set output active chmon 6d yes",
            "orvena2 set output active chmon 2dmon yes",
            "orvena2 get system version",
            "orvena2 get system protocol_version",
            "orvena2 get system controller_version",
            "orvena2 get system model",
            "orvena2 get system ethernet_mac",
            "orvena2 get status active",
            "orvena2 get system full_name"};
}

// The datagrams of the connect dialog's check; the hostname query appears twice and the comparison
// in connectPaths is exact, so both copies and this order are required. The -directstart path
// expects one more version query in front of these.
const QStringList kDialogChecks = {"orvena2 get system hostname", "orvena2 get system version",
                                   "orvena2 get system access", "orvena2 get system hostname",
                                   "orvena2 get system controller_serial"};
}

// Each test gets a fresh home folder from init and loses it in cleanup, so preferences and layouts
// written by one start never reach the next.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectPaths_data();
    void connectPaths();
    void commandFile();
    void commandFileMissingOrEmpty_data();
    void commandFileMissingOrEmpty();
    void noFullAccess();
    void refusedByPreConnectionCheck();
    void helpWindow();
    void wakeupMacWrittenWithColons();
    void applicationLogFolder_data();
    void applicationLogFolder();
    void numericLocaleBeforeTheWindow();
    void backendVersions_data();
    void backendVersions();
    void menuGates_data();
    void menuGates();

private:
    // Held by pointer so that init can make a new one for each test and cleanup can drop it before
    // the next test begins.
    std::unique_ptr<TempHome> home;
};

void TestStartup::init()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    // The counter is static, so without this reset a count left by one test's start-up would carry
    // into the next test in the same process.
    MainWindow::status_active_err_counter = 0;
}

void TestStartup::cleanup()
{
    // The hook is static as well; an empty one keeps a lambda that captured a finished test's
    // locals (sim, bus, a flag) from running when the next test creates its link.
    MainWindow::setLinkCreatedHook({});
    home.reset();
}

void TestStartup::connectPaths_data()
{
    // Each row names one of the three ways the window finds the Controller; the expected datagrams
    // and the command file's run depend on it.
    QTest::addColumn<QString>("path");
    QTest::newRow("-host") << "host";
    QTest::newRow("-directstart") << "direct";
    QTest::newRow("connect dialog") << "dialog";
}

void TestStartup::connectPaths()
{
    QFETCH(QString, path);
    SimFixture sim;
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
    AppDir app;
    // The command file runs only on the dialog paths.
    QVERIFY(app.writeFile("orvena2cmd.txt", "orvena2 get system domainname\n"));

    QString cmdline;
    std::unique_ptr<ModalAnswerer> clicker;
    // With -host the address comes from the command line; the other two paths read the last
    // Controller from the preferences, so writeLastTrackbox must put it there before the window
    // starts.
    if (path == "host") {
        cmdline = "-host " + sim.address();
    } else {
        writeLastTrackbox(sim.address(), "orvena-sim");
        if (path == "direct") {
            cmdline = "-directstart";
        } else {
            // The connect dialog enables Connect only after its check.
            clicker = std::make_unique<ModalAnswerer>("IpDialog");
            clicker->answerWhenEnabled("Connect");
        }
    }

    // Starts at -1 so that a failed start-up that never sets it is told apart in the message
    // below.
    int aborted = -1;
    auto w = startMainWindow(cmdline, &aborted);
    QVERIFY2(w, qPrintable(QString("start-up gave up with %1").arg(aborted)));

    // Pre-connection queries: single datagrams, before any TCP line.
    QStringList udp = sim.receivedLines("udp");
    QStringList expectedUdp;
    // -host gives three checks; -directstart sends one version query ahead of the five dialog
    // checks; the dialog path sends just those five.
    if (path == "host")
        expectedUdp = QStringList{"orvena2 get system hostname", "orvena2 get system version",
                                  "orvena2 get system access"};
    else if (path == "direct")
        expectedUdp = QStringList{"orvena2 get system version"} + kDialogChecks;
    else
        expectedUdp = kDialogChecks;
    QCOMPARE(udp, expectedUdp);
    const auto tcp = sim.receivedLinesTimed("tcp");
    const auto udpTimed = sim.receivedLinesTimed("udp");
    QVERIFY(!tcp.isEmpty());
    // Compares the first member of the last datagram's pair with that of the first TCP line's, so
    // no pre-connection query may come after the link has begun to talk.
    QVERIFY(udpTimed.last().first <= tcp.first().first);

    const QStringList lines = sim.receivedLines("tcp");
    QVERIFY2(isOrderedSubsequence(lines, ownStartupLines(w->dataPort())),
             qPrintable(lines.join("\n")));
    // Beyond the subsequence check, the access query must be the very first TCP line.
    QCOMPARE(lines.first(), QString("orvena2 get system access"));

    const bool commandFileRan = lines.contains("orvena2 get system domainname");
    // The command file was written on every path, so its query on the wire shows it ran on the two
    // dialog paths and not with -host.
    QCOMPARE(commandFileRan, path != "host");
    if (commandFileRan)
        QVERIFY(isOrderedSubsequence(
            lines, {"orvena2 set output active chmon 2dmon yes",
                    "orvena2 get system domainname", "orvena2 get system version"}));

    QCOMPARE(w->lastTrackboxIpText(), sim.address());
    // With "-host" the record takes the Controller's own name once the link
    // is up, so that a reconnect can check the Controller by it.
    QCOMPARE(w->lastTrackboxHostnameText(), QString("orvena-sim"));
    // With -host the hostname query follows the last output activation, which is where the record
    // learns the Controller's name.
    if (path == "host") {
        // The start-up writes no preferences on this path.
        QVERIFY(!QFile::exists(userPrefsPath()));
        QVERIFY(isOrderedSubsequence(lines, {"orvena2 set output active chmon 2dmon yes",
                                              "orvena2 get system hostname"}));
    } else {
        QFile prefs(userPrefsPath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // The dialog paths write the last Controller, address and name together, to the
        // preferences file.
        QVERIFY(prefs.readAll().contains(
            QString("<LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"orvena-sim\"").arg(sim.address()).toUtf8()));
    }
    // The Controller's MAC is kept with colons as separators.
    QCOMPARE(w->lastTrackboxMacText(), QString("00:50:c2:5d:10:2a"));
    QCOMPARE(w->windowTitle(), QString("Orvena2 Simulated Controller"));
    // Zero means the Connect click queued above was used.
    if (clicker)
        QCOMPARE(clicker->pending(), 0);
}

void TestStartup::commandFile()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // Lines that are comments, blank, upper case, indented or lack the space after the prefix are
    // skipped; the quoted text with percent signs checks that lines go out unchanged.
    QVERIFY(app.writeFile("orvena2cmd.txt",
                          "# settings of the lab\n"
                          "\n"
                          "ORVENA2 GET SYSTEM HOSTNAME\n"
                          "orvena2 get camera number_of_cameras\n"
                          "   orvena2 get system serial\n"
                          "orvena2set config desc x\n"
                          "orvena2 set config desc \"100%s %d %n done\"\n"
                          "orvena2 set config password \"secret1\"\n"));
    writeLastTrackbox(sim.address(), "orvena-sim");

    // The recorder goes before the window (and its link).
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<BusRecorder> bus;
    // Set before the window starts, so the recorder is attached as soon as the link exists and
    // records the command file's first messages.
    MainWindow::setLinkCreatedHook(
        [&](IOManager *link) { bus = std::make_unique<BusRecorder>(link, QStringList{"standard"}); });
    w = startMainWindow("-directstart");
    QVERIFY(w);

    const QStringList lines = sim.receivedLines("tcp");
    // Only lines starting "orvena2 " count, and they go out byte for byte.
    QVERIFY(isOrderedSubsequence(lines, {"orvena2 get camera number_of_cameras",
                                          "orvena2 set config desc \"100%s %d %n done\"",
                                          "orvena2 set config password \"secret1\""}));
    QVERIFY(!lines.contains("ORVENA2 GET SYSTEM HOSTNAME"));
    QVERIFY(!lines.contains("   orvena2 get system serial"));
    QVERIFY(!lines.contains("orvena2set config desc x"));

    const QString path = app.path() + "/orvena2cmd.txt";
    // The texts of the "standard" channel, as recorded from the link's creation.
    const QStringList texts = bus->texts("standard");
    QVERIFY2(isOrderedSubsequence(
                 texts, {"Executing command file " + path,
                         "Executing command 'orvena2 get camera number_of_cameras'",
                         "Executing command 'orvena2 set config desc \"100%s %d %n done\"'"}),
             qPrintable(texts.join("\n")));
    // The password never shows on the bus (and so never in the event log).
    for (const QString &t : texts)
        QVERIFY2(!t.contains("secret1"), qPrintable(t));
    // The password line is still announced, with the quoted value replaced by asterisks.
    QVERIFY(texts.contains("Executing command 'orvena2 set config password \"********\"'"));
}

void TestStartup::commandFileMissingOrEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no file") << QByteArray() << QString();
    // Only comments, a blank line and an upper-case line: nothing counts as a command, so the file
    // is announced and then the notice follows.
    QTest::newRow("only comments") << QByteArray("# nothing\n\nORVENA2 INIT\n")
                                   << "No orvena2 command found to execute";
}

void TestStartup::commandFileMissingOrEmpty()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, notice);
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // An empty content stands for no file at all, so nothing is written.
    if (!content.isEmpty())
        QVERIFY(app.writeFile("orvena2cmd.txt", content));
    writeLastTrackbox(sim.address(), "orvena-sim");
    // The recorder goes before the window (and its link).
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<BusRecorder> bus;
    MainWindow::setLinkCreatedHook(
        [&](IOManager *link) { bus = std::make_unique<BusRecorder>(link, QStringList{"standard"}); });
    w = startMainWindow("-directstart");
    QVERIFY(w);
    const QStringList texts = bus->texts("standard");
    bool executing = false;
    for (const QString &t : texts)
        executing = executing || t.startsWith("Executing command file");
    // The "Executing command file" text appears exactly when a file exists, even one with no
    // command in it.
    QCOMPARE(executing, !content.isEmpty());
    QCOMPARE(texts.contains("No orvena2 command found to execute"), !notice.isEmpty());
}

void TestStartup::noFullAccess()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // The pre-connection check sees full access; the link's own query does not.
    MainWindow::setLinkCreatedHook([&](IOManager *) {
        sim.fault("error orvena2 set system access none @ orvena2 get system access");
    });
    ModalAnswerer answerer;
    answerer.answer("OK");
    int aborted = -1;
    auto w = startMainWindow("-host " + sim.address(), &aborted);
    QVERIFY(!w);
    // Zero here means start-up gave up after the error box was answered.
    QCOMPARE(aborted, 0);
    QCOMPARE(answerer.titles(), QStringList{"Orvena2 error"});
    QCOMPARE(answerer.texts(),
             QStringList{QString("Cannot get full access to %1. Init unsuccessful").arg(sim.address())});
    // Nothing follows the refused access query.
    QCOMPARE(sim.receivedLines("tcp"), QStringList{"orvena2 get system access"});
}

void TestStartup::refusedByPreConnectionCheck()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    QVERIFY(sim.setParam("system access", "none"));
    // The check's follow-up query reads this value, which appears in the dialog's error text
    // below.
    QVERIFY(sim.setParam("system accessed_by", "ip 127.0.0.1"));
    ModalAnswerer answerer;
    answerer.answer("OK");
    int aborted = -1;
    auto w = startMainWindow("-host " + sim.address(), &aborted);
    QVERIFY(!w);
    QCOMPARE(aborted, 0);
    // The connect dialog's box only; the program ends without one of its own.
    QCOMPARE(answerer.titles(), QStringList{"Error"});
    QCOMPARE(answerer.texts(),
             QStringList{"Unable to connect Controller orvena-sim\nController is accessed by ip 127.0.0.1"});
    QCOMPARE(sim.receivedLines("udp"),
             (QStringList{"orvena2 get system hostname", "orvena2 get system version",
                          "orvena2 get system access", "orvena2 get system accessed_by"}));
    QVERIFY(sim.receivedLines("tcp").isEmpty());
}

void TestStartup::helpWindow()
{
    AppDir app;
    ModalAnswerer answerer("HelpCommandLine");
    answerer.answer("Exit");
    int aborted = -1;
    // The help switch opens the help window; answering Exit ends start-up with no main window.
    auto w = startMainWindow("/?", &aborted);
    QVERIFY(!w);
    QCOMPARE(aborted, 0);
    QCOMPARE(answerer.titles(), QStringList{"Orvena2 Command Line Help"});
    QVERIFY(answerer.texts().value(0).contains("Orvena2 command line parameter:"));
}

void TestStartup::wakeupMacWrittenWithColons()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // Below protocol 1.1 the MAC address is not read back from the Controller.
    QVERIFY(sim.setParam("system protocol_version", "v1.0"));
    // The Controller answers, so no wake-up packet is sent.
    auto w = startMainWindow("-host " + sim.address() + " -wakeup 11-22-33-44-55-66");
    QVERIFY(w);
    QVERIFY(w->opt_wakeup);
    // The dashes of the argument are written as colons.
    QCOMPARE(w->lastTrackboxMacText(), QString("11:22:33:44:55:66"));
}

void TestStartup::applicationLogFolder_data()
{
    QTest::addColumn<bool>("usable");
    QTest::newRow("writable") << true;
    QTest::newRow("cannot be made") << false;
}

void TestStartup::applicationLogFolder()
{
    QFETCH(bool, usable);
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // A file named logs stands where the folder would go, so the folder cannot be made.
    if (!usable)
        QVERIFY(app.writeFile("logs", "a file where the folder should be"));
    auto w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    // An empty path means the program has no application log folder.
    QCOMPARE(w->appLogDirectory(), usable ? app.path() + "/logs" : QString());
    // The probe file never stays behind.
    QVERIFY(!QFile::exists(app.path() + "/logs/dummy82362.txt"));
    // The user log folder lies under the home folder, whatever happens to the application's one.
    QCOMPARE(w->userLogDirectory(), QDir::homePath() + "/.BEX/Orvena2/v2.14.1/logs");
}

void TestStartup::numericLocaleBeforeTheWindow()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // The locale is set to something other than "C" first, so the value read in the hook shows
    // that start-up changed it.
    QVERIFY(std::setlocale(LC_NUMERIC, "C.utf8"));
    QByteArray duringStartUp;
    MainWindow::setLinkCreatedHook(
        [&](IOManager *) { duringStartUp = std::setlocale(LC_NUMERIC, nullptr); });
    // The callback closes the window on the next event loop turn, so run returns and its exit code
    // can be checked.
    const int code = Orvena2Main::run("-host " + sim.address(), [](MainWindow *w) {
        QTimer::singleShot(0, w, &QWidget::close);
    });
    QCOMPARE(code, 0);
    // Numbers go on the wire from the first command on.
    QCOMPARE(duringStartUp, QByteArray("C"));
}

void TestStartup::backendVersions_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("modelFails");
    QTest::addColumn<QStringList>("queries");
    // Four fields joined by " |", each empty when not known, as built in backendVersions.
    QTest::addColumn<QString>("record"); // system protocol controller model

    const QString v = "orvena2 get system version";
    const QString p = "orvena2 get system protocol_version";
    const QString c = "orvena2 get system controller_version";
    const QString m = "orvena2 get system model";
    // A system version of v0.1.3 or v0.1 stops after the version query and leaves the other three
    // fields empty; protocol v0.11 stops before the controller query, v1.8.7 before the model
    // query, and v1.9 asks all four.
    QTest::newRow("0.1.3: one query") << "v0.1.3" << "v1.12" << "0" << false << QStringList{v}
                                      << "v0.1.3 | | |";
    QTest::newRow("0.1 without patch is below 0.1.4")
        << "v0.1" << "v1.12" << "0" << false << QStringList{v} << "v0.1 | | |";
    QTest::newRow("protocol 0.11") << "v2.14.1" << "v0.11" << "0" << false << QStringList{v, p}
                                   << "v2.14.1 |v0.11 | |";
    QTest::newRow("protocol 0.12") << "v2.14.1" << "v0.12" << "0" << false
                                   << QStringList{v, p, c} << "v2.14.1 |v0.12 |v1.4.2 |";
    QTest::newRow("protocol 1.8.7") << "v2.14.1" << "v1.8.7" << "20" << false
                                    << QStringList{v, p, c} << "v2.14.1 |v1.8.7 |v1.4.2 |";
    QTest::newRow("protocol 1.9, model 20") << "v2.14.1" << "v1.9" << "20" << false
                                            << QStringList{v, p, c, m}
                                            << "v2.14.1 |v1.9 |v1.4.2 |VELOQUBE";
    QTest::newRow("model 22 stays") << "v2.14.1" << "v1.9" << "22" << false
                                    << QStringList{v, p, c, m} << "v2.14.1 |v1.9 |v1.4.2 |22";
    QTest::newRow("model query fails") << "v2.14.1" << "v1.9" << "22" << true
                                       << QStringList{v, p, c, m} << "v2.14.1 |v1.9 |v1.4.2 |0";
    // Only the first word of each answer is kept, so the build text and the trailing x are
    // dropped.
    QTest::newRow("first word only") << "v2.14.1 build 7 (beta)" << "v1.12 x" << "0" << false
                                     << QStringList{v, p, c, m} << "v2.14.1 |v1.12 |v1.4.2 |0";
}

void TestStartup::backendVersions()
{
    QFETCH(QString, system);
    QFETCH(QString, protocol);
    QFETCH(QString, model);
    QFETCH(bool, modelFails);
    QFETCH(QStringList, queries);
    QFETCH(QString, record);

    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    QVERIFY(sim.setParam("system version", system));
    QVERIFY(sim.setParam("system protocol_version", protocol));
    QVERIFY(sim.setParam("system model", model));
    MainWindow::setLinkCreatedHook([&](IOManager *) {
        // Clearing the log when the link appears drops the datagrams of the check, so the TCP log
        // starts with the link's own lines.
        sim.clearLog();
        if (modelFails)
            sim.fault("error orvena2 err -5 \"no model\" @ orvena2 get system model");
    });
    ModalAnswerer answerer;
    // Answers whatever box comes, so the failing model query's error box does not hold up
    // start-up.
    answerer.setFallback("OK"); // the error box of the failing query
    auto w = startMainWindow("-host " + sim.address());
    QVERIFY(w);

    // The queries of the record: the lines from the first version query up
    // to the first query of another kind.
    const QStringList lines = sim.receivedLines("tcp");
    const int first = lines.indexOf("orvena2 get system version");
    QVERIFY(first >= 0);
    // Camera, frequency and other parts may query between them; keep ours.
    QStringList ours;
    for (const QString &l : lines.mid(first)) {
        if (l.startsWith("orvena2 get system version") || l.startsWith("orvena2 get system protocol")
            || l.startsWith("orvena2 get system controller_version")
            || l.startsWith("orvena2 get system model")) {
            // Stops once as many queries as the row expects are collected, so a later version
            // query from another part is not counted.
            if (ours.size() == queries.size())
                break;
            ours << l;
        }
    }
    QCOMPARE(ours.mid(0, queries.size()), queries);
    // When fewer than four are expected, the next query in order must never be sent: with two, for
    // example, the controller version query is absent.
    if (queries.size() < 4)
        QVERIFY(!lines.contains(queries.size() < 2 ? "orvena2 get system protocol_version"
                                                   : queries.size() < 3
                                                         ? "orvena2 get system controller_version"
                                                         : "orvena2 get system model"));
    const BackendVersions *bv = w->versions();
    // An unknown version prints as an empty string, so "v0.1.3 | | |" shows three fields left
    // empty.
    const QString shown = bv->system_version.toString() + " |" + bv->protocol_version.toString()
                          + " |" + bv->controller_version.toString() + " |" + bv->model;
    QCOMPARE(shown, record);
    if (queries.size() == 1) {
        // Versions that were never queried keep a major number of -1.
        QCOMPARE(bv->protocol_version.major, -1);
        QCOMPARE(bv->controller_version.major, -1);
    }
}

void TestStartup::menuGates_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("orvenaMenu");

    // The full item list; the rows show which protocol version and model each item needs.
    const QStringList all = {"&Start", "Search &hardware", "C&ontroller standby",
                             "Controller &reboot", "&Quit"};
    QTest::newRow("1.10: no hardware search")
        << "v1.10" << "0" << "Orvena2 Simulated Controller"
        << QStringList{"&Start", "C&ontroller standby", "Controller &reboot", "&Quit"};
    QTest::newRow("1.11") << "v1.11" << "0" << "Orvena2 Simulated Controller" << all;
    QTest::newRow("VELOQUBE") << "v1.12" << "20" << "Orvena2 Simulated Controller"
                              << QStringList{"&Start", "C&ontroller standby", "&Quit"};
    QTest::newRow("0.16: basic title")
        << "v0.16" << "0" << "Orvena2 basic"
        << QStringList{"&Start", "C&ontroller standby", "Controller &reboot", "&Quit"};
}

void TestStartup::menuGates()
{
    QFETCH(QString, protocol);
    QFETCH(QString, model);
    QFETCH(QString, title);
    QFETCH(QStringList, orvenaMenu);

    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    QVERIFY(sim.setParam("system protocol_version", protocol));
    QVERIFY(sim.setParam("system model", model));
    auto w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), title);

    QMenu *menu = w->menuByName("&Orvena2");
    QVERIFY(menu);
    QStringList items;
    int seps = 0;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            ++seps;
            continue;
        }
        items << a->text();
    }
    // The nine separators stay whatever items are hidden, so hiding items leaves the separator
    // count unchanged.
    QCOMPARE(seps, 9);
    QCOMPARE(items, orvenaMenu);
    // Keys keep the items in their groups: 650 before the 700 separator,
    // 750 after it, 820/860 after 800, 1060 after the last one.
    QList<int> keys;
    for (QAction *a : menu->actions())
        keys << a->data().toInt();
    // Each action's data holds a sort key, separators included, so the items stay sorted between
    // their separators.
    QVERIFY(std::is_sorted(keys.begin(), keys.end()));
    // The measurement action keeps its single-key M shortcut.
    QCOMPARE(w->measurementActionObject()->shortcut(), QKeySequence(Qt::Key_M));

    // Menus without items stay out of the menu bar.
    QStringList bar;
    for (QAction *a : w->menuBar()->actions())
        bar << a->text();
    // Only these three menus appear, in this order.
    QCOMPARE(bar, (QStringList{"&Orvena2", "&Display", "&About"}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
