// The room calibration result: residual table, the room adjustment check
// and its reset.
#include "RoomCalRig.h"
#include "RoomCalibrationResultDlg.h"

#include <QLabel>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;
// Makes Params usable as a Qt meta-type, for example in QVariant and test data.
Q_DECLARE_METATYPE(Params)

namespace {

// The nine values of the identity matrix, in the format the rotation query replies with.
const char kIdentity[] = "1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000";
// Warning text expected when accepting the result would reset the room adjustment.
const char kWarning[] = "<b><font color=red>Accept this room calibration will reset the room adjustment.</font></b>";
// The three set commands of a reset, in the order they are sent: identity rotation, zero
// translation, unit scaling.
const QStringList kResetLines{
    "orvena2 set tracking extra_rotation 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 "
    "1.000000",
    "orvena2 set tracking extra_translation 0.000 0.000 0.000", "orvena2 set tracking extra_scaling 1.0000"};

// Runs the result dialog and answers it with `button`; returns its result.
int runResult(RoomCalRig &rig, bool recalibration, const QString &button,
              const std::function<void(RoomCalibrationResultDlg &)> &check = {})
{
    // runDialogWhileOpen runs update_and_exec while the second callable acts on the open dialog.
    // That callable runs the optional check, then clicks pushButton_2 for "OK" and pushButton_3
    // for any other text.
    RoomCalibrationResultDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions, recalibration);
    return runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        if (check)
            check(dlg);
        (button == QLatin1String("OK") ? dlg.pushButton_2 : dlg.pushButton_3)->click();
    });
}

} // namespace

class TestRoomCalResult : public QObject
{
    Q_OBJECT
private slots:
    void roomAdjustment_data();
    void roomAdjustment();
    void failingResetStopsTheRest();
    void residualTable();
    void tableHeight();
};

// A reset is expected whenever rotation, translation or scaling differs from neutral, even by 1e-6
// or 0.0001. No reset is expected for a rotation reply shorter than nine values, for protocol
// 0.15, or for a recalibration, even with translation 5 and scaling 2.
void TestRoomCalResult::roomAdjustment_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("scaling");
    QTest::addColumn<bool>("recalibration");
    QTest::addColumn<bool>("reset");
    QTest::newRow("identity") << 12 << kIdentity << "0.000 0.000 0.000" << "1.0000" << false << false;
    // A translation only 1e-6 away from zero still counts as changed.
    QTest::newRow("translation off by 1e-6") << 12 << kIdentity << "0.000001 0.000 0.000" << "1.0000" << false << true;
    QTest::newRow("scaling 1.0001") << 12 << kIdentity << "0.000 0.000 0.000" << "1.0001" << false << true;
    QTest::newRow("rotation about z")
        << 12 << "0.999048 0.043619 0.000000 -0.043619 0.999048 0.000000 0.000000 0.000000 1.000000"
        << "0.000 0.000 0.000" << "1.0000" << false << true;
    // Three values cannot form the nine-value matrix, so no reset follows.
    QTest::newRow("short rotation reply") << 12 << "0.5 0.5 0.5" << "0.000 0.000 0.000" << "1.0000" << false << false;
    // -15 means protocol 0.15, which makes no adjustment queries at all.
    QTest::newRow("protocol 0.15") << -15 << kIdentity << "5.000 0.000 0.000" << "2.0000" << false << false;
    QTest::newRow("re-calibration") << 12 << kIdentity << "5.000 0.000 0.000" << "2.0000" << true << false;
}

void TestRoomCalResult::roomAdjustment()
{
    QFETCH(int, minor);
    QFETCH(QString, rotation);
    QFETCH(QString, translation);
    QFETCH(QString, scaling);
    QFETCH(bool, recalibration);
    QFETCH(bool, reset);
    RoomCalRig rig;
    // A negative minor stands for protocol 0.<minor>.
    QVERIFY(rig.start(minor < 0 ? 0 : 1, qAbs(minor),
                      {{"tracking extra_rotation", rotation}, {"tracking extra_translation", translation},
                       {"tracking extra_scaling", scaling}}));
    const int result = runResult(rig, recalibration, "OK", [&](RoomCalibrationResultDlg &dlg) {
        // The warning appears exactly when a reset will follow, and OK holds the focus.
        QCOMPARE(dlg.label_roomAdjustment_reset_warning->text(), reset ? QString(kWarning) : QString());
        QCOMPARE(dlg.focusWidget(), static_cast<QWidget *>(dlg.pushButton_2));
    });
    QCOMPARE(result, 1);
    // After OK, either all three reset commands are sent in order, or none is.
    QCOMPARE(rig.linesStartingWith("orvena2 set tracking extra_"), reset ? kResetLines : QStringList());
    QCOMPARE(rig.events.texts().contains("room adjustment reset"), reset);
    if (minor < 0)
        QVERIFY(rig.linesStartingWith("orvena2 get tracking extra_").isEmpty());

    // "Cancel" never changes the Controller.
    rig.sim.clearLog();
    rig.events.clear();
    QCOMPARE(runResult(rig, recalibration, "Cancel"), 0);
    QVERIFY(rig.linesStartingWith("orvena2 set").isEmpty());
    QVERIFY(rig.events.texts().isEmpty());
}

// The seed adjustment is not neutral, so a reset starts. When the translation command fails, one
// error box appears and the scaling command is never sent. The reset event is logged anyway.
void TestRoomCalResult::failingResetStopsTheRest()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));   // the seed's room adjustment is not neutral
    QVERIFY(rig.sim.fault("error orvena2 err -8 \"configuration is locked\" @ orvena2 set tracking extra_translation"));
    ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButtonByText(w, "OK"); });
    QCOMPARE(runResult(rig, false, "OK"), 1);
    QCOMPARE(boxes.seen(), 1);
    QCOMPARE(boxes.windows().first().title, QStringLiteral("Room adjustment"));
    QCOMPARE(boxes.windows().first().text, QStringLiteral("Error during changing zero point"));
    // Only the rotation command and the failed translation command go out.
    QCOMPARE(rig.linesStartingWith("orvena2 set tracking extra_"), kResetLines.mid(0, 2));
    QVERIFY(rig.events.texts().contains("room adjustment reset"));
}

// Residuals are shown to two decimals in mm. The used-frame fraction becomes a percentage with the
// remainder dropped, so 0.9599 shows 95%. A failed query for c04 leaves a row of zeros.
void TestRoomCalResult::residualTable()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12, {{"roomcal cam_residual c01", "0.213 0.999"}, {"roomcal cam_residual c02", "1.005 1"},
                              {"roomcal cam_residual c03", "0.2 0.9599"}, {"roomcal wand_residual", "0.4149 1.873"}}));
    QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get roomcal cam_residual c04"));
    runResult(rig, false, "Cancel", [&](RoomCalibrationResultDlg &dlg) {
        QTableWidget *t = dlg.tableWidget;
        QCOMPARE(t->rowCount(), 4);
        const QStringList expected{"c01|0.21 mm|99%", "c02|1.00 mm|100%", "c03|0.20 mm|95%", "c04|0.00 mm|0%"};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(t->item(row, 0)->text() + '|' + t->item(row, 1)->text() + '|' + t->item(row, 2)->text(),
                     expected.at(row));
        // The wand residual and range are rounded to two decimals as well: 0.4149 gives 0.41 and
        // 1.873 gives 1.87.
        QCOMPARE(dlg.label_wand_res->text(), QStringLiteral("0.41 mm"));
        QCOMPARE(dlg.label_wand_range->text(), QStringLiteral("1.87 mm"));
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("Used Frames"));
        QCOMPARE(t->columnWidth(0), 90);
        QCOMPARE(t->rowHeight(0), 20);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Room Calibration Result"));
    });
}

void TestRoomCalResult::tableHeight()
{
    // The table has one row per camera. Three cameras give a minimum height of 84 px and twelve
    // give 224 px.
    for (int cameras : {3, 12}) {
        RoomCalRig rig;
        QVERIFY(rig.start(1, 12, {{"camera number_of_cameras", QString::number(cameras)}}));
        runResult(rig, false, "Cancel", [&](RoomCalibrationResultDlg &dlg) {
            QCOMPARE(dlg.tableWidget->rowCount(), cameras);
            QCOMPARE(dlg.tableWidget->minimumHeight(), cameras == 3 ? 84 : 224);
        });
    }
}

QTEST_MAIN(TestRoomCalResult)
#include "tst_roomcal_result.moc"
