// The room adjustment dialog against orvena2-sim: what it reads on opening,
// what Apply, OK and Cancel write, the gates, the coarse tab, and the
// matching's neutral Controller values around it. Offscreen: the room view
// draws nothing here.
#include "RoomRig.h"

#include "AbcGLCanvas.h"
#include "AbcMatchingDialog.h"
#include "CoarseAdjustment.h"
#include "CooTrans.h"
#include "HoldFrames.h"
#include "MatchingHelp.h"
#include "RenderArea.h"
#include "RoomAdjustmentModule2g.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>

#include <cmath>

#include "ModuleInterface.h"
#include "ModuleTypes.h"
#include "ScreenCheck.h"

namespace {

// Looks a descendant up by object name and returns null when there is none; the tests use the
// result directly, so each name must match the form's object name exactly.
template <typename T> T *child(QObject *o, const char *name)
{
    return o->findChild<T *>(QLatin1String(name));
}

// Searches only under the fine tab, so the rotation, translation and scaling spin boxes are found
// there and nowhere else in the dialog.
QDoubleSpinBox *spin(RoomRig &rig, const char *name)
{
    return child<QDoubleSpinBox>(rig.dlg->fineTab(), name);
}

// The numbers of a set line after its parameter words.
QVector<double> numbers(const QString &line, int skipWords)
{
    QVector<double> out;
    // Splits on single spaces and converts every word from skipWords on. For "orvena2 set tracking
    // extra_translation -10.000 -0.000 0.000" with skipWords 4, the result is {-10, 0, 0}. A word
    // that is not a number converts to 0.
    const QStringList w = line.split(' ');
    for (int i = skipWords; i < w.size(); ++i)
        out << w[i].toDouble();
    return out;
}

const QString kNeutralRotation = "tracking extra_rotation = 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000 "
                                 "0.00000000 0.00000000 0.00000000 1.00000000";

} // namespace

// QTest runs the private slots in declaration order. initTestCase runs once before all the others,
// and each _data slot supplies the rows of the slot that follows it. Each test builds its own
// RoomRig, so no simulator state passes from one test to the next.
class TestRoomDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openingSequence();
    void fitsSmallScreen();
    void applyAndOk();
    void cancelAfterApplyRestores();
    void cancelWithoutChange();
    void unappliedEditAsks();
    void oneRoomCalibratedCamera();
    void lockedConfiguration();
    void unreadableRotation_data();
    void unreadableRotation();
    void cameraCountBounded();
    void coarseTab_data();
    void coarseTab();
    void coarseChoices();
    void coarseTypeFallbacks();
    void renderAreaPicture();
    void matchingSetsNeutralAndRestores();
    void matchingResultIsApplied();
    void trackingDataReachesTheMatching();
    void scalingRange_data();
    void scalingRange();
    void observerModeBuildsNothing();
    void pluginLoads();
    void viewMadeAtFirstOpening();
};

void TestRoomDialog::initTestCase()
{
    // Makes Qt use its own widget dialogs instead of the platform's, so the message boxes the
    // dialog raises are ordinary widgets inside the application.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestRoomDialog::openingSequence()
{
    // The first two arguments read as the backend version: 1.12 here, while 0.15 in the matching
    // test stands for "below 0.16". The list holds simulator parameter overrides. Only c01 and c04
    // get room values here.
    RoomRig rig;
    QVERIFY2(rig.start(1, 12, {{"tracking room c01", "-2150.40 -1830.25 2405.10 1 0 0 0 1 0 0 0 1"},
                               {"tracking room c04", "-2140.65 1838.10 2402.55 1 0 0 0 1 0 0 0 1"}}),
             qPrintable(rig.error));
    rig.open([&] {
        QStandardItemModel *m = rig.dlg->cameraModel();
        // The model still has four rows, one per camera. Row 3 is c04 and column 3 its z, so the
        // columns are name, x, y and z, shown as the simulator returns them.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->item(0, 0)->text(), QStringLiteral("c01"));
        QCOMPARE(m->item(0, 1)->text(), QStringLiteral("-2150.40"));
        QCOMPARE(m->item(3, 3)->text(), QStringLiteral("2402.55"));
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
        QVERIFY(child<QTabWidget>(rig.dlg.get(), "tabWidget")->isEnabled());
        QVERIFY(child<QLabel>(rig.dlg.get(), "label_error")->isHidden());
        QCOMPARE(child<QTabWidget>(rig.dlg.get(), "tabWidget")->tabText(1), QStringLiteral("&Fine"));
        QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Room Adjustment"));
    });
    const QStringList lines = rig.lines();
    // Checks only the relative order; other lines may come between. The camera count and the room
    // positions are read twice, extra_scaling is read twice, and starting tracking comes after
    // every read.
    QVERIFY2(isOrderedSubsequence(lines, {"orvena2 get tracking available", "orvena2 get camera number_of_cameras",
                                          "orvena2 get tracking room c01", "orvena2 get tracking room c04",
                                          "orvena2 get camera number_of_cameras", "orvena2 get tracking room c01",
                                          "orvena2 get tracking room c04", "orvena2 get config is_changeable",
                                          "orvena2 get tracking extra_rotation", "orvena2 get tracking extra_translation",
                                          "orvena2 get tracking extra_scaling", "orvena2 get tracking extra_scaling",
                                          "orvena2 get roomcal last_coordinate_type", "orvena2 tracking start"}),
             qPrintable(lines.join('\n')));
    // Opening reads only, apart from starting tracking.
    QCOMPARE(rig.writes(), QStringList{"orvena2 tracking start"});
}

void TestRoomDialog::fitsSmallScreen()
{
    // The offscreen platform's screen (800 x 600) is smaller than the 1024 x 768
    // that the dialog (at least 1000 x 700) and the help (852 high) must fit.
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Preset to a non-empty value, so the check fails if the callback never runs as well as when a
    // button lies off screen.
    QStringList off = {"never shown"};
    rig.open([&] { off = partsOffScreen(rig.dlg.get(), {"btn_ok", "btn_apply", "btn_cancel"}); });
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));

    MatchingHelp help(&rig.mainWindow);
    off = QStringList{"never shown"};
    // The help is run with exec, so runDialogWhileOpen performs the inspection while the modal
    // loop is running and the help is on screen.
    runDialogWhileOpen(&help, [&] { return help.exec(); },
                       [&] { off = partsOffScreen(&help, {"pushButton_exit"}); });
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
}

void TestRoomDialog::applyAndOk()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.open([&] {
        QPushButton *apply = child<QPushButton>(rig.dlg.get(), "btn_apply");
        // Rz 90 on the fine tab is written as the z rotation by +90, row by row: (0, -1, 0), (1,
        // 0, 0), (0, 0, 1).
        spin(rig, "doubleSpinBox_rz")->setValue(90.0);
        // The x spin box shows the negated translation, so a value of 10 becomes -10 in
        // extra_translation; cancelAfterApplyRestores reads 1 as -1 the same way.
        spin(rig, "doubleSpinBox_x")->setValue(10.0);
        spin(rig, "doubleSpinBox_scalingFactor")->setValue(1.02);
        QVERIFY(apply->isEnabled());
        // Clears the log so that writes() holds only what Apply sends.
        rig.sim.clearLog();
        QTest::mouseClick(apply, Qt::LeftButton);
        // Apply switches itself off once it has written, until the next edit.
        QVERIFY(!apply->isEnabled());
        const QStringList w = rig.writes();
        // Apply stops tracking, writes rotation, translation and scaling in that order, then
        // restarts tracking.
        QCOMPARE(w.size(), 5);
        QCOMPARE(w[0], QStringLiteral("orvena2 tracking stop"));
        QCOMPARE(w[1], QStringLiteral("orvena2 set tracking extra_rotation 0.00000000 -1.00000000 0.00000000 "
                                      "1.00000000 0.00000000 0.00000000 0.00000000 0.00000000 1.00000000"));
        QVERIFY(w[2].startsWith("orvena2 set tracking extra_translation "));
        QCOMPARE(numbers(w[2], 4), (QVector<double>{-10, 0, 0}));   // -0.000 where the offset is 0
        // Scaling is written with five decimals: 1.02 becomes 1.02000.
        QCOMPARE(w[3], QStringLiteral("orvena2 set tracking extra_scaling 1.02000"));
        QCOMPARE(w[4], QStringLiteral("orvena2 tracking start"));
        // Before stopping, Apply asks for the active status, and it reads the camera count again
        // before restarting.
        QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 get status active", "orvena2 tracking stop",
                                                   "orvena2 get camera number_of_cameras", "orvena2 tracking start"}));
        // OK: the same writes, tracking stays stopped.
        spin(rig, "doubleSpinBox_y")->setValue(5.0);
        rig.sim.clearLog();
        QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_ok"), Qt::LeftButton);
    });
    const QStringList w = rig.writes();
    // OK sends the same stop and three sets but no final start, so tracking stays stopped after
    // the dialog closes.
    QCOMPARE(w.size(), 4);
    QCOMPARE(w[0], QStringLiteral("orvena2 tracking stop"));
    QCOMPARE(numbers(w[2], 4), (QVector<double>{-10, -5, 0}));
    // The simulator now holds the written text itself, not only the log line.
    QCOMPARE(rig.sim.param("tracking extra_scaling"), QStringLiteral("1.02000"));
}

void TestRoomDialog::cancelAfterApplyRestores()
{
    RoomRig rig;
    // The initial translation 1 2 3 and scaling 1.01000 are what Cancel must write back after an
    // Apply has changed them.
    QVERIFY2(rig.start(1, 12, {{"tracking extra_translation", "1.000 2.000 3.000"}, {"tracking extra_scaling", "1.01000"}}),
             qPrintable(rig.error));
    ModalAnswerer answers;
    rig.open([&] {
        // The spin box shows -1 for a stored x translation of 1.
        QCOMPARE(spin(rig, "doubleSpinBox_x")->value(), -1.0);
        spin(rig, "doubleSpinBox_z")->setValue(50.0);
        QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_apply"), Qt::LeftButton);
        rig.sim.clearLog();
        // The answer is set before the click, because the confirmation box opens within the click
        // and has to be answered from there.
        answers.answer(QStringLiteral("Yes"));
        QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_cancel"), Qt::LeftButton);
    });
    QCOMPARE(answers.texts().value(0), QStringLiteral("Discard changes?"));
    QCOMPARE(answers.titles().value(0), QStringLiteral("Room Adjustment"));
    const QStringList w = rig.writes();
    // Cancel after an Apply writes back the values read on opening: rotation, translation and
    // scaling, in the same order as Apply, and then stops tracking without restarting it.
    QCOMPARE(w.size(), 4);
    // Only the first 39 characters are compared, which covers the first rotation entry, 1.0 for
    // the identity the simulator starts with.
    QCOMPARE(w[0].left(39), QStringLiteral("orvena2 set tracking extra_rotation 1.0"));
    QCOMPARE(w[1], QStringLiteral("orvena2 set tracking extra_translation 1.000 2.000 3.000"));
    QCOMPARE(w[2], QStringLiteral("orvena2 set tracking extra_scaling 1.01000"));
    QCOMPARE(w[3], QStringLiteral("orvena2 tracking stop"));
    // After confirming, the dialog is hidden.
    QVERIFY(!rig.dlg->isVisible());
}

void TestRoomDialog::cancelWithoutChange()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers;
    // The fallback answers any box that appears, so a box that should not come cannot leave the
    // test waiting.
    answers.setFallback(QStringLiteral("Yes"));
    rig.open([&] { QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_cancel"), Qt::LeftButton); });
    // With nothing changed, Cancel asks nothing: no box carries the dialog's title.
    QCOMPARE(answers.titles().filter("Room Adjustment").size(), 0);
    // Only the start from opening and the stop from Cancel are written, since nothing was applied.
    QCOMPARE(rig.writes(), (QStringList{"orvena2 tracking start", "orvena2 tracking stop"}));
}

void TestRoomDialog::unappliedEditAsks()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers;
    rig.open([&] {
        // An edit without Apply counts as a change for the discard question.
        spin(rig, "doubleSpinBox_rx")->setValue(30.0);
        // No: the dialog stays open.
        answers.answer(QStringLiteral("No"));
        // Escape goes through the same discard question as Cancel; answering No leaves the dialog
        // open.
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QVERIFY(rig.dlg->isVisible());
        answers.answer(QStringLiteral("Yes"));
        QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_cancel"), Qt::LeftButton);
    });
    // Asked on Escape and on Cancel: one box each.
    QCOMPARE(answers.texts().filter("Discard changes?").size(), 2);
    // The unapplied edit is never written; declining and then discarding writes only the start and
    // the stop.
    QCOMPARE(rig.writes(), (QStringList{"orvena2 tracking start", "orvena2 tracking stop"}));
}

void TestRoomDialog::oneRoomCalibratedCamera()
{
    RoomRig rig;
    // Version 1.18 with has_room "no" for c02, c03 and c04 leaves c01 as the only camera with a
    // room calibration.
    QVERIFY2(rig.start(1, 18, {{"tracking has_room c02", "no"}, {"tracking has_room c03", "no"},
                               {"tracking has_room c04", "no"}}),
             qPrintable(rig.error));
    rig.open([&] {
        // With one room-calibrated camera, the tabs and OK are disabled and only Cancel remains
        // enabled.
        QVERIFY(!child<QTabWidget>(rig.dlg.get(), "tabWidget")->isEnabled());
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_ok")->isEnabled());
        QVERIFY(child<QPushButton>(rig.dlg.get(), "btn_cancel")->isEnabled());
        // The hint line stays empty, as every caller passes a true second argument.
        QVERIFY(child<QLabel>(rig.dlg.get(), "label_error")->isHidden());
    });
    // has_room is asked up to the last camera, c04.
    QVERIFY(rig.lines().contains("orvena2 get tracking has_room c04"));
    // In this state tracking is never started and the extra transformation is never read.
    QVERIFY(!rig.lines().contains("orvena2 tracking start"));
    QVERIFY(!rig.lines().contains("orvena2 get tracking extra_rotation"));
}

void TestRoomDialog::lockedConfiguration()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // The reply buffer is zeroed so that it reads as a terminated string after execute_cmd has
    // filled it.
    char reply[IOManager::kReplySize] = {0};
    // Setting a password through the same IOManager locks the configuration. execute_cmd returns 0
    // and the simulator answers "orvena2 ok".
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    QCOMPARE(QByteArray(reply), QByteArray("orvena2 ok"));
    // Clears the password command from the log, so the checks after opening see only the dialog's
    // own lines.
    rig.sim.clearLog();
    rig.open([&] {
        QVERIFY(!child<QTabWidget>(rig.dlg.get(), "tabWidget")->isEnabled());
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_ok")->isEnabled());
        // A locked configuration disables the tabs, Apply and OK, and the dialog reports itself as
        // locked.
        QVERIFY(rig.dlg->isLocked());
        // The lock is also shown as the window icon, compared pixel by pixel at 16 x 16.
        QCOMPARE(rig.dlg->windowIcon().pixmap(16).toImage(), QIcon(":/lock.png").pixmap(16).toImage());
    });
    // Unlike the one-camera case, a locked dialog still starts tracking and reads the extra
    // rotation.
    QVERIFY(rig.lines().contains("orvena2 tracking start"));
    QVERIFY(rig.lines().contains("orvena2 get tracking extra_rotation"));
}

void TestRoomDialog::unreadableRotation_data()
{
    QTest::addColumn<QString>("rotation");
    // The ninth conversion fails.
    QTest::newRow("eight numbers") << "0 1 0 -1 0 0 0 0";
    // No entry of a rotation lies outside -1 to 1; the angles of such a
    // value are not defined (asin of 1.5, atan2 of nan).
    QTest::newRow("1.5") << "0 0 1.5 0 1 0 -1 0 0";
    QTest::newRow("-2") << "0 0 -2 0 1 0 1 0 0";
    QTest::newRow("nan") << "1 0 0 0 1 0 0 0 nan";
    // The non-finite rows check that nan, inf and -inf in different matrix positions are handled
    // like the out-of-range entries.
    QTest::newRow("inf") << "inf 0 0 0 1 0 0 0 1";
    QTest::newRow("-inf") << "0 0 -inf 0 1 0 1 0 0";
}

// An unreadable rotation reads as the identity: the fine tab shows 0, 0, 0 and
// the coarse tab the standard orientation; translation and scaling are still read.
void TestRoomDialog::unreadableRotation()
{
    QFETCH(QString, rotation);
    RoomRig rig;
    // Type powerwall is chosen because its standard orientation shows as "x y z" on the coarse
    // tab, as the identity row of coarseTab shows.
    QVERIFY2(rig.start(1, 12, {{"roomcal last_coordinate_type", "powerwall"},
                               {"tracking extra_rotation", rotation},
                               {"tracking extra_translation", "7 8 9"}}),
             qPrintable(rig.error));
    rig.open([&] {
        const RoomAdjustmentData &d = rig.dlg->workingRecord();
        // The working record holds the identity in place of the unreadable value.
        QCOMPARE(QVector<double>(d.rotation, d.rotation + 9), (QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        QCOMPARE(d.translation[2], 9.0);
        // The translation is still read: a stored z of 9 shows as -9.
        QCOMPARE(spin(rig, "doubleSpinBox_z")->value(), -9.0);
        for (const char *name : {"doubleSpinBox_rx", "doubleSpinBox_ry", "doubleSpinBox_rz"})
            QCOMPARE(spin(rig, name)->value(), 0.0);
        CoarseAdjustment *tab = rig.dlg->coarseTab();
        // The substituted identity is a valid coarse orientation, so the frame stays enabled.
        QVERIFY(child<QFrame>(tab, "frame")->isEnabled());
        QCOMPARE(child<QComboBox>(tab, "comboBox_right")->currentText() + ' '
                     + child<QComboBox>(tab, "comboBox_top")->currentText() + ' '
                     + child<QLabel>(tab, "label_bottom_left")->text(),
                 QStringLiteral("x y z"));
        // Substituting the identity is not an edit: Apply stays off.
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
    });
}

void TestRoomDialog::cameraCountBounded()
{
    RoomRig rig;
    // A count of 100000 is refused as a camera number.
    QVERIFY2(rig.start(1, 12, {{"camera number_of_cameras", "100000"}}), qPrintable(rig.error));
    rig.open([&] { QVERIFY(!child<QTabWidget>(rig.dlg.get(), "tabWidget")->isEnabled()); });
    // The refusal is reported as an error event, and no room position is asked for.
    QVERIFY(rig.events.texts().contains("Error: Unable to get number of cameras"));
    QVERIFY(!rig.lines().contains("orvena2 get tracking room c01"));
}

void TestRoomDialog::coarseTab_data()
{
    QTest::addColumn<QString>("type");
    // The nine entries are given row by row.
    QTest::addColumn<QString>("rotation");   // row by row
    QTest::addColumn<bool>("valid");
    // The right combo box, the up combo box and the lower-left label, joined with single spaces.
    QTest::addColumn<QString>("panel");      // right up out
    // 90, 0, -90 with type 0: row 9 (right y, up -x, out z).
    QTest::newRow("90 0 -90") << "normal" << "0 1 0 0 0 -1 -1 0 0" << true << "y -x z";
    // A 45 degree turn about x is not one of the coarse orientations, so the frame is disabled;
    // the panel still shows x z -y.
    QTest::newRow("45 about x") << "normal" << "1 0 0 0 0.70710678 -0.70710678 0 0.70710678 0.70710678" << false << "x z -y";
    // Under powerwall the identity shows the standard x y z.
    QTest::newRow("identity, powerwall") << "powerwall" << "1 0 0 0 1 0 0 0 1" << true << "x y z";
}

void TestRoomDialog::coarseTab()
{
    QFETCH(QString, type);
    QFETCH(QString, rotation);
    QFETCH(bool, valid);
    QFETCH(QString, panel);
    RoomRig rig;
    QVERIFY2(rig.start(1, 12, {{"roomcal last_coordinate_type", type}, {"tracking extra_rotation", rotation}}),
             qPrintable(rig.error));
    rig.open([&] {
        CoarseAdjustment *tab = rig.dlg->coarseTab();
        QCOMPARE(child<QFrame>(tab, "frame")->isEnabled(), valid);
        // Builds the same "right up out" string as the panel column, for a single comparison.
        const QString shown = child<QComboBox>(tab, "comboBox_right")->currentText() + ' '
                              + child<QComboBox>(tab, "comboBox_top")->currentText() + ' '
                              + child<QLabel>(tab, "label_bottom_left")->text();
        QCOMPARE(shown, panel);
        // Reading the orientation on opening is not an edit, so Apply stays off.
        QVERIFY(!child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
    });
}

void TestRoomDialog::coarseChoices()
{
    RoomRig rig;
    QVERIFY2(rig.start(1, 12, {{"roomcal last_coordinate_type", "powerwall"}}), qPrintable(rig.error));
    rig.open([&] {
        CoarseAdjustment *tab = rig.dlg->coarseTab();
        QComboBox *right = child<QComboBox>(tab, "comboBox_right");
        QComboBox *top = child<QComboBox>(tab, "comboBox_top");
        // Right y while up is y: up becomes x (the first row with right y).
        top->setCurrentIndex(2);
        right->setCurrentIndex(2);
        QCOMPARE(top->currentText(), QStringLiteral("x"));
        // The labels follow from right y and up x: left is -y, the out axis at the lower left is
        // -z, and the axis drawn at the upper right is z.
        QCOMPARE(child<QLabel>(tab, "label_left")->text(), QStringLiteral("-y"));
        QCOMPARE(child<QLabel>(tab, "label_bottom_left")->text(), QStringLiteral("-z"));
        QCOMPARE(child<QLabel>(tab, "label_top_right")->text(), QStringLiteral("z"));
        // The fine tab has that row's angles (row 8: 180, 0, -90), Apply is on.
        double rx, ry, rz;
        // getCooTransAngleValues reads the fine tab's angles, which the coarse choice has set to
        // row 8's angles.
        rig.dlg->getCooTransAngleValues(rx, ry, rz);
        QCOMPARE(QVector<double>({rx, ry, rz}), (QVector<double>{180, 0, -90}));
        // A coarse choice counts as an edit, so Apply is now on.
        QVERIFY(child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
        // Reset: back to the standard orientation, angles 0.
        QTest::mouseClick(child<QPushButton>(tab, "pushButton_reset"), Qt::LeftButton);
        rig.dlg->getCooTransAngleValues(rx, ry, rz);
        QCOMPARE(QVector<double>({rx, ry, rz}), (QVector<double>{0, 0, 0}));
        // F5 shows the fine tab and back; angles of 89.5 and -90.5 count as 90 and -90.
        QTabWidget *tabs = child<QTabWidget>(rig.dlg.get(), "tabWidget");
        // F5 switches from the coarse tab (index 0) to the fine tab (index 1), and the next F5
        // switches back.
        QTest::keyClick(rig.dlg.get(), Qt::Key_F5);
        QCOMPARE(tabs->currentIndex(), 1);
        // 89.5 and -90.5 lie within half a degree of 90 and -90, so they still select a coarse row
        // and keep the frame enabled.
        rig.dlg->setCooTransAngleValues(89.5, 0, -90.5);
        QTest::keyClick(rig.dlg.get(), Qt::Key_F5);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(child<QFrame>(tab, "frame")->isEnabled());
        // Row 11 of the table: right y, up -z.
        QCOMPARE(right->currentText() + ' ' + top->currentText(), QStringLiteral("y -z"));
    });
}

void TestRoomDialog::coarseTypeFallbacks()
{
    // At 1.9 and later "none" from the last type asks for the type itself.
    RoomRig rig;
    // At 1.12 a last type of "none" makes the dialog read coordinate_type as well; mid_camera
    // gives caliType 3 with the choices enabled.
    QVERIFY2(rig.start(1, 12, {{"roomcal last_coordinate_type", "none"}, {"roomcal coordinate_type", "mid_camera"}}),
             qPrintable(rig.error));
    rig.open([&] {
        QCOMPARE(rig.dlg->coarseTab()->caliType(), 3);
        QVERIFY(child<QComboBox>(rig.dlg->coarseTab(), "comboBox_top")->isEnabled());
    });
    // The last type is read before the plain type, never the other way round.
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 get roomcal last_coordinate_type",
                                               "orvena2 get roomcal coordinate_type"}));
    // Type none: plain picture, no choices; the cameras are still listed.
    RoomRig none;
    QVERIFY2(none.start(1, 12, {{"roomcal last_coordinate_type", "none"}, {"roomcal coordinate_type", "none"}}),
             qPrintable(none.error));
    none.open([&] {
        CoarseAdjustment *tab = none.dlg->coarseTab();
        // With both types none, caliType is 5, both combo boxes are disabled, and the picture gets
        // the same type.
        QCOMPARE(tab->caliType(), 5);
        QVERIFY(!child<QComboBox>(tab, "comboBox_top")->isEnabled());
        QVERIFY(!child<QComboBox>(tab, "comboBox_right")->isEnabled());
        QCOMPARE(tab->renderArea()->coordType(), 5);
        QCOMPARE(none.dlg->cameraModel()->rowCount(), 4);
        // With no choices available, Reset does not count as an edit: Apply stays off.
        QTest::mouseClick(child<QPushButton>(tab, "pushButton_reset"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>(none.dlg.get(), "btn_apply")->isEnabled());
    });
}

void TestRoomDialog::renderAreaPicture()
{
    // 206 pixels square, so the centre lies at 103, 103, where the coordinates below are measured
    // from.
    RenderArea area(206);
    area.resize(206, 206);
    area.set_coord_type(0);
    CoordinateAxix d;   // -x x y -y z -z
    area.set_current_axis(d);
    // grab renders the widget off screen, so its pixels can be read without a window.
    const QImage img = area.grab().toImage();
    // Right: the x arrow, solid red; left: -x dotted red (gaps); up: y green; out (lower left): z blue.
    auto colourAt = [&](int x, int y) { return img.pixelColor(x, y); };
    QVERIFY(colourAt(150, 103).red() > 200 && colourAt(150, 103).green() < 80);
    int leftRed = 0;
    // Samples 80 pixels of row 103 to the left of the centre and counts the red ones.
    for (int x = 15; x < 95; ++x)
        leftRed += colourAt(x, 103).red() > 200 && colourAt(x, 103).green() < 80 ? 1 : 0;
    // A solid line would give nearly all 80 and no line nearly none; between 10 and 70 shows a
    // dotted line.
    QVERIFY2(leftRed > 10 && leftRed < 70, qPrintable(QString::number(leftRed)));   // dotted: some, not all
    QVERIFY(colourAt(103, 50).green() > 200 && colourAt(103, 50).red() < 80);
    QVERIFY(colourAt(60, 146).blue() > 200 && colourAt(60, 146).red() < 80);
    // Type none: the plain background, no axes.
    area.set_coord_type(5);
    const QImage plain = area.grab().toImage();
    QVERIFY(!(plain.pixelColor(150, 103).red() > 200 && plain.pixelColor(150, 103).green() < 80));
}

void TestRoomDialog::matchingSetsNeutralAndRestores()
{
    RoomRig rig;
    // A non-zero translation makes it visible whether the neutral values and the restore both
    // reach the simulator.
    QVERIFY2(rig.start(1, 12, {{"tracking extra_translation", "100.000 -100.000 0.000"}}), qPrintable(rig.error));
    QStringList during;
    rig.open([&] {
        QTabWidget *tabs = child<QTabWidget>(rig.dlg.get(), "tabWidget");
        tabs->setCurrentIndex(1);
        // Clears the log so that the writes made on opening do not count towards what the matching
        // writes.
        rig.sim.clearLog();
        AbcMatchingDialog *matching = rig.dlg->fineTab()->matchingDialog();
        // Queued before the button handler is called, so it runs from the event loop once the
        // matching dialog is shown. It waits up to 30 s, saves the writes made so far and rejects
        // the dialog.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(matching->isVisible(), 30000);
            during = rig.writes();
            matching->reject();
        });
        rig.dlg->fineTab()->on_w_bodyMatchingButton_clicked();
    });
    // Opening the matching stops tracking, writes the identity, a zero translation and scaling 1,
    // then starts tracking again.
    QCOMPARE(during, (QStringList{"orvena2 tracking stop",
                                  "orvena2 set tracking extra_rotation 1.00000000 0.00000000 0.00000000 0.00000000 "
                                  "1.00000000 0.00000000 0.00000000 0.00000000 1.00000000",
                                  "orvena2 set tracking extra_translation 0.000 0.000 0.000",
                                  "orvena2 set tracking extra_scaling 1.00000", "orvena2 tracking start"}));
    const QStringList w = rig.writes();
    // After the matching is rejected, the same stop, set and start sequence writes back the values
    // the dialog read, here translation 100 -100 0.
    QVERIFY2(isOrderedSubsequence(w, during + QStringList{"orvena2 tracking stop",
                                                         "orvena2 set tracking extra_rotation 1.00000000 0.00000000 "
                                                         "0.00000000 0.00000000 1.00000000 0.00000000 0.00000000 "
                                                         "0.00000000 1.00000000",
                                                         "orvena2 set tracking extra_translation 100.000 -100.000 0.000",
                                                         "orvena2 set tracking extra_scaling 1.00000",
                                                         "orvena2 tracking start"}),
             qPrintable(w.join('\n')));
    // Below 0.16 nothing is read or changed around a matching.
    RoomRig old;
    // Version 0.15 lies below the 0.16 at which the neutral values are used.
    QVERIFY2(old.start(0, 15), qPrintable(old.error));
    old.open([&] {
        old.sim.clearLog();
        AbcMatchingDialog *matching = old.dlg->fineTab()->matchingDialog();
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(matching->isVisible(), 30000);
            matching->reject();
        });
        old.dlg->fineTab()->on_w_bodyMatchingButton_clicked();
        QVERIFY(old.writes().isEmpty());
        // No extra_ parameter is even read at that version, so there is nothing to restore.
        QVERIFY(old.lines().filter("extra_").isEmpty());
    });
}

// A fitted matrix lands in the working record through the room view; Apply writes it.
void TestRoomDialog::matchingResultIsApplied()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *matching = rig.dlg->fineTab()->matchingDialog();
        bsMatrix m;
        m.setIdentity();
        // A +90 degree turn about z with the translation column (100, 0, 0).
        m.rotationZ(90.0);
        m.setColumn(3, bsVector(100.0, 0.0, 0.0), 1.0);
        // The signal is emitted directly, as the matching dialog would emit it after a fit,
        // without measuring any points.
        emit matching->applyTrafoRequest(m);
        // Receiving a result counts as an edit, so Apply is enabled.
        QVERIFY(child<QPushButton>(rig.dlg.get(), "btn_apply")->isEnabled());
        // Refreshes the fine tab's spin boxes from the record, so Apply writes the matching's
        // result and not the older values.
        rig.dlg->fineTab()->update_widgets_from_data();
        rig.sim.clearLog();
        QTest::mouseClick(child<QPushButton>(rig.dlg.get(), "btn_apply"), Qt::LeftButton);
    });
    const QStringList w = rig.writes();
    // At least three writes are needed before the rotation and translation lines can be indexed.
    QVERIFY2(w.size() >= 3, qPrintable(w.join('\n')));
    // The record holds the inverse: rotation -90 about z, translation -R^T t.
    const QVector<double> r = numbers(w[1], 4);
    QCOMPARE(r.size(), 9);
    // The view stores the record column by column, the fine tab reads and
    // writes it row by row: the written rotation is the transpose.
    QVERIFY2(std::fabs(r[1] + 1.0) < 1e-6 && std::fabs(r[3] - 1.0) < 1e-6, qPrintable(w[1]));
    const QVector<double> t = numbers(w[2], 4);
    // For R the z rotation by +90, the transpose applied to (100, 0, 0) gives (0, -100, 0); its
    // negation gives (0, 100, 0). Only the size of the y entry is checked, to within 1e-3.
    QVERIFY2(std::fabs(std::fabs(t[1]) - 100.0) < 1e-3, qPrintable(w[2]));
}

// While the dialog is shown and the fine tab current, the tool's lines reach
// the matching dialog: a tip measurement from its Measure button adds a point.
void TestRoomDialog::trackingDataReachesTheMatching()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Sets the simulated tool's tip readings, so a measurement has data to take.
    QVERIFY(rig.sim.control("tool tips 1 11 22 33") == "ok");
    // Starts at -1, so the final check fails if the queued block never gets as far as reading the
    // count.
    int points = -1;
    rig.open([&] {
        child<QTabWidget>(rig.dlg.get(), "tabWidget")->setCurrentIndex(1);
        AbcMatchingDialog *matching = rig.dlg->fineTab()->matchingDialog();
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(matching->isVisible());
            QPushButton *measure = child<QPushButton>(matching, "w_measureButton");
            QTextEdit *text = child<QTextEdit>(matching, "w_trafoText");
            // HoldFrames is registered on the same IOManager, so after a failed hold it can report
            // how many frames were lost.
            HoldFrames frames(rig.io.get());
            QVERIFY(frames.isRegistered());
            // A hold that lost a frame on a loaded machine fails as the
            // operator would see it; only such a hold is measured again.
            for (int attempt = 0; attempt < 5 && matching->getMPCount() == 0; ++attempt) {
                if (attempt > 0)
                    QVERIFY2(frames.lostInLastHold(rig.sim, 1) == 1, qPrintable(text->toPlainText()));
                QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 30000);
                // Clears the text so that "Measurement failed" can only come from this click.
                text->clear();
                QTest::mouseClick(measure, Qt::LeftButton);
                // Waits up to 60 s for either a stored point or a failure report, whichever comes
                // first.
                QTRY_VERIFY_WITH_TIMEOUT(matching->getMPCount() == 1
                                             || text->toPlainText().startsWith(QLatin1String("Measurement failed")),
                                         60000);
            }
            QCOMPARE(int(matching->getMPCount()), 1);
            points = int(matching->getMPCount());
            matching->reject();
        });
        rig.dlg->fineTab()->on_w_bodyMatchingButton_clicked();
    });
    QCOMPARE(points, 1);
}

void TestRoomDialog::scalingRange_data()
{
    QTest::addColumn<QString>("scaling");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    // 1.2 lies outside 1 +/- 5 %, so the spin box gets the wide 0.1 to 2.0 range and the plain
    // label.
    QTest::newRow("1.2") << "1.20000" << "Scaling" << 0.1 << 2.0;
    // 1.02 lies inside 0.95 to 1.05, so the range narrows to that band and the label names it.
    QTest::newRow("1.02") << "1.02000" << "Scaling (+/- 5%)" << 0.95 << 1.05;
}

void TestRoomDialog::scalingRange()
{
    QFETCH(QString, scaling);
    QFETCH(QString, label);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    RoomRig rig;
    QVERIFY2(rig.start(1, 12, {{"tracking extra_scaling", scaling}}), qPrintable(rig.error));
    rig.open([&] {
        QCOMPARE(child<QLabel>(rig.dlg->fineTab(), "label_scaling_2")->text(), label);
        QDoubleSpinBox *factor = spin(rig, "doubleSpinBox_scalingFactor");
        QCOMPARE(factor->minimum(), minimum);
        QCOMPARE(factor->maximum(), maximum);
        // The read value is shown unchanged within either range.
        QCOMPARE(factor->value(), scaling.toDouble());
    });
}

void TestRoomDialog::observerModeBuildsNothing()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    RoomAdjustmentModule2g module;
    // The module types are registered before the parameters are passed, as in pluginLoads.
    registerModuleTypes();
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    // In observer mode no GUI element or widget is built.
    module.set_param("ObserverMode", QVariant(true));
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(!module.guiElement.widget);
    // exit_module also runs when nothing was built, and the list stays empty afterwards.
    module.exit_module();   // nothing built: nothing to delete
    QVERIFY(module.get_gui_elements().isEmpty());
}

void TestRoomDialog::pluginLoads()
{
    // The plug-in is loaded from the directory given by ORVENA_BIN_DIR; if loading fails, the
    // loader's message explains why.
    QPluginLoader loader(qEnvironmentVariable("ORVENA_BIN_DIR") + "/plugins/libroomadjustment_plugin.so");
    QObject *root = loader.instance();
    QVERIFY2(root, qPrintable(loader.errorString()));
    auto *module = qobject_cast<ModuleInterface *>(root);
    QVERIFY(module);
    QCOMPARE(module->get_module_name(), QStringLiteral("GUI Room Adjustment"));
    QCOMPARE(module->get_module_version(), QStringLiteral("v2.0.5"));
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    registerModuleTypes();
    module->set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module->set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
    module->set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    // A parameter name the module does not know is passed without stopping what follows.
    module->set_param("Unknown", QVariant(true));
    module->set_param("ObserverMode", QVariant(false));
    const QList<_GuiElement *> elements = module->get_gui_elements();
    QCOMPARE(elements.size(), 1);
    // A second call returns the same element, so the element is built once and then reused.
    QCOMPARE(module->get_gui_elements().first(), elements.first());
    _GuiElement *e = elements.first();
    QCOMPARE(e->action->text(), QStringLiteral("Room a&djustment"));
    QCOMPARE(e->action->shortcut(), QKeySequence(QStringLiteral("Shift+F5")));
    QCOMPARE(e->menu_name, QStringLiteral("&Calibration"));
    QCOMPARE(e->menu_position, 555);
    QCOMPARE(e->menu_order, 300);
    QCOMPARE(e->enabled_during_measurement, 0);
    QVERIFY(e->widget);
    // about_to_exit_module comes before exit_module, in that order, after which the element's
    // widget is null.
    module->about_to_exit_module();
    module->exit_module();
    QVERIFY(!e->widget);
    // The library stays loaded: the matching dialog lives on with the main window, as in the program.
}

// The room view's OpenGL context is the dearest part of the plug-in's
// start-up: the dialog makes it when it first opens, and shows it then.
void TestRoomDialog::viewMadeAtFirstOpening()
{
    RoomRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // Before the first opening, the dialog has no GL view.
    QVERIFY(!rig.dlg->findChild<AbcGLCanvas *>());
    AbcGLCanvas *shown = nullptr;
    bool loaded = false;
    rig.open([&] {
        auto *pages = child<QStackedWidget>(rig.dlg->fineTab(), "stackedWidget");
        // The view is the current page of the fine tab's stack, with the room already loaded by
        // the time the dialog is open.
        shown = qobject_cast<AbcGLCanvas *>(pages->currentWidget());
        loaded = shown && shown->isRoomLoaded();
    });
    QVERIFY(shown);
    QVERIFY(loaded);
    // Exactly one view is made.
    QCOMPARE(rig.dlg->findChildren<AbcGLCanvas *>().size(), 1);
    // Opened again: the same view.
    rig.open();
    QCOMPARE(rig.dlg->findChild<AbcGLCanvas *>(), shown);
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRoomDialog)
#include "tst_room_dialog.moc"
