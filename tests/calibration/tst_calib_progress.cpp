// The calibration progress dialog against the stand-in Controller, with a
// fast clock: simple and step-pause runs, countdowns, cancel, errors and the
// start's failures, asserted on the lines that reach the Controller and on
// what the operator sees.

#include "CalTestSupport.h"
#include "CalibrationProgressDlg.h"
#include "CountdownDlg.h"

#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// Reads the figure a countdown dialog shows, through its LCD child found by object name. -1000
// means "no display": no countdown in these tests reaches that value, so a missing LCD shows up as
// a mismatch and not as a plausible count.
int lcdValue(QWidget *countdown)
{
    QLCDNumber *lcd = countdown->findChild<QLCDNumber *>(QStringLiteral("lcdNumber"));
    return lcd ? lcd->intValue() : -1000;
}

// Gives "<missing>" when no label has that name, so an absent label never compares equal to an
// expected empty text.
QString text(QWidget *dlg, const char *label)
{
    QLabel *l = dlg->findChild<QLabel *>(QLatin1String(label));
    return l ? l->text() : QStringLiteral("<missing>");
}

// True only when the named widget exists and is hidden. A missing widget gives false, so
// QVERIFY(hidden(...)) also checks that the widget is there.
bool hidden(QWidget *dlg, const char *name)
{
    QWidget *w = dlg->findChild<QWidget *>(QLatin1String(name));
    return w && w->isHidden();
}

// Matches by class name over all top-level widgets, so answerer callbacks can ask about the
// progress dialog without holding a pointer to it.
bool progressDialogVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("CalibrationProgressDlg") && w->isVisible())
            return true;
    return false;
}

// The figure of each countdown as it opens: on a loaded machine a poll may
// first see it after its first tick.
class CountdownsShown : public QObject
{
public:
    // Filtering on the application catches every countdown dialog however it is created. The
    // destructor must remove the filter before the object is gone.
    CountdownsShown() { qApp->installEventFilter(this); }
    ~CountdownsShown() override { qApp->removeEventFilter(this); }
    QList<int> values;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only the non-spontaneous show is recorded, which comes as the dialog opens and before
        // any tick. Returning false lets the event go on to the dialog unchanged.
        if (e->type() == QEvent::Show && !e->spontaneous() && o->inherits("CountdownDlg"))
            values << lcdValue(static_cast<QWidget *>(o));
        return false;
    }
};

} // namespace

// QtTest runs each slot that has a _data partner once per row of that table, and QFETCH reads the
// row's columns by name.
class TestCalibrationProgress : public QObject
{
    Q_OBJECT

private slots:
    void simpleRun_data();
    void simpleRun();
    void remainingTimeFollowsTheStepProgress_data();
    void remainingTimeFollowsTheStepProgress();
    void calculatingStopsCustomMessages();
    void stepPauseRun_data();
    void stepPauseRun();
    void newStepCountdownWhilePolling();
    void cancelledStepCountdown_data();
    void cancelledStepCountdown();
    void cancel_data();
    void cancel();
    void reflexScanCannotBeInterrupted();
    void errorDuringRun_data();
    void errorDuringRun();
    void startFailures_data();
    void startFailures();
    void startTimeOut_data();
    void startTimeOut();
};

void TestCalibrationProgress::simpleRun_data()
{
    // state is the measurement state the simulated Controller starts in, minor is the protocol's
    // minor version, and stopsTracking says whether "tracking stop" must go out before the start.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("stopsTracking");

    QTest::newRow("idle, protocol 1.12") << "none" << 12 << false;
    // The only row that starts while measuring, and so the only one that expects the tracking to
    // be stopped first.
    QTest::newRow("measuring") << "mea" << 12 << true;
    QTest::newRow("after an error") << "err" << 12 << false;
    QTest::newRow("protocol 1.4") << "none" << 4 << false;
    QTest::newRow("protocol 1.3") << "none" << 3 << false;
}

void TestCalibrationProgress::simpleRun()
{
    QFETCH(QString, state);
    QFETCH(int, minor);
    QFETCH(bool, stopsTracking);

    SimLink link;
    QVERIFY(link.start(2.0));
    link.versions.protocol_version = VersionInfo(1, minor, 0);
    QVERIFY(link.sim.setMeasurementState(state));
    // The log is cleared after setup, so receivedLines() holds only what the dialog itself sends.
    link.sim.clearLog();

    // Any countdown would be started at once; the count checked below must still be zero for a
    // body run.
    ModalAnswerer countdowns("CountdownDlg", [](QWidget *w, int) { return clickButton(w, "Start now"); });
    // The run must end before the watchdog's 20000 ms, which fired() checks right after the run
    // returns.
    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QList<QPair<double, double>> progress;
    connect(&dlg, &CalibrationProgressDlg::progress_changed,
            [&](double p, double s) { progress.append(qMakePair(p, s)); });

    // 1 is the result of a run that reached its end.
    QCOMPARE(dlg.update_and_execute("body"), 1);
    QVERIFY(!watchdog.fired());
    QCOMPARE(countdowns.seen(), 0);   // no pause before a body calibration

    const QStringList lines = link.sim.receivedLines();
    // Before the start come the description, the step count, the single step's pause and the state
    // query. The tracking stop fits between that query and the start only when the Controller was
    // measuring.
    QStringList expected = {"orvena2 get cal type_desc body", "orvena2 get cal number_of_steps body",
                            "orvena2 get cal step_pause body s01", "orvena2 get status active"};
    if (stopsTracking)
        expected << "orvena2 tracking stop";
    expected << "orvena2 cal body start" << "orvena2 get status active" << "orvena2 get status progress"
             << "orvena2 get status step_progress";
    // Other lines may come in between; only the order of these lines is fixed. The whole log is
    // printed on failure.
    QVERIFY2(isOrderedSubsequence(lines, expected), qPrintable(lines.join('\n')));
    QCOMPARE(lines.contains("orvena2 tracking stop"), stopsTracking);
    // A simple run never polls the step state.
    QVERIFY(!lines.contains("orvena2 get status step_active"));
    // The run leaves the Controller in state none from every starting state, including after an
    // error.
    QCOMPARE(link.sim.measurementState(), QStringLiteral("none"));

    // Polling went on until the end: the progress rose to the full run.
    QVERIFY(progress.size() >= 2);
    // The first member of each pair is the overall progress; it must not fall between the first
    // and the last poll, and it must end at 0.5 or above.
    QVERIFY(progress.last().first >= progress.first().first);
    QVERIFY(progress.last().first >= 0.5);

    // The step duration is asked for only from protocol 1.4 on. Minor 12 and 4 expect "remaining
    // time: N seconds", and minor 3 expects an empty label.
    const bool withTime = minor >= 4;
    QCOMPARE(lines.contains("orvena2 get cal step_duration body s01"), withTime);
    if (withTime)
        QVERIFY2(QRegularExpression("^remaining time: \\d+ seconds$").match(text(&dlg, "label_remaining_time")).hasMatch(),
                 qPrintable(text(&dlg, "label_remaining_time")));
    else
        QCOMPARE(text(&dlg, "label_remaining_time"), QString());

    // One step: the overall bar alone, without its caption, no step text.
    QCOMPARE(text(&dlg, "label_desc"), QStringLiteral("Body calibration"));
    QVERIFY(hidden(&dlg, "progressBar_step"));
    QVERIFY(hidden(&dlg, "label"));
    QVERIFY(hidden(&dlg, "label_progress_step"));
    QVERIFY(hidden(&dlg, "label_step_desc"));
    QVERIFY(!hidden(&dlg, "progressBar_overall"));
    QVERIFY(!hidden(&dlg, "pb_cancel"));
    // The close button stays in the title bar for a run that can be cancelled;
    // reflexScanCannotBeInterrupted checks the opposite.
    QVERIFY(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    // link.boxes counts message boxes raised by the link; a clean run raises none.
    QCOMPARE(link.boxes.count(), 0);
}

void TestCalibrationProgress::remainingTimeFollowsTheStepProgress_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<int>>("durations");   // the stand-in's seconds of each step
    QTest::newRow("one step") << "body" << QList<int>{90};
    QTest::newRow("two steps") << "fingertracking" << QList<int>{60, 150};
}

// The remaining time shown is the current step's duration times the part of
// the step still to run, as the stand-in reported it, cut to whole seconds.
void TestCalibrationProgress::remainingTimeFollowsTheStepProgress()
{
    QFETCH(QString, type);
    QFETCH(QList<int>, durations);

    SimLink link;
    QVERIFY(link.start(40.0));
    QStringList stepTexts;
    // Each step gets a fixed duration and no pause, so the run goes straight through. Steps are
    // named " s01", " s02", which holds for the one or two steps used here.
    for (int k = 1; k <= durations.size(); ++k) {
        const QString step = QStringLiteral(" s0%1").arg(k);
        QVERIFY(link.sim.setParam("cal step_duration " + type + step, QString::number(durations.at(k - 1))));
        QVERIFY(link.sim.setParam("cal step_pause " + type + step, "no"));
        // Descriptions are read without their quotes, so they can be matched against the step
        // label to tell which step is shown.
        stepTexts << link.sim.param("cal step_desc " + type + step).remove(QLatin1Char('"'));
    }

    ModalAnswerer countdowns("CountdownDlg", [](QWidget *w, int) { return clickButton(w, "Start now"); });
    Watchdog watchdog(30000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    // At each poll's signal the label still shows the previous poll's time,
    // worked out with the step shown at that poll's signal.
    struct Seen {
        double stepProgress;
        QString remaining;
        int step;   // from 1
    };
    QList<Seen> seen;
    connect(&dlg, &CalibrationProgressDlg::progress_changed, [&](double, double s) {
        // With one step the step label is hidden, so step 1 is assumed. Otherwise the shown
        // description's index gives the step, and an unknown description gives 0, which the loop
        // below rejects.
        const int step = durations.size() == 1 ? 1 : stepTexts.indexOf(text(&dlg, "label_step_desc")) + 1;
        seen.append({s, text(&dlg, "label_remaining_time"), step});
    });
    QCOMPARE(dlg.update_and_execute(type.toLatin1().constData()), 1);
    QVERIFY(!watchdog.fired());
    // At least five polls are needed so that values inside the steps appear, not only at their
    // ends.
    QVERIFY(seen.size() >= 5);
    // The last poll's time stays after the end.
    seen.append({0.0, text(&dlg, "label_remaining_time"), 0});

    QSet<int> inside;
    QSet<int> steps;
    // The entry appended last has step 0, but it is only ever read as seen.at(i), never as before,
    // so its step is not used.
    for (int i = 1; i < seen.size(); ++i) {
        const Seen &before = seen.at(i - 1);
        QVERIFY2(before.step >= 1, qPrintable(QString::number(i)));
        const int d = durations.at(before.step - 1);
        // Worked case: a 90 s step reported at step progress 0.25 gives int((1 − 0.25) × 90) =
        // int(67.5) = 67, so the next entry's label must read "remaining time: 67 seconds".
        const int left = int((1.0 - before.stepProgress) * d);
        QCOMPARE(seen.at(i).remaining, QStringLiteral("remaining time: %1 seconds").arg(left));
        // Only times strictly between 0 and the full duration count as inside a step; two
        // different ones show that the label moved during a step.
        if (left > 0 && left < d)
            inside << left;
        steps << before.step;
    }
    // The run was followed through its steps, not only at their ends.
    QVERIFY(inside.size() >= 2);
    // Each step of the type was shown at some poll.
    QCOMPARE(steps.size(), durations.size());
}

void TestCalibrationProgress::calculatingStopsCustomMessages()
{
    SimLink link;
    QVERIFY(link.start(4.0));
    // The Controller spends 4 s calculating after the run, long enough for several polls to fall
    // in that phase.
    QVERIFY(link.sim.setParam("sim cal calc_duration body", "4"));

    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QStringList shown;
    // On every progress signal the handler tries to show its own message and records what the info
    // label then holds.
    connect(&dlg, &CalibrationProgressDlg::progress_changed, [&](double, double) {
        dlg.show_custom_message(QStringLiteral("4 markers"));
        shown << text(&dlg, "label_info");
    });
    QCOMPARE(dlg.update_and_execute("body"), 1);
    QVERIFY(!watchdog.fired());
    QVERIFY(shown.size() >= 3);
    // The first poll comes before the calculation, so the custom text shows. The last comes during
    // it and shows "calculating...".
    QCOMPARE(shown.first(), QStringLiteral("4 markers"));
    QCOMPARE(shown.last(), QStringLiteral("calculating..."));
    QCOMPARE(text(&dlg, "label_info"), QStringLiteral("calculating..."));
    // Once shown, custom messages have no effect.
    const int first = shown.indexOf(QStringLiteral("calculating..."));
    // From the first "calculating..." on, each later try of the handler is overridden.
    for (int i = first; i < shown.size(); ++i)
        QCOMPARE(shown.at(i), QStringLiteral("calculating..."));
}

void TestCalibrationProgress::stepPauseRun_data()
{
    QTest::addColumn<QString>("pause1");
    QTest::addColumn<QString>("pause2");
    QTest::addColumn<QString>("simFirstPause");
    QTest::addColumn<QList<int>>("countdowns");   // shown first, in order
    // In every row the dialog is built with step pauses on; stepPauseMode says whether it is
    // expected to drive the steps itself with start_step.
    QTest::addColumn<bool>("stepPauseMode");

    // A pause "yes N" opens an N-second countdown. A pause of 0 falls back to 5 s, as the next two
    // rows show with {3, 5} and {5, 2}.
    QTest::newRow("pauses 3 and 3") << "yes 3" << "yes 3" << "0" << QList<int>{3, 3} << true;
    QTest::newRow("second pause 0 counts 5") << "yes 3" << "yes 0" << "0" << QList<int>{3, 5} << true;
    QTest::newRow("first pause 0 counts 5") << "yes 0" << "yes 2" << "0" << QList<int>{5, 2} << true;
    // The Controller itself pauses 3 s before step 1, so the 3 s countdown may show again at each
    // poll that finds that pause before step 2's countdown of 2.
    QTest::newRow("Controller pauses before step 1") << "yes 3" << "yes 2" << "3" << QList<int>{3, 3} << true;
    // With no pause on step 2 the dialog does not step itself, yet the step change still brings a
    // 5 s countdown.
    QTest::newRow("second step without pause") << "yes 3" << "no" << "0" << QList<int>{3, 5} << false;
}

void TestCalibrationProgress::stepPauseRun()
{
    QFETCH(QString, pause1);
    QFETCH(QString, pause2);
    QFETCH(QString, simFirstPause);
    QFETCH(QList<int>, countdowns);
    QFETCH(bool, stepPauseMode);

    SimLink link;
    QVERIFY(link.start(4.0));
    QVERIFY(link.sim.setParam("cal step_pause fingertracking s01", pause1));
    QVERIFY(link.sim.setParam("cal step_pause fingertracking s02", pause2));
    QVERIFY(link.sim.setParam("sim cal first_pause fingertracking", simFirstPause));

    // The recorder must exist before the run so that no countdown's first show escapes it.
    CountdownsShown shown;
    ModalAnswerer watcher("CountdownDlg", [&](QWidget *w, int) { return clickButton(w, "Start now"); });
    Watchdog watchdog(30000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, true);
    QCOMPARE(dlg.update_and_execute("fingertracking"), 1);
    QVERIFY(!watchdog.fired());
    const QList<int> values = shown.values;
    QString seen;
    for (int v : values)
        seen += QString::number(v) + QLatin1Char(' ');
    // Without a pause from the Controller the shown figures must match the row exactly.
    if (simFirstPause == "0") {
        QVERIFY2(values == countdowns, qPrintable(seen));
    } else {
        // "pause 1" reported by the Controller: the first pause again, as
        // often as the poll finds it, then the second.
        QVERIFY2(values.size() >= 3 && values.mid(0, countdowns.size()) == countdowns, qPrintable(seen));
        // Step 2's pause is "yes 2" in that row, so the last countdown shows 2.
        QCOMPARE(values.last(), 2);
    }

    const QStringList lines = link.sim.receivedLines();
    // Step 1's pause is read twice and step 2's once before anything starts. In step-pause mode
    // step 1's description follows.
    QStringList expected = {"orvena2 get cal type_desc fingertracking",
                            "orvena2 get cal number_of_steps fingertracking",
                            "orvena2 get cal step_pause fingertracking s01",
                            "orvena2 get cal step_pause fingertracking s01",
                            "orvena2 get cal step_pause fingertracking s02"};
    if (stepPauseMode)
        expected << "orvena2 get cal step_desc fingertracking s01";
    // In step-pause mode the step state is polled, step 2's description is read, and step 2 is
    // started by its own command.
    expected << "orvena2 get status active" << "orvena2 cal fingertracking start";
    if (stepPauseMode)
        expected << "orvena2 get status step_active" << "orvena2 get cal step_desc fingertracking s02"
                 << "orvena2 cal fingertracking start_step s02" << "orvena2 get status step_active";
    else
        expected << "orvena2 get status active";
    QVERIFY2(isOrderedSubsequence(lines, expected), qPrintable(lines.join('\n')));
    // Step 2 is started exactly once in step-pause mode, and never otherwise.
    QCOMPARE(lines.count("orvena2 cal fingertracking start_step s02"), stepPauseMode ? 1 : 0);
    if (stepPauseMode) {
        // A step-pause run polls the step state (the link itself reads
        // "status active" around each "cal" command).
        QVERIFY(lines.count("orvena2 get status step_active") >= 2);
        // If the overall progress is polled at all, the step state must have been polled too.
        QVERIFY(!lines.contains("orvena2 get status progress") || lines.contains("orvena2 get status step_active"));
        // After the run the labels hold the last step's description and the run's description.
        QCOMPARE(text(&dlg, "label_step_desc"), QStringLiteral("Make a fist"));
        QCOMPARE(text(&dlg, "label_desc"), QStringLiteral("Hand calibration is a 2 step calibration."));
        QVERIFY(!hidden(&dlg, "progressBar_step"));
    } else {
        QVERIFY(!lines.contains("orvena2 get status step_active"));
        QVERIFY(hidden(&dlg, "progressBar_step"));
        QVERIFY(hidden(&dlg, "label_step_desc"));
    }
}

void TestCalibrationProgress::newStepCountdownWhilePolling()
{
    // Two steps, no step pauses: the step change shows its description and a
    // 5 s countdown, and the poll goes on behind it, so the end closes the
    // progress dialog while the countdown is still open.
    SimLink link;
    QVERIFY(link.start(2.0));
    QVERIFY(link.sim.setParam("cal step_pause fingertracking s01", "no"));
    QVERIFY(link.sim.setParam("cal step_pause fingertracking s02", "no"));

    CountdownsShown shown;
    bool closedBehind = false;
    ModalAnswerer watcher("CountdownDlg", [&](QWidget *w, int) {
        // Left counting while the run ends behind it, short of its own end.
        if (progressDialogVisible() && lcdValue(w) > 1)
            return false;
        // The countdown is answered only when it finds the progress dialog already closed, or when
        // its figure is down to 1; the flag records which of the two it was.
        closedBehind = !progressDialogVisible();
        return clickButton(w, "Start now");
    });
    Watchdog watchdog(30000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QCOMPARE(dlg.update_and_execute("fingertracking"), 1);
    QVERIFY(!watchdog.fired());
    // One countdown, at the step change, with the 5 s used when no pause is set.
    QCOMPARE(shown.values, QList<int>{5});
    QCOMPARE(watcher.seen(), 1);   // the re-entered poll shows no second countdown
    QVERIFY(closedBehind);
    QCOMPARE(text(&dlg, "label_desc"), QStringLiteral("Hand calibration is a 2 step calibration."));
    QCOMPARE(text(&dlg, "label_step_desc"), QStringLiteral("Make a fist"));
    // Step 1's description is read before the start and step 2's after it.
    QVERIFY(isOrderedSubsequence(link.sim.receivedLines(),
                                 {"orvena2 get cal step_desc fingertracking s01", "orvena2 cal fingertracking start",
                                  "orvena2 get cal step_desc fingertracking s02"}));
}

void TestCalibrationProgress::cancelledStepCountdown_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("result");
    // Cancelling the step-change countdown ends a fingertracking run with 0 and a "cal ... stop".
    // A reflex scan ignores it and goes on to 1.
    QTest::newRow("cancellable run stops polling") << "fingertracking" << 0;
    QTest::newRow("reflex scan keeps polling") << "reflex_scan" << 1;
}

void TestCalibrationProgress::cancelledStepCountdown()
{
    QFETCH(QString, type);
    QFETCH(int, result);
    const QByteArray t = type.toLatin1();

    SimLink link;
    QVERIFY(link.start(4.0));
    // Two steps, no pauses and a 4 s second step: the countdown comes at step 2, and the run still
    // has time to go on after it.
    QVERIFY(link.sim.setParam("cal number_of_steps " + type, "2"));
    QVERIFY(link.sim.setParam("cal step_pause " + type + " s01", "no"));
    QVERIFY(link.sim.setParam("cal step_pause " + type + " s02", "no"));
    QVERIFY(link.sim.setParam("cal step_duration " + type + " s02", "4"));

    ModalAnswerer countdowns("CountdownDlg", [](QWidget *w, int) { return clickButton(w, "Cancel"); });
    int pollsAfterEnd = -1;
    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *w, int) {
        // Once the countdown was cancelled and the Controller has finished,
        // a stopped poll leaves the dialog open: the operator cancels it.
        if (countdowns.seen() == 0 || link.sim.measurementState() != QLatin1String("none"))
            return false;
        // The progress answerer acts only after the countdown was cancelled and the Controller is
        // back in state none. It then counts state polls over 800 ms.
        const int before = link.sim.receivedLines().count("orvena2 get status active");
        QTest::qWait(800);
        // If the dialog closed by itself during the wait, the run ended on its own and nothing is
        // clicked.
        if (!w->isVisible())
            return true;
        // The polls during those 800 ms; the cancelled run must show 0, because its poll stopped
        // with the cancel.
        pollsAfterEnd = link.sim.receivedLines().count("orvena2 get status active") - before;
        return clickButton(w, "Cancel");
    });
    Watchdog watchdog(30000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QCOMPARE(dlg.update_and_execute(t.constData()), result);
    QVERIFY(!watchdog.fired());
    QCOMPARE(countdowns.seen(), 1);
    if (result == 0) {
        QCOMPARE(pollsAfterEnd, 0);
        QVERIFY(link.sim.receivedLines().contains("orvena2 cal " + type + " stop"));
    } else {
        QVERIFY(!link.sim.receivedLines().contains("orvena2 cal " + type + " stop"));
    }
}

void TestCalibrationProgress::cancel_data()
{
    QTest::addColumn<QString>("how");
    // Each way of dismissing must give result 0 and a stop sent to the Controller.
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("window close") << "close";
}

void TestCalibrationProgress::cancel()
{
    QFETCH(QString, how);
    SimLink link;
    QVERIFY(link.start(1.0));
    // A 600 s step keeps the run going, so its end can only come from the cancel.
    QVERIFY(link.sim.setParam("cal step_duration body s01", "600"));

    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *w, int) {
        if (link.sim.receivedLines().count("orvena2 get status active") < 3)
            return false;   // let it poll a little
        // The button's click result is the answer. Escape and close are sent straight to the
        // dialog and count as answered.
        if (how == "button")
            return clickButton(w, "Cancel");
        if (how == "escape")
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
        return true;
    });
    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QCOMPARE(dlg.update_and_execute("body"), 0);
    QVERIFY(!watchdog.fired());
    const QStringList lines = link.sim.receivedLines();
    QVERIFY(isOrderedSubsequence(lines, {"orvena2 cal body start", "orvena2 get status active", "orvena2 cal body stop"}));
    // Nothing of the dialog's poll after the stop.
    const QStringList afterStop = lines.mid(lines.indexOf("orvena2 cal body stop") + 1);
    QVERIFY2(afterStop.filter("orvena2 get status progress").isEmpty(), qPrintable(afterStop.join('\n')));
    QCOMPARE(link.sim.measurementState(), QStringLiteral("none"));
    // Polling ended with the dialog.
    const int polls = link.sim.receivedLines().size();
    QTest::qWait(500);
    QCOMPARE(link.sim.receivedLines().size(), polls);
}

void TestCalibrationProgress::reflexScanCannotBeInterrupted()
{
    SimLink link;
    QVERIFY(link.start(2.0));

    bool tried = false;
    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *w, int) {
        QWidget *cancel = w->findChild<QWidget *>(QStringLiteral("pb_cancel"));
        // With Cancel shown, nothing is tried and tried stays false, so QVERIFY(tried) fails.
        if (!cancel || cancel->isVisible())
            return true;   // fails below
        QTest::keyClick(w, Qt::Key_Escape);
        // Both the Escape key and a direct reject() are tried; neither may end the run, which
        // still returns 1.
        static_cast<QDialog *>(w)->reject();
        tried = true;
        return true;
    });
    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QCOMPARE(dlg.update_and_execute("reflex_scan"), 1);
    QVERIFY(!watchdog.fired());
    QVERIFY(tried);
    QVERIFY(hidden(&dlg, "pb_cancel"));
    // The close button is gone from the title bar, and the title-bar hints are customised.
    QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(dlg.windowFlags() & Qt::CustomizeWindowHint);
    QCOMPARE(text(&dlg, "label_desc"),
             QStringLiteral("Static reflex scan\nCurrently this calibration cannot be interrupted!"));
    QVERIFY(!link.sim.receivedLines().contains("orvena2 cal reflex_scan stop"));
}

void TestCalibrationProgress::errorDuringRun_data()
{
    QTest::addColumn<bool>("stepPauses");
    QTest::addColumn<QString>("errorReply");   // empty: the sim's own
    QTest::addColumn<QString>("boxText");

    // The Controller's own error text is quoted and becomes the box text "marker lost".
    QTest::newRow("simple run") << false << "" << "marker lost";
    QTest::newRow("step-pause run") << true << "" << "marker lost";
    // The same error without quotes around its text leaves the box text empty.
    QTest::newRow("error text without quotes") << false << "orvena2 set status err -20 marker lost" << "";
}

void TestCalibrationProgress::errorDuringRun()
{
    QFETCH(bool, stepPauses);
    QFETCH(QString, errorReply);
    QFETCH(QString, boxText);

    SimLink link;
    QVERIFY(link.start(1.0));
    QVERIFY(link.sim.setParam("cal step_duration fingertracking s01", "600"));
    // The fault replaces the Controller's reply to "get status err" with the row's line.
    if (!errorReply.isEmpty())
        QVERIFY(link.sim.fault("error " + errorReply + " @ orvena2 get status err"));

    ModalAnswerer countdowns("CountdownDlg", [](QWidget *w, int) { return clickButton(w, "Start now"); });
    ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButton(w, "OK"); });
    // After at least three status lines the Controller is told to fail the calibration; this
    // counts as answered only when that control returns "ok".
    ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *, int) {
        if (link.sim.receivedLines().filter("orvena2 get status").size() < 3)
            return false;
        return link.sim.control("cal fail marker lost") == QLatin1String("ok");
    });
    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, stepPauses);
    // A run that failed returns 0.
    QCOMPARE(dlg.update_and_execute("fingertracking"), 0);
    QVERIFY(!watchdog.fired());
    QCOMPARE(boxes.seen(), 1);
    QCOMPARE(boxes.windows().first().title, QStringLiteral("Calibration Error"));
    QCOMPARE(boxes.windows().first().text, boxText);
    QCOMPARE(link.boxes.count(), 0);   // the link raises none for "get status err"

    const QStringList lines = link.sim.receivedLines();
    // In a step-pause run the error is read after a step-state poll, and tracking is then started
    // and stopped again. A simple run reads it after a state poll and never starts tracking.
    if (stepPauses) {
        QVERIFY2(isOrderedSubsequence(lines, {"orvena2 get status step_active", "orvena2 get status err",
                                              "orvena2 tracking start", "orvena2 tracking stop"}),
                 qPrintable(lines.join('\n')));
    } else {
        QVERIFY(isOrderedSubsequence(lines, {"orvena2 get status active", "orvena2 get status err"}));
        QVERIFY(!lines.contains("orvena2 tracking start"));
    }
    // No calibration stop is sent after an error.
    QVERIFY(!lines.contains("orvena2 cal fingertracking stop"));
}

void TestCalibrationProgress::startFailures_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("stepPauses");
    QTest::addColumn<bool>("startSent");
    QTest::addColumn<QString>("busText");
    QTest::addColumn<int>("linkBoxes");

    // While waiting for sync the start is refused before it is sent, and the reason goes to the
    // bus.
    QTest::newRow("waiting for sync") << "wait" << "" << false << false
                                      << "cannot start calibration, waiting for sync signal" << 0;
    // An error reply to the start raises one box from the link.
    QTest::newRow("start refused") << "none" << "error orvena2 err -9 \"no calibration\" @ orvena2 cal fingertracking start"
                                   << false << true << "" << 1;
    // An unexpected reply fails the start without any box.
    QTest::newRow("start answered otherwise") << "none" << "error orvena2 okay @ orvena2 cal fingertracking start"
                                              << false << true << "" << 0;
    // With step pauses, the countdown before the start is cancelled, so nothing is sent; the
    // Controller stays measuring and its tracking is left alone.
    QTest::newRow("countdown before start cancelled") << "mea" << "" << true << false << "" << 0;
}

void TestCalibrationProgress::startFailures()
{
    QFETCH(QString, state);
    QFETCH(QString, fault);
    QFETCH(bool, stepPauses);
    QFETCH(bool, startSent);
    QFETCH(QString, busText);
    QFETCH(int, linkBoxes);

    SimLink link;
    QVERIFY(link.start(4.0));
    QVERIFY(link.sim.setMeasurementState(state));
    // Without step pauses, step 1's pause is turned off so that no countdown comes before the
    // start.
    if (!stepPauses)
        QVERIFY(link.sim.setParam("cal step_pause fingertracking s01", "no"));
    if (!fault.isEmpty())
        QVERIFY(link.sim.fault(fault));
    link.sim.clearLog();

    ModalAnswerer countdowns("CountdownDlg", [](QWidget *w, int) { return clickButton(w, "Cancel"); });
    // This answerer only counts; seen() must stay 0, because the progress dialog never opens after
    // a failed start.
    ModalAnswerer progress("CalibrationProgressDlg", [](QWidget *, int) { return true; });
    Watchdog watchdog(20000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, stepPauses);
    QCOMPARE(dlg.update_and_execute("fingertracking"), 0);
    QVERIFY(!watchdog.fired());
    QCOMPARE(progress.seen(), 0);   // never shown
    QCOMPARE(countdowns.seen(), stepPauses ? 1 : 0);
    const QStringList lines = link.sim.receivedLines();
    QCOMPARE(lines.contains("orvena2 cal fingertracking start"), startSent);
    if (!startSent)
        QVERIFY(!lines.contains("orvena2 tracking stop"));
    QVERIFY(!lines.contains("orvena2 get status step_active"));
    QCOMPARE(link.bus.texts(), busText.isEmpty() ? QStringList() : QStringList{busText});
    QCOMPARE(link.boxes.count(), linkBoxes);
}

void TestCalibrationProgress::startTimeOut_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    // The start waits up to 5 s for its reply, longer than other commands.
    QTest::newRow("late reply within 5 s") << "delay 4300 @ orvena2 cal body start" << 1;
    QTest::newRow("no reply") << "silence @ orvena2 cal body start" << 0;
}

void TestCalibrationProgress::startTimeOut()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    SimLink link;
    QVERIFY(link.start(8.0));
    QVERIFY(link.sim.fault(fault));
    ModalAnswerer progress("CalibrationProgressDlg", [](QWidget *, int) { return true; });
    Watchdog watchdog(30000);
    CalibrationProgressDlg dlg(link.io.get(), nullptr, &link.versions, false);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dlg.update_and_execute("body"), result);
    QVERIFY(!watchdog.fired());
    // The progress dialog opens only after a start that got its reply: once for the late reply,
    // never for silence.
    QCOMPARE(progress.seen(), result);
    // At least 4 s pass either way: the 4300 ms delay, or the wait for a reply that never comes.
    QVERIFY(timer.elapsed() >= 4000);
}

QTEST_MAIN(TestCalibrationProgress)
#include "tst_calib_progress.moc"
