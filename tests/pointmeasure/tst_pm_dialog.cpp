// The point measurement dialog against the sim: opening, measuring with the
// stand-in holding the tool, the exit question and what closing sends.
#include "PmTestSupport.h"

#include "HoldFrames.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPmDialog : public QObject
{
    Q_OBJECT
private slots:
    void notAvailable();
    void noTool();
    void trackingNotAvailableOpensNothing();
    void measureNeedsTracking();
    void measureWithTheSimHoldingTheTool();
    void interruptedHoldGivesNoPoint();
    void exitQuestion();
    void closingAsksAgainThenStops_data();
    void closingAsksAgainThenStops();
};

void TestPmDialog::notAvailable()
{
    PmRig pm;
    QVERIFY2(pm.start(2), qPrintable(pm.rig.error));
    pm.run([&] {
        QCOMPARE(pm.ui().tabWidget->count(), 1);
        QCOMPARE(pm.ui().tabWidget->tabText(0), QString("Default"));
        QVERIFY(!pm.ui().tabWidget->isEnabled());
        for (QPushButton *b : {pm.ui().pushButton_start, pm.ui().pushButton_add, pm.ui().pushButton_delete,
                               pm.ui().pushButton_save, pm.ui().pushButton_clear})
            QVERIFY(!b->isEnabled());
        QCOMPARE(pm.ui().label_error->text(),
                 QString("<b><font color=red>Measurement Tool is not available!</font></b>"));
        QVERIFY(pm.ui().label_error->isVisible());
    });
    QCOMPARE(pm.rig.lines(), QStringList());
}

void TestPmDialog::noTool()
{
    PmRig pm;
    QVERIFY(pm.start(14, {{"measurementtool number_of_tools", "0"}}));
    QCOMPARE(pm.ui().tabWidget->tabText(0), QString("Default"));
    pm.rig.sim.clearLog();
    pm.run([&] {
        QCOMPARE(pm.ui().tabWidget->count(), 1);
        QVERIFY(!pm.ui().tabWidget->isEnabled());
        QVERIFY(!pm.ui().pushButton_start->isEnabled());
        QCOMPARE(pm.ui().label_error->text(), QString("<b><font color=red>No Measurement Tool defined!</font></b>"));
    });
    QVERIFY(pm.rig.linesStartingWith("orvena2 tracking").isEmpty());
}

void TestPmDialog::trackingNotAvailableOpensNothing()
{
    PmRig pm;
    QVERIFY(pm.start(14, {{"tracking available", "no"}}));
    QCOMPARE(pm.dlg->update_and_exec(), 0);
    QVERIFY(!pm.dlg->isVisible());
    QVERIFY(pm.rig.linesStartingWith("orvena2 tracking").isEmpty());
    QCOMPARE(pm.rig.events.texts(), QStringList());
}

void TestPmDialog::measureNeedsTracking()
{
    PmRig pm;
    QVERIFY(pm.start(14));
    pm.run([&] {
        QCOMPARE(pm.ui().tabWidget->tabText(0), QString("M1"));
        QVERIFY(pm.rig.sim.setMeasurementState("none"));
        pm.rig.sim.clearLog();
        pm.rig.events.clear();
        pm.ui().pushButton_start->click();
        QCOMPARE(pm.rig.events.texts(), QStringList{"Error: Tracking is not started"});
        QCOMPARE(pm.rig.lines(), QStringList{"orvena2 get status active"});
    });
}

namespace {

// Tracking data reaches the link: the stream is announced, its tool and time
// lines are switched on, and the link has seen the measurement start.
bool streamOn(PmRig &pm)
{
    char reply[256];
    return pm.rig.io->set_par("output net %s udp my_ip %hu", "chmon", pm.rig.localPort) == 0
        && pm.rig.io->get_par(reply, "status active") == 0
        && waitUntil([&] { return pm.dlg->hasParser(); });
}

Params streamParams(double duration)
{
    return {{"output active chmon 6dmt2", "yes"},
            {"output active chmon ts", "yes"},
            {"measurementtool measurement_duration b01", QString::number(duration, 'f', 3)}};
}

} // namespace

void TestPmDialog::measureWithTheSimHoldingTheTool()
{
    PmRig pm;
    // At the real clock's pace the bar shows a hold for several view ticks.
    QVERIFY(pm.start(14, streamParams(1.0)));
    QTemporaryDir dir;
    pm.run([&] {
        QVERIFY(streamOn(pm));
        QCOMPARE(pm.ui().progressBar->maximum(), 10);
        HoldFrames frames(pm.rig.io.get());
        QVERIFY(frames.isRegistered());
        // A loaded machine can lose a frame (the link keeps the newest of
        // queued datagrams): a hold that loses its first or last frame spans
        // less than the duration and gives no point, as the operator would
        // see. Only then is the tool measured again.
        for (int holds = 0; holds < 5 && pm.points(0).isEmpty(); ++holds) {
            if (holds > 0)
                QCOMPARE(frames.lostInLastHold(pm.rig.sim, 1), 1);
            QVERIFY(waitUntil([&] { return pm.ui().pushButton_start->isEnabled(); }, 30000));
            pm.rig.sim.clearLog();
            pm.ui().pushButton_start->click();
            QVERIFY(isOrderedSubsequence(pm.rig.lines(), {"orvena2 get status active",
                                                          "orvena2 measurementtool start_measurement b01"}));
            QCOMPARE(pm.rig.sim.control("mt hold state b01"), QString("ok held"));
            // The hold ends on the stand-in's clock; a few frames later the
            // dialog has analysed its end and everything after it.
            QVERIFY(waitUntil([&] { return pm.rig.sim.control("mt hold state b01") == "ok free"; }, 60000));
            QVERIFY(frames.waitFor(4));
        }
        QCOMPARE(pm.points(0).size(), 1);
        QCOMPARE(pm.points(0, 0), QStringList{"1"});
        QCOMPARE(pm.ui().progressBar->value(), 0);
        QVERIFY(pm.ui().label_interupt->text().isEmpty());
        // Saved lists offer no save until they change again.
        QVERIFY(waitUntil([&] { return pm.ui().pushButton_save->isEnabled(); }));
        ModalAnswerer answerer;
        answerer.answerFile(dir.filePath("points"));
        pm.ui().pushButton_save->click();
        QVERIFY(QFile::exists(dir.filePath("points.txt")));
        QVERIFY(!pm.ui().pushButton_save->isEnabled());
        QVERIFY(frames.waitFor(10));   // the frames that follow change nothing
        QVERIFY(!pm.ui().pushButton_save->isEnabled());
        pm.dlg->tableList().at(0)->tableWidget_data->setCurrentCell(0, 0);
        pm.ui().pushButton_add->click();
        QVERIFY(pm.ui().pushButton_save->isEnabled());
    });
}

void TestPmDialog::interruptedHoldGivesNoPoint()
{
    PmRig pm;
    QVERIFY(pm.start(14, streamParams(4.0), 4.0));
    pm.run([&] {
        QVERIFY(streamOn(pm));
        HoldFrames frames(pm.rig.io.get());
        QVERIFY(frames.isRegistered());
        pm.ui().pushButton_start->click();
        QVERIFY(waitUntil([&] { return pm.ui().progressBar->value() > 0; }, 30000));
        QCOMPARE(pm.rig.sim.control("mt hold release b01"), QString("ok"));
        QVERIFY(waitUntil([&] { return !pm.ui().label_interupt->text().isEmpty(); }, 30000));
        QCOMPARE(pm.ui().progressBar->value(), 0);
        QVERIFY(frames.waitFor(10));   // the rest of the stream gives no point either
        QCOMPARE(pm.points(0), QStringList());
    });
}

void TestPmDialog::exitQuestion()
{
    PmRig pm;
    QVERIFY(pm.start(14, {{"measurementtool number_of_tools", "3"},
                          {"measurementtool tip_calibrated b02", "yes"},
                          {"measurementtool tip_calibrated b03", "yes"}}));
    QStringList questions;
    pm.run([&] {
        QList<TableWidget *> tables = pm.dlg->tableList();
        QCOMPARE(tables.size(), 3);
        tables.at(1)->write_data(1, 2, 3);
        {
            ModalAnswerer answerer;
            answerer.answer("No");
            pm.ui().exit_button->click();
            questions << answerer.texts();
        }
        QVERIFY(pm.dlg->isVisible());
        QCOMPARE(pm.ui().tabWidget->currentIndex(), 1);
        tables.at(0)->write_data(1, 2, 3);
        tables.at(2)->write_data(1, 2, 3);
        pm.ui().tabWidget->setCurrentIndex(0);
        {
            ModalAnswerer answerer;
            answerer.answer("No");
            QTest::keyClick(pm.dlg.get(), Qt::Key_Escape);
            questions << answerer.texts();
        }
        QVERIFY(pm.dlg->isVisible());
        QCOMPARE(pm.ui().tabWidget->currentIndex(), 0);
        ModalAnswerer answerer;
        answerer.answer("Yes");
        pm.ui().exit_button->click();
        QVERIFY(!pm.dlg->isVisible());
    });
    QCOMPARE(questions, (QStringList{"Measurement Tool M2 has unsaved data.\n\nExit without saving?",
                                     "Measurement Tool M1, M2, M3 have unsaved data.\n\nExit without saving?"}));
    for (TableWidget *t : pm.dlg->tableList())
        QVERIFY(t->is_table_empty());
}

void TestPmDialog::closingAsksAgainThenStops_data()
{
    // What changes while the dialog is open, what closing sends, and the
    // measurement state it leaves.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("state");
    const QString available = "orvena2 get measurementtool available";
    const QString status = "orvena2 get status active";
    QTest::newRow("measuring") << QString() << QStringList{available, status,
                                                           "orvena2 measurementtool stop_measurement b01",
                                                           "orvena2 tracking stop"}
                               << "none";
    QTest::newRow("not measuring") << "state none" << QStringList{available, status} << "none";
    // The tool has gone meanwhile: nothing is stopped.
    QTest::newRow("tool no longer available") << "tool gone" << QStringList{available} << "mea";
}

void TestPmDialog::closingAsksAgainThenStops()
{
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    QFETCH(QString, state);
    PmRig pm;
    QVERIFY(pm.start(14));
    pm.run([&] {
        if (change == "state none")
            QVERIFY(pm.rig.sim.setMeasurementState("none"));
        if (change == "tool gone")
            QVERIFY(pm.rig.sim.setParam("measurementtool available", "no"));
        pm.rig.sim.clearLog();
    });
    // Without the link's own state poll after each command.
    const QStringList sent = pm.rig.lines();
    QStringList dialogLines;
    for (int i = 0; i < sent.size(); ++i)
        if (!(i > 0 && sent.at(i) == "orvena2 get status active" && !sent.at(i - 1).startsWith("orvena2 get ")))
            dialogLines << sent.at(i);
    QCOMPARE(dialogLines, lines);
    QCOMPARE(pm.rig.sim.measurementState(), state);
}

QTEST_MAIN(TestPmDialog)
#include "tst_pm_dialog.moc"
