// The target library run ("&Calibrate", its poll, "Cancel") and "&Apply",
// which calibrates bodies from the accepted targets.
#include "ModalAnswerer.h"
#include "TargetLibRig.h"

#include <QtTest>

namespace {

// Box text the Apply rows expect when every accepted target got its body. kNotAll is expected
// instead when a box was answered "No", when there was no room, or when a calibration was refused.
const QString kAllCalibrated = QStringLiteral("Identified targets calibrated.");
const QString kNotAll = QStringLiteral("Not all identified targets calibrated.\nRetry selecting targets and 'Apply'");

// Builds the line the sim should log for a standard body calibrated from a library target; for
// example, calibrateLine("b03", "t03") ends in "standard b03 t03". The hand and reference rows
// spell their own lines because their body type differs.
QString calibrateLine(const char *body, const char *id)
{
    return QStringLiteral("orvena2 body calibrate_from_targetlib standard %1 %2").arg(QLatin1String(body), QLatin1String(id));
}

} // namespace

class TestTargetLibRun : public QObject
{
    Q_OBJECT
private slots:
    void runReportsFoundTargets_data();
    void runReportsFoundTargets();
    void cancel();
    void startRefused_data();
    void startRefused();
    void applyWithoutSelection();
    void apply_data();
    void apply();
    void similarity_data();
    void similarity();

private:
    // A page on the 100-target library with these targets tracked and accepted.
    static TargetLibrary *pageWithAccepted(TargetLibRig &rig, const QStringList &ids);
};

// The statuses are set before the refresh so the Accept cells (column 5) are enabled when they get
// checked. Setting the check state directly does not run on_tableWidget_cellClicked, so Apply is
// asked for explicitly. The sim log, frame calls and events are cleared last, so a test sees only
// what its own action causes.
TargetLibrary *TestTargetLibRun::pageWithAccepted(TargetLibRig &rig, const QStringList &ids)
{
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.frame.show();
    for (const QString &id : ids)
        rig.setTracked(id, QStringLiteral("yes"));
    rig.refresh();
    for (const QString &id : ids)
        rig.cell(id, 5)->setCheckState(Qt::Checked);
    page->enable_if_possible_pushButton_apply(true);
    rig.sim.clearLog();
    rig.frame.calls.clear();
    rig.events.clear();
    return page;
}

// found is the id list the sim reports after the run, and text is the single box expected at its
// end.
void TestTargetLibRun::runReportsFoundTargets_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << "" << "No targets could be identified in library";
    QTest::newRow("one") << "t03" << "One target could be identified in library.\n\nPlease accept wanted target.";
    // t05 is calibrated: tracked, but not new.
    QTest::newRow("five") << "t03 t04 t05 t20 t60 t61"
                          << "5 targets could be identified in library.\n\nPlease accept wanted targets.";
}

void TestTargetLibRun::runReportsFoundTargets()
{
    QFETCH(QString, found);
    QFETCH(QString, text);
    TargetLibRig rig;
    // A step duration of 1.0 lets the run end well inside the waits below; the cancel test uses 60
    // to keep it in step 1.
    QVERIFY(rig.start(1, 12, {{"sim targetlib found", found}, {"cal step_duration targetlib s01", "1.0"}}));
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.frame.show();
    rig.sim.clearLog();
    // The run's result box is modal; answering it with OK lets the run finish.
    ModalAnswerer boxes;
    boxes.answer(QStringLiteral("OK"));
    QTimer *runTimer = page->findChild<QTimer *>(QStringLiteral("runTimer"));
    QTimer *statusTimer = page->findChild<QTimer *>(QStringLiteral("statusTimer"));
    QVERIFY(runTimer && statusTimer);
    QVERIFY(statusTimer->isActive());
    rig.button("pushButton_calibrate")->click();
    QVERIFY(!rig.button("pushButton_calibrate")->isEnabled());
    QVERIFY(rig.button("pushButton_cancel")->isEnabled());
    // The run polls every 600 ms; the tracked refresh (603 ms) waits for its end.
    QVERIFY(runTimer->isActive() && !statusTimer->isActive());
    QCOMPARE(runTimer->interval(), 600);
    // The result box appears only once the run is over, so the run timer has stopped by then.
    QVERIFY(boxes.waitForSeen(1));
    QVERIFY(!runTimer->isActive());
    // The tracked refresh resumes after the box is answered, which may take up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(statusTimer->isActive(), 30000);
    QCOMPARE(statusTimer->interval(), 603);
    QCOMPARE(boxes.boxTexts(), QStringList{text});
    // The expected count is ids minus the calibrated t05. For "t03 t04 t05 t20 t60 t61" that is 5
    // spaces + 1 = 6 ids, less t05, giving 5. For "t03" it is 0 + 1 = 1, and an empty list gives
    // 0.
    QCOMPARE(page->foundCount(), found.isEmpty() ? 0 : found.count(' ') + (found.contains("t05") ? 0 : 1));

    // Other lines may come in between, but these must come in this order: the availability and
    // active checks before start, then the step poll, then the tracked refresh from t01 with a new
    // step query.
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 get cal available targetlib", "orvena2 get status active",
                                               "orvena2 cal targetlib start", "orvena2 get status step_active",
                                               "orvena2 get status progress",
                                               "orvena2 get targetlib target_status_tracked t01",
                                               "orvena2 get status step_active"}));
    // The frame calls must match exactly, in this order, with nothing else between stop and start.
    QCOMPARE(rig.frame.calls, (QStringList{"stop", "exit 0", "tabs 0 0", "exit 1", "tabs 0 1", "start"}));
    QCOMPARE(rig.events.texts(),
             (QStringList{"target library calibration started", "Lib_05 already calibrated",
                          "Lib_06 already calibrated", "Lib_07 already calibrated", "Lib_08 already calibrated",
                          "target library calibration stopped"}));
    // A finished run leaves the bar at 100, while a cancelled one resets it to 0, and the buttons
    // are back in their idle state.
    QCOMPARE(rig.progress()->value(), 100);
    QVERIFY(rig.button("pushButton_calibrate")->isEnabled());
    QVERIFY(!rig.button("pushButton_cancel")->isEnabled());
    rig.frame.hide();
}

void TestTargetLibRun::cancel()
{
    TargetLibRig rig;
    // Two targets are found, and a 60 step duration keeps the run in step 1 long enough to be
    // cancelled.
    QVERIFY(rig.start(1, 12, {{"sim targetlib found", "t03 t04"}, {"cal step_duration targetlib s01", "60"}}));
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.frame.show();
    ModalAnswerer boxes;
    boxes.answer(QStringLiteral("OK"));
    rig.button("pushButton_calibrate")->click();
    // Either sign shows the run is under way before Cancel is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(rig.progress()->value() > 0 || page->foundCount() == 2, 30000);
    QCOMPARE(rig.sim.control("cal state"), QStringLiteral("ok step 1"));
    // Cleared so that the comparison further down sees only what Cancel causes; unlike a finished
    // run, no "stop" is expected.
    rig.frame.calls.clear();
    rig.button("pushButton_cancel")->click();
    QVERIFY(boxes.waitForSeen(1));
    // Cancel still reports the targets found so far in the same box a finished run shows.
    QCOMPARE(boxes.boxTexts(), QStringList{"2 targets could be identified in library.\n\nPlease accept wanted targets."});
    QVERIFY(rig.lines().contains(QStringLiteral("orvena2 cal targetlib stop")));
    QCOMPARE(rig.sim.control("cal state"), QStringLiteral("ok idle"));
    QVERIFY(rig.events.texts().contains(QStringLiteral("target library calibration cancelled")));
    QCOMPARE(rig.frame.calls, (QStringList{"exit 1", "tabs 0 1", "start"}));
    QCOMPARE(rig.progress()->value(), 0);
    QVERIFY(!rig.button("pushButton_cancel")->isEnabled());
    // No poll after the cancel, while the tracked refresh (603 ms) ticks twice.
    QTimer *runTimer = page->findChild<QTimer *>(QStringLiteral("runTimer"));
    QTimer *statusTimer = page->findChild<QTimer *>(QStringLiteral("statusTimer"));
    QVERIFY(runTimer && statusTimer);
    QVERIFY(!runTimer->isActive());
    rig.sim.clearLog();
    // The spy waits for two status ticks; the log must then hold no step_active query, so polling
    // ended with the cancel.
    QSignalSpy ticks(statusTimer, &QTimer::timeout);
    QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= 2; }, 30000));
    QVERIFY(rig.lines().filter(QStringLiteral("step_active")).isEmpty());
    rig.frame.hide();
}

// There are two refusals. When the status query gives "err", Orvena2 has already been told "stop".
// When the calibration type is unavailable, the page stops after the first query and makes no
// frame call, so availability is checked first.
void TestTargetLibRun::startRefused_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("frameCalls");
    QTest::addColumn<QStringList>("wire");
    QTest::newRow("err") << "status active" << "err"
                         << "Error: Unable to start target library calibration. Calibration is already active."
                         << QStringList{"stop"}
                         << QStringList{"orvena2 get cal available targetlib", "orvena2 get status active"};
    QTest::newRow("not available") << "cal available targetlib" << "no"
                                   << "Error: Unable to start target library calibration. Calibration type is not "
                                      "available"
                                   << QStringList() << QStringList{"orvena2 get cal available targetlib"};
}

void TestTargetLibRun::startRefused()
{
    QFETCH(QString, param);
    QFETCH(QString, value);
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    page->update_content();
    QVERIFY(rig.button("pushButton_calibrate")->isEnabled());
    QVERIFY(rig.sim.setParam(param, value));
    rig.sim.clearLog();
    // The slot is invoked by name on a page that was never shown.
    QMetaObject::invokeMethod(page, "on_pushButton_calibrate_clicked");
    QFETCH(QString, event);
    // Exactly one event is expected: the error that explains the refusal.
    QCOMPARE(rig.events.texts(), QStringList{event});
    QTEST(rig.frame.calls, "frameCalls");
    QTEST(rig.lines(), "wire");
    // Still idle.
    QVERIFY(rig.button("pushButton_calibrate")->isEnabled());
    QVERIFY(!rig.button("pushButton_cancel")->isEnabled());
}

// With nothing accepted, Apply only reports an event; it sends no line and makes no frame call.
void TestTargetLibRun::applyWithoutSelection()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = pageWithAccepted(rig, {});
    QMetaObject::invokeMethod(page, "on_pushButton_apply_clicked");
    QCOMPARE(rig.events.texts(), QStringList{"No body to calibrate from target library"});
    QCOMPARE(rig.lines(), QStringList());
    QCOMPARE(rig.frame.calls, QStringList());
}

// Each row seeds the sim, accepts targets and queues box answers in order. It then expects the box
// texts, the changing lines sent (changes) and the events.
void TestTargetLibRun::apply_data()
{
    // Three standard bodies: b01 calibrated, b02 calibrated with a sensor, b03 free.
    QTest::addColumn<Params>("params");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("events");

    // With three standard bodies and only b03 free, t03 fits and t04 needs one more body.
    // Answering "Yes" raises the count to 4, and t04 goes to the new b04.
    const QString tooSmall = QStringLiteral(
        "Number of Standard bodies too small for calibration of 2 Standard bodies from target library.");
    QTest::newRow("raise: yes") << Params{} << QStringList{"t03", "t04"} << QStringList{"Yes", "OK"}
                                << QStringList{tooSmall, kAllCalibrated}
                                << QStringList{"orvena2 set standard number_of_bodies 4", calibrateLine("b03", "t03"),
                                               calibrateLine("b04", "t04")}
                                << QStringList();
    // Answering "No" keeps the count at 3, so only the target that fits is calibrated.
    QTest::newRow("raise: no") << Params{} << QStringList{"t03", "t04"} << QStringList{"No", "OK"}
                               << QStringList{tooSmall, kNotAll} << QStringList{calibrateLine("b03", "t03")}
                               << QStringList();
    // The hybrid body b02 is never free, so two targets need a raise.
    QTest::newRow("hybrid body") << Params{{"body calibrated standard b02", "no"}} << QStringList{"t03", "t04"}
                                 << QStringList{"Yes", "OK"} << QStringList{tooSmall, kAllCalibrated}
                                 << QStringList{"orvena2 set standard number_of_bodies 4",
                                                calibrateLine("b03", "t03"), calibrateLine("b04", "t04")}
                                 << QStringList();
    // Raising the number of hands exposes b03 with an old calibration (b01
    // holds t07; b02 is free).
    const Params oldHand{{"body calibrated fingertracking b03", "yes"}, {"body desc fingertracking b03", "\"Old hand\""}};
    // Trace for the hand rows: "Yes" raises the number of hands to 3. "Yes" again clears b03's old
    // calibration (its marker count goes to 0 and its description is emptied). Then t90 goes to
    // b02 and t91 goes to b03.
    const QString handsTooSmall = QStringLiteral(
        "Number of Hand target too small for calibration of 2 Hand target from target library.");
    const QString unused = QStringLiteral("Following body has an unused calibration:\nOld hand (body 03)");
    const QString hands = QStringLiteral("orvena2 body calibrate_from_targetlib fingertracking %1 %2");
    QTest::newRow("unused: yes") << oldHand << QStringList{"t90", "t91"} << QStringList{"Yes", "Yes", "OK"}
                                 << QStringList{handsTooSmall, unused, kAllCalibrated}
                                 << QStringList{"orvena2 set fingertracking number_of_hands 3",
                                                "orvena2 set body number_of_marker fingertracking b03 0",
                                                "orvena2 set body desc fingertracking b03 \"\"",
                                                hands.arg("b02", "t90"), hands.arg("b03", "t91")}
                                 << QStringList();
    // Refusing to clear the old calibration sets the number of hands back to 2, and no hand is
    // calibrated.
    QTest::newRow("unused: no") << oldHand << QStringList{"t90", "t91"} << QStringList{"Yes", "No", "OK"}
                                << QStringList{handsTooSmall, unused, kNotAll}
                                << QStringList{"orvena2 set fingertracking number_of_hands 3",
                                               "orvena2 set fingertracking number_of_hands 2"}
                                << QStringList();
    // The maximum equals the current count, so no raise is possible: one OK box, nothing sent,
    // kNotAll.
    QTest::newRow("no room") << Params{{"standard max_number_of_bodies", "3"}} << QStringList{"t03", "t04"}
                             << QStringList{"OK", "OK"}
                             << QStringList{"Standard bodies cannot be calibrated. To little space for this "
                                            "process.\nDelete some Standard bodies using the body administration "
                                            "and retry the calibration.",
                                            kNotAll}
                             << QStringList() << QStringList();
    // The second of three fails: the first stays calibrated, the third is not tried.
    QTest::newRow("second fails") << Params{{"body number_of_bodies standard", "5"}}
                                  << QStringList{"t03", "t04", "t20"} << QStringList{"OK"} << QStringList{kNotAll}
                                  << QStringList{calibrateLine("b03", "t03"), calibrateLine("b04", "t04")}
                                  << QStringList{"Error: Unable to calibrate body from target library"};
    // The references' counts are the measurement tools' parameters.
    QTest::newRow("references")
        << Params{{"body number_of_types", "5"},
                  {"measurementtool number_of_references", "1"},
                  {"body number_of_bodies measurementtool_reference", "1"},
                  {"body calibrated measurementtool_reference b01", "no"},
                  {"body type t05", "measurementtool_reference"},
                  {"body type_desc measurementtool_reference", "\"Reference body\""},
                  {"targetlib target_bodytype t96", "measurementtool_reference"},
                  {"targetlib target_bodytype t97", "'measurementtool_reference'"}}
        << QStringList{"t96", "t97"} << QStringList{"Yes", "OK"}
        << QStringList{"Number of Reference bodies too small for calibration of 2 Reference bodies from target "
                       "library.",
                       kAllCalibrated}
        << QStringList{"orvena2 set measurementtool number_of_references 2",
                       "orvena2 body calibrate_from_targetlib measurementtool_reference b01 t96",
                       "orvena2 body calibrate_from_targetlib measurementtool_reference b02 t97"}
        << QStringList();
}

void TestTargetLibRun::apply()
{
    QFETCH(Params, params);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, answers);
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12, params));
    TargetLibrary *page = pageWithAccepted(rig, targets);
    QVERIFY(rig.button("pushButton_apply")->isEnabled());
    // The fault is armed only for this row and matches the b04 calibration. b03 stays calibrated,
    // and no line is sent for t20.
    if (QTest::currentDataTag() == QLatin1String("second fails"))
        QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 body calibrate_from_targetlib standard b04"));
    ModalAnswerer boxes;
    for (const QString &a : answers)
        boxes.answer(a);
    rig.button("pushButton_apply")->click();
    QTEST(boxes.boxTexts(), "boxes");
    // Zero pending answers means every queued answer was used by a box.
    QCOMPARE(boxes.pending(), 0);
    QTEST(rig.changes(), "changes");
    QTEST(rig.events.texts(), "events");
    // Every row brackets Apply with exactly one stop and one start.
    QCOMPARE(rig.frame.calls, (QStringList{"stop", "start"}));
    // The reference maximum is read from the measurement tool's parameter.
    if (QTest::currentDataTag() == QLatin1String("references"))
        QVERIFY(rig.lines().contains(QStringLiteral("orvena2 get measurementtool max_number_of_references")));

    // Afterwards: nothing accepted, Apply off, the calibrated targets shown so.
    QVERIFY(!rig.selectAll()->isChecked());
    QVERIFY(!rig.button("pushButton_apply")->isEnabled());
    for (const QString &id : targets)
        QVERIFY(!rig.acceptChecked(id));
    QFETCH(QStringList, changes);
    // Only rows that calibrated b03 with t03 check that row: column 4 reads "yes", column 2 shows
    // the name and description, and the list entry is marked calibrated.
    if (changes.contains(calibrateLine("b03", "t03"))) {
        QCOMPARE(rig.cell("t03", 4)->text(), QStringLiteral("yes"));
        QCOMPARE(rig.cell("t03", 2)->text(), QStringLiteral("Lib_03 (Library target 3)"));
        QVERIFY(page->targetList().find("t03")->calibrated);
    }
    rig.frame.hide();
}

void TestTargetLibRun::similarity_data()
{
    QTest::addColumn<QString>("tracked");
    QTest::addColumn<bool>("warned");
    QTest::newRow("1.20") << "yes similarity 1.20" << true;
    QTest::newRow("1.00") << "yes similarity 1.00" << false;
    QTest::newRow("two words") << "yes 1.20" << false;
}

void TestTargetLibRun::similarity()
{
    QFETCH(QString, tracked);
    QFETCH(bool, warned);
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    // The status changes after the accept with no refresh. The warning can therefore only come
    // from Apply reading the tracked status again.
    pageWithAccepted(rig, {"t03"});
    rig.setTracked("t03", tracked);
    ModalAnswerer boxes;
    // Every box is answered with OK, whether or not the warning appears.
    boxes.setFallback(QStringLiteral("OK"));
    rig.button("pushButton_apply")->click();
    QStringList expected;
    if (warned)
        expected << QStringLiteral("Found target Lib_03 but similarity is bad!\nA re-calibration could be necessary.");
    expected << kAllCalibrated;
    QCOMPARE(boxes.boxTexts(), expected);
    QCOMPARE(rig.changes(), QStringList{calibrateLine("b03", "t03")});
    rig.frame.hide();
}

QTEST_MAIN(TestTargetLibRun)
#include "tst_targetlib_run.moc"
