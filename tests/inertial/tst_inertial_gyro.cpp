/*
 * Tests the inertial gyro calibration dialog against a simulated controller link, checking both
 * what the dialog shows and the exact command lines it sends. GyroRig starts the link with a
 * parameter list and builds the dialog. Each test then calls open() with a callback that runs
 * while the dialog is modal; the callback clicks controls and compares table cells and the
 * simulator's logged lines. Nested modal windows, such as the result dialog and message boxes, are
 * answered by ModalAnswerer objects created before open(). Some checks run after the dialog closes
 * and read what the simulator or the event log kept.
 */
#include <QtTest>

#include "DialogRun.h"
#include "InertialCalibrationDlg.h"
#include "InertialCalibrationResultDlg.h"
#include "ModalAnswerer.h"
#include "ShownText.h"
#include "SimLinkRig.h"

namespace {

using Params = QList<QPair<QString, QString>>;

// The one-sensor system these tests were written for: the default system has more.
const Params kOneSensorSystem = {{"inertial number_of_sensors", "1"}, {"body inertial_sensor standard b03", "none"}};

// Full sensor ids. They serve as suffixes in parameter keys and appear in the expected wire lines;
// the table's device column shows only the short name, such as "a1", and keeps the full id under
// Qt::UserRole.
const QString kA1 = "xs MTw 'a1'";
const QString kB3 = "xs MTi 'b3'";

// Two hybrid bodies: b02 (sensor 'a1', from the seed, no description) and
// b03 (sensor 'b3', "Pointer"); both sensors carry a hand-eye calibration.
const Params kTwoHybrids = {{"inertial number_of_sensors", "2"},
                            {"inertial sensor d02", kB3},
                            {"body inertial_sensor standard b03", kB3},
                            {"inertial body_of_sensor " + kB3, "standard b03"},
                            {"body active standard b03", "yes"},
                            {"body desc standard b03", "\"Pointer\""},
                            {"inertial sensor_handeye " + kA1, "yes"},
                            {"inertial sensor_handeye " + kB3, "yes"},
                            {"inertial new_sensor_gyro_residual " + kB3, "0.0275"},
                            {"inertial warmup_status", "1.000"}};

// Builds the exact bold red HTML that label_error holds for an error or warning; the comparisons
// are plain string equality, so the markup must match character for character.
QString red(const QString &text)
{
    return "<b><font color=red>" + text + "</font></b>";
}

// Builds the expected line that sets or clears a sensor's gyro calibrate flag; for example,
// setFlag(kA1, false) ends in "sensor_gyro_calibrate xs MTw 'a1' no".
QString setFlag(const QString &id, bool yes)
{
    return "orvena2 set inertial sensor_gyro_calibrate " + id + (yes ? " yes" : " no");
}

// Test fixture that adds the calibration dialog and helpers for reading its table and buttons to
// the simulated link rig.
class GyroRig : public SimLinkRig
{
public:
    // Stays null until start() succeeds, so every other helper needs a successful start first.
    std::unique_ptr<InertialCalibrationDlg> dlg;

    // minor is passed to startLink as the protocol minor version; the openings rows use 8, 9, 11
    // and 21. clockScale goes to the simulator, and several tests pass 200 instead of the default
    // 20. The result is false if either step fails, and the dialog is then not built.
    bool start(int minor = 21, const Params &params = kTwoHybrids, double clockScale = 20)
    {
        // Base values come first, then the one-sensor system, then the test's own list. Rows such
        // as "not available" append a second value for a key already set, and they expect the
        // dialog to see the later one.
        Params all = {{"inertial available", "yes"}, {"status active", "none"}};
        all << kOneSensorSystem;
        all << params;
        // The || short-circuits, so the clock is not touched when the link did not start.
        if (!startLink(1, minor, all) || !sim.setClockScale(clockScale))
            return false;
        dlg = std::make_unique<InertialCalibrationDlg>(io.get(), &mainWindow, &versions);
        return true;
    }
    // Returns whatever runUpdateAndExec returns. A failed QVERIFY or QCOMPARE inside whileOpen
    // returns from the lambda only: the failure is recorded, the rest of the callback is skipped,
    // and the test function goes on after open().
    int open(const std::function<void()> &whileOpen)
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    // The wire without the link's own state polls.
    QStringList wire()
    {
        // The removed poll lines come and go with timing, so comparing wire() against a fixed list
        // does not depend on how many polls fell in between.
        QStringList out = lines();
        out.removeAll(QStringLiteral("orvena2 get status active"));
        return out;
    }
    // A zero return counts as success; the same password unlocks the configuration in
    // reopenedAfterALockedOpening.
    bool lockConfiguration() { return io->set_par("config new_password 'pw'") == 0; }
    QTableWidgetItem *cell(int row, int column) const { return dlg->ui.tableWidget->item(row, column); }
    // Dereferences the cell without a check, so the row and column must hold an item.
    bool checked(int row, int column) const { return cell(row, column)->checkState() == Qt::Checked; }
    // Cancel is enabled only while a run is in progress: it is off at every opening and off again
    // after a stop or the end of a run.
    bool running() const { return dlg->ui.pushButton_cancel->isEnabled(); }
    // Starts a calibration and waits until it is over.
    bool calibrate(int timeoutMs = 30000)
    {
        // click() runs the slot synchronously, so a run that starts at all has already enabled
        // Cancel on the next line.
        dlg->ui.pushButton_calibrate->click();
        // Returns false at once when the click did not start a run, for example with nothing
        // checked, rather than waiting out the timeout.
        if (!running())
            return false;
        // qWaitFor processes events while it waits, which lets the dialog's timers poll the
        // simulator until the run ends.
        return QTest::qWaitFor([this] { return !running(); }, timeoutMs);
    }
    // Returns one entry per row and an empty string for a missing item, so the list length always
    // equals rowCount; checkAllAndAccept expects {"", "0.0275"} when only row 1 was calibrated.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < dlg->ui.tableWidget->rowCount(); ++r)
            out << (cell(r, c) ? cell(r, c)->text() : QString());
        return out;
    }
    bool showsLock() const
    {
        // Icons are compared as 16-pixel images because QIcon has no value equality.
        return dlg->windowIcon().pixmap(16).toImage() == QIcon(":/lock.png").pixmap(16).toImage();
    }
};

} // namespace

class TestInertialGyro : public QObject
{
    Q_OBJECT

private slots:
    void openings_data();
    void openings();
    void fullRunAndTakeOver();
    void defaultAcceptance_data();
    void defaultAcceptance();
    void checkAllAndAccept();
    void acceptAllEndsWithTheTakeOver();
    void calibrateWithNothingCheckedSendsOnlyTheNoFlags();
    void cancel_data();
    void cancel();
    void escapeDuringAndAfterARun();
    void progressNeverFalls();
    void progressTextOnlyWhileCalibrating();
    void failedStatusPollsAreRetriedThenEndTheRun();
    void warmupEndingDuringARunKeepsTheTable();
    void absentSensorAndDefaultName();
    void reopenedAfterALockedOpening();
    void failedQueriesOfTheOpening();
};

// Columns: protocol minor version, parameters, expected error label, whether the lock icon shows,
// table row count, and whether the calibrate controls are enabled.
void TestInertialGyro::openings_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("calibrate");
    // The two appended entries come after kTwoHybrids' "yes" hand-eye values, so both sensors end
    // up with "none".
    const Params noHandeye = Params(kTwoHybrids) << qMakePair("inertial sensor_handeye " + kA1, QString("none"))
                                                 << qMakePair("inertial sensor_handeye " + kB3, QString("none"));
    // The tag contains "lock", so the configuration is locked here too; the expected lock flag is
    // still false because below 1.9 the dialog does not query is_changeable.
    QTest::newRow("protocol 1.8, lock not asked") << 8 << kTwoHybrids
        << red("This controller does not support hybrid sensors - please update your controller") << false << 0 << false;
    QTest::newRow("protocol 1.9 locked") << 9 << kTwoHybrids << QString() << true << 0 << false;
    QTest::newRow("protocol 1.11") << 11 << kTwoHybrids
        << red("This controller does not support hybrid sensors - please update your controller") << false << 0 << false;
    QTest::newRow("not available") << 21 << (Params(kTwoHybrids) << qMakePair(QString("inertial available"), QString("no")))
                                   << red("Hybrid tracking is not available") << false << 0 << false;
    // This list replaces kTwoHybrids outright, so only the seed body b02 with sensor a1 remains,
    // and that link is cleared in both directions.
    QTest::newRow("no hybrid body") << 21 << Params{{"body inertial_sensor standard b02", "none"},
                                                    {"inertial body_of_sensor " + kA1, "none"}}
                                    << red("No hybrid body is available") << false << 0 << false;
    QTest::newRow("no room calibration") << 21 << (Params(kTwoHybrids) << qMakePair(QString("cal available inertial_gyro"), QString("no")))
                                         << red("No valid room calibration") << false << 0 << false;
    // The sensor search still fills two rows, but without hand-eye calibration nothing can be
    // calibrated.
    QTest::newRow("no hand-eye calibration") << 21 << noHandeye
                                             << red("No active body with hybrid calibration found") << false << 2 << false;
    QTest::newRow("locked") << 21 << kTwoHybrids << QString() << true << 2 << false;
    QTest::newRow("ready") << 21 << kTwoHybrids << QString() << false << 2 << true;
}

void TestInertialGyro::openings()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(QString, line);
    QFETCH(bool, lock);
    QFETCH(int, rows);
    QFETCH(bool, calibrate);
    GyroRig rig;
    QVERIFY(rig.start(minor, params));
    // A password locks the active configuration (also below 1.9, where the dialog does not ask).
    if (QByteArray(QTest::currentDataTag()).contains("lock")) {
        QVERIFY(rig.lockConfiguration());
        // Clears the lock command from the log so that the final check looks only at what the
        // dialog sent.
        rig.sim.clearLog();
    }
    rig.open([&] {
        QCOMPARE(rig.dlg->windowTitle(), QString("Inertial Sensor Calibration"));
        QCOMPARE(rig.dlg->ui.label_error->text(), line);
        // With an empty text the label's visibility is left unchecked.
        if (!line.isEmpty())
            QVERIFY(rig.dlg->ui.label_error->isVisible());
        QCOMPARE(rig.showsLock(), lock);
        QCOMPARE(rig.dlg->ui.tableWidget->rowCount(), rows);
        QCOMPARE(rig.dlg->ui.pushButton_calibrate->isEnabled(), calibrate);
        QCOMPARE(rig.dlg->ui.checkBox_calibrateAll->isEnabled(), calibrate);
        QCOMPARE(rig.dlg->ui.checkBox_acceptAll->isEnabled(), calibrate);
        QCOMPARE(rig.dlg->ui.tableWidget->isEnabled(), calibrate);
        QVERIFY(!rig.dlg->ui.pushButton_apply->isEnabled() && !rig.dlg->ui.pushButton_cancel->isEnabled());
        QVERIFY(rig.dlg->ui.pushButton_help->isEnabled() && rig.dlg->ui.pushButton_exit->isEnabled());
        QVERIFY(!rig.dlg->ui.progressBar_warmup->isVisible());
        // Unlocked, the dialog is expected to carry the main window's icon.
        if (!lock)
            QVERIFY(rig.dlg->windowIcon().pixmap(16).toImage() == rig.mainWindow.windowIcon().pixmap(16).toImage());
    });
    // Runs after the dialog has closed; the configuration lock is queried only from protocol 1.9
    // on.
    QCOMPARE(rig.lines().contains("orvena2 get config is_changeable"), minor >= 9);
}

void TestInertialGyro::fullRunAndTakeOver()
{
    GyroRig rig;
    QVERIFY(rig.start());
    QStringList shown;
    // Collects the four columns of each result row (device, vendor, model, name) and then closes
    // the result dialog with Exit. The dialog appears when Apply is clicked.
    ModalAnswerer results("InertialCalibrationResultDlg", [&](QWidget *w, int) {
        auto *r = static_cast<InertialCalibrationResultDlg *>(w);
        for (int row = 0; row < r->ui.tableWidget->rowCount(); ++row)
            for (int c = 0; c < 4; ++c)
                shown << r->ui.tableWidget->item(row, c)->text();
        r->ui.pushButton_exit->click();
        return true;
    });
    rig.open([&] {
        // The name column falls back to "standard body 02" for the seed body, which has no
        // description; b03 shows its description "Pointer".
        QCOMPARE(rig.column(InertialCalibrationDlg::ColDevice), (QStringList{"a1", "b3"}));
        QCOMPARE(rig.column(InertialCalibrationDlg::ColModel), (QStringList{"MTw Wireless Motion Tracker", "MTi Inertial Unit"}));
        QCOMPARE(rig.column(InertialCalibrationDlg::ColName), (QStringList{"standard body 02", "Pointer"}));
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColDevice)->data(Qt::UserRole).toString(), kA1);
        // Both sensors start checked for calibration.
        QVERIFY(rig.checked(0, InertialCalibrationDlg::ColCalibrate) && rig.checked(1, InertialCalibrationDlg::ColCalibrate));
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        QVERIFY(!rig.dlg->ui.pushButton_exit->isEnabled() && !rig.dlg->ui.pushButton_calibrate->isEnabled());
        QVERIFY(rig.dlg->measureTimer().isActive());
        // A running sensor's device cell is marked yellow; after the run its background has alpha
        // 0.
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColDevice)->background().color(), QColor(Qt::yellow));
        // A close request while the Controller calibrates is refused.
        rig.dlg->close();
        QVERIFY(rig.dlg->isVisible());
        // Once the run ends, the seed residual 0.0412 and the configured 0.0275 are both positive,
        // so default acceptance checks both Accept cells.
        QVERIFY(QTest::qWaitFor([&] { return !rig.running(); }, 30000));
        QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"0.0412", "0.0275"}));
        QVERIFY(rig.checked(0, InertialCalibrationDlg::ColAccept) && rig.checked(1, InertialCalibrationDlg::ColAccept));
        QCOMPARE(rig.dlg->ui.progressBar->value(), 100);
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled() && rig.dlg->ui.pushButton_exit->isEnabled());
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColDevice)->background().color().alpha(), 0);
        const QStringList run = rig.lines();
        // The flags go out in table order, one per checked row, before the start command.
        const QStringList started = {setFlag(kA1, true), setFlag(kB3, true), "orvena2 cal inertial_gyro start"};
        QCOMPARE(rig.wire().mid(0, 3), started);
        // Each sensor polled during the run, its residual read once in the
        // poll that finds it finished, then the run's progress. Which sensor
        // finishes in an earlier poll depends on where the Controller's run
        // ends between the two sensors' queries.
        for (const QString &sensor : {kA1, kB3}) {
            const QString residual = "orvena2 get inertial new_sensor_gyro_residual " + sensor;
            // isOrderedSubsequence checks only the relative order of these lines within the run
            // log, not that they are adjacent.
            QVERIFY2(isOrderedSubsequence(run, started + QStringList{"orvena2 get status active",
                                                                     "orvena2 get inertial sensor_gyro_calibrate " + sensor,
                                                                     "orvena2 get inertial sensor_gyro_progress " + sensor,
                                                                     residual, "orvena2 get status progress"}),
                     qPrintable(run.join('\n')));
            QCOMPARE(run.count(residual), 1);
        }
        // The last line of a finished run is the progress query.
        QCOMPARE(run.last(), QString("orvena2 get status progress"));

        rig.sim.clearLog();
        rig.dlg->ui.pushButton_apply->click();
        // Apply handles each accepted row in turn: an accept line, then that sensor's flag
        // cleared.
        QCOMPARE(rig.wire(), (QStringList{"orvena2 inertial accept_new_sensor_gyro " + kA1, setFlag(kA1, false),
                                           "orvena2 inertial accept_new_sensor_gyro " + kB3, setFlag(kB3, false)}));
        QVERIFY(!rig.dlg->ui.pushButton_apply->isEnabled());
        // After the take-over, the Accept cell cannot be checked again.
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColAccept)->flags(), Qt::NoItemFlags);
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_exit->click();
        QVERIFY(!rig.dlg->isVisible());
        // On Exit in an unlocked configuration, the dialog queries availability and then clears
        // every sensor's flag; a locked configuration sends no flag lines (see
        // reopenedAfterALockedOpening).
        QCOMPARE(rig.wire(), (QStringList{"orvena2 get inertial available", setFlag(kA1, false), setFlag(kB3, false)}));
    });
    QCOMPARE(shown, (QStringList{"a1", "Xsens", "MTw Wireless Motion Tracker", "standard body 02",
                                 "b3", "Xsens", "MTi Inertial Unit", "Pointer"}));
    // The simulator records the accepted calibration for sensor a1.
    QCOMPARE(rig.sim.param("inertial sensor_has_gyro_calibration " + kA1), QString("yes"));
    QCOMPARE(rig.events.texts(), QStringList());
}

// Accept is pre-checked only for a positive residual that is not shown as zero at four decimals:
// 0.00001 shows as "0.0000" and stays unchecked.
void TestInertialGyro::defaultAcceptance_data()
{
    QTest::addColumn<QString>("residual");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("positive") << "0.5" << "0.5000" << true;
    QTest::newRow("shown as zero") << "0.00001" << "0.0000" << false;
    QTest::newRow("negative") << "-0.25" << "-0.2500" << false;
}

void TestInertialGyro::defaultAcceptance()
{
    QFETCH(QString, residual);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    GyroRig rig;
    // Overrides only a1's residual; b3 keeps 0.0275.
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair("inertial new_sensor_gyro_residual " + kA1, residual), 200));
    rig.open([&] {
        QVERIFY(rig.calibrate());
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColResidual)->text(), shown);
        QCOMPARE(rig.checked(0, InertialCalibrationDlg::ColAccept), accepted);
        // The residual arrived: the operator may still choose.
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColAccept)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColResidual)->flags(), Qt::ItemIsEnabled);
    });
}

void TestInertialGyro::checkAllAndAccept()
{
    GyroRig rig;
    QVERIFY(rig.start(21, kTwoHybrids, 200));
    rig.open([&] {
        // Only b3 is calibrated.
        rig.cell(0, InertialCalibrationDlg::ColCalibrate)->setCheckState(Qt::Unchecked);
        QVERIFY(!rig.dlg->ui.checkBox_calibrateAll->isChecked());
        QVERIFY(rig.checked(1, InertialCalibrationDlg::ColCalibrate));   // the other row keeps its state
        QVERIFY(rig.calibrate());
        QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"", "0.0275"}));
        QVERIFY(rig.checked(1, InertialCalibrationDlg::ColAccept));
        // Unchecking one Accept cell leaves Apply off, accept all unchecked.
        rig.dlg->ui.checkBox_acceptAll->setChecked(true);
        QVERIFY(!rig.checked(0, InertialCalibrationDlg::ColAccept));   // no residual there
        rig.cell(1, InertialCalibrationDlg::ColAccept)->setCheckState(Qt::Unchecked);
        QVERIFY(!rig.dlg->ui.checkBox_acceptAll->isChecked());
        QVERIFY(!rig.dlg->ui.pushButton_apply->isEnabled());
        rig.dlg->ui.checkBox_acceptAll->setChecked(true);
        QVERIFY(rig.checked(1, InertialCalibrationDlg::ColAccept));
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        // Calibrate all checks every checkable row again.
        rig.dlg->ui.checkBox_calibrateAll->setChecked(true);
        QVERIFY(rig.checked(0, InertialCalibrationDlg::ColCalibrate));
        rig.dlg->ui.checkBox_calibrateAll->setChecked(false);
        QVERIFY(!rig.checked(0, InertialCalibrationDlg::ColCalibrate) && !rig.checked(1, InertialCalibrationDlg::ColCalibrate));
        QVERIFY(!rig.dlg->ui.pushButton_calibrate->isEnabled());
        // Apply follows the Accept cells alone, and row 1's is still checked.
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());   // Accept is its own choice
    });
}

void TestInertialGyro::acceptAllEndsWithTheTakeOver()
{
    GyroRig rig;
    QVERIFY(rig.start(21, kTwoHybrids, 200));
    ModalAnswerer results("InertialCalibrationResultDlg", [](QWidget *w, int) {
        static_cast<InertialCalibrationResultDlg *>(w)->ui.pushButton_exit->click();
        return true;
    });
    rig.open([&] {
        rig.dlg->ui.checkBox_acceptAll->setChecked(true);
        QVERIFY(rig.calibrate());
        QVERIFY(rig.checked(0, InertialCalibrationDlg::ColAccept) && rig.checked(1, InertialCalibrationDlg::ColAccept));
        rig.dlg->ui.pushButton_apply->click();
        // Apply shows the result dialog once and then clears accept all.
        QCOMPARE(results.seen(), 1);
        QVERIFY(!rig.dlg->ui.checkBox_acceptAll->isChecked());
        // Residuals that the default acceptance leaves alone: only the box would tick them.
        QVERIFY(rig.sim.setParam("inertial new_sensor_gyro_residual " + kA1, "-0.25"));
        QVERIFY(rig.sim.setParam("inertial new_sensor_gyro_residual " + kB3, "0"));
        QVERIFY(rig.calibrate());
        QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"-0.2500", "0.0000"}));
        QVERIFY(!rig.checked(0, InertialCalibrationDlg::ColAccept) && !rig.checked(1, InertialCalibrationDlg::ColAccept));
        QVERIFY(!rig.dlg->ui.pushButton_apply->isEnabled());
    });
}

void TestInertialGyro::calibrateWithNothingCheckedSendsOnlyTheNoFlags()
{
    GyroRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        rig.dlg->ui.checkBox_calibrateAll->setChecked(false);
        rig.sim.clearLog();
        // Calls the slot directly, because Calibrate is disabled when nothing is checked. The slot
        // still sends a "no" flag for every sensor but starts no run.
        QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_calibrate_clicked");
        QCOMPARE(rig.wire(), (QStringList{setFlag(kA1, false), setFlag(kB3, false)}));
        QVERIFY(!rig.running());
    });
}

// An empty reply means the stop succeeds; "err" arms a fault so that the stop is answered with a
// busy error.
void TestInertialGyro::cancel_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("ok") << QString();
    QTest::newRow("err") << "error orvena2 err -6 \"busy\" @ orvena2 cal inertial_gyro stop";
}

void TestInertialGyro::cancel()
{
    QFETCH(QString, reply);
    GyroRig rig;
    // A larger step duration than in other tests keeps the run going long enough for the cancel to
    // come mid-run.
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("cal step_duration inertial_gyro s01"), QString("600"))));
    rig.open([&] {
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        // Waits for some progress so that the cancel comes after at least one progress poll.
        QVERIFY(QTest::qWaitFor([&] { return rig.dlg->ui.progressBar->value() > 0; }, 30000));
        if (!reply.isEmpty())
            QVERIFY(rig.sim.fault(reply));
        rig.dlg->ui.pushButton_cancel->click();
        QVERIFY(rig.lines().contains("orvena2 cal inertial_gyro stop"));
        if (reply.isEmpty()) {
            QVERIFY(!rig.running() && !rig.dlg->measureTimer().isActive());
            // A successful stop resets the bar to 0 and disables it, leaves no residuals, and the
            // simulator's measurement state is "none".
            QCOMPARE(rig.dlg->ui.progressBar->value(), 0);
            QVERIFY(!rig.dlg->ui.progressBar->isEnabled());
            QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled() && rig.dlg->ui.pushButton_exit->isEnabled());
            QCOMPARE(rig.sim.measurementState(), QString("none"));
            QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"", ""}));
        } else {
            // Refused: the run goes on as before.
            QVERIFY(rig.running() && rig.dlg->measureTimer().isActive());
            QVERIFY(!rig.dlg->ui.pushButton_exit->isEnabled());
            // No fault is armed this time, so this stop succeeds and ends the run.
            rig.dlg->ui.pushButton_cancel->click();
            QVERIFY(!rig.running());
        }
    });
}

void TestInertialGyro::escapeDuringAndAfterARun()
{
    GyroRig rig;
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("cal step_duration inertial_gyro s01"), QString("600"))));
    rig.open([&] {
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        rig.sim.clearLog();
        // Escape during a run acts like Cancel: only the stop goes out and the dialog stays open.
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QCOMPARE(rig.wire(), QStringList{"orvena2 cal inertial_gyro stop"});
        QVERIFY(rig.dlg->isVisible() && !rig.running());
        rig.sim.clearLog();
        // Escape after the run closes the dialog like Exit, with the same closing lines.
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QVERIFY(!rig.dlg->isVisible());
        QCOMPARE(rig.wire(), (QStringList{"orvena2 get inertial available", setFlag(kA1, false), setFlag(kB3, false)}));
    });
}

void TestInertialGyro::progressNeverFalls()
{
    GyroRig rig;
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("cal step_duration inertial_gyro s01"), QString("20"))));
    QList<int> values;
    // Records every value the bar takes, including those set outside the run.
    QObject::connect(rig.dlg->ui.progressBar, &QProgressBar::valueChanged, [&](int v) { values << v; });
    rig.open([&] {
        rig.dlg->ui.pushButton_calibrate->click();
        // Cleared after the click, so only values from the run itself are checked.
        values.clear();
        QVERIFY(QTest::qWaitFor([&] { return rig.dlg->ui.progressBar->value() >= 10; }, 30000));
        // Arms a fault on the progress query once the bar has reached 10; whatever that poll
        // yields, the recorded sequence must not decrease and must end at 100.
        QVERIFY(rig.sim.fault("error orvena2 set status progress 0.020 @ orvena2 get status progress"));
        QVERIFY(QTest::qWaitFor([&] { return !rig.running(); }, 30000));
    });
    QVERIFY(values.size() >= 2);
    for (int i = 1; i < values.size(); ++i)
        QVERIFY2(values.at(i) >= values.at(i - 1), qPrintable(QString::number(values.at(i))));
    QCOMPARE(values.last(), 100);
}

void TestInertialGyro::progressTextOnlyWhileCalibrating()
{
    GyroRig rig;
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("cal step_duration inertial_gyro s01"), QString("20"))
                                              << qMakePair(QString("inertial warmup"), QString("yes"))
                                              << qMakePair(QString("inertial warmup_status"), QString("0.5"))));
    QProgressBar *bar = rig.dlg->ui.progressBar;
    QStringList whileRunning, otherwise;
    // Sorts each shown text by whether the measure timer is active at the moment of the value
    // change.
    QObject::connect(bar, &QProgressBar::valueChanged, [&] {
        (rig.dlg->measureTimer().isActive() ? whileRunning : otherwise) << shownText(bar);
    });
    rig.open([&] {
        // Opened during a warm-up, before any calibration: nothing calibrates.
        QVERIFY(rig.dlg->ui.progressBar_warmup->isVisible());
        // At opening the bar shows no text, even though the warm-up bar is visible.
        QCOMPARE(shownText(bar), QString());
        QVERIFY(rig.calibrate());
        QCOMPARE(bar->value(), 100);
        QCOMPARE(shownText(bar), QString());
        QVERIFY(!whileRunning.isEmpty());
        for (const QString &text : qAsConst(whileRunning))
            QVERIFY2(QRegularExpression("^Calibrating \\d+%\\.\\.\\.$").match(text).hasMatch(), qPrintable(text));
        // Stopped half-way: 0, and no text either.
        QVERIFY(rig.sim.setParam("cal step_duration inertial_gyro s01", "600"));
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        QVERIFY(QTest::qWaitFor([&] { return bar->value() > 0; }, 30000));
        QCOMPARE(shownText(bar), QStringLiteral("Calibrating %1%...").arg(bar->value()));
        rig.dlg->ui.pushButton_cancel->click();
        QVERIFY(!rig.running());
        QCOMPARE(bar->value(), 0);
        QCOMPARE(shownText(bar), QString());
    });
    QVERIFY(!otherwise.isEmpty());
    // filter(".") keeps every non-empty text, so the comparison requires that the bar showed no
    // text whenever the measure timer was off.
    QCOMPARE(otherwise.filter(QRegularExpression(".")), QStringList());
}

void TestInertialGyro::failedStatusPollsAreRetriedThenEndTheRun()
{
    GyroRig rig;
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("cal step_duration inertial_gyro s01"), QString("600"))));
    const QString fail = "error orvena2 err -1 \"x\" @ orvena2 get status active";
    rig.open([&] {
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        // Holds the simulator's calibration so that the run cannot end on its own while the faults
        // are consumed.
        QVERIFY(rig.sim.control("cal hold on").startsWith("ok"));
        // Four failures: the run goes on, with no per-sensor query meanwhile.
        for (int i = 0; i < 4; ++i)
            QVERIFY(rig.sim.fault(fail));
        rig.sim.clearLog();
        // The four armed failures are used up by the next status polls: the first five logged
        // lines are four failing polls and one that succeeds, and the per-sensor query for a1
        // follows only that successful poll.
        QVERIFY(QTest::qWaitFor([&] { return rig.lines().count("orvena2 get status active") >= 5; }, 30000));
        QVERIFY(rig.running());
        QStringList lines = rig.lines();
        QCOMPARE(lines.mid(0, 5), QVector<QString>(5, "orvena2 get status active").toList());
        QCOMPARE(lines.value(5), "orvena2 get inertial sensor_gyro_calibrate " + kA1);
        // Five in a row: the run ends as failed, nothing is accepted.
        for (int i = 0; i < 5; ++i)
            QVERIFY(rig.sim.fault(fail));
        QVERIFY(QTest::qWaitFor([&] { return !rig.running(); }, 30000));
        QCOMPARE(rig.dlg->ui.progressBar->value(), 0);
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled() && !rig.dlg->ui.pushButton_apply->isEnabled());
        QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"", ""}));
        // Releases the hold so that the simulator is not left held.
        QVERIFY(rig.sim.control("cal hold off").startsWith("ok"));
    });
    // The failed run logs exactly one event.
    QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to get calibration status"});
}

void TestInertialGyro::warmupEndingDuringARunKeepsTheTable()
{
    GyroRig rig;
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair(QString("inertial warmup"), QString("yes"))
                                              << qMakePair(QString("inertial warmup_status"), QString("0.5"))));
    rig.open([&] {
        QVERIFY(rig.dlg->ui.progressBar_warmup->isVisible());
        // A warm-up status of 0.5 shows as 50 on the warm-up bar.
        QCOMPARE(rig.dlg->ui.progressBar_warmup->value(), 50);
        QVERIFY(rig.dlg->warmupTimer().isActive());
        QCOMPARE(rig.dlg->ui.label_error->text(),
                 red("Not all sensors have been warmed up, to get a valid calibration please start the warmup!"));
        // The unfinished warm-up only warns: Calibrate stays enabled and the run can start.
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled());   // a warning only
        rig.dlg->ui.pushButton_calibrate->click();
        QVERIFY(rig.running());
        QVERIFY(rig.sim.control("cal hold on").startsWith("ok"));
        QVERIFY(rig.sim.setParam("inertial warmup", "no"));
        QVERIFY(rig.sim.setParam("inertial warmup_status", "1.000"));
        // The warm-up timer stops once the simulator reports the warm-up done, while the held run
        // continues.
        QVERIFY(QTest::qWaitFor([&] { return !rig.dlg->warmupTimer().isActive(); }, 30000));
        QVERIFY(!rig.dlg->ui.progressBar_warmup->isVisible());
        QVERIFY(!rig.dlg->ui.label_error->isVisible());
        QVERIFY(rig.running() && rig.dlg->ui.pushButton_cancel->isEnabled());
        // The end of the warm-up does not rebuild the table: both rows and the yellow mark of the
        // running sensor remain.
        QCOMPARE(rig.dlg->ui.tableWidget->rowCount(), 2);
        QCOMPARE(rig.cell(0, InertialCalibrationDlg::ColDevice)->background().color(), QColor(Qt::yellow));
        QVERIFY(rig.sim.control("cal hold off").startsWith("ok"));
        QVERIFY(QTest::qWaitFor([&] { return !rig.running(); }, 30000));
        // The new results stay to be taken over.
        QCOMPARE(rig.column(InertialCalibrationDlg::ColResidual), (QStringList{"0.0412", "0.0275"}));
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
    });
}

void TestInertialGyro::absentSensorAndDefaultName()
{
    GyroRig rig;
    // Marks b3 absent and gives its body an empty description, so the name falls back to "standard
    // body 03".
    QVERIFY(rig.start(21, Params(kTwoHybrids) << qMakePair("inertial sensor_present " + kB3, QString("no"))
                                              << qMakePair(QString("body desc standard b03"), QString("\"\""))));
    rig.open([&] {
        QCOMPARE(rig.column(InertialCalibrationDlg::ColName), (QStringList{"standard body 02", "standard body 03"}));
        // An absent sensor's device cell is only selectable, its calibrate cell has no flags and
        // is unchecked, and it shows the disabled inertial icon.
        QCOMPARE(rig.cell(1, InertialCalibrationDlg::ColDevice)->flags(), Qt::ItemIsSelectable);
        QCOMPARE(rig.cell(1, InertialCalibrationDlg::ColCalibrate)->flags(), Qt::NoItemFlags);
        QVERIFY(!rig.checked(1, InertialCalibrationDlg::ColCalibrate));
        QVERIFY(rig.cell(1, InertialCalibrationDlg::ColDevice)->icon().pixmap(16).toImage()
                == QIcon(":/inertial_dis.png").pixmap(16).toImage());
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled());
        rig.dlg->ui.checkBox_calibrateAll->setChecked(false);
        // Toggling calibrateAll does not check the absent row.
        rig.dlg->ui.checkBox_calibrateAll->setChecked(true);
        QVERIFY(!rig.checked(1, InertialCalibrationDlg::ColCalibrate));
    });
    // Only b3 present would still count as a hybrid body: enabled, nothing to calibrate.
    rig.sim.setParam("inertial sensor_present " + kA1, "no");
    // The same rig and dialog are opened again, so this opening reads the simulator's changed
    // presence values; the table is enabled and shows no error, but there is nothing to calibrate.
    rig.open([&] {
        QVERIFY(rig.dlg->ui.label_error->text().isEmpty());
        QVERIFY(rig.dlg->ui.tableWidget->isEnabled());
        QVERIFY(!rig.dlg->ui.pushButton_calibrate->isEnabled());
    });
}

void TestInertialGyro::reopenedAfterALockedOpening()
{
    GyroRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.lockConfiguration());
    rig.open([&] {
        QVERIFY(rig.showsLock());
        QVERIFY(!rig.dlg->ui.checkBox_calibrateAll->isEnabled());
        rig.sim.clearLog();
        // Exit with the configuration locked sends no flag lines, unlike the unlocked exits
        // elsewhere.
        rig.dlg->ui.pushButton_exit->click();
        // Locked: the flags stay as they are.
        QVERIFY(!rig.lines().join('\n').contains("sensor_gyro_calibrate"));
    });
    // The same password given to lockConfiguration unlocks the configuration; a zero return counts
    // as success.
    QCOMPARE(rig.io->set_par("config password 'pw'"), 0);   // unlocks it
    rig.open([&] {
        QVERIFY(!rig.showsLock());
        QVERIFY(rig.dlg->ui.checkBox_calibrateAll->isEnabled() && rig.dlg->ui.checkBox_acceptAll->isEnabled());
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled());
        QVERIFY(rig.calibrate());
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
    });
}

void TestInertialGyro::failedQueriesOfTheOpening()
{
    GyroRig rig;
    QVERIFY(rig.start());
    // The first sensor cannot be read: an information box, and the search goes on to the second.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial sensor d01"));
    // An unanswered room calibration query is reported and does not block.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get cal available inertial_gyro"));
    // Message boxes only: the dialog itself is a modal window too, and one
    // that stays in front for two polls would be taken for a second box.
    ModalAnswerer boxes("QMessageBox");
    boxes.answer("OK");
    rig.open([&] {
        QVERIFY(rig.dlg->ui.pushButton_calibrate->isEnabled());
        QCOMPARE(rig.dlg->ui.tableWidget->rowCount(), 2);
    });
    // One information box for the sensor that could not be read; the failed room calibration query
    // shows no box and is only logged as an event.
    QCOMPARE(boxes.titles(), QStringList{"Information"});
    QCOMPARE(boxes.boxTexts(), QStringList{"Could not get informations of sensor 1"});
    QCOMPARE(rig.events.texts(), QStringList{"Could not get calibration information"});
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestInertialGyro)
#include "tst_inertial_gyro.moc"
