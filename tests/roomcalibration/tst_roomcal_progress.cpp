// The room calibration progress dialog: camera boxes, the 2-D monitor's
// tab and most-active marks, the poll, the stall warning and the countdown.
#include "CalibrationProgressDlg.h"
#include "CameraStatus.h"
#include "CountdownDlg.h"
#include "RoomCalRig.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;

namespace {

// Test fixture that pairs a simulated controller rig with one progress dialog. start must succeed
// before any other helper is used, since dlg stays empty until then.
struct Progress {
    RoomCalRig rig;
    std::unique_ptr<CalibrationProgressDlg> dlg;

    // Starts the rig with the given protocol version and parameter overrides, then scales the
    // simulator clock, then builds the dialog. Returns false if either rig step fails, and dlg is
    // then left unset.
    bool start(int major, int minor, const Params &params = {}, double clockScale = 1.0)
    {
        if (!rig.start(major, minor, params) || !rig.sim.setClockScale(clockScale))
            return false;
        dlg = std::make_unique<CalibrationProgressDlg>(rig.io.get(), &rig.mainWindow, &rig.versions, false);
        return true;
    }
    QLabel *label(const char *name) const { return dlg->findChild<QLabel *>(name); }
    // Returns each camera box's tab text in box order, so one comparison checks every box at once.
    QStringList tabs() const
    {
        QStringList out;
        for (CameraStatus *box : dlg->cameraBoxes())
            out << box->tabText();
        return out;
    }
    // Returns each camera box's border flag (the most-active mark) in box order.
    QList<bool> borders() const
    {
        QList<bool> out;
        for (CameraStatus *box : dlg->cameraBoxes())
            out << box->hasBorder();
        return out;
    }
    // Delivers a text message to the dialog as if the room calibration module sent it. This is how
    // the tests play the 2-D monitor's notifications.
    void send(const char *text) { rig.io->transmit_message("RoomCalModule", "Orvena2", 1, text); }
};

} // namespace

class TestRoomCalProgress : public QObject
{
    Q_OBJECT
private slots:
    void cameraBoxesAndGrid();
    void tabAndMostActiveMarks();
    void cameraProgressValues_data();
    void cameraProgressValues();
    void runWithCameraBoxes();
    void stallWarning();
    void withoutCameraBoxes();
    void countdownBeforeStart();
    void unreadableCameraCount();
};

// With protocol 1.11, the dialog uses camera boxes: one box per camera, titled c01 onward and
// placed four to a row. A second setup must replace the boxes rather than add to them.
void TestRoomCalProgress::cameraBoxesAndGrid()
{
    Progress p;
    QVERIFY(p.start(1, 11, {{"camera number_of_cameras", "7"}}));
    QVERIFY(p.dlg->usesCameraBoxes());
    QVERIFY(p.dlg->parentWidget() == nullptr);
    p.dlg->setup_all_camera_status();
    const auto &boxes = p.dlg->cameraBoxes();
    QCOMPARE(boxes.size(), 7);
    auto *grid = p.dlg->findChild<QGridLayout *>("gridLayout_cam");
    for (int j = 0; j < 7; ++j) {
        // The index is zero-padded to two digits, so j = 6 gives "c07".
        QCOMPARE(boxes.at(j)->title(), QStringLiteral("c%1").arg(j + 1, 2, 10, QLatin1Char('0')));
        int row, column, rs, cs;
        grid->getItemPosition(grid->indexOf(boxes.at(j)), &row, &column, &rs, &cs);
        // Four boxes per row: j = 4 lands at row 4/4 = 1, column 4%4 = 0.
        QCOMPARE(row, j / 4);
        QCOMPARE(column, j % 4);
        QCOMPARE(boxes.at(j)->size(), QSize(100, 69));
    }
    QCOMPARE(boxes.at(0)->serialText(), QStringLiteral("#LX5-10231"));
    QCOMPARE(boxes.at(2)->serialText(), QStringLiteral("#LME-20417"));
    // Seven boxes fill two rows of 69 px, so the minimum height is 2*69 + 200 = 338.
    QCOMPARE(p.dlg->minimumHeight(), 2 * 69 + 200);
    // Each camera is queried by its own name, including the last one, c07.
    QVERIFY(p.rig.lines().contains("orvena2 get camera camera c07"));

    // Rebuilt at each run: no box of the last run stays.
    QVERIFY(p.rig.sim.setParam("camera number_of_cameras", "2"));
    p.dlg->setup_all_camera_status();
    QCOMPARE(p.dlg->cameraBoxes().size(), 2);
    QCOMPARE(p.dlg->findChildren<CameraStatus *>().size(), 2);
}

void TestRoomCalProgress::tabAndMostActiveMarks()
{
    Progress p;
    QVERIFY(p.start(1, 12, {{"camera number_of_cameras", "6"}}));
    p.dlg->setup_all_camera_status();
    // A count of 1 puts one camera on each tab, so list position i becomes tab i+1.
    p.send("Monitor2dTabChanged 1 0,1,2,3,4,5");
    QCOMPARE(p.tabs(), (QStringList{"tab 01", "tab 02", "tab 03", "tab 04", "tab 05", "tab 06"}));
    // With a count of 4, positions 0 to 3 get tab 01 and position 4 (camera 5) gets tab 02. Camera
    // 4 is not listed and keeps tab 05.
    p.send("Monitor2dTabChanged 4 3,2,1,0,5");
    QCOMPARE(p.tabs(), (QStringList{"tab 01", "tab 01", "tab 01", "tab 01", "tab 05", "tab 02"}));
    // Unusable counts are dropped; entries that are no box are skipped.
    p.send("Monitor2dTabChanged 0 5,4");
    p.send("Monitor2dTabChanged x 5,4");
    p.send("Monitor2dTabChanged -2 5,4");
    QCOMPARE(p.tabs(), (QStringList{"tab 01", "tab 01", "tab 01", "tab 01", "tab 05", "tab 02"}));
    // Skipped entries still use up list positions. Camera 4 sits at position 3, so with a count of
    // 2 it gets tab 3/2+1 = 02.
    p.send("Monitor2dTabChanged 2 9,-1,a,4");
    QCOMPARE(p.tabs().at(4), QStringLiteral("tab 02"));

    // The listed boxes get a 4px border and every other box gets a 0px one.
    p.send("Monitor2dMostActive 0,2");
    QCOMPARE(p.borders(), (QList<bool>{true, false, true, false, false, false}));
    QVERIFY(p.dlg->cameraBoxes().at(0)->styleSheet().contains("border: 4px solid gray"));
    QVERIFY(p.dlg->cameraBoxes().at(1)->styleSheet().contains("border: 0px solid gray"));
    // An index past the last box marks no box, yet the earlier marks are still cleared.
    p.send("Monitor2dMostActive 10");
    QCOMPARE(p.borders(), (QList<bool>{false, false, false, false, false, false}));
    p.send("Monitor2dMostActive 5");
    QCOMPARE(p.borders(), (QList<bool>{false, false, false, false, false, true}));
}

// Each row injects a reply to the c01 progress query and gives the expected percentage and bar
// colour. The fraction is scaled by 100 with the remainder dropped: 0.995 gives 99 and 0.009 gives
// 0. Only 1.0 reaches 100 and turns the bar green. Negative, missing, non-numeric and error
// replies all give 0.
void TestRoomCalProgress::cameraProgressValues_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("green");
    QTest::newRow("0.995") << "orvena2 set status camera_progress c01 0.995" << 99 << false;
    QTest::newRow("1.0") << "orvena2 set status camera_progress c01 1.0" << 100 << true;
    QTest::newRow("negative") << "orvena2 set status camera_progress c01 -0.4" << 0 << false;
    QTest::newRow("0.009") << "orvena2 set status camera_progress c01 0.009" << 0 << false;
    QTest::newRow("0.5") << "orvena2 set status camera_progress c01 0.5" << 50 << false;
    QTest::newRow("short") << "orvena2 set status camera_progress c01" << 0 << false;
    QTest::newRow("not a number") << "orvena2 set status camera_progress c01 lots" << 0 << false;
    QTest::newRow("error") << "orvena2 err -2 \"unknown camera\"" << 0 << false;
}

void TestRoomCalProgress::cameraProgressValues()
{
    QFETCH(QString, reply);
    QFETCH(int, value);
    QFETCH(bool, green);
    Progress p;
    QVERIFY(p.start(1, 12));
    p.dlg->setup_all_camera_status();
    CameraStatus *box = p.dlg->cameraBoxes().first();
    // The bar starts at 55, so every row shows that a refresh overwrites the old value, even when
    // the reply is unusable.
    box->set_progressBar(55);
    // The fault makes the simulator answer the c01 progress query with this row's reply text.
    QVERIFY(p.rig.sim.fault("error " + reply + " @ orvena2 get status camera_progress c01"));
    box->update_progressBar();
    QCOMPARE(box->progress(), value);
    QCOMPARE(box->isGreen(), green);
    QCOMPARE(box->findChild<QProgressBar *>("progressBar")->styleSheet().contains("stop: 0 green"), green);
}

void TestRoomCalProgress::runWithCameraBoxes()
{
    // Two seconds of calibration, then one of calculation, in real time.
    Progress p;
    QVERIFY(p.start(1, 12, {{"cal step_duration room s01", "2.0"}, {"sim cal calc_duration room", "1.0"}}));
    bool sawLag = false, held = false, released = false;
    QString remaining;
    const QRegularExpression progressPoll("^orvena2 get status progress$");
    // Inspects the open dialog on each call and always returns false, so the run reaches its own
    // end.
    ModalAnswerer watch("CalibrationProgressDlg", [&](QWidget *, int) {
        const auto &boxes = p.dlg->cameraBoxes();
        // c01 is done while c04 still lags behind.
        if (boxes.size() == 4 && boxes.at(0)->isGreen() && boxes.at(3)->progress() > 0
            && boxes.at(3)->progress() < 100 && !boxes.at(3)->isGreen())
            sawLag = true;
        // Keeps the first remaining-time text seen while the run is active.
        if (remaining.isEmpty())
            remaining = p.label("label_remaining_time")->text();
        // The run stands still there until it was polled 24 times, however
        // slowly a loaded machine polls.
        if (sawLag && !held)
            held = p.rig.sim.control("cal hold on").startsWith("ok");
        if (held && !released && p.rig.lines().filter(progressPoll).size() >= 24)
            released = p.rig.sim.control("cal hold off").startsWith("ok");
        return false;
    });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(p.dlg->update_and_execute("room"), 1);
    // The clock is unscaled, so most of the three-second run must pass in real time.
    QVERIFY(timer.elapsed() >= 2500);
    QVERIFY(sawLag);
    QVERIFY(released);
    QVERIFY2(QRegularExpression("^remaining time: \\d seconds$").match(remaining).hasMatch(), qPrintable(remaining));
    QCOMPARE(p.label("label_info")->text(), QStringLiteral("calculating..."));
    // The status poll timer must be stopped once the dialog returns.
    QVERIFY(!p.dlg->statusTimerActive());
    const QStringList lines = p.rig.lines();
    // Every listed query must be found, from the active check before the start through the step
    // duration of s01.
    QCOMPARE(firstMissing(lines, {"orvena2 get status active", "orvena2 cal room start", "orvena2 get status active",
                                  "orvena2 get status progress", "orvena2 get status step_progress",
                                  "orvena2 get cal step_duration room s01"}),
             QString());
    // The boxes are refreshed on every third poll.
    const int polls = lines.filter(QRegularExpression("^orvena2 get status progress$")).size();
    const int refreshes = lines.filter("orvena2 get status camera_progress c01").size();
    // Twenty-four polls should bring about eight refreshes of c01. A difference of one is allowed,
    // because the run can end between refreshes.
    QVERIFY2(polls >= 24 && qAbs(refreshes - polls / 3) <= 1, qPrintable(QString("%1 %2").arg(polls).arg(refreshes)));
    // Without an earlier run, the dialog must not send a tracking stop.
    QVERIFY(!lines.contains("orvena2 tracking stop"));   // nothing ran before
}

void TestRoomCalProgress::stallWarning()
{
    // The one test on real time: the warning needs 5 s without progress.
    Progress p;
    QVERIFY(p.start(1, 12, {{"cal step_duration room s01", "4.0"}}));
    QVERIFY(p.rig.sim.control("cal hold on").startsWith("ok"));
    const QString warning = "<b><font color=red>Please move the wand in the view scope of ALL cameras!</font></b>";
    // A value of -1 means the warning has not been seen yet.
    qint64 shownAfter = -1;
    bool clearedOnProgress = false;
    QElapsedTimer timer;
    ModalAnswerer watch("CalibrationProgressDlg", [&](QWidget *, int) {
        QLabel *w = p.label("label_warning");
        if (shownAfter < 0) {
            if (w->text() == warning && w->isVisible()) {
                shownAfter = timer.elapsed();
                // Releasing the hold lets progress resume, and that progress must clear the
                // warning.
                p.rig.sim.control("cal hold off");
            }
            return false;
        }
        if (w->text().isEmpty()) {
            clearedOnProgress = true;
            return true;
        }
        return false;
    });
    // Measured from the call: the poll starts right after the first queries.
    timer.start();
    QCOMPARE(p.dlg->update_and_execute("room"), 1);
    // Well short of twice the wait: a loaded machine shows it late.
    QVERIFY2(shownAfter >= 5300 && shownAfter < 10000, qPrintable(QString::number(shownAfter)));
    QVERIFY(clearedOnProgress);
    // The stall warning timer must be stopped once the dialog returns.
    QVERIFY(!p.dlg->warningTimerActive());
}

// Protocols 1.10 and 1.3 have no camera boxes. The name frame shows, the grid frame stays hidden,
// and 2-D monitor messages create no boxes and send no camera progress queries.
void TestRoomCalProgress::withoutCameraBoxes()
{
    for (int minor : {10, 3}) {
        Progress p;
        QVERIFY(p.start(1, minor, {}, 1.0));
        QVERIFY(!p.dlg->usesCameraBoxes());
        QVERIFY(p.rig.sim.control("cal hold on").startsWith("ok"));
        bool nameShown = false;
        bool gridShown = true;
        QString remaining = "unset";
        ModalAnswerer watch("CalibrationProgressDlg", [&](QWidget *, int) {
            // Waits for at least two progress polls, so the labels reflect a running poll.
            if (p.rig.linesStartingWith("orvena2 get status progress").size() < 2)
                return false;
            nameShown = p.dlg->findChild<QFrame *>("frame_name")->isVisible()
                        && p.label("label_name")->text() == QStringLiteral("room calibration");
            gridShown = p.dlg->findChild<QFrame *>("frame_grid")->isVisible();
            remaining = p.label("label_remaining_time")->text();
            // Without boxes these messages must have no effect.
            p.send("Monitor2dMostActive 0");
            p.send("Monitor2dTabChanged 4 0,1");
            // Rejecting makes update_and_execute return 0, and the calibration stop must then be
            // sent.
            p.dlg->reject();
            return true;
        });
        QCOMPARE(p.dlg->update_and_execute("room"), 0);
        QVERIFY(nameShown);
        QVERIFY(!gridShown);
        // 1.4 brings the remaining time.
        QCOMPARE(remaining.isEmpty(), minor < 4);
        QVERIFY(p.dlg->cameraBoxes().isEmpty());
        QVERIFY(p.rig.linesStartingWith("orvena2 get status camera_progress").isEmpty());
        QVERIFY(p.rig.lines().contains("orvena2 cal room stop"));
    }
}

// A step pause of "yes 2.9" shows a countdown of 2 whole seconds before the start. Cancelling it
// returns 0, and the calibration is never started nor polled.
void TestRoomCalProgress::countdownBeforeStart()
{
    Progress p;
    QVERIFY(p.start(1, 12, {{"cal step_pause room s01", "yes 2.9"}}));
    int seconds = -1;
    ModalAnswerer countdown("CountdownDlg", [&](QWidget *w, int) {
        seconds = static_cast<CountdownDlg *>(w)->remainingSeconds();
        return clickButtonByText(w, "Cancel");
    });
    QCOMPARE(p.dlg->update_and_execute("room"), 0);
    QCOMPARE(seconds, 2);
    QVERIFY(!p.rig.lines().contains("orvena2 cal room start"));
    QVERIFY(!p.dlg->statusTimerActive());
}

// The clock runs 1000 times faster so the run ends quickly. A failed camera count only logs an
// error event and builds no boxes, while the calibration still returns 1.
void TestRoomCalProgress::unreadableCameraCount()
{
    Progress p;
    QVERIFY(p.start(1, 12, {}, 1000.0));
    QVERIFY(p.rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get camera number_of_cameras"));
    QCOMPARE(p.dlg->update_and_execute("room"), 1);   // the calibration still runs
    QVERIFY(p.dlg->cameraBoxes().isEmpty());
    QVERIFY(p.rig.events.texts().contains("Error: Unable to get the number of cameras"));
}

QTEST_MAIN(TestRoomCalProgress)
#include "tst_roomcal_progress.moc"
