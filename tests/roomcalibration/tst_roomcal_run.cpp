// The room calibration run on a fast clock: the settings in order, the
// progress, the result, the log block, the take-over and every way a run
// can end early.
#include "CalibrationProgressDlg.h"
#include "ControllerNames.h"
#include "RoomCalRig.h"
#include "RoomCalibrationDialog.h"
#include "RoomCalibrationResultDlg.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;

namespace {

// Message boxes seen while a run goes on, each answered with "OK".
struct BoxWatcher : ModalAnswerer {
    // Hands ModalAnswerer the class name "QMessageBox" and a callback that ignores the index
    // argument and returns whatever clicking the "OK" button returns, so every matching box gets
    // the same answer.
    BoxWatcher() : ModalAnswerer("QMessageBox", [](QWidget *w, int) { return clickButtonByText(w, "OK"); }) {}
};

// Bundles one simulated Controller rig, the calibration dialog built on it and what calibrate
// records. start must succeed before calibrate, because dlg stays null until then.
struct Run {
    RoomCalRig rig;
    // Declared after rig, so it is destroyed before rig, which it holds pointers into.
    std::unique_ptr<RoomCalibrationDialog> dlg;
    // -1 means calibrate has not run yet. Afterwards it holds the return of update_and_exec, which
    // the tests expect to be 1 when the result was accepted and 0 otherwise.
    int result = -1;
    // Empty after calibrate means the result dialog never appeared, as after a cancel. A single
    // empty string means it showed once with no warning.
    QStringList resultWarnings;   // the result dialog's warning line, per showing

    // The default clockScale of 1000 makes a run finish almost at once. Tests that must act while
    // a run is still in progress pass 1.0. Returns false, and leaves dlg unset, if the rig does
    // not start or refuses the scale.
    bool start(int major, int minor, const Params &params = {}, const QString &model = QStringLiteral("0"),
               double clockScale = 1000.0)
    {
        // The || stops at the first failure, so the clock scale is only set on a rig that started.
        if (!rig.start(major, minor, params, model) || !rig.sim.setClockScale(clockScale))
            return false;
        // The dialog is built only after the rig runs, and it receives the rig's io object, main
        // window and versions by pointer.
        dlg = std::make_unique<RoomCalibrationDialog>(rig.io.get(), &rig.mainWindow, &rig.versions);
        return true;
    }

    // Opens the dialog, lets `prepare` set it up, clears the sim's log, and
    // presses "Calibrate"; the result dialog is answered with `resultButton`.
    void calibrate(const QString &resultButton, const std::function<void()> &prepare = {})
    {
        // Lives only for this call, so result dialogs shown after calibrate returns are not
        // answered by it. It captures resultButton and resultWarnings by reference, which stay
        // valid for its whole life.
        ModalAnswerer results("RoomCalibrationResultDlg", [&](QWidget *w, int) {
            resultWarnings << w->findChild<QLabel *>("label_roomAdjustment_reset_warning")->text();
            return clickButtonByText(w, resultButton);
        });
        // The first lambda runs the dialog modally. The second runs while the dialog is open, and
        // its return value becomes result.
        result = runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, [&] {
            if (prepare)
                prepare();
            // Clearing after prepare drops the commands and events caused by opening the dialog
            // and by prepare, so the checks see only what the Calibrate click caused.
            rig.sim.clearLog();
            rig.events.clear();
            QTest::mouseClick(dlg->pb_calibrate, Qt::LeftButton);
        });
    }
    // An absent or unreadable log file gives an empty array, and the tests read that as "no log
    // written".
    QByteArray log() const
    {
        QFile f(rig.logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// Each slot builds its own Run or rig, so no state is carried from one test to the next.
class TestRoomCalRun : public QObject
{
    Q_OBJECT
private slots:
    void acceptedRunLogsAndTakesOver();
    void durationOnlyWhenItDiffers();
    void cancelDuringRun();
    void refusedStart();
    void errorDuringRun_data();
    void errorDuringRun();
    void staticCameraMinimum_data();
    void staticCameraMinimum();
    void refusedTakeOver();
    void recalibrationOfferedAlone();
};

void TestRoomCalRun::acceptedRunLogsAndTakesOver()
{
    Run r;
    QVERIFY(r.start(1, 12));
    // "OK" on the result dialog accepts the calibration, so update_and_exec returns 1.
    r.calibrate("OK");
    QCOMPARE(r.result, 1);
    QCOMPARE(r.resultWarnings,
             QStringList{"<b><font color=red>Accept this room calibration will reset the room adjustment.</font></b>"});
    const QStringList lines = r.rig.lines();
    // The rotation is set to the identity, the translation to zero and the scaling to 1. This is
    // the room adjustment reset, which shows up as the second event below. The camera count and
    // residuals are queried again for the log.
    const QString missing = firstMissing(lines,
                                  {"orvena2 get roomcal duration", "orvena2 set roomcal type wand",
                                   "orvena2 set roomcal angle 384.000 225.000 114.000",
                                   "orvena2 set roomcal wand_length 410.000",
                                   "orvena2 set roomcal marker_min_quality 0.30",
                                   "orvena2 set roomcal coordinate_type normal",
                                   "orvena2 get cal number_of_steps room", "orvena2 get cal step_pause room s01",
                                   "orvena2 get camera number_of_cameras", "orvena2 get status active",
                                   "orvena2 tracking stop", "orvena2 cal room start", "orvena2 get status active",
                                   "orvena2 get roomcal wand_residual", "orvena2 get camera number_of_cameras",
                                   "orvena2 get roomcal cam_residual c01", "orvena2 get tracking extra_rotation",
                                   "orvena2 get tracking extra_translation",
                                   "orvena2 set tracking extra_rotation 1.000000 0.000000 0.000000 0.000000 "
                                   "1.000000 0.000000 0.000000 0.000000 1.000000",
                                   "orvena2 set tracking extra_translation 0.000 0.000 0.000",
                                   "orvena2 set tracking extra_scaling 1.0000",
                                   "orvena2 get camera number_of_cameras", "orvena2 get roomcal wand_residual",
                                   "orvena2 get roomcal cam_residual c01", "orvena2 get camera camera c01",
                                   "orvena2 get roomcal cam_residual c04", "orvena2 get camera camera c04",
                                   "orvena2 get roomcal new c01", "orvena2 get roomcal new c04",
                                   "orvena2 roomcal accept_new_calibration", "orvena2 get roomcal last_date"});
    QCOMPARE(missing, QString());
    // The duration is read but, left at its default, never written.
    QVERIFY(!(lines.indexOf(QRegularExpression("^orvena2 set roomcal duration")) >= 0));
    // With accepted results, tracking is not restarted.
    QVERIFY(!lines.contains("orvena2 tracking start"));   // tracking stays as the run left it
    QCOMPARE(r.rig.events.texts(),
             (QStringList{"calibration started", "room adjustment reset", "calibration accepted"}));

    // The file ends with a newline, so split yields a trailing empty entry: 1 header + 5 residual
    // lines + rule + blank + 4 camera lines + trailing empty = 13.
    const QList<QByteArray> log = r.log().split('\n');
    QCOMPARE(log.size(), 13);
    // The header holds a three-letter weekday and month, a day padded to two characters, the time
    // and a four-digit year. On failure, the line itself is printed.
    QVERIFY2(QRegularExpression("^# Roomcalibration  created [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]?[0-9] "
                                "\\d\\d:\\d\\d:\\d\\d \\d{4}$")
                 .match(QString::fromLatin1(log.at(0)))
                 .hasMatch(),
             log.at(0).constData());
    // Holds one residual line per camera (C01–C04), labelled with the camera's reported identity,
    // followed by one set tracking room command per camera.
    const QList<QByteArray> rest{
        "# Wand residual: 0.412   wand range 1.873",
        "# Cam residual C01 (0901 LX5-10231): 0.213 0.982",
        "# Cam residual C02 (0901 LX5-10232): 0.198 0.991",
        "# Cam residual C03 (0801 LME-20417): 0.245 0.957",
        "# Cam residual C04 (0402 LMS-30988): 0.301 0.874",
        "#---------------------------------------------------------------------",
        "",
        "orvena2 set tracking room c01 -1512.420 2210.785 2804.113 0.999874 -0.012145 0.010023 0.012201 0.999912 "
        "-0.005432 -0.009955 0.005553 0.999935",
        "orvena2 set tracking room c02 1498.207 2195.640 2797.552 0.707012 -0.011873 0.707105 0.008366 0.999929 "
        "0.008427 -0.707155 0.000118 0.707062",
        "orvena2 set tracking room c03 1503.896 2188.014 -2801.370 -0.705933 0.010447 0.708201 -0.006972 0.999973 "
        "-0.021703 -0.708244 -0.020280 -0.705676",
        "orvena2 set tracking room c04 -1495.730 2203.992 -2799.845 -0.999911 -0.009541 -0.009311 -0.009611 0.999936 "
        "0.006006 0.009239 0.006095 -0.999939",
        ""};
    QCOMPARE(log.mid(1), rest);

    // The Controller took the new calibration over; the label shows its date.
    QCOMPARE(r.rig.sim.param("tracking room c01"), QString::fromLatin1(rest.at(7).mid(30)));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The label must begin with today's ISO date followed by "T", so its time part is not checked.
    QVERIFY2(r.dlg->label_lastRoomcal->text().startsWith("Date and time of the last room calibration: " + today + "T"),
             qPrintable(r.dlg->label_lastRoomcal->text()));
}

void TestRoomCalRun::durationOnlyWhenItDiffers()
{
    Run r;
    QVERIFY(r.start(1, 12));
    // Answering "Cancel" discards the result, so result is 0 and the set duration is the only
    // thing that differs from the default.
    r.calibrate("Cancel", [&] { r.dlg->doubleSpinBox_duration->setValue(45.0); });
    QCOMPARE(r.result, 0);
    // After a discard, tracking is restarted, unlike the accepted run.
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 get roomcal duration", "orvena2 set roomcal duration 45.0",
                                                 "orvena2 set roomcal type wand", "orvena2 cal room start",
                                                 "orvena2 tracking start"}));
    QVERIFY(!r.rig.lines().contains("orvena2 roomcal accept_new_calibration"));
    // A discarded run never resets the room adjustment and writes no log.
    QVERIFY(!(r.rig.lines().indexOf(QRegularExpression("^orvena2 set tracking extra_")) >= 0));
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration discarded"}));
    QVERIFY(r.log().isEmpty());
    // Below 0.12 nothing about the duration is sent.
    Run old;
    QVERIFY(old.start(0, 11));
    old.calibrate("Cancel", [&] { old.dlg->doubleSpinBox_duration->setValue(45.0); });
    // The pattern matches both get and set, so the older version neither reads nor writes the
    // duration.
    QVERIFY(!(old.rig.lines().indexOf(QRegularExpression("roomcal duration")) >= 0));
}

void TestRoomCalRun::cancelDuringRun()
{
    Run r;
    // With the clock at 1.0 and "cal hold on" sent to the simulator, the run is still going when
    // the progress dialog shows, so the answerer can cancel it.
    QVERIFY(r.start(1, 12, {}, "0", 1.0));
    QVERIFY(r.rig.sim.control("cal hold on").startsWith("ok"));
    ModalAnswerer progress("CalibrationProgressDlg", [](QWidget *w, int) { return clickButtonByText(w, "Cancel"); });
    bool visibleAgain = false;
    r.calibrate("OK");
    Q_UNUSED(visibleAgain);
    QCOMPARE(r.result, 0);
    // The progress dialog was shown exactly once; cancelling does not bring it back.
    QCOMPARE(progress.seen(), 1);
    // The stop is followed by a status query before tracking is restarted.
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 cal room start", "orvena2 cal room stop",
                                                 "orvena2 get status active", "orvena2 tracking start"}));
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration canceled"}));
    QVERIFY(r.resultWarnings.isEmpty());
    // The status timer must stop with the cancel, otherwise polling would go on after the dialog
    // closed.
    QVERIFY(!r.dlg->progressDialog()->statusTimerActive());
}

void TestRoomCalRun::refusedStart()
{
    Run r;
    QVERIFY(r.start(1, 12));
    // The simulator answers the start command with an error reply, so the run is refused before it
    // begins.
    QVERIFY(r.rig.sim.fault("error orvena2 err -6 \"system busy\" @ orvena2 cal room start"));
    // The answerer only counts; the progress dialog must never appear.
    ModalAnswerer progress("CalibrationProgressDlg", [](QWidget *, int) { return true; });
    r.calibrate("OK");
    QCOMPARE(r.result, 0);
    QCOMPARE(progress.seen(), 0);
    // A refused start still logs "calibration started", and it ends as a cancel.
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration canceled"}));
    // Nothing runs, so nothing is polled any more.
    QVERIFY(!r.dlg->progressDialog()->statusTimerActive());
    // Counting status polls, waiting half a second and counting again proves no poll fires after
    // the refusal.
    const int polls = r.rig.linesStartingWith("orvena2 get status active").size();
    QTest::qWait(500);
    QCOMPARE(r.rig.linesStartingWith("orvena2 get status active").size(), polls);
}

void TestRoomCalRun::errorDuringRun_data()
{
    // The "name" column read by errorDuringRun comes from addControllerNameRows, because this
    // function adds none itself.
    addControllerNameRows();
    QTest::newRow("plain") << QStringLiteral("Wand");
}

// The Controller's message shows as written, 8-bit characters included.
void TestRoomCalRun::errorDuringRun()
{
    QFETCH(QString, name);
    // With name "Wand" the message is "Wand not visible by camera 3". The rows from
    // addControllerNameRows vary the name.
    const QString message = name + " not visible by camera 3";
    Run r;
    QVERIFY(r.start(1, 12, {}, "0", 1.0));
    QVERIFY(r.rig.sim.control("cal hold on").startsWith("ok"));
    BoxWatcher boxes;
    // Instead of clicking, the answerer tells the simulator to fail the run with the message. It
    // reports success only if the simulator replies "ok".
    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *, int) {
        return r.rig.sim.control("cal fail " + message).startsWith("ok");
    });
    r.calibrate("OK");
    QCOMPARE(r.result, 0);
    // Waits until one box has been seen, rather than checking at once.
    QVERIFY(boxes.waitForSeen(1));
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Calibration Error"));
    QCOMPARE(boxes.texts().value(0), message);
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 cal room start", "orvena2 get status err",
                                                 "orvena2 tracking start"}));
    // The run has already failed, so no stop is sent, yet tracking is still restarted.
    QVERIFY(!r.rig.lines().contains("orvena2 cal room stop"));
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration canceled"}));
}

void TestRoomCalRun::staticCameraMinimum_data()
{
    // min becomes the simulator's roomcal fixed_camera_min_number. checked lists the table rows to
    // tick. sent is the command order expected when the run goes on.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("min");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("box");   // empty: the run goes on
    QTest::addColumn<QStringList>("sent");
    // When min is 1 the text says "one"; for larger values it shows the number, as in the next
    // row.
    QTest::newRow("one, none static") << "0" << 1 << QList<int>{} << "At least one camera must be static" << QStringList{};
    QTest::newRow("three, two static") << "0" << 3 << QList<int>{0, 2} << "At least 3 cameras must be static" << QStringList{};
    // Rows 1 and 3 map to c02 and c04. With two cameras static and min 2, each camera gets a
    // fixed_camera yes or no before the angle.
    QTest::newRow("two, two static") << "0" << 2 << QList<int>{1, 3} << QString()
                                     << QStringList{"orvena2 set roomcal type wand_no_angle",
                                                    "orvena2 set roomcal fixed_camera c01 no",
                                                    "orvena2 set roomcal fixed_camera c02 yes",
                                                    "orvena2 set roomcal fixed_camera c03 no",
                                                    "orvena2 set roomcal fixed_camera c04 yes",
                                                    "orvena2 set roomcal angle 384.000 225.000 114.000"};
    // For this model the table is hidden and nothing is ticked, yet c01 and c02 are sent as static
    // and min 3 raises no box.
    QTest::newRow("VELOQUBE") << "VELOQUBE" << 3 << QList<int>{} << QString()
                              << QStringList{"orvena2 set roomcal type wand_no_angle",
                                             "orvena2 set roomcal fixed_camera c01 yes",
                                             "orvena2 set roomcal fixed_camera c02 yes",
                                             "orvena2 set roomcal angle 384.000 225.000 114.000"};
}

void TestRoomCalRun::staticCameraMinimum()
{
    QFETCH(QString, model);
    QFETCH(int, min);
    QFETCH(QList<int>, checked);
    QFETCH(QString, box);
    QFETCH(QStringList, sent);
    Run r;
    QVERIFY(r.start(1, 12, {{"roomcal fixed_camera_min_number", QString::number(min)}}, model));
    BoxWatcher boxes;
    r.calibrate("Cancel", [&] {
        // Re-calibration is switched on first, before the static cameras are ticked.
        r.dlg->checkBox_recal->setChecked(true);
        QTableWidget *t = r.dlg->tableStaticCameras;
        // A failing QCOMPARE here leaves only the lambda, but the test is still marked as failed.
        QCOMPARE(t->isVisible(), model != "VELOQUBE");
        for (int row = 0; row < t->rowCount(); ++row)
            t->item(row, 0)->setCheckState(checked.contains(row) ? Qt::Checked : Qt::Unchecked);
    });
    // When the minimum is not met, a box titled "Orvena2" shows and nothing is set or logged, so
    // the refusal comes before the run starts.
    if (!box.isEmpty()) {
        QCOMPARE(boxes.titles(), QStringList{"Orvena2"});
        QCOMPARE(boxes.texts(), QStringList{box});
        QVERIFY(r.rig.linesStartingWith("orvena2 set").isEmpty());
        QVERIFY(r.rig.events.texts().isEmpty());
    } else {
        QCOMPARE(boxes.seen(), 0);
        QVERIFY2(isOrderedSubsequence(r.rig.lines(), sent), qPrintable(r.rig.lines().join('\n')));
        // Passes for other models. For VELOQUBE it requires that no fixed_camera line for c03 or
        // c04 was sent.
        QVERIFY(!(r.rig.lines().indexOf(QRegularExpression("fixed_camera c0[34]")) >= 0) || model != "VELOQUBE");
    }
}

void TestRoomCalRun::refusedTakeOver()
{
    Run r;
    QVERIFY(r.start(1, 12));
    // Only the take-over command is answered with an error, so the run and the result dialog go
    // through as usual.
    QVERIFY(r.rig.sim.fault("error orvena2 err -8 \"configuration is locked\" @ orvena2 roomcal accept_new_calibration"));
    BoxWatcher boxes;
    r.calibrate("OK");
    QCOMPARE(r.result, 0);   // left with Exit afterwards: the dialog came back
    QVERIFY(boxes.titles().contains("Room Calibration"));
    QVERIFY(boxes.texts().contains("Error: Cannot accept the new room calibration"));
    // A refused take-over writes no log, although "calibration accepted" was already reported.
    QVERIFY(r.log().isEmpty());
    QCOMPARE(r.rig.events.texts(),
             (QStringList{"calibration started", "room adjustment reset", "calibration accepted",
                          "Error: Cannot accept the new room calibration"}));
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 roomcal accept_new_calibration", "orvena2 get status active",
                                                 "orvena2 tracking start"}));
    // last_date keeps the simulator's earlier value, so the label's date does not advance.
    QCOMPARE(r.rig.sim.param("roomcal last_date"), QStringLiteral("'2026-11-30 09:15:42'"));
}

void TestRoomCalRun::recalibrationOfferedAlone()
{
    // Only the re-calibration is offered: the box is checked and disabled,
    // and the result counts the run as the re-calibration it is.
    Run r;
    // With has_type wand set to "no", re-calibration is the only choice. c01 and c02 are marked
    // static in the simulator.
    QVERIFY(r.start(1, 12, {{"roomcal has_type wand", "no"}, {"roomcal fixed_camera c01", "yes"},
                            {"roomcal fixed_camera c02", "yes"}}));
    r.calibrate("OK", [&] {
        QVERIFY(r.dlg->checkBox_recal->isChecked());
        QVERIFY(!r.dlg->checkBox_recal->isEnabled());
        QVERIFY(r.dlg->pb_calibrate->isEnabled());
    });
    QCOMPARE(r.result, 1);
    // The result dialog showed once with an empty warning, because a re-calibration does not reset
    // the room adjustment.
    QCOMPARE(r.resultWarnings, QStringList{QString()});
    QVERIFY(r.rig.linesStartingWith("orvena2 set tracking extra_").isEmpty());
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 set roomcal type wand_no_angle",
                                                 "orvena2 set roomcal fixed_camera c01 yes",
                                                 "orvena2 roomcal accept_new_calibration"}));
    QVERIFY(!r.rig.events.texts().contains("room adjustment reset"));
}

// QTEST_MAIN supplies main to run every slot. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_MAIN(TestRoomCalRun)
#include "tst_roomcal_run.moc"
