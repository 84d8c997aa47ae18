// The main window on the message bus: relays to other modules, the
// configuration change, the update module's shutdown request, the
// display-only mode, queued message boxes and the start-up messages.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <thread>

#include "AppTestSupport.h"
#include "DialogRun.h"
#include "IOManager.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {
// The receivers the relay test records; anything sent to another name goes unrecorded there.
const QStringList kModules = {"RoomCalModule", "BodyCalModule", "BodyAdjustmentModule",
                              "HybridBodyCalibration", "BodyAdministrationModule"};

QString describe(const BusRecorder::Message &m)
{
    // Gives, for example, "RoomCalModule <- Orvena2 1 'Monitor2dTabChanged 2 c03'", the form the
    // expected lists use verbatim.
    return QString("%1 <- %2 %3 '%4'").arg(m.receiver, m.sender).arg(m.type).arg(m.text);
}
}

class TestBus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void relays_data();
    void relays();
    void configurationChanged_data();
    void configurationChanged();
    void shutdownRequestKeepsWindowOpen();
    void displayOnly();
    void messageBoxesQueued();
    void failingPollStacksNoBoxes_data();
    void failingPollStacksNoBoxes();
    void startupMessages_data();
    void startupMessages();
    void newerController_data();
    void newerController();
    void searchHardwareAnnounced_data();
    void searchHardwareAnnounced();

private:
    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimFixture> sim;
    std::unique_ptr<AppDir> app;
};

void TestBus::init()
{
    // Built in this order and torn down in reverse by cleanup; the AppDir's constructor sets the
    // application directory override that the windows read.
    home = std::make_unique<TempHome>();
    sim = std::make_unique<SimFixture>();
    QVERIFY(sim->start());
    app = std::make_unique<AppDir>();
    // The counter is static, so a fresh window would otherwise inherit the failed polls of an
    // earlier test.
    MainWindow::status_active_err_counter = 0;
}

void TestBus::cleanup()
{
    // The hook is static and its lambdas capture a test's locals by reference; clearing it keeps a
    // later window from calling into locals that are gone.
    MainWindow::setLinkCreatedHook({});
    app.reset();
    sim.reset();
    home.reset();
}

void TestBus::relays_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Each relay row runs twice, once addressed to Main_Window and once to GlobalEvent, under
    // names such as "tab via GlobalEvent".
    for (const QString &to : {QString("Main_Window"), QString("GlobalEvent")}) {
        const char *via = to == "Main_Window" ? "Main_Window" : "GlobalEvent";
        QTest::addRow("tab via %s", via)
            << to << "Monitor2dModule" << "Monitor2dTabChanged 2 c03"
            << QStringList{"RoomCalModule <- Orvena2 1 'Monitor2dTabChanged 2 c03'"};
        QTest::addRow("most active via %s", via)
            << to << "Monitor2dModule" << "Monitor2dMostActive c01;c04"
            << QStringList{"RoomCalModule <- Orvena2 1 'Monitor2dMostActive c01;c04'"};
        QTest::addRow("body cal via %s", via)
            << to << "BodyAdministrationModule" << "OpenBodyCalDialog b02"
            << QStringList{"BodyCalModule <- Orvena2 1 'OpenBodyCalDialog b02'"};
        QTest::addRow("body adjustment via %s", via)
            << to << "BodyAdministrationModule" << "OpenBodyAdjustmentDialog b01"
            << QStringList{"BodyAdjustmentModule <- Orvena2 1 'OpenBodyAdjustmentDialog b01'"};
    }
    // The relay reaches the sender's own name; it must not turn into a
    // "close dialog".
    QTest::newRow("hybrid open") << "Main_Window" << "HybridBodyCalibration"
                                 << "OpenHybridBodyCalibration b03"
                                 << QStringList{"HybridBodyCalibration <- Orvena2 1 'OpenHybridBodyCalibration b03'"};
    QTest::newRow("hybrid close") << "Main_Window" << "HybridBodyCalibration" << "close dialog"
                                  << QStringList{"HybridBodyCalibration <- Orvena2 1 'close dialog'"};
    // A "close dialog" from the body calibration or body adjustment module goes to the
    // administration module, not back to its sender as in the hybrid case.
    QTest::newRow("body cal close") << "Main_Window" << "BodyCalModule" << "close dialog"
                                    << QStringList{"BodyAdministrationModule <- Orvena2 1 'close dialog'"};
    QTest::newRow("body adjustment close")
        << "GlobalEvent" << "BodyAdjustmentModule" << "close dialog"
        << QStringList{"BodyAdministrationModule <- Orvena2 1 'close dialog'"};
    // Only the exact texts relay: the window-change event, a lower-case variant and an open
    // request from a sender other than the administration module all produce nothing.
    QTest::newRow("window change relays nothing") << "Main_Window" << "Monitor2dModule"
                                                  << "Monitor2dWindowChanged" << QStringList();
    QTest::newRow("tab in other case") << "Main_Window" << "Monitor2dModule"
                                       << "monitor2dTabChanged 2" << QStringList();
    QTest::newRow("body cal from another sender") << "Main_Window" << "BodyCalModule"
                                                  << "OpenBodyCalDialog b02" << QStringList();
}

void TestBus::relays()
{
    QFETCH(QString, to);
    QFETCH(QString, sender);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    // The recorder is attached after the window is built, so it sees only the relays the transmit
    // below causes and none of the start-up traffic.
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    BusRecorder bus(w->link(), kModules);
    // The comparison right after the call relies on delivery finishing within transmit_message,
    // with nothing left queued.
    QCOMPARE(w->link()->transmit_message(to.toLatin1(), sender.toLatin1(), 1, text.toLatin1()), 0);
    QStringList got;
    for (const auto &m : bus.messages)
        got << describe(m);
    QCOMPARE(got, expected);
}

void TestBus::configurationChanged_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<QString>("ip");
    // "static ADDR MASK" makes the window show ADDR; a single word keeps the connected address;
    // any other sender changes nothing, so the hostname stays the seed's orvena-sim.
    QTest::newRow("from configurations") << "ConfigurationModule" << "static 127.9.9.9 255.0.0.0"
                                         << true << "127.9.9.9";
    QTest::newRow("one word keeps the address") << "ControllerSettingsModule" << "dhcp" << true
                                                << "";
    QTest::newRow("other sender ignored") << "CameraSettingsModule" << "static 127.9.9.9 x"
                                          << false << "";
}

void TestBus::configurationChanged()
{
    QFETCH(QString, sender);
    QFETCH(QString, net);
    QFETCH(bool, refreshed);
    QFETCH(QString, ip);

    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QVERIFY(sim->setParam("system hostname", "renamed-box"));
    QVERIFY(sim->setParam("system net", net));
    w->link()->transmit_message("GlobalEvent", sender.toLatin1(), 1, "ActiveConfigurationChanged");
    QCOMPARE(w->lastTrackboxHostnameText(), refreshed ? QString("renamed-box") : QString("orvena-sim"));
    QCOMPARE(w->lastTrackboxIpText(), ip.isEmpty() ? sim->address() : ip);
}

void TestBus::shutdownRequestKeepsWindowOpen()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // No preferences file exists yet, so its appearing afterwards shows that the request saved it.
    QVERIFY(!QFile::exists(userPrefsPath()));
    QVERIFY(w->statusTimerObject()->isActive());
    // The request saves preferences and layout and stops the status timer, yet the window stays
    // shown.
    w->link()->transmit_message("Main_Window", "ObxUpateModule", 1, "AppReadyToShutdown");
    QVERIFY(QFile::exists(userPrefsPath()));
    QVERIFY(QFile::exists(userLayoutPath()));
    QVERIFY(!w->statusTimerObject()->isActive());
    QVERIFY(w->isVisible());
    // No more polls once the pollers stopped.
    sim->clearLog();
    QTest::qWait(600);
    QVERIFY(!sim->receivedLines("tcp").contains("orvena2 get status active"));
}

void TestBus::displayOnly()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    const QStringList menus = {"&Orvena2", "&Settings", "&Calibration", "&About"};
    // Type 0 from this sender turns on display-only mode: the listed menus and the measurement
    // action are disabled and the Display menu stays usable.
    w->link()->transmit_message("Main_Window", "Orvena2MonitorModeMaster", 0, "");
    for (const QString &m : menus)
        QVERIFY2(!w->menuByName(m)->isEnabled(), qPrintable(m));
    QVERIFY(w->menuByName("&Display")->isEnabled());
    QVERIFY(!w->measurementActionObject()->isEnabled());
    // Any type but 0 switches back.
    w->link()->transmit_message("Main_Window", "Orvena2MonitorModeMaster", 5, "");
    for (const QString &m : menus)
        QVERIFY(w->menuByName(m)->isEnabled());
    QVERIFY(w->measurementActionObject()->isEnabled());
}

void TestBus::messageBoxesQueued()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QStringList seen;
    // Each box is recorded as icon:title:text and accepted through the event loop, so the next
    // queued box can follow.
    ModalAnswerer boxes("QMessageBox", [&](QWidget *w, int) {
        auto *box = qobject_cast<QMessageBox *>(w);
        const char *icon = box->icon() == QMessageBox::Warning    ? "warning"
                           : box->icon() == QMessageBox::Critical ? "critical"
                           : box->icon() == QMessageBox::Information ? "information"
                                                                     : "other";
        seen << QString("%1:%2:%3").arg(icon, box->windowTitle(), box->text());
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
        return true;
    });

    // From the GUI thread as well: the call returns before any box shows.
    w->openMessageBox(1, "T1", "one");
    w->openMessageBox(2, "T2", "two");
    w->openMessageBox(0, "T3", "three");
    w->openMessageBox(3, "T4", "four");
    w->openMessageBox(-1, "T5", "five");
    // Nothing is shown and no modal widget exists right after five calls: openMessageBox only
    // queues the boxes.
    QVERIFY(seen.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // The boxes appear one at a time, each after the previous one was accepted, in call order.
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 5, 10000);
    QCOMPARE(seen, (QStringList{"warning:T1:one", "critical:T2:two", "information:T3:three",
                                "information:T4:four", "information:T5:five"}));

    // From another thread: queued to the GUI thread all the same.
    seen.clear();
    // The join makes sure the call has returned before the wait for its box begins.
    std::thread other([&] { w->openMessageBox(2, "Thread", "from elsewhere"); });
    other.join();
    QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList{"critical:Thread:from elsewhere"}, 10000);
}

void TestBus::failingPollStacksNoBoxes_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("poll");      // the slot the dialog's 1 s timer runs
    QTest::addColumn<QString>("command");   // the poll's first query
    // Each row installs one built plug-in whose Settings menu item opens a dialog that polls the
    // Controller.
    QTest::newRow("radio") << "libradio_plugin.so" << "BEX &Radio info" << "RadioComDlgClass"
                           << "onTimer" << "orvena2 get bexwpan changed_devices";
    QTest::newRow("sync card") << "libsynccard_plugin.so" << "&Synccard" << "synccarddialog"
                               << "poll_input_frequency" << "orvena2 get synccard has_input_frequency";
}

void TestBus::failingPollStacksNoBoxes()
{
    QFETCH(QString, plugin);
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, poll);
    QFETCH(QString, command);
    // Copied before the window starts, so the plug-in is loaded at start-up.
    QVERIFY(QFile::copy(qEnvironmentVariable("ORVENA_BIN_DIR") + "/plugins/" + plugin,
                        app->pluginsPath() + "/" + plugin));
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QAction *open = nullptr;
    for (QAction *a : w->menuByName("&Settings")->actions())
        if (a->text() == item)
            open = a;
    // The dialog already exists as a child of the window before its menu item is triggered.
    auto *dlg = w->findChild<QDialog *>(dialog);
    QVERIFY(open && dlg);

    const QString errX = "orvena2 err -2 \"x\"";
    const QString errY = "orvena2 err -3 \"y\"";
    // A box's text is the failing command and the error reply on two lines, under the title
    // "Command Error".
    const QString boxX = "Command Error|" + command + "\n" + errX;
    const QString boxY = "Command Error|" + command + "\n" + errY;
    // One tick of the dialog's poll timer, answered with that error.
    auto failingTick = [&](const QString &reply) {
        QVERIFY(sim->fault("error " + reply + " @ " + command));
        QVERIFY(QMetaObject::invokeMethod(dlg, poll.toLatin1().constData()));
    };
    QStringList seen;
    ModalAnswerer boxes("QMessageBox", [&](QWidget *widget, int index) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        seen << box->windowTitle() + "|" + box->text();
        // While the first box is open, ten more identical failures and two of a new error are
        // provoked; the expected list holds a single box for the new error and then the end
        // marker, so an error whose box is open, and repeats of it, add no box.
        if (index == 0) {
            // Ten more seconds of the same failure while the first box is
            // open, then another failure.
            for (int i = 0; i < 10; ++i)
                failingTick(errX);
            failingTick(errY);
            failingTick(errY);
            // Queued last, so its box appearing shows that every box the ticks could cause has
            // been shown.
            w->openMessageBox(0, "end", "end");
        }
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
        return true;
    });

    // Opens the dialog through its menu action and runs the checks while it stays open.
    runDialogWhileOpen(dlg, [&] { open->trigger(); return 0; }, [&] {
        failingTick(errX);
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains("end|end"), 20000);
        QCOMPARE(seen, (QStringList{boxX, boxY, "end|end"}));
        // Closed: the same failure shows its box again.
        failingTick(errX);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, 20000);
        QCOMPARE(seen.last(), boxX);
    });
    // No further box appeared after the last check.
    QCOMPARE(seen.size(), 4);
}

void TestBus::startupMessages_data()
{
    QTest::addColumn<QString>("prefs");
    QTest::addColumn<QStringList>("expected");
    // Without preferences the last-update date is empty and the built-in flags give
    // HideDynReflexSuppr and CheckForOldFrontendOrBackend.
    QTest::newRow("built-in values")
        << ""
        << QStringList{"ServiceModule <- Orvena2 1 'v2.14.1'",
                       "UpdateModule <- Orvena2 1 'v2.14.1'",
                       "ConfigurationsModule <- Orvena2 1 'v2.14.1 2018-07-24'",
                       "ConfigurationsModule <- LAST_FRONTEND_UPDATE 1 ''",
                       "CameraSettingsModule <- Orvena2 1 'HideDynReflexSuppr'",
                       "UpdateModule <- Orvena2 1 'CheckForOldFrontendOrBackend'"};
    // Stored preferences replace those: the date is passed on as stored, true gives
    // ShowDynReflexSuppr and false gives NotCheckForOldFrontendOrBackend; the date after the
    // version is the same in both rows, so it does not come from the preferences.
    QTest::newRow("from the preferences")
        << "    <LAST_FRONTEND_UPDATE UPDATE_DATE=\"2018-07-24T10:11:12\"/>\n"
           "    <CAMERA_SETTINGS>\n"
           "        <SHOW_DYNAMIC_REFLEX_SUPPRESSION>true</SHOW_DYNAMIC_REFLEX_SUPPRESSION>\n"
           "    </CAMERA_SETTINGS>\n"
           "    <MISC>\n"
           "        <NOTIFY_OLD_FRONTEND_OR_BACKEND>false</NOTIFY_OLD_FRONTEND_OR_BACKEND>\n"
           "    </MISC>\n"
        << QStringList{"ServiceModule <- Orvena2 1 'v2.14.1'",
                       "UpdateModule <- Orvena2 1 'v2.14.1'",
                       "ConfigurationsModule <- Orvena2 1 'v2.14.1 2018-07-24'",
                       "ConfigurationsModule <- LAST_FRONTEND_UPDATE 1 '2018-07-24T10:11:12'",
                       "CameraSettingsModule <- Orvena2 1 'ShowDynReflexSuppr'",
                       "UpdateModule <- Orvena2 1 'NotCheckForOldFrontendOrBackend'"};
}

void TestBus::startupMessages()
{
    QFETCH(QString, prefs);
    QFETCH(QStringList, expected);
    // On the "-host" path the stored preferences are read too.
    writeLastTrackbox("", "", prefs);
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<BusRecorder> bus;
    // The hook runs when the window creates its link, before the start-up messages go out; a
    // recorder attached after construction would miss them.
    MainWindow::setLinkCreatedHook([&](IOManager *link) {
        bus = std::make_unique<BusRecorder>(
            link, QStringList{"ServiceModule", "UpdateModule", "ConfigurationsModule",
                              "CameraSettingsModule", "BodyAdministrationModule"});
    });
    w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QStringList got;
    for (const auto &m : bus->messages)
        got << describe(m);
    QCOMPARE(got, expected);
}

void TestBus::newerController_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("warned");
    // Only a three-part numeric version above the window's own warns; the leading letter may be
    // missing or in either case, and non-numeric or two-part versions never warn.
    QTest::newRow("same") << "v2.14.1" << false;
    QTest::newRow("older") << "v2.14.0" << false;
    QTest::newRow("same without letter") << "2.14.1" << false;
    QTest::newRow("patch newer") << "v2.14.2" << true;
    QTest::newRow("minor newer") << "v2.15.0" << true;
    QTest::newRow("major newer") << "V3.0.0" << true;
    QTest::newRow("no numbers") << "vX.Y.Z" << false;
    QTest::newRow("two parts") << "v2.15" << false;
}

void TestBus::newerController()
{
    QFETCH(QString, version);
    QFETCH(bool, warned);
    QVERIFY(sim->setParam("system version", version));
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<BusRecorder> bus;
    MainWindow::setLinkCreatedHook(
        [&](IOManager *link) { bus = std::make_unique<BusRecorder>(link, QStringList{"standard"}); });
    ModalAnswerer answerer;
    // OK answers every modal, so the warning box cannot block the start-up.
    answerer.setFallback("OK");
    w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    const QString sentence =
        QString("The version of Orvena2 (v2.14.1) is older than the Controller version (%1)!")
            .arg(version);
    // On the bus the two sentences are joined by a space, in the box by a newline.
    QCOMPARE(bus->texts("standard").contains(sentence + " Please update Orvena2."), warned);
    QCOMPARE(answerer.texts(), warned ? QStringList{sentence + "\nPlease update Orvena2."}
                                      : QStringList());
    if (warned)
        QCOMPARE(answerer.titles(), QStringList{"Orvena2"});
}

void TestBus::searchHardwareAnnounced_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("announced");
    // OK in the search dialog sends "orvena2 reinit" and a type-2 empty GlobalEvent; Cancel sends
    // neither.
    QTest::newRow("search") << "OK" << true;
    QTest::newRow("cancel") << "Cancel" << false;
}

void TestBus::searchHardwareAnnounced()
{
    QFETCH(QString, answer);
    QFETCH(bool, announced);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    BusRecorder bus(w->link(), {"GlobalEvent"});
    QAction *search = nullptr;
    // Looked up by its menu text among the actions usable while no measurement runs.
    for (QAction *a : w->meaInactiveActionList()) {
        if (a->text() == "Search &hardware")
            search = a;
    }
    QVERIFY(search);
    QCOMPARE(search->shortcut(), QKeySequence(Qt::Key_F2));
    ModalAnswerer answerer("SearchHardwareDlg");
    answerer.answer(answer);
    // Cleared just before the trigger, so only the search's own commands are checked.
    sim->clearLog();
    search->trigger();
    QCOMPARE(answerer.titles(), QStringList{"Search for new hardware"});
    QCOMPARE(sim->receivedLines("tcp").contains("orvena2 reinit"), announced);
    QStringList got;
    for (const auto &m : bus.messages)
        got << describe(m);
    QCOMPARE(got, announced ? QStringList{"GlobalEvent <- Orvena2 2 ''"} : QStringList());
}

// Creates the application object and runs each private slot as a test, with init before and
// cleanup after it.
QTEST_MAIN(TestBus)
#include "tst_bus.moc"
