// The update assistant against the sim: the update gate, the run, the
// restart question and what crosses the bus and the wire; constraints,
// hardware information and preferences.
#include <QAbstractButton>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "ConfigTestSupport.h"
#include "FinishPage.h"
#include "IOManagerUdpTcp.h"
#include "IntroPage.h"
#include "ModalAnswerer.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxUpdateWizard.h"
#include "SimFixture.h"
#include "TempHome.h"
#include "UpdatePage.h"
#include "UpdateTestSupport.h"

namespace {

// Stands in for the main window on "Main_Window": records the shutdown
// request with the number of lines the sim had received by then, and shuts
// the update module's part down as the main window would.
class FakeMainWindow : public MessageReceiver
{
public:
    // Writes each call as "type sender text", so the shutdown request in the runs reads "1
    // ObxUpateModule AppReadyToShutdown". It then notes how many lines the sim had by this moment,
    // lets the wizard take part in the exit when one is wired in, and releases the module server
    // exemplar. It returns 0 in every case.
    int transmit_message(int type, const char *sender, const char *text) override
    {
        messages << QStringLiteral("%1 %2 %3").arg(type).arg(QString::fromLatin1(sender), QString::fromLatin1(text));
        // Stays -1 when no sim is attached. The successful run compares this count with the final
        // log size minus one, which proves that the request came after every line except the
        // closing reboot.
        linesBefore = sim ? sim->receivedLines().size() : -1;
        if (wizard)
            wizard->on_about_to_exit();
        ObxModuleServer::ReleaseExemplar();
        return 0;
    }
    // Both pointers are non-owning. init() sets sim for each test. wizard is set only by the tests
    // whose run reaches the shutdown request.
    SimFixture *sim = nullptr;
    ObxUpdateWizard *wizard = nullptr;
    QStringList messages;
    int linesBefore = -1;
};

// The spacing is deliberate: the newlines around 4, the run of spaces in "4096   mb", the empty
// CPU_NAME and a CPU_NAME outside the spec block. The expected incompatibleHardware() list is
// "cpu_cores 4", "memory_ram 4096 mb", "cpu_name ". That is the spec entries in file order,
// lowercased and with spaces collapsed, the empty name leaving a trailing space. GPU_NAME and the
// CPU_NAME under OTHER do not appear in it.
const char *const kConstraints =
    "<?xml version=\"1.0\"?>\n<ORVENA>\n"
    " <TRACKBOX_HARDWARE_SPECIFICATION>\n"
    "  <CPU_CORES>\n   4\n  </CPU_CORES>\n"
    "  <MEMORY_RAM>4096   mb</MEMORY_RAM>\n"
    "  <CPU_NAME></CPU_NAME>\n"
    "  <GPU_NAME>x</GPU_NAME>\n"
    " </TRACKBOX_HARDWARE_SPECIFICATION>\n"
    " <OTHER><CPU_NAME>Intel</CPU_NAME></OTHER>\n"
    "</ORVENA>\n";

} // namespace

// Each slot gets a fresh temporary home, app directory and started sim link from init(). A
// ModalAnswerer answers the message boxes the wizard opens, in the order it was given answers, and
// records their titles and texts for checking afterwards.
class TestUpdateWizard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        home.reset(new TempHome);
        app.reset(new TestAppDir);
        link.reset(new SimLink);
        QVERIFY(link->start());
        QVERIFY(link->sim->setClockScale(1000));
        // The receiver is registered by address, and the assignment on the next line copies into
        // that same object. So the registration still holds, while the messages, the wizard
        // pointer and linesBefore left over from the previous test are cleared.
        link->io->register_message_receiver("Main_Window", &mainWindow);
        mainWindow = FakeMainWindow();
        mainWindow.sim = link->sim.get();
        quits = 0;
        // The hook replaces the real quit with a counter. A test can then see that the application
        // would have closed (quits == 1) while the test binary keeps running.
        ObxUpdateWizard::setQuitHook([this] { ++quits; });
        answerer.reset(new ModalAnswerer);
    }

    void cleanup()
    {
        // Teardown runs roughly in the reverse order of init(). The hook is cleared because its
        // lambda captures this, and the receiver is unregistered while link->io still exists. The
        // exemplar is released again for the tests that never reached the shutdown message.
        answerer.reset();
        ObxUpdateWizard::setQuitHook(nullptr);
        link->io->unregister_message_receiver("Main_Window", &mainWindow);
        ObxModuleServer::ReleaseExemplar();
        link.reset();
        app.reset();
        home.reset();
    }

    void successfulRunAsksForTheRestart()
    {
        // The image moves firmware from 2.14.0 to 2.15.0, and the sim parameter makes the
        // controller report v2.15.0 once it is flashed. The intro text still shows the sim's
        // current v2.14.1.
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        link->sim->setParam("sim update firmware_version", "v2.15.0");
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        mainWindow.wizard = &wiz;
        QSignalSpy closing(wiz.updatePage(), &ObxWizardPage::closeTheApplication);
        QSignalSpy feature(wiz.updatePage(), &UpdatePage::sendShowFeature);
        wiz.show();
        wiz.restart();
        QCOMPARE(wiz.introPage()->ui.tableWidget->rowCount(), 1);
        QCOMPARE(wiz.introPage()->ui.tableWidget->item(0, 1)->text(), QStringLiteral("Firmware update"));
        // Column 6 holds the master or slave name. It is hidden when no slaves are connected;
        // compare the cascade test, where it shows.
        QVERIFY(wiz.introPage()->ui.tableWidget->isColumnHidden(6));
        QCOMPARE(wiz.introPage()->ui.lbl_uptodate->text(),
                 QStringLiteral("The Orvena2 frontend has detected that the firmware on your Controller is an older "
                                "version (v2.14.1) than the Orvena2 version installed on this workstation (v2.15.0)."));
        // The answers are used in order: confirm the update, acknowledge the box in the middle,
        // then accept the restart. The titles and texts checked below are for boxes 0 and 2.
        answerer->answer("Yes");
        answerer->answer("OK");
        answerer->answer("Yes");
        // Clearing the log here leaves only the lines sent by the run, so last(), the line count
        // and the subsequence check all refer to the update alone.
        link->sim->clearLog();
        wiz.next();
        QCOMPARE(answerer->titles(), QStringList() << "Orvena2" << "Orvena2" << "Orvena2");
        QCOMPARE(answerer->texts().at(0),
                 QStringLiteral("This action will install the new software.\nDo you really want to update?"));
        QCOMPARE(answerer->texts().at(2),
                 QStringLiteral("The Controller is updated successfully and must be restarted.\nDo you want to restart "
                                "the Controller now?\n(This restart may take a few minutes. Do not switch off the "
                                "Controller during restart.)\n\nIf yes Orvena2 will be closed"));
        QCOMPARE(closing.count(), 1);
        QCOMPARE(feature.count(), 1);
        QCOMPARE(quits, 1);
        QCOMPARE(mainWindow.messages, QStringList() << "1 ObxUpateModule AppReadyToShutdown");
        const QStringList lines = link->sim->receivedLines();
        QCOMPARE(lines.last(), QStringLiteral("orvena2 system reboot"));
        QCOMPARE(mainWindow.linesBefore, lines.size() - 1);
        // Only the order matters; other lines may come in between. The two set-system-update lines
        // are the image's two blocks.
        QVERIFY(isOrderedSubsequence(lines, {"orvena2 get status active", "orvena2 get cascade wol_slaves",
                                             "orvena2 set system update 2 1 AEgA", "orvena2 set system update 2 2 BB",
                                             "orvena2 system reboot"}));
        QCOMPARE(link->sim->param("system version"), QStringLiteral("v2.15.0"));
        // After a successful run, showWhatsNewAtStart() is expected to be true.
        QVERIFY(wiz.showWhatsNewAtStart());
        QVERIFY(answerer->problems().isEmpty());
    }

    void noTickedRowGoesToTheFinishPage()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        // Unticking the only row leaves obxForUpdate() at 0. Next then jumps straight to the
        // finish page (id 2) without any dialog and without flashing anything.
        wiz.introPage()->ui.tableWidget->item(0, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(wiz.obxForUpdate(), 0);
        link->sim->clearLog();
        wiz.next();
        QCOMPARE(wiz.currentId(), 2);
        QCOMPARE(answerer->seen(), 0);
        QVERIFY(!link->sim->receivedLines().join('\n').contains("system update"));
        QCOMPARE(wiz.finishPage()->ui.lbl_message->text(),
                 QStringLiteral("<font color=red>Your Controller is not up-to-date</font>"));
        QCOMPARE(wiz.finishPage()->ui.lbl_currentFirmwareVersion->text(), QStringLiteral("v2.14.1"));
        QVERIFY(!wiz.button(QWizard::CancelButton)->isVisible());
        // Closing from the finish page gives no reminder (one would be shown,
        // and answered, before the close returns).
        answerer->setFallback("OK");
        wiz.accept();
        QCOMPARE(answerer->seen(), 0);
    }

    void answeringNoReturnsToTheIntro()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        // A "No" to the confirmation keeps the wizard on the intro page (id 0), and no update
        // command is sent.
        answerer->answer("No");
        wiz.next();
        QCOMPARE(wiz.currentId(), 0);
        QVERIFY(!link->sim->receivedLines().join('\n').contains("system update"));
        // Escape on the intro page closes and reminds where the assistant is.
        answerer->answer("OK");
        QTest::keyClick(&wiz, Qt::Key_Escape);
        // Two boxes are counted: the refused confirmation, then the reminder that Escape raised on
        // the intro page.
        QVERIFY(answerer->waitForSeen(2));
        QCOMPARE(answerer->texts().at(1), QStringLiteral("To start the update process later,\nopen the assistant "
                                                         "again using the menu\nTools -> Controller Update"));
        QVERIFY(!wiz.isVisible());
    }

    void measurementThatDoesNotStop()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        // The sim is set measuring, and stopping tracking fails with a busy error. The wizard
        // stays on the update page (id 1), posts "measurement stop unsuccessful" as an event and
        // never starts flashing.
        QVERIFY(link->sim->setMeasurementState("mea"));
        QVERIFY(link->sim->fault("error orvena2 err -3 \"busy\" @ orvena2 tracking stop"));
        answerer->answer("Yes");
        answerer->setFallback("OK");
        link->events.clear();
        wiz.next();
        QCOMPARE(wiz.currentId(), 1);
        QVERIFY(link->events.texts().contains("measurement stop unsuccessful"));
        QVERIFY(!link->sim->receivedLines().join('\n').contains("system update"));
        // Escape does not leave the update page.
        QTest::keyClick(&wiz, Qt::Key_Escape);
        QVERIFY(wiz.isVisible());
        QCOMPARE(wiz.currentId(), 1);
    }

    void incompatibleHardwareRefusesTheUpdate()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        QVERIFY(app->put("config/update-constrains.xml", kConstraints));
        // The four entries are set out of key order. The saved file lists them by key h1 to h4
        // instead, with the keys translated to labels and the values keeping their case.
        link->sim->setParam("system extra number_of_hardware", "4");
        link->sim->setParam("system extra hardware h2", "\"CPU_cores   4\"");
        link->sim->setParam("system extra hardware h4", "\"ethernetmac_lan 00:50:c2:5d:10:2a and a much longer text\"");
        link->sim->setParam("system extra hardware h1", "\"a_very_long_hardware_key_name_over_thirty 1\"");
        link->sim->setParam("system extra hardware h3", "\"memory_ram 4096 MB\"");
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        // This is evaluated straight after construction, before show(). The constraint file alone
        // decides the result, with the normalisation described at kConstraints.
        QCOMPARE(wiz.incompatibleHardware(), QStringList() << "cpu_cores 4" << "memory_ram 4096 mb" << "cpu_name ");
        wiz.show();
        wiz.restart();
        answerer->answer("OK");
        wiz.next();
        QCOMPARE(wiz.currentId(), 2);
        // Exactly one box: the refusal. Next then goes to the finish page without the confirmation
        // question.
        QCOMPARE(answerer->seen(), 1);
        QVERIFY(answerer->texts().at(0).startsWith(
            "Controller Update to the next version is not possible due to incompatible hardware.\n\n"
            "\"The hardware information is saved to: " + app->file("hardware_info.txt") + ".\"\n\n"));
        QFile f(app->file("hardware_info.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Keys are padded to a common width before "| ". The 41-character key is longer than that
        // width, so the bar follows it directly. The closing list holds only cpu_cores and
        // memory_ram, although incompatibleHardware() above also returned "cpu_name ".
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("[Hardware info]\n"
                                "Hardware:                     | Info:\n") +
                     QString(70, '-') + "\n" +
                     "a_very_long_hardware_key_name_over_thirty| 1\n"
                     "CPU cores                     | 4\n"
                     "Memory RAM                    | 4096 MB\n"
                     "Ethernet-MAC LAN              | 00:50:c2:5d:10:2a and a much longer text\n"
                     "\n"
                     "The incompatible hardware:\n"
                     "cpu_cores 4\n"
                     "memory_ram 4096 mb\n");
        QVERIFY(!link->sim->receivedLines().join('\n').contains("system update"));
    }

    void constraintChecksAskOnlyWhenNeeded()
    {
        BackendVersions versions = makeVersions("1.12");
        {
            // Without a constraint file, the check is expected to pass without sending a single
            // line to the controller.
            ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
            link->sim->clearLog();
            QVERIFY(wiz.is_update_possible());
            QVERIFY(link->sim->receivedLines().isEmpty());
        }
        QVERIFY(app->put("config/update-constrains.xml", kConstraints));
        versions = makeVersions("0.16");
        // With constraints present but backend 0.16, the check still passes with no line sent.
        ObxUpdateWizard old(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        link->sim->clearLog();
        QVERIFY(old.is_update_possible());
        QVERIFY(link->sim->receivedLines().isEmpty());
        // The key is trimmed and mapped to its label. An unknown key such as "gpu" comes back
        // unchanged.
        QCOMPARE(old.translateString(" CPU_Name "), QStringLiteral("CPU name"));
        QCOMPARE(old.translateString("gpu"), QStringLiteral("gpu"));
        // versions is reassigned after the wizard was built with its address. The hardware is then
        // given 8 cores and 8192 mb, the check is expected to pass, and no hardware_info.txt is
        // written.
        versions = makeVersions("1.12");
        link->sim->setParam("system extra hardware h2", "\"cpu_cores 8\"");
        link->sim->setParam("system extra hardware h3", "\"memory_ram 8192 mb\"");
        QVERIFY(old.is_update_possible());
        QVERIFY(!QFile::exists(app->file("hardware_info.txt")));
    }

    void badConstraintFilesAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The message text keeps %1, and the test fills it with the constraint file's path. The
        // "not xml" row checks only the prefix up to "Column ", because the numbers that follow
        // are the parser's.
        QTest::newRow("not xml") << QByteArray("<ORVENA><x></ORVENA>")
                                 << "Error: Loading OBXupdate constrain while parsing %1 (Line 1, Column ";
        QTest::newRow("other root") << QByteArray("<OTHER/>")
                                    << "Error: Loading OBXupdate constrain while parsing %1 : The file doesn't look "
                                       "like a valid constrain file.";
    }

    void badConstraintFilesAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(app->put("config/update-constrains.xml", content));
        BackendVersions versions = makeVersions("1.12");
        link->events.clear();
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        // A file that fails to load yields an empty incompatible list and exactly one event
        // message, not a refusal.
        QVERIFY(wiz.incompatibleHardware().isEmpty());
        QCOMPARE(link->events.messages.size(), 1);
        QVERIFY(link->events.messages.first().text.startsWith(message.arg(app->file("config/update-constrains.xml"))));
    }

    void preferences()
    {
        BackendVersions versions = makeVersions("1.12");
        // The settings directory depends on the home path and on the module version passed to the
        // constructor ("v1.1.9").
        const QString dir = home->path() + "/.BEX/Orvena2/modules/obxupdate/v1.1.9/config";
        const QString file = dir + "/obxupdate-preferences.xml";
        {
            // On first use, with no file yet, the flag starts true and the default file is
            // written. Its exact bytes are compared below.
            ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
            QVERIFY(wiz.showWhatsNewAtStart());
            QCOMPARE(wiz.settingsDirectory(), dir);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n"
                                         "    <WHATISNEW SHOW_AT_START=\"true\"/>\n</ORVENA>\n"));
        f.close();
        {
            ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
            QVERIFY(wiz.showWhatsNewAtStart());
            // This clears the flag without opening the dialog. The file saved afterwards keeps a
            // WHATISNEW element without the attribute, instead of writing it as false.
            wiz.on_timer_show_new_feature();   // no dialog: only the flag goes
            QVERIFY(!wiz.showWhatsNewAtStart());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n"
                                         "    <WHATISNEW/>\n</ORVENA>\n"));
        f.close();
        // An upper-case "TRUE" is read as false.
        QVERIFY(writeTestFile(file, "<ORVENA><WHATISNEW SHOW_AT_START=\"TRUE\"/></ORVENA>"));
        {
            ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
            QVERIFY(!wiz.showWhatsNewAtStart());
        }
        // A root other than ORVENA produces the "Using built-in values" event, and the flag is
        // false.
        QVERIFY(writeTestFile(file, "<PREFS/>"));
        link->events.clear();
        {
            ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
            QVERIFY(!wiz.showWhatsNewAtStart());
        }
        QCOMPARE(link->events.texts().value(0),
                 QStringLiteral("Error: Loading OBXupdate preferences while parsing %1 : The file doesn't look like a "
                                "valid preferences file. Using built-in values")
                     .arg(file));
    }

    void busMessagesReachTheAssistant()
    {
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        QVERIFY(wiz.checkAtStart());
        // The two check commands toggle checkAtStart().
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "NotCheckForOldFrontendOrBackend");
        QVERIFY(!wiz.checkAtStart());
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "CheckForOldFrontendOrBackend");
        QVERIFY(wiz.checkAtStart());
        // Any other text from "Orvena2" is shown as the version on the finish page, and an empty
        // text clears that label.
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "v2.14.1");
        QCOMPARE(wiz.finishPage()->ui.lbl_orvena2Version->text(), QStringLiteral("v2.14.1"));
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "");
        QCOMPARE(wiz.finishPage()->ui.lbl_orvena2Version->text(), QString());
        // After on_about_to_exit() the wizard no longer reacts: the "NotCheck..." message that
        // follows leaves checkAtStart() true.
        wiz.on_about_to_exit();
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "NotCheckForOldFrontendOrBackend");
        QVERIFY(wiz.checkAtStart());
    }

    void veloqubeShutsDown()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        // With the "VELOQUBE" system type, the same three answers end in "orvena2 system shutdown"
        // instead of reboot. The application still quits once.
        BackendVersions versions = makeVersions("1.12", "VELOQUBE", "v2.14.1");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        mainWindow.wizard = &wiz;
        wiz.show();
        wiz.restart();
        answerer->answer("Yes");
        answerer->answer("OK");
        answerer->answer("Yes");
        wiz.next();
        QVERIFY(answerer->waitForSeen(3));
        QCOMPARE(link->sim->receivedLines().last(), QStringLiteral("orvena2 system shutdown"));
        QCOMPARE(quits, 1);
    }

    void oldProtocolClosesWithoutRestart()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        // With backend 0.16, the third box offers OK alone and no reboot is sent. The main window
        // is still told to shut down, and the application quits.
        BackendVersions versions = makeVersions("0.16");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        mainWindow.wizard = &wiz;
        wiz.show();
        wiz.restart();
        answerer->answer("Yes");
        answerer->answer("OK");
        answerer->answer("OK");
        wiz.next();
        QCOMPARE(answerer->texts().value(2),
                 QStringLiteral("The Controller is updated successfully.\nPlease restart the Controller.\nOrvena2 will be "
                                "closed now."));
        QCOMPARE(mainWindow.messages, QStringList() << "1 ObxUpateModule AppReadyToShutdown");
        QVERIFY(!link->sim->receivedLines().join('\n').contains("reboot"));
        QCOMPARE(quits, 1);
    }

    void failedBlockShowsTheFailureAndSkipsTheChain()
    {
        // The two images chain 2.14.0 to 2.14.9 to 2.15.0, giving two rows. The fault fails block
        // 2 of the first image.
        QVERIFY(app->putImage("Orvena2_v2.14.9.ov2img", firmwareImage({2, 14, 0}, {2, 14, 9}, {1, 4}).build()));
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 9}, {2, 15, 0}, {1, 4}).build()));
        QVERIFY(link->sim->fault("error orvena2 err -9 \"flash\" @ orvena2 set system update 2 2"));
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        QCOMPARE(wiz.introPage()->ui.tableWidget->rowCount(), 2);
        answerer->answer("Yes");
        answerer->answer("OK");
        answerer->answer("OK");
        link->sim->clearLog();
        wiz.next();
        QCOMPARE(answerer->texts().value(2),
                 QStringLiteral("Update failed!\nPlease restart the Controller and try again."));
        // One block went out (and failed); the chained row was not started.
        QCOMPARE(link->sim->receivedLines().filter("orvena2 set system update").size(), 2);
        QCOMPARE(wiz.updatePage()->ui.lbl_message->text(), QStringLiteral("Update not successful"));
        // After a failure the Next button stays enabled, so the user can still leave the update
        // page.
        QVERIFY(wiz.button(QWizard::NextButton)->isEnabled());
    }

    void cameraRun_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("version");
        // "accepted" moves on to the finish page (2) and the camera reports v1.2.4. "refused"
        // stays on the update page (1), and the version stays v1.2.3.
        QTest::newRow("accepted") << QString() << "The cameras are updated successfully and must be restarted "
                                                  "manually!\nPlease turn off the Controller and any connected POE+ "
                                                  "switches."
                                  << 2 << "v1.2.4";
        QTest::newRow("refused") << "orvena2 err -26 \"camera refused\""
                                 << "Camera update failed!\nPlease restart the Controller and try again." << 1
                                 << "v1.2.3";
    }

    void cameraRun()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, box);
        QFETCH(int, page);
        QFETCH(QString, version);
        // The image targets camera type 0x12ab and moves it from 1.2.3 to 1.2.4. Camera c02 in the
        // sim is of that type and runs v1.2.3.
        QVERIFY(app->putImage("cam.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}).build()));
        link->sim->setParam("camera camera c02", "0x12ab LX5-2");
        link->sim->setParam("camera version c02", "v1.2.3");
        link->sim->setParam("sim update camera_version", "v1.2.4");
        if (!refusal.isEmpty())
            link->sim->setParam("sim update camera_refuse c02", refusal);
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        QVERIFY(wiz.introPage()->ui.lbl_helpsYou->text() == "This assistant can update your cameras.");
        QCOMPARE(wiz.introPage()->nextId(), 1);
        answerer->answer("Yes");
        answerer->answer("OK");
        answerer->answer("OK");
        link->sim->clearLog();
        wiz.next();
        // A camera update offers OK alone and never restarts the Controller.
        QCOMPARE(answerer->texts().value(2), box);
        QCOMPARE(wiz.currentId(), page);
        // Exactly one camera-update line is sent in both rows, whether or not the camera refuses
        // it.
        QCOMPARE(link->sim->receivedLines().filter("orvena2 set camera update").join('|'),
                 QStringLiteral("orvena2 set camera update c02 1 1 QAC"));
        QVERIFY(!link->sim->receivedLines().join('\n').contains("reboot"));
        QCOMPARE(link->sim->param("camera version c02"), version);
        QVERIFY(wiz.button(QWizard::NextButton)->isEnabled());
        if (!refusal.isEmpty())
            QCOMPARE(wiz.updatePage()->ui.lbl_message->text(), QStringLiteral("Update of cameras was not successful"));
        // No row quits the application, because a camera run never asks to restart.
        QCOMPARE(quits, 0);
    }

    void masterAndSlavesInOneRun()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        // Two connected slaves give three rows (master plus two), and column 6 becomes visible
        // with the master or slave names.
        link->sim->setParam("cascade number_of_connected_slaves", "2");
        link->sim->setParam("sim update firmware_version", "v2.15.0");
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateWizard wiz(link->io.get(), nullptr, &versions, "v1.1.9", nullptr);
        wiz.show();
        wiz.restart();
        QTableWidget *t = wiz.introPage()->ui.tableWidget;
        QCOMPARE(t->rowCount(), 3);
        QVERIFY(!t->isColumnHidden(6));
        QCOMPARE(t->item(0, 6)->text(), QStringLiteral("master"));
        QCOMPARE(t->item(1, 6)->text(), QStringLiteral("orvena-sim-slave1"));
        // Unticking one row warns of a partial update.
        answerer->answer("OK");
        // Unticking a row raises a "Warning" box. This is answer 0, so the run's boxes are counted
        // from 1, and the restart question is texts()[3].
        t->item(2, 0)->setCheckState(Qt::Unchecked);
        QVERIFY(answerer->waitForSeen(1));
        QCOMPARE(answerer->titles().value(0), QStringLiteral("Warning"));
        // Ticked again: no warning (one would be shown before the change returns).
        t->item(2, 0)->setCheckState(Qt::Checked);
        // No modal box is open and the count is still 1, so ticking the row again raised no
        // warning.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answerer->seen(), 1);
        answerer->answer("Yes");
        answerer->answer("OK");
        // Refusing the restart keeps the application running (quits stays 0). The wizard still
        // ends on the finish page with the up-to-date message.
        answerer->answer("No");
        link->sim->clearLog();
        wiz.next();
        QCOMPARE(answerer->texts().value(3),
                 QStringLiteral("The Cascaded system is updated successfully and must be restarted.\nDo you want to "
                                "restart the Cascaded System now?\n(This restart may take a few minutes. Do not switch "
                                "off the Cascaded System during restart.)\n\nIf yes Orvena2 will be closed"));
        QCOMPARE(wiz.updatePage()->ui.label_obx->text(), QStringLiteral("Update Cascaded System"));
        QCOMPARE(wiz.updatePage()->ui.label_obx2->text(), QStringLiteral("slave orvena-sim-slave2"));
        // Each unit gets its own redirect before its block: "none" for the master, then each
        // slave's address. The labels above show the last unit that was handled.
        QVERIFY(isOrderedSubsequence(link->sim->receivedLines(),
                                     {"orvena2 set system redirect_update none", "orvena2 set system update 2 2 BB",
                                      "orvena2 set system redirect_update 127.0.0.2", "orvena2 set system update 2 2 BB",
                                      "orvena2 set system redirect_update 127.0.0.3", "orvena2 set system update 2 2 BB"}));
        QCOMPARE(link->sim->param("system version"), QStringLiteral("v2.15.0"));
        QCOMPARE(link->sim->param("system version_slave 127.0.0.2"), QStringLiteral("v2.15.0"));
        QCOMPARE(link->sim->param("system version_slave 127.0.0.3"), QStringLiteral("v2.15.0"));
        QCOMPARE(wiz.currentId(), 2);
        QCOMPARE(wiz.finishPage()->ui.lbl_message->text(),
                 QStringLiteral("<font color=black>Congratulations! Your Controller is up-to-date</font>"));
        QCOMPARE(quits, 0);
    }

private:
    // These are held in unique_ptr so init() can rebuild them for each test and cleanup() can
    // destroy them in a set order.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<TestAppDir> app;
    std::unique_ptr<SimLink> link;
    std::unique_ptr<ModalAnswerer> answerer;
    // Held by value so its address, which is registered on "Main_Window", stays the same for the
    // whole run.
    FakeMainWindow mainWindow;
    int quits = 0;
};

// The Qt Test main creates the application object and runs every private slot, with init() and
// cleanup() around each test function and each data row.
QTEST_MAIN(TestUpdateWizard)
#include "tst_updatewizard.moc"
