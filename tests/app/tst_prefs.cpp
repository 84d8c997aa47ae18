// The preferences file (exact bytes, reading, damaged files, the time-out
// rule), the window layout file, and a shutdown path that runs twice.
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include "AppTestSupport.h"
#include "IOManager.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {
// Returns an empty string when the file cannot be opened, so a missing file shows up as a mismatch
// against expectedPrefs. With maskDate set, the timestamp becomes "DATE", which is expectedPrefs'
// default. Pass false where the test seeded a fixed date itself and expects it back unchanged.
QString readPrefs(bool maskDate = true)
{
    QFile f(userPrefsPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    // The first save of a version records the moment; it varies.
    if (maskDate)
        text.replace(QRegularExpression("UPDATE_DATE=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\""),
                 "UPDATE_DATE=\"DATE\"");
    return text;
}

// Finds the reset entry by its visible text in the &Display menu and returns null if no item
// matches. The window must have a &Display menu, because the menu pointer is used without a check.
QAction *setToDefaultAction(MainWindow *w)
{
    for (QAction *a : w->menuByName("&Display")->actions()) {
        if (a->text() == "&Set to default")
            return a;
    }
    return nullptr;
}

// Creates the preferences folder first, since each test starts from an empty temporary home.
// Truncate lets shorter content fully replace a longer earlier file. A failed open records the
// failure but returns only from this helper; the calling test goes on.
void writePrefs(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(userPrefsPath()).path());
    QFile f(userPrefsPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds the exact bytes written at save time. The multi-argument arg fills %1 with ip, %2 with
// extra, and so on through %7 with subnet, in the order the parameters are listed rather than the
// order the placeholders appear. Extra elements go last, just before the closing root tag. The MAC
// default is the one the simulator reports.
QString expectedPrefs(const QString &ip, const QString &extra = QString(),
                      const QString &cascaded = "false", const QString &netRange = "scan",
                      const QString &date = "DATE", const QString &mac = "00:50:c2:5d:10:2a",
                      const QString &subnet = QString())
{
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<ORVENA>\n"
                   "    <LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"orvena-sim\" MAC=\"%6\"/>\n"
                   "    <TRACKBOX_SELECTION>\n"
                   "        <FIX_HOSTNAME_OR_IP></FIX_HOSTNAME_OR_IP>\n"
                   "        <FIX_SUBNET>%7</FIX_SUBNET>\n"
                   "        <NET_RANGE>%4</NET_RANGE>\n"
                   "        <!--Posible values for NET_RANGE: scan, specific_obx-->\n"
                   "        <CASCADED_SYSTEM>%3</CASCADED_SYSTEM>\n"
                   "    </TRACKBOX_SELECTION>\n"
                   "    <LAST_FRONTEND_UPDATE UPDATE_DATE=\"%5\"/>\n"
                   "    <CAMERA_SETTINGS>\n"
                   "        <SHOW_DYNAMIC_REFLEX_SUPPRESSION>false</SHOW_DYNAMIC_REFLEX_SUPPRESSION>\n"
                   "    </CAMERA_SETTINGS>\n"
                   "    <MENUE>\n"
                   "        <SHOW_SERVICE>false</SHOW_SERVICE>\n"
                   "    </MENUE>\n"
                   "%2"
                   "</ORVENA>\n")
        .arg(ip, extra, cascaded, netRange, date, mac, subnet);
}
}

// Each slot runs between init and cleanup, so every test gets a fresh home folder, a running
// simulator and an application folder.
class TestPrefs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writtenAtClose_data();
    void writtenAtClose();
    void readAtNextStart();
    void damagedFiles_data();
    void damagedFiles();
    void values_data();
    void values();
    void layoutSavedAndRestored();
    void setToDefaultPlacesEveryDock();
    void layoutErrors_data();
    void layoutErrors();
    void shutdownPathTwice();

private:
    std::unique_ptr<TempHome> home;
    // Started in init; tests connect to its address or seed preferences that point at it.
    std::unique_ptr<SimFixture> sim;
    // The application folder holding plug-ins, the shipped default preferences and the shipped
    // layout that the error tests remove or replace.
    std::unique_ptr<AppDir> app;
};

// The error counter is a static member and would otherwise carry over from earlier tests; it is
// cleared after the fixtures exist.
void TestPrefs::init()
{
    home = std::make_unique<TempHome>();
    sim = std::make_unique<SimFixture>();
    QVERIFY(sim->start());
    app = std::make_unique<AppDir>();
    MainWindow::status_active_err_counter = 0;
}

// Clears the link hook so no test's callback outlives its locals, then releases the fixtures in
// the reverse order of their creation.
void TestPrefs::cleanup()
{
    MainWindow::setLinkCreatedHook({});
    app.reset();
    sim.reset();
    home.reset();
}

// The slave count is sent to the simulator as text: "0" is expected to save CASCADED_SYSTEM false
// and "2" to save true.
void TestPrefs::writtenAtClose_data()
{
    QTest::addColumn<QString>("slaves");
    QTest::addColumn<QString>("cascaded");
    QTest::newRow("no slaves") << "0" << "false";
    QTest::newRow("cascaded system") << "2" << "true";
}

void TestPrefs::writtenAtClose()
{
    QFETCH(QString, slaves);
    QFETCH(QString, cascaded);
    QVERIFY(sim->setParam("cascade number_of_connected_slaves", slaves));
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // Connecting alone writes nothing on this path; the file first appears when the window closes.
    QVERIFY(!QFile::exists(userPrefsPath()));
    w->close();
    QCOMPARE(readPrefs(), expectedPrefs(sim->address(), QString(), cascaded));
}

// The seeded file names the simulator as the last Controller, so -directstart connects to it
// without a selection step.
void TestPrefs::readAtNextStart()
{
    writePrefs(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n"
                       "    <LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"orvena-sim\" MAC=\"\"/>\n"
                       "    <TRACKBOX_SELECTION><NET_RANGE>scan</NET_RANGE></TRACKBOX_SELECTION>\n"
                       "    <ACCESSED_TRACKBOX><TRACKBOX>old</TRACKBOX></ACCESSED_TRACKBOX>\n"
                       "    <LAST_FRONTEND_UPDATE UPDATE_DATE=\"2018-07-24T10:11:12\"/>\n"
                       "    <LOG_FILE><ENABLED>true</ENABLED><NAME> cmd.log </NAME>"
                       "<RESPONSE_PREFIX> &lt;&lt; </RESPONSE_PREFIX></LOG_FILE>\n"
                       "    <MISC><EXTERNAL_COMMAND_TIMEOUT_MS>5000</EXTERNAL_COMMAND_TIMEOUT_MS></MISC>\n"
                       "</ORVENA>\n")
                   .arg(sim->address())
                   .toUtf8());
    auto w = startMainWindow("-directstart");
    QVERIFY(w);
    // The stored value is the millisecond setting times 1000: 5000 ms gives 5000000, on both the
    // window and its link.
    QCOMPARE(w->externalCommandTimeout(), 5000000);
    QCOMPARE(w->link()->get_external_cmd_timeout(), 5000000);
    // The command log was switched on with the trimmed name.
    QFile log(QDir::homePath() + "/.BEX/Orvena2/cmd.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    // A command sent at connect time appears in the log, which proves logging was active from the
    // start.
    QVERIFY(log.readAll().contains("orvena2 set system access full ptf_io-error: 0"));

    // The expected rewrite: NAME is trimmed, a comment is added, the spaces around the prefix are
    // kept, and ACCESSED_TRACKBOX is absent, so it is not written back.
    const QString extra = "    <LOG_FILE>\n"
                          "        <ENABLED>true</ENABLED>\n"
                          "        <NAME>cmd.log</NAME>\n"
                          "        <!--File name without path!-->\n"
                          "        <RESPONSE_PREFIX> &lt;&lt; </RESPONSE_PREFIX>\n"
                          "    </LOG_FILE>\n"
                          "    <MISC>\n"
                          "        <EXTERNAL_COMMAND_TIMEOUT_MS>5000</EXTERNAL_COMMAND_TIMEOUT_MS>\n"
                          "    </MISC>\n";
    // Written right after connecting, with what the connect dialog holds
    // (the selection dialog's subnet entry), and again at the end, with the
    // Controller's MAC address read meanwhile.
    QCOMPARE(readPrefs(false), expectedPrefs(sim->address(), extra, "false", "scan",
                                             "2018-07-24T10:11:12", "", "(all subnets)"));
    w->close();
    // Only the MAC changes between the two saves, from empty to the simulator's address.
    QCOMPARE(readPrefs(false), expectedPrefs(sim->address(), extra, "false", "scan",
                                             "2018-07-24T10:11:12", "00:50:c2:5d:10:2a",
                                             "(all subnets)"));
}

// The texts differ in small details (the space before the colon in "other root"), so each row
// carries its exact prefix. "not XML" stops before the line and column numbers, which depend on
// the parser.
void TestPrefs::damagedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the path named
    QTest::newRow("neither file") << "none"
                                  << "Files not found :\n %1\n\nUsing built-in values.";
    QTest::newRow("empty") << "empty"
                           << "Error while parsing %1:\nThe file doesn't look like a valid "
                              "preferences file.\nUsing built-in values.";
    QTest::newRow("other root") << "root"
                                << "Error while parsing %1 :\nThe file doesn't look like a valid "
                                   "preferences file.\nUsing built-in values.";
    QTest::newRow("not XML") << "broken" << "Error while parsing %1 (Line 1, Column ";
    QTest::newRow("unreadable") << "unreadable"
                                << "File %1 cannot be opened for reading.\nUsing built-in values.";
}

void TestPrefs::damagedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QString named = userPrefsPath();
    // Removes the shipped fallback as well; the message then names the default file instead of the
    // user file.
    if (kind == "none") {
        QVERIFY(QFile::remove(app->path() + "/config/default-preferences.xml"));
        named = app->path() + "/config/default-preferences.xml";
    } else if (kind == "empty") {
        writePrefs("");
    } else if (kind == "root") {
        writePrefs("<?xml version=\"1.0\"?>\n<SETTINGS><MENUE/></SETTINGS>\n");
    } else if (kind == "broken") {
        writePrefs("<ORVENA><MENUE></ORVENA>");
    } else {
        // A folder created at the preferences path makes the open fail without any change to
        // permissions.
        QVERIFY(QDir().mkpath(userPrefsPath()));
    }
    // Answers every modal dialog with OK and records its title and text, so loading does not block
    // the test.
    ModalAnswerer answerer;
    answerer.setFallback("OK");
    // Called directly on a running window, so the reset of the last Controller's values checked
    // below is observable.
    w->loadXMLSettings();
    QCOMPARE(answerer.titles(), QStringList{"Error loading preferences"});
    const QString text = answerer.texts().value(0);
    QVERIFY2(text.startsWith(message.arg(named)), qPrintable(text));
    if (kind == "broken")
        QVERIFY(text.endsWith(".\nUsing built-in values."));
    // The values of the last Controller are reset before reading.
    QCOMPARE(w->lastTrackboxIpText(), QString());
}

// The timeout column is in microseconds. Values that are not numbers, zero or negative fall back
// to 2000000 and leave MISC unwritten. A value of 1 gives 1000. Values above 2000000 ms are cut to
// 2000000, i.e. 2000000000. A value of 2000 equals the default and is not written.
void TestPrefs::values_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("notWritten");

    auto timeout = [](const char *v) {
        return QString("<MISC><EXTERNAL_COMMAND_TIMEOUT_MS>%1</EXTERNAL_COMMAND_TIMEOUT_MS></MISC>")
            .arg(v);
    };
    QTest::newRow("timeout abc") << timeout("abc") << 2000000 << QStringList() << QStringList{"<MISC>"};
    QTest::newRow("timeout 0") << timeout("0") << 2000000 << QStringList() << QStringList{"<MISC>"};
    QTest::newRow("timeout -5") << timeout("-5") << 2000000 << QStringList() << QStringList{"<MISC>"};
    QTest::newRow("timeout 1") << timeout("1") << 1000
                               << QStringList{"<EXTERNAL_COMMAND_TIMEOUT_MS>1<"} << QStringList();
    QTest::newRow("timeout 2000000") << timeout("2000000") << 2000000000
                                     << QStringList{"<EXTERNAL_COMMAND_TIMEOUT_MS>2000000<"}
                                     << QStringList();
    QTest::newRow("timeout larger") << timeout("99999999999") << 2000000000
                                    << QStringList{"<EXTERNAL_COMMAND_TIMEOUT_MS>2000000<"}
                                    << QStringList();
    QTest::newRow("timeout 2000 is the default") << timeout("2000") << 2000000 << QStringList()
                                                 << QStringList{"<MISC>"};
    // "Scan" is saved in lower case, so case is normalised on reading.
    QTest::newRow("net range Scan") << "<TRACKBOX_SELECTION><NET_RANGE>Scan</NET_RANGE></TRACKBOX_SELECTION>"
                                    << 2000000 << QStringList{"<NET_RANGE>scan<"} << QStringList();
    QTest::newRow("net range specific")
        << "<TRACKBOX_SELECTION><NET_RANGE>specific_obx</NET_RANGE>"
           "<FIX_HOSTNAME_OR_IP>box7</FIX_HOSTNAME_OR_IP></TRACKBOX_SELECTION>"
        << 2000000 << QStringList{"<NET_RANGE>specific_obx<", "<FIX_HOSTNAME_OR_IP>box7<"}
        << QStringList();
    // Only the exact text "false" turns the notice off; "no" and "False" leave the default, so
    // nothing is written.
    QTest::newRow("notify no counts as true")
        << "<MISC><NOTIFY_OLD_FRONTEND_OR_BACKEND>no</NOTIFY_OLD_FRONTEND_OR_BACKEND></MISC>"
        << 2000000 << QStringList() << QStringList{"<MISC>"};
    QTest::newRow("notify False counts as true")
        << "<MISC><NOTIFY_OLD_FRONTEND_OR_BACKEND>False</NOTIFY_OLD_FRONTEND_OR_BACKEND></MISC>"
        << 2000000 << QStringList() << QStringList{"<MISC>"};
    QTest::newRow("notify false")
        << "<MISC><NOTIFY_OLD_FRONTEND_OR_BACKEND>false</NOTIFY_OLD_FRONTEND_OR_BACKEND></MISC>"
        << 2000000
        << QStringList{"<MISC>\n        <NOTIFY_OLD_FRONTEND_OR_BACKEND>false</NOTIFY_OLD_FRONTEND_OR_BACKEND>\n    </MISC>"}
        << QStringList{"EXTERNAL_COMMAND_TIMEOUT_MS"};
    QTest::newRow("date without time is replaced")
        << "<LAST_FRONTEND_UPDATE UPDATE_DATE=\"2018-07-24\"/>" << 2000000
        << QStringList{"UPDATE_DATE=\"DATE\""} << QStringList{"2018-07-24\""};
    QTest::newRow("log without name is dropped")
        << "<LOG_FILE><ENABLED>true</ENABLED><RESPONSE_PREFIX>x</RESPONSE_PREFIX></LOG_FILE>" << 2000000
        << QStringList() << QStringList{"LOG_FILE", "RESPONSE_PREFIX"};
    // A SHOW_SERVICE nested one level deeper than MENUE is ignored, and the default false is
    // saved.
    QTest::newRow("third level is not read")
        << "<MENUE><X><SHOW_SERVICE>true</SHOW_SERVICE></X></MENUE>" << 2000000
        << QStringList{"<SHOW_SERVICE>false<"} << QStringList();
}

void TestPrefs::values()
{
    QFETCH(QString, content);
    QFETCH(int, timeout);
    QFETCH(QStringList, written);
    QFETCH(QStringList, notWritten);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // Overwrites the file written during connect, so loading sees only this row's content.
    writePrefs(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n" + content + "\n</ORVENA>\n")
                   .toUtf8());
    w->loadXMLSettings();
    QCOMPARE(w->externalCommandTimeout(), timeout);
    // Writing right after loading shows which read values survive and in what form.
    w->writeXMLSettings();
    const QString text = readPrefs();
    for (const QString &s : written)
        QVERIFY2(text.contains(s), qPrintable(text));
    for (const QString &s : notWritten)
        QVERIFY2(!text.contains(s), qPrintable(text));
}

void TestPrefs::layoutSavedAndRestored()
{
    {
        auto w = startMainWindow("-host " + sim->address());
        QVERIFY(w);
        QDockWidget *dock = w->findChild<QDockWidget *>("DisplayEvent");
        QVERIFY(dock);
        dock->hide();
        w->resize(700, 450);
        w->close();
    }
    QFile file(userLayoutPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.size() > 2);
    // The first byte is the length of the geometry block, followed by the state. A leading byte of
    // 66, for example, needs a file of at least 68 bytes.
    const int geometryLength = static_cast<unsigned char>(bytes.at(0));
    QVERIFY(geometryLength > 0 && bytes.size() > 1 + geometryLength);

    // A second window in the same home reads the saved layout, so the hidden dock and the 700×450
    // size come back.
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QDockWidget *dock = w->findChild<QDockWidget *>("DisplayEvent");
    QVERIFY(dock->isHidden());
    QCOMPARE(w->size(), QSize(700, 450));

    // "&Set to default" takes the shipped layout, which shows the events.
    QAction *defaults = setToDefaultAction(w.get());
    QVERIFY(defaults);
    defaults->trigger();
    QVERIFY(!dock->isHidden());
}

void TestPrefs::setToDefaultPlacesEveryDock()
{
    // The namedock element yields a dock found by the object name "TestDock".
    QVERIFY(app->addPlugin("libapp_testplugin.so", "module.so"));
    qApp->setProperty("testplugin.cfg.module.so",
                      "name=GUI Docks;version=v1.0.0;elements=namedock:&Display:2000:400:Test Dock:1");
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QDockWidget *events = w->findChild<QDockWidget *>("DisplayEvent");
    QDockWidget *other = w->findChild<QDockWidget *>("TestDock");
    QVERIFY(events && other);
    // The operator's own arrangement: the events floating, the plug-in's
    // dock (which the shipped layout does not know) open on the left.
    events->show();
    events->setFloating(true);
    // Moves the plug-in's dock to the left area, where the shipped layout never puts it.
    w->addDockWidget(Qt::LeftDockWidgetArea, other);
    other->show();
    QVERIFY(other->isVisible());

    QAction *defaults = setToDefaultAction(w.get());
    QVERIFY(defaults);
    defaults->trigger();
    QVERIFY(events->isVisible());
    QVERIFY(!events->isFloating());
    QCOMPARE(w->dockWidgetArea(events), Qt::RightDockWidgetArea);
    // A dock the shipped layout does not know ends hidden, with its toggle unchecked, rather than
    // staying where the operator put it.
    QVERIFY(other->isHidden());
    QVERIFY(!other->toggleViewAction()->isChecked());
}

// "short" is the single byte 5, which announces five geometry bytes that never follow. "nostate"
// holds a two-byte geometry and no state after it.
void TestPrefs::layoutErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("one byte") << "short" << "Error reading %1";
    QTest::newRow("no state") << "nostate" << "Error reading %1";
    QTest::newRow("default missing") << "nodefault" << "File %1 not found.";
    QTest::newRow("default state refused") << "baddefault" << "Error reading %1";
}

void TestPrefs::layoutErrors()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // A refused layout leaves every dock as it was.
    QDockWidget *events = w->findChild<QDockWidget *>("DisplayEvent");
    // A floating, visible dock set up before loading lets the last checks prove that a refused
    // layout changed nothing.
    events->setFloating(true);
    events->show();
    ModalAnswerer answerer;
    answerer.setFallback("OK");
    QString named = userLayoutPath();
    if (kind == "nodefault" || kind == "baddefault") {
        named = app->path() + "/orvena.layout";
        QVERIFY(QFile::remove(named));
        if (kind == "baddefault")
            QVERIFY(app->writeFile("orvena.layout", QByteArray("\x00" "not a state", 12)));
        w->apply_default_layout();
    } else {
        QDir().mkpath(QFileInfo(userLayoutPath()).path());
        QFile f(userLayoutPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written before loadLayout so the user file, not the shipped one, is the file refused.
        f.write(kind == "short" ? QByteArray("\x05") : QByteArray("\x02" "ab"));
        f.close();
        w->loadLayout(false);
    }
    QCOMPARE(answerer.titles(), QStringList{"Error"});
    QCOMPARE(answerer.texts(), QStringList{message.arg(named)});
    QVERIFY(events->isVisible());
    QVERIFY(events->isFloating());
}

void TestPrefs::shutdownPathTwice()
{
    QVERIFY(app->addPlugin("libapp_testplugin.so", "module.so"));
    qApp->setProperty("testplugin.cfg.module.so",
                      "name=GUI Twice;version=v1.0.0;elements=action:&Tools:10:600:Twice:0");
    qApp->setProperty("testplugin.log", QStringList());
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // The update module's request first: files, pollers, modules.
    w->link()->transmit_message("Main_Window", "ObxUpateModule", 1, "AppReadyToShutdown");
    QVERIFY(QFile::exists(userPrefsPath()));
    QVERIFY(w->meaInactiveActionList().isEmpty());
    // Removing the file proves that the later close saves it again rather than leaving the first
    // copy.
    QVERIFY(QFile::remove(userPrefsPath()));
    // Then the window is closed: the whole path again.
    w->close();
    QVERIFY(QFile::exists(userPrefsPath()));
    w.reset();
    // Skips the five start-up entries (four set_param calls and get_gui_elements).
    // about_to_exit_module comes once for each shutdown run, while exit_module and deletion happen
    // only once.
    QCOMPARE(qApp->property("testplugin.log").toStringList().mid(5),
             (QStringList{"module.so about_to_exit_module", "module.so about_to_exit_module",
                          "module.so exit_module", "module.so destroyed"}));
}

QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
