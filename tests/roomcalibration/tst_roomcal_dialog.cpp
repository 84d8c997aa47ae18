// The room calibration dialog's opening: what it asks the Controller, the
// tool sets, the coordinate types, re-calibration and the static cameras,
// lock, duration and the last calibration date.
#include "RoomCalRig.h"
#include "RoomCalibrationDialog.h"

#include <QtTest>

using Params = QList<QPair<QString, QString>>;
// Registers the parameter list type with Qt so that a QVariant or a test-data column can hold it.
Q_DECLARE_METATYPE(Params)

namespace {

// Pairs a rig with its dialog. start() must succeed before open(), because only start() creates
// the dialog.
struct Opened {
    RoomCalRig rig;
    std::unique_ptr<RoomCalibrationDialog> dlg;

    bool start(int major, int minor, const Params &params = {}, const QString &model = QStringLiteral("0"),
               const QByteArray &seedExtra = QByteArray())
    {
        if (!rig.start(major, minor, params, model, seedExtra))
            return false;
        // The dialog is built only after the sim runs with its version, model and overrides, so
        // anything its constructor asks the Controller sees them. The coordinate-type combo is
        // already filled before the dialog opens.
        dlg = std::make_unique<RoomCalibrationDialog>(rig.io.get(), &rig.mainWindow, &rig.versions);
        return true;
    }
    int open(const std::function<void()> &whileOpen = {})
    {
        // Runs the dialog through runUpdateAndExec, with whileOpen holding the checks to make
        // while it is up, and returns that call's result.
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
};

// Gives the item texts in index order, or an empty list for an empty box.
QStringList comboTexts(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestRoomCalDialog : public QObject
{
    Q_OBJECT
private slots:
    void openingOnTheWire_data();
    void openingOnTheWire();
    void toolSets_data();
    void toolSets();
    void operatorChoosesToolSet();
    void offeredKindsAndLock_data();
    void offeredKindsAndLock();
    void coordinateTypeKeepsRecalibrationRule();
    void staticCameraTable();
    void durationAndDetails();
    void lastDate_data();
    void lastDate();
    void trackingNotAvailable();
    void unreadableCameraReplies();
};

void TestRoomCalDialog::openingOnTheWire_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("expected");   // ordered subsequence
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("types");

    const QStringList common{"orvena2 get roomcal has_type wand", "orvena2 get roomcal has_type wand_no_angle",
                             "orvena2 get status active", "orvena2 tracking start",
                             "orvena2 get roomcal wand_length", "orvena2 get roomcal marker_min_quality",
                             "orvena2 get roomcal angle", "orvena2 get roomcal coordinate_type",
                             "orvena2 get roomcal type", "orvena2 get cal available room"};
    // At 1.8 the dialog must never ask for the lock, the last date or the coordinate type count,
    // and it offers only the three built-in types.
    QTest::newRow("1.8") << 1 << 8 << "0"
                         << (QStringList{"orvena2 get tracking available", "orvena2 get roomcal duration"} + common)
                         << QStringList{"orvena2 get config is_changeable", "orvena2 get roomcal last_date",
                                        "orvena2 get roomcal number_of_available_coordinate_types"}
                         << QStringList{"normal", "powerwall", "powerwall standing"};
    // From 1.9 on, the types come from the Controller: t01 is described as normal and t05 as
    // mid_camera, which adds "middle camera" to the three built-in ones.
    const QStringList from19{"orvena2 get roomcal number_of_available_coordinate_types",
                             "orvena2 get roomcal available_coordinate_type t01",
                             "orvena2 get roomcal available_coordinate_type_desc normal",
                             "orvena2 get roomcal available_coordinate_type t04",
                             "orvena2 get roomcal available_coordinate_type t05",
                             "orvena2 get roomcal available_coordinate_type_desc mid_camera",
                             "orvena2 get config is_changeable", "orvena2 get roomcal last_date",
                             "orvena2 get tracking available", "orvena2 get roomcal duration"};
    const QStringList fromController{"normal", "powerwall", "powerwall standing", "middle camera"};
    // At 1.11 no description may be asked for first_camera.
    QTest::newRow("1.11") << 1 << 11 << "0" << (from19 + common)
                          << QStringList{"orvena2 get roomcal available_coordinate_type_desc first_camera"}
                          << fromController;
    QTest::newRow("1.18") << 1 << 18 << "0" << (from19 + common) << QStringList{} << fromController;
    QTest::newRow("VELOQUBE") << 1 << 18 << "VELOQUBE" << (from19 + common) << QStringList{} << fromController;
}

void TestRoomCalDialog::openingOnTheWire()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, model);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, types);
    Opened o;
    QVERIFY(o.start(major, minor, {}, model));
    // Checked before opening: the type list is filled when the dialog is built.
    QCOMPARE(comboTexts(o.dlg->cb_coordinateType), types);
    o.open([&] {
        QCOMPARE(o.dlg->windowTitle(), QStringLiteral("Room Calibration"));
        // The Controller's 384 225 114 is "Set A" on every system.
        QCOMPARE(o.dlg->cb_calibrationSet->currentText(), QStringLiteral("Room Calibration Set A"));
        // The angle reply "384 225 114" fills a, c and b in that order, so b shows 114 and c shows
        // 225.
        QCOMPARE(o.dlg->dsb_a->value(), 384.0);
        QCOMPARE(o.dlg->dsb_b->value(), 114.0);
        QCOMPARE(o.dlg->dsb_c->value(), 225.0);
        QVERIFY(!o.dlg->dsb_a->isEnabled());
        QCOMPARE(o.dlg->dsb_wand->value(), 410.0);
        QCOMPARE(o.dlg->cb_markerQuality->currentText(), QStringLiteral("normal quality"));
        // The marker quality is read from the Controller, but its combo stays hidden.
        QVERIFY(o.dlg->cb_markerQuality->isHidden());
        QVERIFY(o.dlg->pb_calibrate->isEnabled());
        QVERIFY(o.dlg->checkBox_recal->isEnabled());
        QCOMPARE(o.dlg->stackedWidget->currentIndex(), 0);
        QVERIFY(!o.dlg->l_CoordinateSystem->pixmap(Qt::ReturnByValue).isNull());
    });
    const QStringList lines = o.rig.lines();
    // The Controller must see every expected question in this order; other lines may appear
    // between them.
    QVERIFY2(isOrderedSubsequence(lines, expected), qPrintable(lines.join('\n')));
    for (const QString &a : absent)
        QVERIFY2(!lines.contains(a), qPrintable(a));
    // Exit stops the tracking that the opening started.
    QCOMPARE(o.rig.linesStartingWith("orvena2 tracking").last(), QStringLiteral("orvena2 tracking stop"));
    // VELOQUBE offers two tool sets instead of four, and expert is the last entry in both cases
    // (row 1 of 2, row 3 of 4).
    QCOMPARE(o.dlg->cb_calibrationSet->count(), model == "VELOQUBE" ? 2 : 4);
    QCOMPARE(o.dlg->expertRow(), model == "VELOQUBE" ? 1 : 3);
}

void TestRoomCalDialog::toolSets_data()
{
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<bool>("editable");
    // The reply lists a, c, b, so "278 163 83" means a 278, b 83 and c 163. A named set locks the
    // distances.
    QTest::newRow("Set B") << "278.000 163.000 83.000" << "0" << "Room Calibration Set B" << 278.0 << 83.0 << 163.0 << false;
    QTest::newRow("Set A") << "384.000 225.000 114.000" << "0" << "Room Calibration Set A" << 384.0 << 114.0 << 225.0 << false;
    QTest::newRow("Set C") << "710.000 550.000 200.000" << "0" << "Room Calibration Set C" << 710.0 << 200.0 << 550.0 << false;
    // A triple that matches no named set selects expert and keeps the Controller's distances as
    // editable values.
    QTest::newRow("unmatched") << "300.000 200.000 100.000" << "0" << "expert" << 300.0 << 100.0 << 200.0 << true;
    QTest::newRow("expert default") << "240.000 150.000 90.000" << "0" << "expert" << 240.0 << 90.0 << 150.0 << true;
    // VELOQUBE has no Set C, so Set C's distances fall to expert.
    QTest::newRow("VELOQUBE Set C") << "710.000 550.000 200.000" << "VELOQUBE" << "expert" << 710.0 << 200.0 << 550.0 << true;
    // An empty angle marks the row where the sim answers the question with an error. The distances
    // stay at 0 and Calibrate stays off.
    QTest::newRow("unreadable") << "" << "0" << "expert" << 0.0 << 0.0 << 0.0 << true;
}

void TestRoomCalDialog::toolSets()
{
    QFETCH(QString, angle);
    QFETCH(QString, model);
    QFETCH(QString, set);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(bool, editable);
    Opened o;
    // An unusual wand length shows whether the opening's own set selection overwrites it.
    QVERIFY(o.start(1, 12, {{"roomcal wand_length", "512.250"}}, model));
    if (angle.isEmpty())
        QVERIFY(o.rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get roomcal angle"));
    else
        QVERIFY(o.rig.sim.setParam("roomcal angle", angle));
    o.open([&] {
        QCOMPARE(o.dlg->cb_calibrationSet->currentText(), set);
        QCOMPARE(o.dlg->dsb_a->value(), a);
        QCOMPARE(o.dlg->dsb_b->value(), b);
        QCOMPARE(o.dlg->dsb_c->value(), c);
        QCOMPARE(o.dlg->dsb_a->isEnabled(), editable);
        QCOMPARE(o.dlg->dsb_c->isEnabled(), editable);
        // A selection by the program keeps the Controller's wand length.
        QCOMPARE(o.dlg->dsb_wand->value(), 512.25);
        // Any distance at 0 holds "Calibrate".
        QCOMPARE(o.dlg->pb_calibrate->isEnabled(), a != 0.0);
    });
}

void TestRoomCalDialog::operatorChoosesToolSet()
{
    Opened o;
    QVERIFY(o.start(1, 12, {{"roomcal angle", "300.000 200.000 100.000"}}));
    o.open([&] {
        QComboBox *sets = o.dlg->cb_calibrationSet;
        // The combo gets focus first: only a change made while it has focus counts as the
        // operator's, which loads the set's wand length.
        sets->setFocus();
        QVERIFY(waitUntil([&] { return sets->hasFocus(); }));
        // Index 2 is Set C, 0 is Set B and 3 is expert.
        sets->setCurrentIndex(2);   // Set C by hand
        QCOMPARE(o.dlg->dsb_wand->value(), 710.0);
        QCOMPARE(o.dlg->dsb_a->value(), 710.0);
        QVERIFY(!o.dlg->dsb_a->isEnabled());
        sets->setCurrentIndex(0);   // Set B
        QCOMPARE(o.dlg->dsb_wand->value(), 410.0);
        sets->setFocus();
        sets->setCurrentIndex(3);   // expert again: the Controller's distances, not 240 90 150
        QCOMPARE(o.dlg->dsb_a->value(), 300.0);
        QCOMPARE(o.dlg->dsb_b->value(), 100.0);
        QCOMPARE(o.dlg->dsb_c->value(), 200.0);
        QVERIFY(o.dlg->dsb_a->isEnabled());
        // Choosing expert leaves the wand length from Set B unchanged and moves focus to the wand
        // box.
        QCOMPARE(o.dlg->dsb_wand->value(), 410.0);
        QVERIFY(o.dlg->dsb_wand->hasFocus());
        // A zero distance turns Calibrate off, and a non-zero value turns it back on.
        o.dlg->dsb_b->setValue(0.0);
        QVERIFY(!o.dlg->pb_calibrate->isEnabled());
        o.dlg->dsb_b->setValue(90.0);
        QVERIFY(o.dlg->pb_calibrate->isEnabled());
    });
}

void TestRoomCalDialog::offeredKindsAndLock_data()
{
    QTest::addColumn<QString>("wand");
    QTest::addColumn<QString>("wandNoAngle");
    QTest::addColumn<QString>("changeable");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("calAvailable");
    QTest::addColumn<bool>("recalEnabled");
    QTest::addColumn<bool>("recalChecked");
    QTest::addColumn<bool>("setsEnabled");
    QTest::addColumn<bool>("calibrateEnabled");
    // When the last calibration was a full one and both kinds are offered, re-calibration is
    // enabled but left unchecked.
    QTest::newRow("both") << "yes" << "yes" << "yes" << "wand" << "yes" << true << false << true << true;
    // A last type of wand_no_angle checks re-calibration when it is offered, which also disables
    // the tool sets.
    QTest::newRow("both, last was re-cal") << "yes" << "yes" << "yes" << "wand_no_angle" << "yes" << true << true << false << true;
    // Without wand_no_angle, re-calibration is neither enabled nor checked, whatever the last type
    // was.
    QTest::newRow("full only") << "yes" << "no" << "yes" << "wand_no_angle" << "yes" << false << false << true << true;
    // A fresh dialog has no distances: a re-calibration does not need them.
    QTest::newRow("re-cal only") << "no" << "yes" << "yes" << "wand" << "yes" << false << true << false << true;
    // A locked configuration disables re-calibration, the tool sets and Calibrate.
    QTest::newRow("both, locked") << "yes" << "yes" << "no" << "wand" << "yes" << false << false << false << false;
    // "cal available room" set to no turns off only Calibrate.
    QTest::newRow("not offered") << "yes" << "yes" << "yes" << "wand" << "no" << true << false << true << false;
}

void TestRoomCalDialog::offeredKindsAndLock()
{
    QFETCH(QString, wand);
    QFETCH(QString, wandNoAngle);
    QFETCH(QString, changeable);
    QFETCH(QString, type);
    QFETCH(QString, calAvailable);
    QFETCH(bool, recalEnabled);
    QFETCH(bool, recalChecked);
    QFETCH(bool, setsEnabled);
    QFETCH(bool, calibrateEnabled);
    Opened o;
    QVERIFY(o.start(1, 12, {{"roomcal has_type wand", wand}, {"roomcal has_type wand_no_angle", wandNoAngle},
                            {"roomcal type", type}, {"cal available room", calAvailable}},
                    "0", changeable == "no" ? "[config standard]\nconfig password = \"secret\"" : ""));
    o.open([&] {
        QCOMPARE(o.dlg->checkBox_recal->isEnabled(), recalEnabled);
        QCOMPARE(o.dlg->checkBox_recal->isChecked(), recalChecked);
        QCOMPARE(o.dlg->cb_calibrationSet->isEnabled(), setsEnabled);
        QCOMPARE(o.dlg->pb_calibrate->isEnabled(), calibrateEnabled);
        // Page 1 of the stack and the static camera table belong to re-calibration.
        QCOMPARE(o.dlg->stackedWidget->currentIndex(), recalChecked ? 1 : 0);
        QCOMPARE(o.dlg->tableStaticCameras->isVisible(), recalChecked);
        const bool locked = changeable == "no";
        QCOMPARE(o.dlg->dsb_wand->isEnabled(), !locked);
        QCOMPARE(o.dlg->doubleSpinBox_duration->isEnabled(), !locked);
        QCOMPARE(o.dlg->cb_coordinateType->isEnabled(), !locked && !recalChecked);
        // Only an unlocked dialog carries the main window's icon.
        QCOMPARE(o.dlg->windowIcon().cacheKey() == o.rig.mainWindow.windowIcon().cacheKey(), !locked);
        if (locked) {
            // Values do not re-enable "Calibrate" of a locked configuration.
            o.dlg->dsb_wand->setValue(400.0);
            QVERIFY(!o.dlg->pb_calibrate->isEnabled());
        }
        if (calAvailable == "no") {
            o.dlg->dsb_wand->setValue(400.0);
            QVERIFY(!o.dlg->pb_calibrate->isEnabled());
        }
    });
}

void TestRoomCalDialog::coordinateTypeKeepsRecalibrationRule()
{
    // Full calibration only: choosing a coordinate type must not offer the
    // re-calibration; "mid_camera" hides the angle tool.
    Opened o;
    // With wand_no_angle set to no, only the full calibration is offered.
    QVERIFY(o.start(1, 12, {{"roomcal has_type wand_no_angle", "no"}}));
    o.open([&] {
        QComboBox *types = o.dlg->cb_coordinateType;
        QVERIFY(!o.dlg->checkBox_recal->isEnabled());
        // Types are picked by their item data and not by their shown text.
        types->setCurrentIndex(types->findData("mid_camera"));
        QVERIFY(o.dlg->cb_calibrationSet->isHidden());
        QVERIFY(o.dlg->dsb_a->isHidden());
        QVERIFY(!o.dlg->checkBox_recal->isEnabled());
        types->setCurrentIndex(types->findData("powerwall"));
        QVERIFY(!o.dlg->checkBox_recal->isEnabled());
        QVERIFY(o.dlg->cb_calibrationSet->isVisible());
    });
    // Both offered: mid_camera disables, another type enables again.
    QVERIFY(o.rig.sim.setParam("roomcal has_type wand_no_angle", "yes"));
    // The same dialog is opened again, so the new parameter must be read at this opening.
    o.open([&] {
        QComboBox *types = o.dlg->cb_coordinateType;
        QVERIFY(o.dlg->checkBox_recal->isEnabled());
        types->setCurrentIndex(types->findData("mid_camera"));
        QVERIFY(!o.dlg->checkBox_recal->isEnabled());
        types->setCurrentIndex(types->findData("normal"));
        QVERIFY(o.dlg->checkBox_recal->isEnabled());
    });
}

void TestRoomCalDialog::staticCameraTable()
{
    Opened o;
    // c02 is set as a fixed camera and c03 as having no reference, against the sim's four cameras.
    QVERIFY(o.start(1, 18, {{"roomcal fixed_camera c02", "yes"}, {"roomcal has_reference c03", "no"}}));
    o.open([&] {
        // Clearing the log keeps only the questions that checking the box causes.
        o.rig.sim.clearLog();
        o.dlg->checkBox_recal->setChecked(true);
        QTableWidget *t = o.dlg->tableStaticCameras;
        QVERIFY(t->isVisible());
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("c01"));
        // An unchecked camera shows "moved", and a fixed one is checked and shows "static".
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("moved"));
        QCOMPARE(t->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("static"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("LUXIRA5"));
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("LX5-10231"));
        // A camera without a reference gets no item flags at all, so it can be neither checked nor
        // selected.
        QCOMPARE(t->item(2, 0)->flags(), Qt::NoItemFlags);
        QCOMPARE(t->item(2, 3)->flags(), Qt::NoItemFlags);
        QCOMPARE(t->columnWidth(0), 122);
        // The table is filled in order: the count, then for each camera its reply, the model
        // description of that reply's model word, and whether it is fixed and has a reference.
        QVERIFY(isOrderedSubsequence(o.rig.lines(),
                                     {"orvena2 get camera number_of_cameras", "orvena2 get camera camera c01",
                                      "orvena2 get camera model_desc 0901", "orvena2 get roomcal fixed_camera c01",
                                      "orvena2 get roomcal has_reference c01", "orvena2 get camera camera c04"}));
        // Toggling a check box updates that row's status text right away.
        t->item(0, 0)->setCheckState(Qt::Checked);
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("static"));
        t->item(1, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("moved"));
        o.dlg->checkBox_recal->setChecked(false);
        QVERIFY(t->isHidden());
        QCOMPARE(o.dlg->stackedWidget->currentIndex(), 0);
    });
}

void TestRoomCalDialog::durationAndDetails()
{
    Opened o;
    // A duration other than 30 s opens the details with a red warning.
    QVERIFY(o.start(1, 12, {{"roomcal duration", "30.1"}}));
    o.open([&] {
        QVERIFY(o.dlg->doubleSpinBox_duration->isVisible());
        QCOMPARE(o.dlg->pushButton_details->text(), QStringLiteral("Hide &details"));
        QCOMPARE(o.dlg->label_error->text(),
                 QStringLiteral("<font color=red>Room calibration duration differs from the default of 30 s!</font>"));
        QVERIFY(o.dlg->label_error->isVisible());
        // The default button sets 30 and hides the warning.
        QTest::mouseClick(o.dlg->pushButton_durationDefault, Qt::LeftButton);
        QCOMPARE(o.dlg->doubleSpinBox_duration->value(), 30.0);
        QVERIFY(o.dlg->label_error->isHidden());
        QTest::mouseClick(o.dlg->pushButton_details, Qt::LeftButton);
        QVERIFY(o.dlg->doubleSpinBox_duration->isHidden());
        QCOMPARE(o.dlg->pushButton_details->text(), QStringLiteral("Show &details"));
    });
    // At exactly 30 the details start hidden and no warning shows.
    QVERIFY(o.rig.sim.setParam("roomcal duration", "30.0"));
    o.open([&] {
        QVERIFY(o.dlg->doubleSpinBox_duration->isHidden());
        QVERIFY(o.dlg->label_error->isHidden());
    });
}

void TestRoomCalDialog::lastDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("label");
    const QString none = "Date and time of the last room calibration: -";
    // A quoted date is shown in ISO form with a T between the date and the time.
    QTest::newRow("quoted") << "'2014-05-12 10:20:30'" << 11 << "Date and time of the last room calibration: 2014-05-12T10:20:30";
    // The epoch, in either form, counts as no calibration and shows "-".
    QTest::newRow("epoch") << "1970-01-01 00:00:00" << 11 << none;
    QTest::newRow("epoch iso") << "'1970-01-01T00:00:00'" << 11 << none;
    QTest::newRow("none") << "none" << 11 << none;
    // Below 1.11 the date is shown as "-".
    QTest::newRow("before 1.11") << "'2014-05-12 10:20:30'" << 10 << none;
}

void TestRoomCalDialog::lastDate()
{
    QFETCH(QString, date);
    QFETCH(int, minor);
    QFETCH(QString, label);
    Opened o;
    QVERIFY(o.start(1, minor, {{"roomcal last_date", date}}));
    o.open([&] { QCOMPARE(o.dlg->label_lastRoomcal->text(), label); });
}

void TestRoomCalDialog::trackingNotAvailable()
{
    Opened o;
    QVERIFY(o.start(1, 12, {{"tracking available", "no"}}));
    o.open([&] {
        // Without tracking, the dialog disables Calibrate and the values but keeps Advanced and
        // Exit usable.
        QCOMPARE(o.dlg->label_error->text(), QStringLiteral("<b><font color=red>Tracking is not available!</font></b>"));
        QVERIFY(!o.dlg->pb_calibrate->isEnabled());
        QVERIFY(!o.dlg->dsb_wand->isEnabled());
        QVERIFY(o.dlg->pushButton_advanced->isEnabled());
        QVERIFY(o.dlg->pb_exit->isEnabled());
        o.dlg->dsb_wand->setValue(111.0);
        QVERIFY(!o.dlg->pb_calibrate->isEnabled());
    });
    // The opening never sends a tracking start when tracking is not available.
    QVERIFY(!o.rig.lines().contains("orvena2 tracking start"));
}

void TestRoomCalDialog::unreadableCameraReplies()
{
    // A short camera reply gives no model word to ask about; a model word
    // with a blank is never sent on.
    Opened o;
    QVERIFY(o.start(1, 12, {{"roomcal type", "wand_no_angle"}}));
    // The table is filled twice at opening (checked box, then shown dialog).
    for (int i = 0; i < 2; ++i)
        QVERIFY(o.rig.sim.fault("error orvena2 set camera camera c01 @ orvena2 get camera camera c01"));
    // c02's reply carries a model word that holds a blank, so that word must never reach a
    // model_desc question while the serial still shows.
    QVERIFY(o.rig.sim.setParam("camera camera c02", "0901\"x LX5-1"));
    o.open([&] {
        QTableWidget *t = o.dlg->tableStaticCameras;
        QCOMPARE(t->rowCount(), 4);
        // c01 got an error instead of its reply, so it gets an empty model and an empty serial.
        QCOMPARE(t->item(0, 2)->text(), QString());
        QCOMPARE(t->item(0, 3)->text(), QString());
        QCOMPARE(t->item(1, 2)->text(), QString());
        QCOMPARE(t->item(1, 3)->text(), QStringLiteral("LX5-1"));
    });
    // Only the other cameras' own model words may be asked about.
    for (const QString &l : o.rig.linesStartingWith("orvena2 get camera model_desc"))
        QVERIFY2(l == "orvena2 get camera model_desc 0901" || l == "orvena2 get camera model_desc 0801"
                     || l == "orvena2 get camera model_desc 0402",
                 qPrintable(l));
}

QTEST_MAIN(TestRoomCalDialog)
#include "tst_roomcal_dialog.moc"
