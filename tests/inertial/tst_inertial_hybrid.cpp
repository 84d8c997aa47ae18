/*
 * Qt Test cases for the hybrid body calibration dialog, run against a simulated link. HybridRig
 * starts the link with inertial parameters and registers a bus spy under the body administration
 * name. It then builds the dialog, and its destructor undoes these steps in reverse order. Each
 * test opens the dialog either from the menu or through an "OpenHybridBodyCalibration" bus
 * request, and checks widgets from a callback while the dialog is open. After closing, it checks
 * the wire lines sent to the simulator, the emitted events, the simulator's parameters and the
 * replies that reached the spies.
 */
#include <QtTest>

#include "HybridBodyCalibrationDlg.h"
#include "HybridBodyResultCalibrationDlg.h"
#include "InertialRig.h"
#include "ModalAnswerer.h"

namespace {

// Two hybrid bodies: b02 (sensor 'a1', from the seed) and b03 (sensor 'b3').
const Params kTwoHybrids = {{"inertial number_of_sensors", "2"},
                            {"inertial sensor d02", "xs MTi 'b3'"},
                            {"body inertial_sensor standard b03", "xs MTi 'b3'"},
                            {"body calibrated standard b03", "yes"},
                            {"body active standard b03", "yes"},
                            {"body desc standard b03", "\"Pointer\""}};

// Owns the dialog under test and the spy that records what the dialog sends back to
// "BodyAdministrationModule"; start must succeed before any other member is used.
class HybridRig : public SimLinkRig
{
public:
    std::unique_ptr<HybridBodyCalibrationDlg> dlg;
    BusSpy requesterSpy;
    // The dialog is told to exit and destroyed first, then the spy leaves the bus, so the dialog's
    // last messages can still reach a registered spy; unregistering is skipped when no link was
    // made.
    ~HybridRig() override
    {
        if (dlg)
            dlg->about_to_exit();
        dlg.reset();
        if (io)
            io->unregister_message_receiver("BodyAdministrationModule", &requesterSpy);
    }
    // "status active none" is appended after the caller's parameters, and a failure of either the
    // link or the clock scale setting makes start return false without building the dialog.
    bool start(int minor = 21, const Params &params = kTwoHybrids)
    {
        Params all = {{"inertial available", "yes"}};
        all << kOneSensorSystem;
        all << params << QPair<QString, QString>("status active", "none");
        if (!startLink(1, minor, all) || !sim.setClockScale(200))
            return false;
        // Registered before the dialog exists, so any reply the dialog sends to its requester is
        // recorded from the start.
        io->register_message_receiver("BodyAdministrationModule", &requesterSpy);
        dlg = std::make_unique<HybridBodyCalibrationDlg>(io.get(), &mainWindow, &versions);
        return true;
    }
    int openFromMenu(const std::function<void()> &whileOpen)
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    // A request over the bus, as the body administration sends it.
    int openByRequest(const QString &request, const std::function<void()> &whileOpen)
    {
        // The open callback returns -100 if the dialog is already visible straight after the
        // transmit, which marks a delivery that opened it synchronously; otherwise processEvents
        // lets the queued open run and the dialog's result is returned.
        return runDialogWhileOpen(dlg.get(), [this, request] {
            const QByteArray text = ("OpenHybridBodyCalibration " + request).toLatin1();
            io->transmit_message("HybridBodyCalibration", "BodyAdministrationModule", 1, text.constData());
            // Queued: the dialog opens from the event loop, not inside the delivery.
            if (dlg->isVisible())
                return -100;
            QCoreApplication::processEvents();
            return dlg->result();
        }, whileOpen);
    }
    // Combo box texts in display order, compared whole, so both the order and the count of hybrid
    // bodies matter.
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < dlg->ui.comboBox_body->count(); ++i)
            out << dlg->ui.comboBox_body->itemText(i);
        return out;
    }
    QString redLine() const { return dlg->ui.label_error->text(); }
};

// Wraps text in the bold red markup that the error label is expected to hold, so rows can compare
// label_error text exactly.
QString red(const QString &text)
{
    return "<b><font color=red>" + text + "</font></b>";
}

// Clicks OK or Cancel of the result dialog as soon as it shows.
void answerResult(QTimer &poll, const QString &button, bool *seen)
{
    // Polls every 10 ms for the result dialog as the active modal widget; the timer stops on the
    // first hit so the button is clicked only once, and seen is set before the click. The timer is
    // captured by reference and must outlive the run.
    QObject::connect(&poll, &QTimer::timeout, [&poll, button, seen] {
        auto *result = qobject_cast<HybridBodyResultCalibrationDlg *>(QApplication::activeModalWidget());
        if (!result || !result->isVisible())
            return;
        *seen = true;
        poll.stop();
        (button == "OK" ? result->ui.pushButton_ok : result->ui.pushButton_cancel)->click();
    });
    poll.start(10);
}

} // namespace

class TestInertialHybrid : public QObject
{
    Q_OBJECT

private slots:
    void openingChecks_data();
    void openingChecks();
    void preselection_data();
    void preselection();
    void reopenOnlyOnExitAfterARequest();
    void calibrationRuns_data();
    void calibrationRuns();
    void temporaryInstanceLeavesTheBus();
};

// Each row gives the protocol minor, the extra parameters, the expected error line, the combo
// entries, whether Calibrate is enabled and whether tracking start is sent; only the 1.11 row
// expects no tracking start.
void TestInertialHybrid::openingChecks_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("calibrate");
    QTest::addColumn<bool>("started");    // "orvena2 tracking start" sent
    QTest::newRow("protocol 1.11") << 11 << kTwoHybrids
                                   << red("This controller does not support hybrid sensors - please update your controller")
                                   << QStringList() << false << false;
    QTest::newRow("protocol 1.12") << 12 << kTwoHybrids << QString() << QStringList{"standard body 02", "Pointer (standard body 03)"}
                                   << true << true;
    QTest::newRow("not available") << 21 << (Params(kTwoHybrids) << qMakePair(QString("inertial available"), QString("no")))
                                   << red("Hybrid Tracking is not available") << QStringList() << false << true;
    // This row replaces kTwoHybrids, leaving only the seed body b02, and detaches its sensor on
    // both the body side and the sensor side.
    QTest::newRow("no hybrid body") << 21 << Params{{"body inertial_sensor standard b02", "none"},
                                                    {"inertial body_of_sensor xs MTw 'a1'", "none"}}
                                    << red("No hybrid body is available") << QStringList() << false << true;
    QTest::newRow("no room calibration") << 21 << (Params(kTwoHybrids) << qMakePair(QString("cal available inertial_handeye"), QString("no")))
                                         << red("No valid room calibration")
                                         << QStringList{"standard body 02", "Pointer (standard body 03)"} << false << true;
    QTest::newRow("sensor absent, body inactive")
        << 21 << (Params(kTwoHybrids) << qMakePair(QString("inertial sensor_present xs MTw 'a1'"), QString("no"))
                                      << qMakePair(QString("body active standard b03"), QString("no")))
        << QString() << QStringList() << false << true;
    QTest::newRow("not optically calibrated")
        << 21 << Params{{"body calibrated standard b02", "no"}} << red("Body is not optical calibrated")
        << QStringList{"standard body 02"} << false << true;
    // The same parameters as the "protocol 1.12" row, but openingChecks sets a password first, so
    // Calibrate is expected disabled even though both bodies are listed.
    QTest::newRow("locked") << 21 << kTwoHybrids
                            << QString() << QStringList{"standard body 02", "Pointer (standard body 03)"} << false << true;
}

void TestInertialHybrid::openingChecks()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(QString, line);
    QFETCH(QStringList, entries);
    QFETCH(bool, calibrate);
    QFETCH(bool, started);
    HybridRig rig;
    QVERIFY(rig.start(minor, params));
    const bool lockedRow = QTest::currentDataTag() == QByteArray("locked");
    // Clearing the log after setting the password keeps the password command out of the lines
    // checked later.
    if (lockedRow) {
        // A password locks the active configuration.
        QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);
        rig.sim.clearLog();
    }
    bool locked = false;
    rig.openFromMenu([&] {
        QCOMPARE(rig.redLine(), line);
        QCOMPARE(rig.entries(), entries);
        QCOMPARE(rig.dlg->ui.pushButton_calibrate->isEnabled(), calibrate);
        // The animation timer is expected to run from protocol minor 12 on, for example 11 gives
        // false and 12 or 21 gives true.
        QCOMPARE(rig.dlg->animationTimer().isActive(), minor >= 12);
        if (!entries.isEmpty())
            QCOMPARE(rig.dlg->ui.label_deviceId->text(), QString("a1"));
        if (lockedRow)
            QVERIFY(!rig.dlg->ui.comboBox_body->isEnabled());
        // The lock state is read from the window icon by comparing 16-pixel images with the lock
        // resource, since the icon itself has no identity to compare.
        locked = rig.dlg->windowIcon().pixmap(16).toImage() == QIcon(":/lock.png").pixmap(16).toImage();
        // F3 runs Calibrate when it is enabled (the run is cancelled at
        // once here), and does nothing when it is not.
        ModalAnswerer cancel("CalibrationProgressDlg", [](QWidget *w, int) {
            // Queued so reject runs once the progress dialog's own event loop is running; a direct
            // call here would come before exec starts.
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return true;
        });
        // Only lines sent after this point come from the F3 press, so "sent" isolates its effect.
        const int before = rig.lines().size();
        QTest::keyClick(rig.dlg.get(), Qt::Key_F3);
        const QStringList sent = rig.lines().mid(before);
        QCOMPARE(sent.contains("orvena2 cal inertial_handeye start"), calibrate);
        QCOMPARE(cancel.seen(), calibrate ? 1 : 0);
        if (!calibrate)
            QCOMPARE(sent, QStringList());
    });
    // Checked over the whole log after closing; for the locked row the log was cleared after the
    // password, so tracking start must come from the dialog itself.
    QCOMPARE(rig.lines().contains("orvena2 tracking start"), started);
    QCOMPARE(locked, lockedRow);
    if (lockedRow)
        QCOMPARE(rig.dlg->ui.comboBox_body->isEnabled(), true);   // given back on closing
}

// A request is "type|number|mode": "3" and "03" both select body 03 at index 1, an unknown type or
// an unlisted number leaves no selection (-1), and a request with no bar selects the first entry.
void TestInertialHybrid::preselection_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("deviceId");
    QTest::newRow("standard|3|full") << "standard|3|full" << 1 << "b3";
    QTest::newRow("standard|03|x") << "standard|03|x" << 1 << "b3";
    QTest::newRow("other type") << "navrod|1|x" << -1 << "";
    QTest::newRow("body not listed") << "standard|1|x" << -1 << "";
    QTest::newRow("no bar") << "standard" << 0 << "a1";
}

void TestInertialHybrid::preselection()
{
    QFETCH(QString, request);
    QFETCH(int, index);
    QFETCH(QString, deviceId);
    HybridRig rig;
    QVERIFY(rig.start());
    const int result = rig.openByRequest(request, [&] {
        QCOMPARE(rig.dlg->ui.comboBox_body->currentIndex(), index);
        QCOMPARE(rig.dlg->ui.label_deviceId->text(), deviceId);
        QCOMPARE(rig.dlg->ui.pushButton_calibrate->isEnabled(), index >= 0);
    });
    // 0 means the dialog opened from the event loop rather than during delivery, and ended with
    // result 0.
    QCOMPARE(result, 0);
}

void TestInertialHybrid::reopenOnlyOnExitAfterARequest()
{
    HybridRig rig;
    QVERIFY(rig.start());
    // Exit after a request: exactly one "reopen" to the requester.
    rig.openByRequest("standard|3|full", [&] { rig.dlg->ui.pushButton_exit->click(); });
    QCOMPARE(rig.requesterSpy.texts(), QStringList{"reopen"});
    QCOMPARE(rig.requesterSpy.messages().first().sender, QString("HybridBodyCalibration"));
    // Opened from the menu after an exit, the dialog is back on index 0, so the earlier request no
    // longer applies, and this exit sends no further "reopen".
    rig.openFromMenu([&] {
        QCOMPARE(rig.dlg->ui.comboBox_body->currentIndex(), 0);
        rig.dlg->ui.pushButton_exit->click();
    });
    QCOMPARE(rig.requesterSpy.texts().size(), 1);
    // Closed from the title bar: no answer, and the request is still known.
    rig.openByRequest("standard|3|full", [&] { rig.dlg->close(); });
    QCOMPARE(rig.requesterSpy.texts().size(), 1);
    // The title-bar close kept the request, so index 1 is preselected again; Escape then ends it
    // and sends the second "reopen".
    rig.openFromMenu([&] {
        QCOMPARE(rig.dlg->ui.comboBox_body->currentIndex(), 1);
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
    });
    QCOMPARE(rig.requesterSpy.texts(), (QStringList{"reopen", "reopen"}));
    // A request of another type or from nobody is ignored.
    QCOMPARE(rig.dlg->transmit_message(1, nullptr, "OpenHybridBodyCalibration standard|2|x"), 1);
    QCOMPARE(rig.dlg->transmit_message(2, "X", "OpenHybridBodyCalibration standard|2|x"), 0);
    QCOMPARE(rig.dlg->transmit_message(1, "X", "close dialog"), 0);
    QCoreApplication::processEvents();
    QVERIFY(!rig.dlg->isVisible());
}

void TestInertialHybrid::calibrationRuns_data()
{
    // Each row gives the button clicked on the result dialog, the status faults to inject, the
    // lines that must appear in this order on the wire, the expected event, and the final hand-eye
    // value.
    QTest::addColumn<QString>("answer");        // the result dialog's button, empty: no result dialog
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QStringList>("expected");  // ordered subsequence of the wire
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("handeye");       // "inertial sensor_handeye" afterwards

    const QString id = "xs MTw 'a1'";
    const QString mark = "orvena2 set inertial sensor_handeye_calibrate " + id + " yes";
    const QString unmark = "orvena2 set inertial sensor_handeye_calibrate " + id + " no";
    const QString residual = "orvena2 get inertial new_sensor_handeye_residual " + id;
    const QString accept = "orvena2 inertial accept_new_sensor_handeye " + id;
    const QStringList run = {mark, "orvena2 set body active standard b02 yes", "orvena2 cal inertial_handeye start",
                             residual, "orvena2 get inertial new_sensor_delay " + id,
                             "orvena2 get inertial new_sensor_handeye " + id};
    // Only OK adds accept before the unmark, and only that row leaves sensor_handeye at "yes".
    QTest::newRow("result OK") << "OK" << QStringList() << (QStringList(run) << accept << unmark) << QString() << "yes";
    QTest::newRow("result Cancel") << "Cancel" << QStringList() << (QStringList(run) << unmark) << QString() << "no";
    // When the residual query fails, the run still unmarks the sensor, no result dialog appears
    // and an activation error event is raised.
    QTest::newRow("residual fails") << QString() << QStringList{"error orvena2 err -2 \"x\" @ " + residual}
                                    << QStringList{mark, "orvena2 cal inertial_handeye start", residual, unmark}
                                    << "Error: Cannot activate hybrid calibration" << "no";
    // Status queries: the stop check, the start check, then the one before the run.
    const QString none = "error orvena2 set status active none @ orvena2 get status active";
    const QString mea = "error orvena2 set status active mea @ orvena2 get status active";
    // The faults answer the status queries in order, so the third answer ("err" or "wait") is the
    // one that decides the start check and picks the error text.
    QTest::newRow("start check err") << QString()
                                     << QStringList{none, mea, "error orvena2 set status active err @ orvena2 get status active"}
                                     << QStringList{mark, unmark} << "Error: Cannot start hybrid calibration" << "no";
    QTest::newRow("start check wait") << QString()
                                      << QStringList{none, mea, "error orvena2 set status active wait @ orvena2 get status active"}
                                      << QStringList{mark, unmark}
                                      << "Error: Cannot start hybrid calibration. Maybe camera is disconnected" << "no";
}

void TestInertialHybrid::calibrationRuns()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, expected);
    QFETCH(QString, event);
    QFETCH(QString, handeye);
    HybridRig rig;
    // The step duration for s01 is set to 2, a short setting for the hand-eye calibration steps.
    QVERIFY(rig.start(21, {{"cal step_duration inertial_handeye s01", "2"}}));
    QTimer poll;
    bool resultSeen = false;
    // With an empty answer no poller is attached, so resultSeen stays false and the test checks
    // that no result dialog was shown.
    if (!answer.isEmpty())
        answerResult(poll, answer, &resultSeen);
    rig.openFromMenu([&] {
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled());
        // The log is cleared before faults are injected, so the wire checks cover only the
        // Calibrate run.
        rig.sim.clearLog();
        for (const QString &f : faults)
            QVERIFY(rig.sim.fault(f));
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.dlg->isVisible());   // Calibrate leaves the dialog open
        rig.dlg->ui.pushButton_exit->click();
    });
    const QStringList lines = rig.lines();
    QVERIFY2(isOrderedSubsequence(lines, expected), qPrintable(lines.join('\n')));
    // Whatever the outcome, the sensor must be unmarked exactly once.
    QCOMPARE(lines.count("orvena2 set inertial sensor_handeye_calibrate xs MTw 'a1' no"), 1);
    QCOMPARE(resultSeen, !answer.isEmpty());
    QCOMPARE(rig.events.texts(), event.isEmpty() ? QStringList() : QStringList{event});
    QCOMPARE(rig.sim.param("inertial sensor_handeye xs MTw 'a1'"), handeye);
}

void TestInertialHybrid::temporaryInstanceLeavesTheBus()
{
    HybridRig rig;
    QVERIFY(rig.start());
    BusSpy settings;
    // Takes the reply that the temporary instance sends to its requester, "InertialSettingsDlg".
    rig.io->register_message_receiver("InertialSettingsDlg", &settings);
    {
        // As the settings dialog does: a temporary instance, opened directly.
        HybridBodyCalibrationDlg temporary(rig.io.get(), &rig.mainWindow, &rig.versions);
        // The open is called directly instead of through the bus, as a temporary instance is used,
        // and exiting sends exactly one "reopen" to that caller.
        runDialogWhileOpen(&temporary, [&] {
            temporary.onReceiveOpenHybridBodyCalibrationDialog("InertialSettingsDlg", "standard|2|full");
            return temporary.result();
        }, [&] {
            QCOMPARE(temporary.ui.comboBox_body->currentIndex(), 0);
            temporary.ui.pushButton_exit->click();
        });
        temporary.about_to_exit();
        temporary.about_to_exit();   // twice is harmless
    }
    QCOMPARE(settings.texts(), QStringList{"reopen"});
    {
        // Destroyed without about_to_exit: it leaves the bus all the same.
        HybridBodyCalibrationDlg forgotten(rig.io.get(), &rig.mainWindow, &rig.versions);
    }
    // Only the rig's own dialog still hears the request; it opens once.
    int opened = 0;
    // The callback counts openings, so a count of 1 shows that only the rig's dialog handled the
    // request.
    runDialogWhileOpen(rig.dlg.get(), [&] {
        rig.io->transmit_message("HybridBodyCalibration", "Orvena2", 1, "OpenHybridBodyCalibration standard|2|x");
        QCoreApplication::processEvents();
        return 0;
    }, [&] {
        ++opened;
        rig.dlg->ui.pushButton_exit->click();
    });
    QCOMPARE(opened, 1);
    // Unregistered before the rig is torn down, so the spy is not left on the bus after the test.
    rig.io->unregister_message_receiver("InertialSettingsDlg", &settings);
}

QTEST_MAIN(TestInertialHybrid)
#include "tst_inertial_hybrid.moc"
