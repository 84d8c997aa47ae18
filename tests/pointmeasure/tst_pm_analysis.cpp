// The analysis of the data lines, with lines fed directly into an open dialog.
#include "PmTestSupport.h"

#include <QtTest>

class TestPmAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void spans_data();
    void spans();
    void onlyTimeStampsAnalyse();
    void iconsAndKeptVisibility();
    void longLinesAreDropped();
    void pointCompletedWhileClosingIsDropped();
    void meanOfLongSpans();
};

namespace {

// One tool, with a measurement duration of 1 second.
const Params kOneTool = {{"measurementtool measurement_duration b01", "1.000"}};

// The command word is the text before the first space, e.g. "ts" for "ts 10.0". A line without a
// space gives -1 to left(), which returns the whole line.
void feed(MeasureDialog &dlg, const QByteArray &line)
{
    dlg.set_ascii_data(line.left(line.indexOf(' ')).constData(), line.constData());
}

} // namespace

void TestPmAnalysis::spans_data()
{
    // Steps "ts quality button x": one frame of tool 1 (y 20, z 30).
    QTest::addColumn<QString>("steps");
    // Expected x values of the collected points, the progress bar value, and whether the
    // interruption notice is shown.
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("notice");
    // 10.0 to 11.0 spans the 1 s duration, giving one point at the mean of x 1, 2 and 6, which is
    // 3.00; the bar then drops back to 0. Half a second alone gives 5 of the bar's maximum of 10.
    QTest::newRow("exactly the duration") << "10.0 1 1 1; 10.5 1 1 2; 11.0 1 1 6" << QStringList{"3.00"} << 0 << false;
    QTest::newRow("half way") << "10.0 1 1 1; 10.5 1 1 2" << QStringList() << 5 << false;
    // A quality drop or a released button ends the span early and shows the notice.
    QTest::newRow("quality 0.5 breaks the span") << "10.0 1 1 1; 10.5 1 1 2; 10.7 0.5 1 2" << QStringList() << 0 << true;
    QTest::newRow("button released early") << "10.0 1 1 1; 10.5 1 1 2; 10.7 1 0 2" << QStringList() << 0 << true;
    // A break right after the first sample has collected no time yet.
    QTest::newRow("break after one sample") << "10.0 1 1 1; 10.5 0.5 1 2" << QStringList() << 0 << false;
    // The span that restarts at 11.0 reaches 5 by 11.5 and hides the notice.
    QTest::newRow("a new span clears the notice")
        << "10.0 1 1 1; 10.5 1 1 2; 10.7 0.5 1 2; 11.0 1 1 3; 11.5 1 1 4" << QStringList() << 5 << false;
    // 10.0 to 11.0 closes a point at x 1. A new span from 11.5 to 12.5 closes a second point at x
    // 5.
    QTest::newRow("a longer hold gives one point per duration")
        << "10.0 1 1 1; 10.5 1 1 1; 11.0 1 1 1; 11.5 1 1 5; 12.0 1 1 5; 12.5 1 1 5"
        << QStringList{"1.00", "5.00"} << 0 << false;
    // Quality -1 collects nothing and shows no notice.
    QTest::newRow("not tracked") << "10.0 -1 1 1; 10.5 -1 1 1; 11.0 -1 1 1" << QStringList() << 0 << false;
    // Time stamps that are no real time: the bar at its bounds, NaN as none collected.
    QTest::newRow("time stamp nan") << "10.0 1 1 1; 10.5 1 1 2; nan 1 1 3" << QStringList() << 0 << false;
    QTest::newRow("time stamp -inf") << "10.0 1 1 1; 10.5 1 1 2; -inf 1 1 3" << QStringList() << 0 << false;
    // Inf and 1e300 complete the span, giving the same 3.00 point. NaN and -inf do not.
    QTest::newRow("time stamp inf") << "10.0 1 1 1; 10.5 1 1 2; inf 1 1 6" << QStringList{"3.00"} << 0 << false;
    QTest::newRow("time stamp 1e300") << "10.0 1 1 1; 10.5 1 1 2; 1e300 1 1 6" << QStringList{"3.00"} << 0 << false;
}

void TestPmAnalysis::spans()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, xs);
    QFETCH(int, bar);
    QFETCH(bool, notice);
    PmRig pm;
    QVERIFY2(pm.start(14, kOneTool), qPrintable(pm.rig.error));
    pm.run([&] {
        pm.dlg->set_mea_started();
        QVERIFY(pm.dlg->hasParser());
        // The bar's maximum of 10 is what turns half the duration into 5.
        QCOMPARE(pm.ui().progressBar->maximum(), 10);
        for (const QString &step : steps.split(';')) {
            const QStringList w = step.trimmed().split(' ');
            // Each step feeds one tool line and then its time stamp. Y is fixed at 20 and z at 30,
            // and the y column (2) is checked below.
            feed(*pm.dlg, "6dmt2 1 1" + toolBlock(0, w[1].toDouble(), w[2] == "1", w[3].toDouble(), 20, 30));
            feed(*pm.dlg, "ts " + w[0].toLatin1());
        }
        QTest::qWait(300);   // one tick of the view
        QCOMPARE(pm.points(0), xs);
        if (!xs.isEmpty())
            QCOMPARE(pm.points(0, 2).first(), QString("20.00"));
        QCOMPARE(pm.ui().progressBar->value(), bar);
        // The label is empty exactly when no notice is expected.
        QCOMPARE(pm.ui().label_interupt->text().isEmpty(), !notice);
        if (notice)
            QCOMPARE(pm.ui().label_interupt->text(),
                     QString("<b><font color=red>Measurement is interrupted by tip movement!</font></b>"));
    });
}

void TestPmAnalysis::onlyTimeStampsAnalyse()
{
    PmRig pm;
    // Two tools, the second marked tip-calibrated so that it can collect too.
    QVERIFY(pm.start(14, {{"measurementtool number_of_tools", "2"}, {"measurementtool tip_calibrated b02", "yes"}}));
    pm.run([&] {
        pm.dlg->set_mea_started();
        const QByteArray both = "6dmt2 2 2" + toolBlock(0, 1, true, 1, 1, 1) + toolBlock(1, 1, true, 7, 7, 7);
        feed(*pm.dlg, both);
        feed(*pm.dlg, "ts 10.0");
        // Tool lines alone, in both formats, collect nothing.
        for (int i = 0; i < 20; ++i) {
            feed(*pm.dlg, both);
            feed(*pm.dlg, "6dmt 2 [0 1.000 1][1 1 1]" + QByteArray(identityRotation()) + " [1 1.000 1][7 7 7]"
                              + identityRotation());
        }
        feed(*pm.dlg, both);
        feed(*pm.dlg, "ts 10.5");
        QTest::qWait(20);
        QCOMPARE(pm.ui().progressBar->value(), 5);
        feed(*pm.dlg, "ts 11.0");
        QTest::qWait(20);
        // Each tool gets its own point at its own x: 1 for tool 1 and 7 for tool 2.
        QCOMPARE(pm.points(0), QStringList{"1.00"});
        QCOMPARE(pm.points(1), QStringList{"7.00"});
        // The tool that collected last is shown.
        QCOMPARE(pm.ui().tabWidget->currentIndex(), 1);
    });
}

void TestPmAnalysis::iconsAndKeptVisibility()
{
    PmRig pm;
    // Three tools, with only b02 marked tip-calibrated in the parameters.
    QVERIFY(pm.start(14, {{"measurementtool number_of_tools", "3"}, {"measurementtool tip_calibrated b02", "yes"}}));
    pm.run([&] {
        pm.dlg->set_mea_started();
        auto icon = [&](int tab) { return pm.ui().tabWidget->tabIcon(tab).pixmap(32, 32).toImage(); };
        const QImage red = QIcon(":/red.png").pixmap(32, 32).toImage();
        const QImage green = QIcon(":/green.png").pixmap(32, 32).toImage();
        const QImage grey = QIcon(":/grey.png").pixmap(32, 32).toImage();
        // Guards that the icons differ, so the equality checks below mean something.
        QVERIFY(red != green && green != grey);
        // Quality -1 gives red and 0.5 gives green. The third tool is grey even at quality 1.
        feed(*pm.dlg, "6dmt2 3 3" + toolBlock(0, -1, false, 0, 0, 0) + toolBlock(1, 0.5, false, 0, 0, 0)
                          + toolBlock(2, 1, false, 0, 0, 0));
        feed(*pm.dlg, "ts 1.0");
        // Runs the icon update by name at once.
        QMetaObject::invokeMethod(pm.dlg.get(), "update_tab_icon");
        QCOMPARE(icon(0), red);
        QCOMPARE(icon(1), green);
        QCOMPARE(icon(2), grey);
        // Tools 2 and 3 missing from the line keep what they had.
        feed(*pm.dlg, "6dmt2 1 1" + toolBlock(0, 1, false, 0, 0, 0));
        feed(*pm.dlg, "ts 2.0");
        QMetaObject::invokeMethod(pm.dlg.get(), "update_tab_icon");
        QCOMPARE(icon(0), green);
        QCOMPARE(icon(1), green);
        QCOMPARE(icon(2), grey);
        // The tool that is not tip-calibrated offers none of the five buttons.
        pm.ui().tabWidget->setCurrentIndex(2);
        QVERIFY(!pm.ui().pushButton_start->isEnabled());
        QVERIFY(!pm.ui().pushButton_clear->isEnabled());
        pm.ui().tabWidget->setCurrentIndex(0);
        QVERIFY(pm.ui().pushButton_start->isEnabled());
    });
}

void TestPmAnalysis::longLinesAreDropped()
{
    PmRig pm;
    QVERIFY(pm.start(14, kOneTool));
    pm.run([&] {
        pm.dlg->set_mea_started();
        QByteArray line = "6dmt2 1 1" + toolBlock(0, 1, true, 1, 1, 1);
        // LineBufferSize extra spaces make the line too long, so it is refused with -1 and the
        // later time stamps collect no point.
        line += QByteArray(MeasureDialog::LineBufferSize, ' ');
        QCOMPARE(pm.dlg->set_ascii_data("6dmt2", line.constData()), -1);
        feed(*pm.dlg, "ts 1.0");
        feed(*pm.dlg, "ts 2.0");
        QTest::qWait(20);
        QCOMPARE(pm.points(0), QStringList());
        pm.dlg->set_mea_stopped();
        // Once the measurement is stopped, a line is refused with -2.
        QCOMPARE(pm.dlg->set_ascii_data("ts", "ts 3.0"), -2);
    });
}

void TestPmAnalysis::pointCompletedWhileClosingIsDropped()
{
    PmRig pm;
    QVERIFY(pm.start(14, kOneTool));
    // The zero-delay timer runs these steps after update_and_exec has entered its modal loop.
    QTimer::singleShot(0, [&] {
        pm.dlg->set_mea_started();
        // The third time stamp completes a 1 s span just before exit is clicked.
        for (const char *ts : {"ts 10.0", "ts 10.5", "ts 11.0"}) {
            feed(*pm.dlg, "6dmt2 1 1" + toolBlock(0, 1, true, 4, 5, 6));
            feed(*pm.dlg, ts);
        }
        // The point is on its way to the GUI thread when the operator exits.
        pm.ui().exit_button->click();
    });
    // Blocks until the exit click ends the loop.
    pm.dlg->update_and_exec();
    // The wait lets any queued result arrive. The table must stay empty, and so must a reopened
    // dialog.
    QTest::qWait(50);
    QCOMPARE(pm.points(0), QStringList());
    pm.run([&] {
        QTest::qWait(50);
        QCOMPARE(pm.points(0), QStringList());
    });
}

void TestPmAnalysis::meanOfLongSpans()
{
    // 10 s at 1000 Hz of a tip standing still at 2500.37 mm.
    QList<ts_pos_3d> still;
    for (int i = 0; i < 10000; ++i)
        still.append({i * 0.001, 2500.37, -1234.56, 0.5});
    float mean[3] = {0, 0, 0};
    // Ten thousand equal samples must average back to the exact float value.
    MeasureDialog::compute_mean_pos(still, mean);
    QCOMPARE(mean[0], 2500.37f);
    QCOMPARE(mean[1], -1234.56f);
    QCOMPARE(mean[2], 0.5f);
    float shortMean[3] = {0, 0, 0};
    // A short span averages x 1, 2 and 4 to 7/3.
    MeasureDialog::compute_mean_pos({{0, 1, 2, 3}, {0.5, 2, 2, 3}, {1.0, 4, 2, 3}}, shortMean);
    QCOMPARE(shortMean[0], float(7.0 / 3.0));
    float untouched[3] = {9, 9, 9};
    // An empty list leaves the output array as it was.
    MeasureDialog::compute_mean_pos({}, untouched);
    QCOMPARE(untouched[0], 9.0f);
}

QTEST_MAIN(TestPmAnalysis)
#include "tst_pm_analysis.moc"
