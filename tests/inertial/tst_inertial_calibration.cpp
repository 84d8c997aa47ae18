/*
 * Qt Test suite for the calibration dialogs, run against a sim link that InertialRig sets up. The
 * hybrid-body result dialog is built with a sensor description, labels and two numbers, and
 * checked on three things: its labels, its fold-out details table, and what it sends to the sim.
 * The shown query always comes first, then the accept command, but only when OK is pressed.
 * runDialogWhileOpen runs each modal dialog and acts inside it while it shows. The help dialogs'
 * frame animation, texts and exit buttons are checked without any wire traffic.
 */
#include <QtTest>

#include <QHeaderView>

#include "HybridBodyCalibrationHelpDlg.h"
#include "HybridBodyResultCalibrationDlg.h"
#include "InertialCalibrationHelpDlg.h"
#include "InertialCalibrationResultDlg.h"
#include "InertialRig.h"

namespace {

// True only when the label holds a pixmap whose image equals the image handeyeFrame returns for
// that number; a label with no pixmap gives false before any comparison is made.
bool showsFrame(const QLabel *label, int frame)
{
    return label->pixmap() && label->pixmap()->toImage() == handeyeFrame(frame).toImage();
}

// Flattens the table row by row, left to right, with an empty string for a cell that has no item,
// so tests can compare the whole layout with one list.
QStringList cells(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

// The three words of the sensor description the result dialog gets; kQuery and kAccept show them
// joined on the wire, with the last word quoted.
const QStringList kSensor = {"xs", "MTw", "a1"};
const QString kQuery = "orvena2 get inertial new_sensor_handeye xs MTw 'a1'";
const QString kAccept = "orvena2 inertial accept_new_sensor_handeye xs MTw 'a1'";

} // namespace

class TestInertialCalibration : public QObject
{
    Q_OBJECT

private slots:
    void resultShowsTheMatrixColumnByColumn();
    void resultOkCancelAndRefusal_data();
    void resultOkCancelAndRefusal();
    void resultFailedQueryLeavesTheTableEmpty();
    void resultPadsShortSensorListsAndStripsQuotesInTheLabelOnly();
    void handeyeAnimationWraps();
    void handeyeHelpTexts();
    void gyroscopeResultAndHelp();
};

void TestInertialCalibration::resultShowsTheMatrixColumnByColumn()
{
    InertialRig rig;
    // The reply has twelve numbers, but the table expected below holds only the last nine, so the
    // leading three never appear in it.
    QVERIFY(rig.start(1, 21, {{"inertial new_sensor_handeye xs MTw 'a1'", "9 9 9 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 -0.91234"}}));
    // 0.126 and 3.5 come back as "0.13" and "3.50": both labels show two decimals.
    HybridBodyResultCalibrationDlg dlg(rig.io.get(), &rig.mainWindow, kSensor, "standard body 03", "Xsens",
                                       "MTw Wireless Motion Tracker", 0.126, 3.5);
    QCOMPARE(dlg.windowTitle(), QString("Hybrid Body Calibration Result"));
    QCOMPARE(dlg.ui.label_name->text(), QString("standard body 03"));
    QCOMPARE(dlg.ui.label_deviceId->text(), QString("a1"));
    QCOMPARE(dlg.ui.label_model->text(), QString("MTw Wireless Motion Tracker"));
    QCOMPARE(dlg.ui.label_residual->text(), QString("0.13"));
    QCOMPARE(dlg.ui.label_sensorDelay->text(), QString("3.50"));
    // Height with the details folded, kept so the test can check that unfolding grows the dialog
    // and folding again returns it to exactly this size.
    int folded = 0;
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_execute(); }, [&] {
        QVERIFY(!dlg.ui.tableWidget->isVisible());
        QVERIFY(!dlg.ui.label_vendor->isVisible() && !dlg.ui.label_vendor_1->isVisible());
        folded = dlg.height();
        dlg.ui.pushButton_showDetails->click();
        QVERIFY(dlg.ui.tableWidget->isVisible() && dlg.ui.label_rotationMatrix->isVisible());
        QCOMPARE(dlg.ui.pushButton_showDetails->text(), QString("Hide &details"));
        QVERIFY(dlg.height() > folded);
        dlg.ui.pushButton_showDetails->click();
        QVERIFY(!dlg.ui.tableWidget->isVisible());
        QCOMPARE(dlg.ui.pushButton_showDetails->text(), QString("Show &details"));
        QCOMPARE(dlg.height(), folded);
        QVERIFY(!dlg.ui.label_vendor->isVisible());
    });
    // The nine values fill the table column by column: 0.1, 0.2 and 0.3 land in column 0, so row 0
    // reads 0.1, 0.4, 0.7. Each value has four decimals, so -0.91234 shows as "-0.9123".
    QCOMPARE(cells(dlg.ui.tableWidget), (QStringList{"0.1000", "0.4000", "0.7000", "0.2000", "0.5000", "0.8000",
                                                     "0.3000", "0.6000", "-0.9123"}));
    QCOMPARE(dlg.ui.tableWidget->item(0, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Only the query went out: showing and folding the details asks nothing more, and no accept is
    // sent without OK.
    QCOMPARE(rig.lines(), QStringList{kQuery});
}

void TestInertialCalibration::resultOkCancelAndRefusal_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines");
    // Columns: button pressed, reply injected for the accept command, dialog result, expected wire
    // lines. OK gives 1 when the accept succeeds and -1 when the sim answers it with an error or
    // anything else; Cancel and Escape give 0 and never send the accept.
    QTest::newRow("OK accepted") << "OK" << QString() << 1 << QStringList{kQuery, kAccept};
    QTest::newRow("OK refused") << "OK" << "error orvena2 err -6 \"no\" @ " + kAccept << -1 << QStringList{kQuery, kAccept};
    QTest::newRow("OK other reply") << "OK" << "error orvena2 okay @ " + kAccept << -1 << QStringList{kQuery, kAccept};
    QTest::newRow("Cancel") << "Cancel" << QString() << 0 << QStringList{kQuery};
    QTest::newRow("Escape") << "Escape" << QString() << 0 << QStringList{kQuery};
}

void TestInertialCalibration::resultOkCancelAndRefusal()
{
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QStringList, lines);
    InertialRig rig;
    QVERIFY(rig.start(1, 21));
    if (!fault.isEmpty())
        QVERIFY(rig.sim.fault(fault));
    HybridBodyResultCalibrationDlg dlg(rig.io.get(), &rig.mainWindow, kSensor, "b", "v", "m", 0, 0);
    const int got = runDialogWhileOpen(&dlg, [&] { return dlg.update_and_execute(); }, [&] {
        if (button == "OK")
            dlg.ui.pushButton_ok->click();
        else if (button == "Cancel")
            dlg.ui.pushButton_cancel->click();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QCOMPARE(got, result);
    QCOMPARE(rig.lines(), lines);
    // The sim's stored flag turns "yes" only for an accepted result; a refused accept leaves it at
    // "no", as with Cancel.
    QCOMPARE(rig.sim.param("inertial sensor_handeye xs MTw 'a1'"), QString(result == 1 ? "yes" : "no"));
}

void TestInertialCalibration::resultFailedQueryLeavesTheTableEmpty()
{
    InertialRig rig;
    // Three numbers where the dialog reads more: the query counts as failed.
    QVERIFY(rig.start(1, 21, {{"inertial new_sensor_handeye xs MTw 'a1'", "1 2 3"}}));
    HybridBodyResultCalibrationDlg dlg(rig.io.get(), &rig.mainWindow, kSensor, "b", "v", "m", 0, 0);
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_execute(); }, [&] {
        dlg.ui.pushButton_showDetails->click();
        QVERIFY(dlg.ui.tableWidget->isVisible());
        // The details still unfold, but no row was filled from the short reply.
        QCOMPARE(dlg.ui.tableWidget->rowCount(), 0);
        dlg.ui.pushButton_cancel->click();
    });
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to get sensor hybrid calibration result"});
}

void TestInertialCalibration::resultPadsShortSensorListsAndStripsQuotesInTheLabelOnly()
{
    InertialRig rig;
    QVERIFY(rig.start(1, 21));
    {
        // A one-word description: the model and id are padded as empty, so the label is blank and
        // the wire shows "xs  ''" with two spaces.
        HybridBodyResultCalibrationDlg dlg(rig.io.get(), &rig.mainWindow, {"xs"}, "b", "v", "m", 0, 0);
        QCOMPARE(dlg.ui.label_deviceId->text(), QString());
        runDialogWhileOpen(&dlg, [&] { return dlg.update_and_execute(); }, [&] { dlg.ui.pushButton_ok->click(); });
    }
    {
        HybridBodyResultCalibrationDlg dlg(rig.io.get(), &rig.mainWindow, {"xs", "MTw", "a'1"}, "b", "v", "m", 0, 0);
        // The quote inside the id is dropped from the label only; the lines below show "'a'1'"
        // sent unchanged.
        QCOMPARE(dlg.ui.label_deviceId->text(), QString("a1"));
        runDialogWhileOpen(&dlg, [&] { return dlg.update_and_execute(); }, [&] { dlg.ui.pushButton_ok->click(); });
    }
    QCOMPARE(rig.lines(), (QStringList{"orvena2 get inertial new_sensor_handeye xs  ''",
                                       "orvena2 inertial accept_new_sensor_handeye xs  ''",
                                       "orvena2 get inertial new_sensor_handeye xs MTw 'a'1'",
                                       "orvena2 inertial accept_new_sensor_handeye xs MTw 'a'1'"}));
}

void TestInertialCalibration::handeyeAnimationWraps()
{
    // All 26 animation frames share one size.
    for (int n = 1; n <= 26; ++n)
        QCOMPARE(handeyeFrame(n).size(), QSize(174, 140));
    HybridBodyCalibrationHelpDlg dlg;
    QCOMPARE(dlg.frameIndex(), 1);
    QVERIFY(showsFrame(dlg.ui.label_graphic, 1));
    // A timer that never started leaves frame 1.
    dlg.show();
    QTest::qWait(450);
    QVERIFY(showsFrame(dlg.ui.label_graphic, 1));
    QCOMPARE(dlg.animationTimer().interval(), 200);
    // Each update_image call shows the current frame and then moves on, wrapping after 26. Call 27
    // gives (27 - 1) % 26 + 1 = 1, and the index is left at 2.
    for (int tick = 1; tick <= 27; ++tick) {
        QMetaObject::invokeMethod(&dlg, "update_image");
        const int expected = (tick - 1) % 26 + 1;
        QVERIFY2(showsFrame(dlg.ui.label_graphic, expected), qPrintable(QString::number(tick)));
    }
    QCOMPARE(dlg.frameIndex(), 2);
    dlg.startTimer();
    QVERIFY(dlg.animationTimer().isActive());
    dlg.stopTimer();
    QVERIFY(!dlg.animationTimer().isActive());
}

void TestInertialCalibration::handeyeHelpTexts()
{
    HybridBodyCalibrationHelpDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Hybrid Body Calibration Help"));
    // Exactly five leading spaces before "as": the next check fails on a sixth.
    QVERIFY(dlg.ui.label_10->text().startsWith("     as"));
    QVERIFY(!dlg.ui.label_10->text().startsWith("      "));
    QCOMPARE(dlg.ui.label_4->indent(), 10);
    // The help dialog's exit button rejects, so exec returns Rejected and the dialog is hidden
    // afterwards.
    const int result = runDialogWhileOpen(&dlg, [&] { return dlg.exec(); }, [&] { dlg.ui.exitButton->click(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

void TestInertialCalibration::gyroscopeResultAndHelp()
{
    QWidget parent;
    InertialCalibrationResultDlg result(&parent);
    QCOMPARE(result.windowTitle(), QString("Calibration successful"));
    // One appended sensor gives one row: the id with an icon in column 0 and the name in column 3,
    // while column 1 stays hidden.
    result.appendSensor("a1", "Xsens", "MTw Wireless Motion Tracker", "Glasses");
    const QTableWidget *t = result.ui.tableWidget;
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->item(0, 0)->text(), QString("a1"));
    QVERIFY(!t->item(0, 0)->icon().isNull());
    QCOMPARE(t->item(0, 3)->text(), QString("Glasses"));
    QCOMPARE(t->rowHeight(0), 20);
    QVERIFY(t->isColumnHidden(1));
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    QCOMPARE(t->horizontalHeaderItem(3)->text(), QString("Name"));
    // Exit accepts; Escape rejects: the caller treats both alike.
    QCOMPARE(runDialogWhileOpen(&result, [&] { return result.exec(); },
                                [&] { result.ui.pushButton_exit->click(); }), int(QDialog::Accepted));
    // The same dialog object is run a second time and closed with Escape.
    QCOMPARE(runDialogWhileOpen(&result, [&] { return result.exec(); },
                                [&] { QTest::keyClick(&result, Qt::Key_Escape); }), int(QDialog::Rejected));

    InertialCalibrationHelpDlg help;
    QCOMPARE(help.windowTitle(), QString("Inertial Sensor Calibration Help"));
    // The help graphic must be loaded and at least 100 pixels wide.
    QVERIFY(help.ui.label_4->pixmap() && help.ui.label_4->pixmap()->width() >= 100);
    runDialogWhileOpen(&help, [&] { return help.exec(); }, [&] { help.ui.pushButton_exit->click(); });
    QVERIFY(!help.isVisible());
}

QTEST_MAIN(TestInertialCalibration)
#include "tst_inertial_calibration.moc"
