// The custom calibration run on a fast clock: the settings in order, the
// events, the take-over, the log block byte for byte, every early way out,
// the marker count message, and loading and saving body files.
#include "BodyCalRig.h"
#include "BodyLoadDlg.h"
#include "CalibrationProgressDlg.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

namespace {

// Runs the custom body calibration tab through BodyCalRig against the simulator and checks the
// commands it sends, the events it raises and the log block it writes. Run wraps one rig. Its
// calibrate picks a body, lets a test hook act, clears the sim's log and the events, presses
// Calibrate, and answers the result dialog and any message box while recording the frame's
// visibility during and after the run. The checks then read rig.lines(), rig.events and
// maskedLog(), which blanks the creation date so that log blocks compare byte for byte. kRule is
// the separator line that opens and closes each block.
const QByteArray kRule = "#---------------------------------------------------------------------";

struct Run {
    BodyCalRig rig;
    // Whatever runMenu returned; stays -1 until a run sets it.
    int result = -1;
    // Set by the result dialog's answerer: true when rig.dlg was hidden while the result dialog
    // was up.
    bool frameHiddenDuringRun = false;
    // Read right after the Calibrate click returns, that is, after the run's dialogs have been
    // answered.
    bool frameShownAfter = false;

    bool open(int minor, const Params &params = {}, double clockScale = 1000.0)
    {
        return rig.open(1, minor, params, clockScale);
    }
    // Opens the dialog, picks the body, lets `prepare` adjust the tab,
    // clears the sim's log and presses "Calibrate". The progress dialog runs
    // on its own; the result dialog is answered with `resultButton`.
    void calibrate(const QString &body, const QString &resultButton, const std::function<void()> &prepare = {})
    {
        // These answerers live only for this call, so each calibrate handles its own result dialog
        // and message boxes.
        ModalAnswerer results("BodyCalibrationResultDlg", [&](QWidget *w, int) {
            frameHiddenDuringRun = !rig.dlg->isVisible();
            return clickButtonByText(w, resultButton);
        });
        ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButtonByText(w, "OK"); });
        result = rig.runMenu([&] {
            // The body is looked up by its item data, not by the text shown.
            const int i = rig.custom()->ui.comboBox_bodies->findData(body);
            QVERIFY(i >= 0);
            rig.custom()->ui.comboBox_bodies->setCurrentIndex(i);
            // prepare runs before the log and the events are cleared, so commands it causes do not
            // show in the checks, while whatever it arms on the sim is still in place when
            // Calibrate is pressed.
            if (prepare)
                prepare();
            rig.sim.clearLog();
            rig.events.clear();
            QTest::mouseClick(rig.custom()->ui.pb_calibrate, Qt::LeftButton);
            frameShownAfter = rig.dlg->isVisible();
        });
    }
    QStringList after(const QString &line)
    {
        const QStringList l = rig.lines();
        // Returns the lines after the first occurrence of line; if line is missing, indexOf gives
        // -1, mid(0) is taken and the whole log comes back.
        return l.mid(l.indexOf(line) + 1);
    }
    // The log without the date of its first line.
    QByteArray maskedLog()
    {
        QByteArray log = rig.bodyLog();
        const int end = log.indexOf('\n');
        const QByteArray first = log.left(end);
        // The first line must read "#Bodycalibration", a lowercase body type, bNN, "created", and
        // then a date made of weekday, month, day (padded to two places), time and year. For
        // example, "#Bodycalibration standard b03 created " followed by such a date becomes the
        // same prefix followed by DATE, and everything from the first newline on is kept.
        const QRegularExpression date("^(#Bodycalibration [a-z]+ b\\d\\d created )[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]?[0-9] "
                                      "\\d\\d:\\d\\d:\\d\\d \\d{4}$");
        const QRegularExpressionMatch m = date.match(QString::fromLatin1(first));
        // On a mismatch the line itself goes into the result, so the failing QCOMPARE shows it.
        if (!m.hasMatch())
            return "bad first line: " + first;
        return m.captured(1).toLatin1() + "DATE" + log.mid(end);
    }
};

} // namespace

class TestBodyCalRun : public QObject
{
    Q_OBJECT
private slots:
    void standardTargetAcceptedAndLogged();
    void cylinderTargetLogsCylinders();
    void olderProtocolSetsQualityOnly();
    void recalibrationNamesTheReference();
    void cancelledRun();
    void discardedResult();
    void refusedStart();
    void refusedTakeOver();
    void failedReadsOfTheNewCalibration();
    void markerCountMessage();
    void loadOneFileIntoTheChosenBody();
    void loadSeveralFiles();
    void noFileChosen();
    void savePreselectsTheBody();
};

void TestBodyCalRun::standardTargetAcceptedAndLogged()
{
    Run r;
    // The params preset the sim's answers for the new calibration's marker count and its three
    // markers.
    QVERIFY(r.open(12, {{"bodycal new_number_of_marker", "3"}, {"bodycal new_marker m01", "2.25 -7 0"},
                        {"bodycal new_marker m02", "120.5 0.0004 -0.0006"}, {"bodycal new_marker m03", "0 80 1234.5678"}}));
    // Coordinate index 1 is what the commands below expect to arrive as coordinate_type
    // due_to_room_cog.
    r.calibrate("standard b03", "OK", [&] { r.rig.custom()->ui.cb_coordinate->setCurrentIndex(1); });
    QVERIFY(r.frameHiddenDuringRun);
    QVERIFY(r.frameShownAfter);
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration applied"}));
    const QStringList lines = r.rig.lines();
    // An empty result means no listed command is missing; new_number_of_marker is listed twice,
    // once before and once after accept_new_calibration.
    QCOMPARE(firstMissing(lines, {"orvena2 set bodycal type complete", "orvena2 set bodycal target_type tt_std",
                                  "orvena2 set bodycal coordinate_type due_to_room_cog", "orvena2 get cal available body",
                                  "orvena2 cal body start", "orvena2 get bodycal new_number_of_marker",
                                  "orvena2 bodycal accept_new_calibration standard b03",
                                  "orvena2 get bodycal new_number_of_marker", "orvena2 get bodycal new_target_type",
                                  "orvena2 get bodycal new_marker m01", "orvena2 get bodycal new_marker m03",
                                  "orvena2 set bodycal reference standard b03",
                                  "orvena2 set bodycal reference_number_of_marker 0", "orvena2 tracking start"}),
             QString());
    // Marker quality is left untouched in this test, and no marker_min_quality 0.30 setting may be
    // sent.
    QVERIFY(!lines.contains("orvena2 set bodycal marker_min_quality 0.30"));
    // Each coordinate is printed with three decimals, right-aligned in 15 characters: 2.25 becomes
    // ten spaces and "2.250", 0.0004 becomes "0.000", -0.0006 becomes "-0.001" and 1234.5678
    // becomes "1234.568".
    QCOMPARE(r.maskedLog(), QByteArray("#Bodycalibration standard b03 created DATE\n" + kRule + "\n"
                                       "orvena2 set body number_of_marker standard b03 3\n"
                                       "orvena2 set body target_type standard b03 tt_std\n"
                                       "orvena2 set body marker standard b03 m01          2.250         -7.000          0.000\n"
                                       "orvena2 set body marker standard b03 m02        120.500          0.000         -0.001\n"
                                       "orvena2 set body marker standard b03 m03          0.000         80.000       1234.568\n"
                                       + kRule + "\n\n\n"));
    // The body holds the new calibration and is the reference now.
    QCOMPARE(r.rig.sim.param("body number_of_marker standard b03"), QStringLiteral("3"));
    QCOMPARE(r.rig.sim.param("body calibrated standard b03"), QStringLiteral("yes"));
    QCOMPARE(r.rig.sim.param("bodycal reference"), QStringLiteral("standard b03"));
    QVERIFY(r.rig.custom()->ui.cb_recalibration->isEnabled());   // refreshed for the calibrated body
}

void TestBodyCalRun::cylinderTargetLogsCylinders()
{
    Run r;
    QVERIFY(r.open(12, {{"bodycal new_number_of_marker", "2"}, {"bodycal new_marker m01", "0 0 0"},
                        {"bodycal new_marker m02", "0 0 40"},
                        {"bodycal new_marker_cylinder m01", "0 0 1 6.5"},
                        {"bodycal new_marker_cylinder m02", "0 0 1 6.25"}}));
    r.calibrate("standard b02", "OK");   // a tt_5dof_cyl body
    QVERIFY(r.rig.lines().contains("orvena2 set bodycal target_type tt_5dof_cyl"));
    // Each marker_cylinder line follows its own marker line and carries four values in the same
    // 15-wide, three-decimal format, so 6.5 is logged as "6.500".
    QCOMPARE(r.maskedLog(),
             QByteArray("#Bodycalibration standard b02 created DATE\n" + kRule + "\n"
                        "orvena2 set body number_of_marker standard b02 2\n"
                        "orvena2 set body target_type standard b02 tt_5dof_cyl\n"
                        "orvena2 set body marker standard b02 m01          0.000          0.000          0.000\n"
                        "orvena2 set body marker_cylinder standard b02 m01          0.000          0.000          1.000          6.500\n"
                        "orvena2 set body marker standard b02 m02          0.000          0.000         40.000\n"
                        "orvena2 set body marker_cylinder standard b02 m02          0.000          0.000          1.000          6.250\n"
                        + kRule + "\n\n\n"));
    // After the take-over, the body's cylinder reads back as "0 0 1 6.25", the unrounded value
    // preset for the new calibration.
    QCOMPARE(r.rig.sim.param("body marker_cylinder standard b02 m02"), QStringLiteral("0 0 1 6.25"));
}

void TestBodyCalRun::olderProtocolSetsQualityOnly()
{
    Run r;
    // Minor 10 with no preset params: the marker count and the markers come from the sim's own
    // data for the body, four markers here.
    QVERIFY(r.open(10));
    // Quality index 1 is what leads to marker_min_quality 0.30 in the commands below.
    r.calibrate("fingertracking b02", "OK", [&] { r.rig.custom()->ui.cb_markerQuality->setCurrentIndex(1); });
    const QStringList lines = r.rig.lines();
    QCOMPARE(firstMissing(lines, {"orvena2 set bodycal type complete", "orvena2 set bodycal marker_min_quality 0.30",
                                  "orvena2 get cal available body", "orvena2 cal body start",
                                  "orvena2 bodycal accept_new_calibration fingertracking b02"}),
             QString());
    // With minor 10, no command mentions target_type or coordinate_type, and the log has neither a
    // target_type line nor a marker_cylinder line.
    QVERIFY(lines.filter("target_type").isEmpty());
    QVERIFY(lines.filter("coordinate_type").isEmpty());
    const QByteArray log = r.maskedLog();
    QVERIFY2(log.startsWith("#Bodycalibration fingertracking b02 created DATE\n" + kRule + "\n"
                            "orvena2 set body number_of_marker fingertracking b02 4\n"
                            "orvena2 set body marker fingertracking b02 m01 "),
             log.constData());
    QVERIFY(!log.contains("target_type"));
    QVERIFY(!log.contains("marker_cylinder"));
    // The leading newline and the trailing space match only whole "set body marker" lines, which
    // keeps marker_cylinder lines out of the count of four.
    QCOMPARE(log.count("\norvena2 set body marker "), 4);
}

void TestBodyCalRun::recalibrationNamesTheReference()
{
    Run r;
    // The sim param allows recalibration, which the hook checks as an enabled check box before
    // clicking it.
    QVERIFY(r.open(12, {{"sim bodycal recalibration", "yes"}}));
    r.calibrate("standard b01", "OK", [&] {
        QVERIFY(r.rig.custom()->ui.cb_recalibration->isEnabled());
        QTest::mouseClick(r.rig.custom()->ui.cb_recalibration, Qt::LeftButton, {},
                          QPoint(5, r.rig.custom()->ui.cb_recalibration->height() / 2));
    });
    // With recalibration checked, the reference is set before the type, and the coordinate type
    // becomes due_to_body.
    QCOMPARE(firstMissing(r.rig.lines(), {"orvena2 set bodycal reference standard b01",
                                          "orvena2 set bodycal type recalibration",
                                          "orvena2 set bodycal target_type tt_std",
                                          "orvena2 set bodycal coordinate_type due_to_body", "orvena2 cal body start"}),
             QString());
    QCOMPARE(r.rig.sim.param("body recalibrated standard b01"), QStringLiteral("yes"));
}

void TestBodyCalRun::cancelledRun()
{
    Run r;
    QVERIFY(r.open(12));
    // Cancel is pressed only once the sim reports a step in progress; until then the answerer
    // returns false.
    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *w, int) {
        return r.rig.sim.control("cal state").startsWith("ok step") && clickButtonByText(w, "Cancel");
    });
    // The hold keeps the run inside a step so that Cancel arrives while it is still running.
    r.calibrate("standard b01", "OK", [&] { QVERIFY(r.rig.sim.control("cal hold on").startsWith("ok")); });
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration canceled"}));
    QVERIFY(r.frameShownAfter);
    // Cancelling leads to cal body stop and then tracking start, with no take-over, no read of the
    // new markers and an empty log.
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 cal body start", "orvena2 cal body stop",
                                                 "orvena2 tracking start"}));
    QVERIFY(r.rig.lines().filter("accept_new_calibration").isEmpty());
    QVERIFY(r.rig.lines().filter("new_marker").isEmpty());   // no result dialog
    QCOMPARE(r.rig.bodyLog(), QByteArray());
}

void TestBodyCalRun::discardedResult()
{
    Run r;
    QVERIFY(r.open(12));
    // Cancel on the result dialog: the new marker count was read before tracking restarts, but
    // nothing is taken over or logged.
    r.calibrate("standard b01", "Cancel");
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration discarded"}));
    QVERIFY(r.frameShownAfter);
    QVERIFY(isOrderedSubsequence(r.rig.lines(), {"orvena2 get bodycal new_number_of_marker", "orvena2 tracking start"}));
    QVERIFY(r.rig.lines().filter("accept_new_calibration").isEmpty());
    QCOMPARE(r.rig.bodyLog(), QByteArray());
}

void TestBodyCalRun::refusedStart()
{
    Run r;
    QVERIFY(r.open(12));
    QStringList boxes;
    bool frameVisible = false;
    ModalAnswerer box("QMessageBox", [&](QWidget *w, int) {
        // Each box is recorded as "title: text", and the frame's visibility is read while the box
        // is up.
        boxes << w->windowTitle() + ": " + static_cast<QMessageBox *>(w)->text();
        frameVisible = r.rig.dlg->isVisible();
        return clickButtonByText(w, "OK");
    });
    r.result = r.rig.runMenu([&] {
        // The button is enabled by hand and the sim reports that no body calibration is available,
        // so the start is refused.
        r.rig.custom()->ui.pb_calibrate->setEnabled(true);
        QVERIFY(r.rig.sim.setParam("cal available body", "no"));
        r.rig.sim.clearLog();
        QTest::mouseClick(r.rig.custom()->ui.pb_calibrate, Qt::LeftButton);
    });
    QCOMPARE(boxes, QStringList{"Orvena2: Calibration start unsuccessful."});
    QVERIFY(frameVisible);
    // The type setting still goes out before the refusal, but no "cal body" command follows and no
    // calibration event is raised.
    QVERIFY(r.rig.lines().contains("orvena2 set bodycal type complete"));
    QVERIFY(r.rig.lines().filter("orvena2 cal body").isEmpty());
    QVERIFY(r.rig.events.texts().filter("calibration").isEmpty());
}

void TestBodyCalRun::refusedTakeOver()
{
    Run r;
    QVERIFY(r.open(12));
    r.calibrate("standard b01", "OK", [&] {
        // The injected error makes accept_new_calibration fail with -7; the events still show
        // "calibration applied" before the error.
        QVERIFY(r.rig.sim.fault("error orvena2 err -7 \"no new calibration\" @ orvena2 bodycal accept_new_calibration"));
    });
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration applied",
                                               "Error: Unable to accept the new calibration"}));
    QCOMPARE(r.rig.bodyLog(), QByteArray());
    // The body did not change: it is not made the reference (the body list's own refresh follows).
    QCOMPARE(r.after("orvena2 bodycal accept_new_calibration standard b01")
                 .filter(QRegularExpression("^orvena2 set bodycal"))
                 .value(0),
             QStringLiteral("orvena2 set bodycal reference_number_of_marker 0"));
    QVERIFY(r.frameShownAfter);
    QVERIFY(r.rig.lines().contains("orvena2 tracking start"));
}

void TestBodyCalRun::failedReadsOfTheNewCalibration()
{
    Run r;
    // One marker is preset at 1 2 3, so reading it back is what the faults below interrupt.
    QVERIFY(r.open(12, {{"bodycal new_number_of_marker", "1"}, {"bodycal new_marker m01", "1 2 3"}}));
    r.calibrate("standard b01", "OK", [&] {
        // One failure for the result dialog's read of the marker, one for the log's.
        QVERIFY(r.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get bodycal new_target_type"));
        QVERIFY(r.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get bodycal new_marker m01"));
        QVERIFY(r.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get bodycal new_marker m01"));
    });
    QCOMPARE(r.rig.events.texts(), (QStringList{"calibration started", "calibration applied",
                                               "Error: Unable get the target type of the new calibration",
                                               "Error: Unable get the marker coordinates of the new calibration"}));
    // Each failed read leaves its value empty: target_type is logged blank, and m01 is logged as
    // zeros instead of 1 2 3.
    QCOMPARE(r.maskedLog(), QByteArray("#Bodycalibration standard b01 created DATE\n" + kRule + "\n"
                                       "orvena2 set body number_of_marker standard b01 1\n"
                                       "orvena2 set body target_type standard b01 \n"
                                       "orvena2 set body marker standard b01 m01          0.000          0.000          0.000\n"
                                       + kRule + "\n\n\n"));

    // A marker count beyond what a body file holds is no count.
    Run s;
    // A count of 31 gives an error event, a logged count of 0 and no marker lines, while the
    // target type still reads tt_std.
    QVERIFY(s.open(12, {{"bodycal new_number_of_marker", "31"}}));
    s.calibrate("standard b01", "OK");
    QVERIFY(s.rig.events.texts().contains("Error: Unable get the number of marker of the new calibration"));
    QCOMPARE(s.maskedLog(), QByteArray("#Bodycalibration standard b01 created DATE\n" + kRule + "\n"
                                       "orvena2 set body number_of_marker standard b01 0\n"
                                       "orvena2 set body target_type standard b01 tt_std\n" + kRule + "\n\n\n"));
}

void TestBodyCalRun::markerCountMessage()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    QWidget frame;
    // The tab and the progress dialog are built directly, without the rig's menu, so progress
    // values can be fed in by hand.
    CustomBodyCalibration tab(rig.io.get(), &frame, &rig.versions);
    CalibrationProgressDlg progress(rig.io.get(), &tab, &rig.versions, false);
    // The string-based connect returns false if either signature does not match, which the QVERIFY
    // catches.
    QVERIFY(QObject::connect(&progress, SIGNAL(progress_changed(double, double)), &tab,
                             SLOT(onCalProgress(double, double))));
    QLabel *info = progress.findChild<QLabel *>("label_info");
    QVERIFY(info);
    QVERIFY(rig.sim.setParam("bodycal new_number_of_marker", "5"));
    QVERIFY(rig.sim.control("cal hold on").startsWith("ok"));   // the run stands still at 0 %
    // Reply buffer for execute_cmd, which must return 0 for the start.
    char reply[IOManager::kReplySize];
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 cal body start"), 0);
    rig.sim.clearLog();
    QList<int> queries;
    // After each emitted value, the new log lines are counted, which gives the marker count
    // queries that value caused.
    for (double p : {0.0, 0.0, 0.02, 0.04, 0.07, 0.08, 0.12, 0.121, 0.5, 0.49}) {
        const int before = rig.lines().size();
        emit progress.progress_changed(p, 0.0);
        queries << rig.lines().size() - before;
    }
    // Expected queries per value: both 0.0 values and 0.02 ask, 0.04 and 0.07 do not, 0.08 asks,
    // 0.12 and 0.121 do not, 0.5 asks, and 0.49, a step back, does not.
    QCOMPARE(queries, (QList<int>{1, 1, 1, 0, 0, 1, 0, 0, 1, 0}));
    QCOMPARE(rig.lines().first(), QStringLiteral("orvena2 get status number_of_marker"));
    QCOMPARE(info->text(), QStringLiteral("<html><body>detected markers of new body:<p><center><b><font size=20>0"
                                          "</font></b></center></p></body></html>"));
    QCOMPARE(info->textFormat(), Qt::RichText);   // shown as the number, not as markup

    // The count rises with the run; a count that cannot be read changes nothing and is asked again.
    QVERIFY(rig.sim.control("cal hold off").startsWith("ok"));
    // The first run must end before a second one is started.
    QVERIFY(waitUntil([&] { return rig.sim.control("cal state") == "ok idle"; }));
    QVERIFY(rig.sim.setParam("bodycal new_number_of_marker", "5"));
    QVERIFY(rig.sim.setMeasurementState("none"));
    QVERIFY(rig.sim.setClockScale(1.0));
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 cal body start"), 0);
    QVERIFY(rig.sim.setClockScale(1000.0));
    QTest::qWait(20);
    QVERIFY(rig.sim.control("cal hold on").startsWith("ok"));
    rig.sim.clearLog();
    // This status read fails: at 0.9 the label keeps its 0, and 0.91, only 0.01 later, asks again,
    // so two queries are logged and the label then shows a count from 1 to 5.
    QVERIFY(rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get status number_of_marker"));
    emit progress.progress_changed(0.9, 0.0);
    QCOMPARE(info->text().count("<font size=20>0</font>"), 1);
    emit progress.progress_changed(0.91, 0.0);
    QCOMPARE(rig.lines().count("orvena2 get status number_of_marker"), 2);
    QVERIFY2(info->text().contains(QRegularExpression("<font size=20>[1-5]</font>")), qPrintable(info->text()));
}

void TestBodyCalRun::loadOneFileIntoTheChosenBody()
{
    Run r;
    QVERIFY(r.open(12));
    QTemporaryDir dir;
    // The file is named after b01 and its lines name b01, but b03 is selected, so the upload goes
    // to b03 and no b01 "set body" line is sent.
    const QString path = dir.filePath("standard b01.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("orvena2 set body number_of_marker standard b01 3\n"
            "orvena2 set body target_type standard b01 tt_std\n"
            "orvena2 set body marker standard b01 m01 0 0 0\n"
            "orvena2 set body marker standard b01 m02 50 0 0\n"
            "orvena2 set body marker standard b01 m03 0 70 0\n");
    f.close();
    // The file dialog is answered with the written file, and each result dialog is confirmed with
    // OK.
    ModalAnswerer files("QFileDialog", [&](QWidget *w, int) {
        ModalAnswerer::chooseFile(w, path);
        return true;
    });
    ModalAnswerer results("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButtonByText(w, "OK"); });
    QString current;
    r.rig.runMenu([&] {
        r.rig.custom()->ui.comboBox_bodies->setCurrentIndex(2);   // standard b03
        r.rig.sim.clearLog();
        QTest::mouseClick(r.rig.custom()->ui.pb_load, Qt::LeftButton);
        current = r.rig.custom()->ui.comboBox_bodies->currentData().toString();
    });
    // The load reads the active status, uploads under the chosen body, and then reads the body
    // types again.
    QCOMPARE(firstMissing(r.rig.lines(), {"orvena2 get status active", "orvena2 set body number_of_marker standard b03 3",
                                          "orvena2 get body number_of_types"}),
             QString());
    QVERIFY(r.rig.lines().filter("standard b01 ").filter("orvena2 set body").isEmpty());
    QCOMPARE(current, QStringLiteral("standard b03"));
    // The tab remembers the chosen file's folder as its last directory.
    QCOMPARE(r.rig.custom()->lastDirectory(), QDir(dir.path()).absolutePath());
}

void TestBodyCalRun::loadSeveralFiles()
{
    Run r;
    QVERIFY(r.open(12));
    // In the home folder, where the file dialog opens.
    QDir dir(r.rig.home.path());
    for (const QString body : {"standard b02", "standard b03"}) {
        QFile f(dir.filePath(body + ".txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file describes four markers under its own body name, written as Latin-1 bytes.
        f.write(QStringLiteral("orvena2 set body number_of_marker %1 4\n"
                               "orvena2 set body marker %1 m01 0 0 0\n"
                               "orvena2 set body marker %1 m02 50 0 0\n"
                               "orvena2 set body marker %1 m03 0 70 0\n"
                               "orvena2 set body marker %1 m04 0 0 30\n")
                    .arg(body)
                    .toLatin1());
    }
    ModalAnswerer files("QFileDialog", [&](QWidget *w, int) {
        // Both names in the name field, in the home folder.
        ModalAnswerer::chooseFile(w, dir.filePath("\"standard b02.txt\" \"standard b03.txt\""));
        return true;
    });
    ModalAnswerer results("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButtonByText(w, "OK"); });
    QStringList known;
    bool frameHidden = false;
    int stage = 0;
    // First showing of the load list: record the frame's visibility and the bodies the dialog
    // knows, then press Load, with stage moving to 1 only if that click landed. Later showings
    // exit only after both result dialogs have been answered.
    ModalAnswerer lists("BodyLoadDlg", [&](QWidget *w, int) {
        if (stage == 0) {
            frameHidden = !r.rig.dlg->isVisible();
            known = r.rig.custom()->loadDialog()->knownBodies;
            stage = clickButtonByText(w, "Load") ? 1 : 0;
            return false;
        }
        return results.seen() >= 2 && clickButtonByText(w, "Exit");
    });
    QString current;
    r.rig.runMenu([&] {
        r.rig.sim.clearLog();
        QTest::mouseClick(r.rig.custom()->ui.pb_load, Qt::LeftButton);
        current = r.rig.custom()->ui.comboBox_bodies->currentData().toString();
    });
    QVERIFY(frameHidden);
    QCOMPARE(known, (QStringList{"standard b01", "standard b02", "standard b03", "fingertracking b01",
                                 "fingertracking b02", "measurementtool b01", "navrod b01", "navrod b02"}));
    QVERIFY(r.rig.lines().contains("orvena2 set body number_of_marker standard b02 4"));
    QVERIFY(r.rig.lines().contains("orvena2 set body number_of_marker standard b03 4"));
    QCOMPARE(current, QStringLiteral("standard b03"));   // the body loaded last
}

void TestBodyCalRun::noFileChosen()
{
    Run r;
    QVERIFY(r.open(12));
    ModalAnswerer files("QFileDialog", [&](QWidget *w, int) { return clickButtonByText(w, "Cancel"); });
    r.rig.runMenu([&] {
        r.rig.sim.clearLog();
        QTest::mouseClick(r.rig.custom()->ui.pb_load, Qt::LeftButton);
    });
    // Nothing happened before the closing: no tracking stop, no upload.
    const QStringList l = r.rig.lines();
    // Everything logged before reset_target_status_tracked must be empty; if that line is missing,
    // indexOf gives -1, mid(0, -1) is the whole log, and the whole log must then be empty.
    QCOMPARE(l.mid(0, l.indexOf("orvena2 targetlib reset_target_status_tracked")), QStringList());
    QVERIFY(r.rig.lines().filter("orvena2 set body").isEmpty());
}

void TestBodyCalRun::savePreselectsTheBody()
{
    Run r;
    QVERIFY(r.open(12));
    QStringList selected;
    bool frameHidden = false;
    // The save dialog's list selection is read when the dialog opens, and the dialog is then left
    // with Exit.
    ModalAnswerer save("BodySaveDlg", [&](QWidget *w, int) {
        frameHidden = !r.rig.dlg->isVisible();
        for (QListWidgetItem *item : w->findChild<QListWidget *>("listWidget")->selectedItems())
            selected << item->text();
        return clickButtonByText(w, "Exit");
    });
    bool frameBack = false;
    r.rig.runMenu([&] {
        r.rig.custom()->ui.comboBox_bodies->setCurrentIndex(1);   // standard b02, no description
        QTest::mouseClick(r.rig.custom()->ui.pb_save, Qt::LeftButton);
        frameBack = r.rig.dlg->isVisible();
    });
    QVERIFY(frameHidden);
    QVERIFY(frameBack);
    // Exactly one item is preselected for the chosen b02, and it is shown as "Standard body 02".
    QCOMPARE(selected, QStringList{"Standard body 02"});
}

QTEST_MAIN(TestBodyCalRun)
#include "tst_bodycal_run.moc"
