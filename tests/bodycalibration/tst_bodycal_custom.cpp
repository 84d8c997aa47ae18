// The custom calibration tab: its lists by protocol, the marker quality
// preselection, the rules that enable its controls, the picture, the body
// requested by another module and the Controller words it reuses.
#include "BodyCalRig.h"

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The tab on its own, as the frame's custom page; filled once.
struct Tab {
    // The tab's rig, which starts the simulator; the tab borrows its io manager and versions, and
    // no dialog is built around the tab.
    RoomCalRig rig;
    // Parent widget passed to the tab; it is never shown, so the tab's widgets are never visible
    // either.
    QWidget frame;
    // Created only by a successful open(); every other member dereferences it, so open() must come
    // first.
    std::unique_ptr<CustomBodyCalibration> tab;

    // Returns false without building the tab when the simulator does not start, so a failed
    // QVERIFY(open) stops the test before any null tab is touched.
    bool open(int major, int minor, const Params &params = {})
    {
        if (!rig.start(major, minor, params))
            return false;
        tab = std::make_unique<CustomBodyCalibration>(rig.io.get(), &frame, &rig.versions);
        return true;
    }
    Ui_CustomBodyCalibration &ui() { return tab->ui; }
    void fill()
    {
        // Clearing the log before update_content leaves rig.lines() holding only what this one
        // fill sent to the Controller.
        rig.sim.clearLog();
        tab->update_content();
    }
    // findData searches by the item's data (the body id such as "standard b02"), not by its text;
    // on a miss it gives -1, and setCurrentIndex(-1) clears the selection, so false means nothing
    // is current.
    bool select(const QString &body)
    {
        const int i = ui().comboBox_bodies->findData(body);
        ui().comboBox_bodies->setCurrentIndex(i);
        return i >= 0;
    }
    // The label's pixmap as a QImage, so it can be compared pixel for pixel with the resource
    // images.
    QImage picture() { return ui().label->pixmap(Qt::ReturnByValue).toImage(); }
};

// Display texts of the simulator's default bodies, in list order: a body with a description shows
// it with the type description and number in parentheses; one without shows only the type
// description and number.
const QStringList kBodies{"Glasses (Standard body 01)",  "Standard body 02",
                          "Standard body 03",            "Left hand (Hand target 01)",
                          "Right hand (Hand target 02)", "Probe (Measurement tool 01)",
                          "Navrod 01",                   "Navrod 02"};

} // namespace

class TestBodyCalCustom : public QObject
{
    Q_OBJECT
private slots:
    void listsByProtocol_data();
    void listsByProtocol();
    void markerQualityPreselection_data();
    void markerQualityPreselection();
    void handsAndNavrodsOfferNoFiveDofTypes();
    void enabledStates_data();
    void enabledStates();
    void failedTypeQueryKeepsRecalibration();
    void recalibrationShowsTheNote();
    void pictureFollowsTypeAndCoordinates();
    void requestedBody();
    void quotesAndDescriptions();
    void controllerWordsAndCounts();
};

void TestBodyCalCustom::listsByProtocol_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("coordinates");
    QTest::addColumn<bool>("qualityShown");
    const QStringList fixed{"due to body", "due to room", "due to room - zero in marker"};
    // Only 1.10 shows the marker quality; only 1.12 reads the target types, so the earlier
    // protocols list the single "standard" type.
    QTest::newRow("1.10") << 10 << QStringList{"standard"} << fixed << true;
    QTest::newRow("1.11") << 11 << QStringList{"standard"} << fixed << false;
    QTest::newRow("1.12") << 12 << QStringList{"Standard target", "5DOF rod", "5DOF cylinder", "Two 5DOF cylinders"}
                          << fixed << false;
}

void TestBodyCalCustom::listsByProtocol()
{
    QFETCH(int, minor);
    QFETCH(QStringList, types);
    QFETCH(QStringList, coordinates);
    QFETCH(bool, qualityShown);
    Tab t;
    QVERIFY(t.open(1, minor));
    t.fill();
    QCOMPARE(BodyCalRig::entries(t.ui().comboBox_bodies), kBodies);
    // Each id is the type word and the body number, in the same order as kBodies.
    QCOMPARE(BodyCalRig::data(t.ui().comboBox_bodies),
             (QStringList{"standard b01", "standard b02", "standard b03", "fingertracking b01", "fingertracking b02",
                          "measurementtool b01", "navrod b01", "navrod b02"}));
    QCOMPARE(BodyCalRig::entries(t.ui().cb_type), types);
    QCOMPARE(t.ui().cb_type->currentIndex(), 0);
    // With one type (1.10, 1.11) the list is disabled; from 1.12 it can be changed.
    QCOMPARE(t.ui().cb_type->isEnabled(), minor >= 12);
    QCOMPARE(BodyCalRig::entries(t.ui().cb_coordinate), coordinates);
    QCOMPARE(BodyCalRig::data(t.ui().cb_coordinate), (QStringList{"due_to_body", "due_to_room_cog", "due_to_room"}));
    // isHidden rather than isVisible: the tab is never shown, so isVisible would be false in every
    // row.
    QCOMPARE(!t.ui().cb_markerQuality->isHidden(), qualityShown);
    QCOMPARE(!t.ui().label_minMarkerQuality->isHidden(), qualityShown);
    const QStringList lines = t.rig.lines();
    // The quality is read only below 1.11, which matches the combo being shown only there.
    QCOMPARE(lines.contains("orvena2 get bodycal marker_min_quality"), minor < 11);
    QCOMPARE(lines.contains("orvena2 get bodycal number_of_target_types"), minor >= 12);
    QCOMPARE(lines.contains("orvena2 get bodycal number_of_coordinate_types"), minor >= 12);
    // With bodies present, the error label stays hidden.
    QCOMPARE(t.ui().label_error->isHidden(), true);
}

void TestBodyCalCustom::markerQualityPreselection_data()
{
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("entry");
    // The rows fix the mapping: 0 and 0.005 give "any", 0.30 and 0.5 give "normal", 0.7 and 1.0
    // give "high"; a failed read falls back to "normal".
    QTest::newRow("0.5") << "0.5" << "normal quality";
    QTest::newRow("0.3") << "0.30" << "normal quality";
    QTest::newRow("0.005") << "0.005" << "any quality";
    QTest::newRow("0") << "0" << "any quality";
    QTest::newRow("1.0") << "1.0" << "high quality";
    QTest::newRow("0.7") << "0.7" << "high quality";
    // "!err" is not a value but a marker that markerQualityPreselection turns into a failing
    // reply.
    QTest::newRow("failed query") << "!err" << "normal quality";
}

void TestBodyCalCustom::markerQualityPreselection()
{
    QFETCH(QString, controller);
    QFETCH(QString, entry);
    Tab t;
    QVERIFY(t.open(1, 10));
    // Arms an error reply (code -5) to exactly this get command, so the tab's read of the quality
    // fails.
    if (controller == "!err")
        QVERIFY(t.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get bodycal marker_min_quality"));
    else
        QVERIFY(t.rig.sim.setParam("bodycal marker_min_quality", controller));
    // The protocol is 1.10 because only there is the quality read at all.
    t.fill();
    QCOMPARE(t.ui().cb_markerQuality->currentText(), entry);
    QCOMPARE(BodyCalRig::entries(t.ui().cb_markerQuality),
             (QStringList{"any quality", "normal quality", "high quality"}));
}

void TestBodyCalCustom::handsAndNavrodsOfferNoFiveDofTypes()
{
    Tab t;
    QVERIFY(t.open(1, 12));
    t.fill();
    QVERIFY(t.select("standard b02"));
    QCOMPARE(BodyCalRig::entries(t.ui().cb_type).size(), 4);
    // At 1.12 the simulator's standard b02 has all four types, and the preselection follows the
    // body's type, not index 0.
    QCOMPARE(t.ui().cb_type->currentData().toString(), QStringLiteral("tt_5dof_cyl"));   // the body's own type
    for (const QString body : {"fingertracking b02", "navrod b01"}) {
        QVERIFY2(t.select(body), qPrintable(body));
        // Hand targets and navrods keep only the standard type, whatever was chosen for the
        // previous body.
        QCOMPARE(BodyCalRig::data(t.ui().cb_type), QStringList{"tt_std"});
    }
}

void TestBodyCalCustom::enabledStates_data()
{
    QTest::addColumn<QString>("recal");       // "bodycal has_type recalibration"
    QTest::addColumn<QString>("complete");    // "bodycal has_type complete"
    QTest::addColumn<QString>("available");   // "cal available body"
    QTest::addColumn<bool>("recalEnabled");
    QTest::addColumn<bool>("recalChecked");
    QTest::addColumn<bool>("calibrate");
    QTest::addColumn<bool>("lists");          // type, coordinates
    QTest::addColumn<QString>("typeSet");     // the "bodycal type" the tab sets, if any
    // The rows show the rules: the re-calibration box is enabled only when both types exist and is
    // checked only when re-calibration is the only type; Calibrate needs a type and an available
    // calibration; "complete" is set whenever it exists.
    QTest::newRow("complete only") << "no" << "yes" << "yes" << false << false << true << true << "complete";
    QTest::newRow("both") << "yes" << "yes" << "yes" << true << false << true << true << "complete";
    QTest::newRow("recalibration only") << "yes" << "no" << "yes" << false << true << true << false << "recalibration";
    QTest::newRow("neither") << "no" << "no" << "yes" << false << false << false << false << "";
    QTest::newRow("no calibration available") << "no" << "yes" << "no" << false << false << false << false
                                              << "complete";
    // When every query fails, nothing is enabled and no type is set at all.
    QTest::newRow("failed queries") << "!err" << "!err" << "!err" << false << false << false << false << "";
}

void TestBodyCalCustom::enabledStates()
{
    QFETCH(QString, recal);
    QFETCH(QString, complete);
    QFETCH(QString, available);
    QFETCH(bool, recalEnabled);
    QFETCH(bool, recalChecked);
    QFETCH(bool, calibrate);
    QFETCH(bool, lists);
    QFETCH(QString, typeSet);
    Tab t;
    QVERIFY(t.open(1, 12));
    // A Controller that reports "recalibration" as the current type.
    QVERIFY(t.rig.sim.setParam("bodycal type", "recalibration"));
    const QList<QPair<QString, QString>> answers{{"bodycal has_type recalibration", recal},
                                                 {"bodycal has_type complete", complete},
                                                 {"cal available body", available}};
    for (const auto &a : answers) {
        if (a.second == "!err") {
            for (int i = 0; i < 3; ++i)   // each is asked more than once
                QVERIFY(t.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get " + a.first));
        }
        else if (a.first == "bodycal has_type recalibration")
            QVERIFY(t.rig.sim.setParam("sim bodycal recalibration", a.second));
        else
            QVERIFY(t.rig.sim.setParam(a.first, a.second));
    }
    t.fill();
    QCOMPARE(t.ui().cb_recalibration->isEnabled(), recalEnabled);
    QCOMPARE(t.ui().cb_recalibration->isChecked(), recalChecked);
    QCOMPARE(t.ui().pb_calibrate->isEnabled(), calibrate);
    QCOMPARE(t.ui().cb_type->isEnabled(), lists);
    QCOMPARE(t.ui().cb_coordinate->isEnabled(), lists);
    // The stacked widget follows the box: page_2 when re-calibration is checked, page otherwise.
    QCOMPARE(t.ui().stackedWidget->currentWidget(), recalChecked ? t.ui().page_2 : t.ui().page);
    // Only the set commands count; the last one is compared because a fill may send more than one.
    const QStringList sets = t.rig.lines().filter(QRegularExpression("^orvena2 set bodycal type "));
    QCOMPARE(sets.isEmpty(), typeSet.isEmpty());
    if (!typeSet.isEmpty())
        QCOMPARE(sets.last(), "orvena2 set bodycal type " + typeSet);
}

void TestBodyCalCustom::failedTypeQueryKeepsRecalibration()
{
    Tab t;
    // Re-calibration is the only type, so without a readable current type the tab still has to
    // pick it.
    QVERIFY(t.open(1, 12, {{"sim bodycal recalibration", "yes"}, {"bodycal has_type complete", "no"}}));
    QVERIFY(t.rig.sim.fault("error orvena2 err -5 \"no\" @ orvena2 get bodycal type"));
    t.fill();
    QVERIFY(t.ui().cb_recalibration->isChecked());
    QVERIFY(t.ui().pb_calibrate->isEnabled());
    // The tab sets the type explicitly even though it could not read the Controller's current one.
    QVERIFY(t.rig.lines().contains("orvena2 set bodycal type recalibration"));
}

void TestBodyCalCustom::recalibrationShowsTheNote()
{
    Tab t;
    QVERIFY(t.open(1, 10));
    t.fill();
    // Choosing a calibrated body makes it the reference; the Controller then offers a re-calibration.
    t.rig.sim.clearLog();
    QVERIFY(t.select("standard b02"));
    // isOrderedSubsequence allows other lines in between: the marker count is reset and the body
    // is checked as calibrated before it becomes the reference and re-calibration is asked for.
    QVERIFY(isOrderedSubsequence(t.rig.lines(), {"orvena2 set bodycal reference_number_of_marker 0",
                                                 "orvena2 get body calibrated standard b02",
                                                 "orvena2 set bodycal reference standard b02",
                                                 "orvena2 get bodycal has_type recalibration"}));
    QVERIFY(t.ui().cb_recalibration->isEnabled());
    // Clicks near the left edge, halfway down, a point inside the check box itself.
    QTest::mouseClick(t.ui().cb_recalibration, Qt::LeftButton, {}, QPoint(5, t.ui().cb_recalibration->height() / 2));
    QVERIFY(t.ui().cb_recalibration->isChecked());
    QCOMPARE(t.ui().stackedWidget->currentWidget(), t.ui().page_2);
    // Re-calibration fixes type and coordinates, but at 1.10 the marker quality stays selectable.
    QVERIFY(!t.ui().cb_type->isEnabled());
    QVERIFY(!t.ui().cb_coordinate->isEnabled());
    QVERIFY(t.ui().cb_markerQuality->isEnabled());
    // After the toggle, the last request is for the calibration's availability.
    QCOMPARE(t.rig.lines().last(), QStringLiteral("orvena2 get cal available body"));
    QVERIFY(t.rig.lines().contains("orvena2 set bodycal type recalibration"));

    // An uncalibrated body is no reference: no re-calibration.
    t.rig.sim.clearLog();
    QVERIFY(t.select("standard b03"));
    // No reference is set for an uncalibrated body, so the box that was checked is cleared and
    // disabled.
    QVERIFY(!t.rig.lines().contains("orvena2 set bodycal reference standard b03"));
    QVERIFY(!t.ui().cb_recalibration->isEnabled());
    QVERIFY(!t.ui().cb_recalibration->isChecked());
}

void TestBodyCalCustom::pictureFollowsTypeAndCoordinates()
{
    Tab t;
    QVERIFY(t.open(1, 12));
    t.fill();
    // Loads a resource picture by name; a missing resource gives a null image, which the isNull
    // checks catch.
    auto image = [](const QString &name) { return QPixmap(":/images/" + name + ".png").toImage(); };
    QVERIFY(!image("due_to_body").isNull());
    QCOMPARE(t.picture(), image("due_to_body"));
    // Index 2 is "due_to_room" in the coordinate data order checked in listsByProtocol.
    t.ui().cb_coordinate->setCurrentIndex(2);
    QCOMPARE(t.picture(), image("due_to_room"));

    t.rig.sim.clearLog();
    t.ui().cb_type->setCurrentIndex(t.ui().cb_type->findData("tt_5dof_cyl"));
    // A new type is sent first, then the coordinate count and types are read again for it.
    QVERIFY(isOrderedSubsequence(t.rig.lines(), {"orvena2 set bodycal target_type tt_5dof_cyl",
                                                 "orvena2 get bodycal number_of_coordinate_types",
                                                 "orvena2 get bodycal coordinate_type"}));
    // The coordinate list is replaced by the type's own ids.
    QCOMPARE(BodyCalRig::data(t.ui().cb_coordinate), (QStringList{"cootype_x", "cootype_y", "cootype_z"}));
    // The picture name is the type id, "_" and the coordinate id, e.g. "tt_5dof_cyl" and
    // "cootype_x" give "tt_5dof_cyl_cootype_x".
    QCOMPARE(t.picture(), image("tt_5dof_cyl_cootype_x"));
    t.ui().cb_coordinate->setCurrentIndex(1);
    QCOMPARE(t.picture(), image("tt_5dof_cyl_cootype_y"));

    t.ui().cb_type->setCurrentIndex(t.ui().cb_type->findData("tt_2x5dof_cyl"));
    QCOMPARE(BodyCalRig::entries(t.ui().cb_coordinate).size(), 6);
    for (int i = 0; i < 6; ++i) {
        t.ui().cb_coordinate->setCurrentIndex(i);
        const QString name = "tt_2x5dof_cyl_" + t.ui().cb_coordinate->currentData().toString();
        // The isNull check comes first so that a missing resource cannot match a picture that is
        // null as well.
        QVERIFY2(!image(name).isNull() && t.picture() == image(name), qPrintable(name));
    }
    // These resources must exist even though no step above shows them.
    for (const char *name : {"tt_5dof_cootype_x", "tt_5dof_cootype_y", "tt_5dof_cootype_z", "due_to_room_cog"})
        QVERIFY2(!image(name).isNull(), name);
}

void TestBodyCalCustom::requestedBody()
{
    Tab t;
    QVERIFY(t.open(1, 12));
    // The request is set before the fill, which then selects the pinned body and locks the list.
    t.tab->set_bodycal_type_and_id("BodyAdministrationModule", "standard b03");
    t.fill();
    QCOMPARE(BodyCalRig::entries(t.ui().comboBox_bodies), kBodies);
    QCOMPARE(t.ui().comboBox_bodies->currentData().toString(), QStringLiteral("standard b03"));
    QVERIFY(!t.ui().comboBox_bodies->isEnabled());

    // A body that does not exist: nothing is current, and Calibrate and Load send nothing.
    t.tab->set_bodycal_type_and_id("BodyAdministrationModule", "standard b09");
    t.fill();
    QCOMPARE(t.ui().comboBox_bodies->currentIndex(), -1);
    QVERIFY(!t.ui().pb_calibrate->isEnabled());
    QVERIFY(!t.ui().pb_load->isEnabled());
    // Save stays enabled even without a current body.
    QVERIFY(t.ui().pb_save->isEnabled());
    t.rig.sim.clearLog();
    // invokeMethod calls the private slots by name and bypasses the disabled buttons, so this
    // checks the slots themselves: no Controller lines and no calibration event.
    QMetaObject::invokeMethod(t.tab.get(), "on_pb_calibrate_clicked");
    QMetaObject::invokeMethod(t.tab.get(), "on_pb_load_clicked");
    QCOMPARE(t.rig.lines(), QStringList());
    QVERIFY(t.rig.events.texts().filter("calibration").isEmpty());

    // Case matters.
    t.tab->set_bodycal_type_and_id("InertialModule", "Standard b01");
    t.fill();
    QCOMPARE(t.ui().comboBox_bodies->currentIndex(), -1);
}

void TestBodyCalCustom::quotesAndDescriptions()
{
    Tab t;
    // Descriptions whose quotes all vanish ("" and """") count as empty, so those bodies fall back
    // to the type text; "Tool "A"" shows as Tool A; an unquoted type description is kept whole.
    QVERIFY(t.open(1, 12, {{"body type_desc standard", "Standard body"},     // no quotes: nothing cut
                           {"body type_desc fingertracking", "\"Hand target"},   // one quote
                           {"body desc standard b01", "\"\""},
                           {"body desc standard b02", "\"\"\"\""},
                           {"body desc standard b03", "\"Tool \"A\"\""}}));
    t.fill();
    QCOMPARE(BodyCalRig::entries(t.ui().comboBox_bodies),
             (QStringList{"Standard body 01", "Standard body 02", "Tool A (Standard body 03)",
                          "Left hand (Hand target 01)", "Right hand (Hand target 02)", "Probe (Measurement tool 01)",
                          "Navrod 01", "Navrod 02"}));
}

void TestBodyCalCustom::controllerWordsAndCounts()
{
    Tab t;
    // The type of t02 is quoted and has a space, and one target type id holds a ';', so neither is
    // taken. 100000 types are asked for, and the body type count is negative.
    QVERIFY(t.open(1, 12, {{"body type t02", "\"hand target\""},          // not a word: left out
                           {"bodycal target_type_id t02", "tt_5dof;x"},   // not a word: left out
                           {"bodycal number_of_target_types", "100000"},
                           {"body number_of_types", "-3"}}));
    t.fill();
    // No types at all: the tab says so.
    QCOMPARE(t.ui().comboBox_bodies->count(), 0);
    QVERIFY(!t.ui().label_error->isHidden());
    QCOMPARE(t.ui().label_error->text(), QStringLiteral("<b><font color=red>No bodies available!</font></b>"));
    QVERIFY(!t.ui().pb_calibrate->isEnabled());
    const QStringList ids = t.rig.lines().filter("orvena2 get bodycal target_type_id");
    // The target type count is held to 99: ids t01 to t99 are asked, and not 100000.
    QCOMPARE(ids.size(), 99);
    QCOMPARE(ids.last(), QStringLiteral("orvena2 get bodycal target_type_id t99"));
    // The malformed id is never sent back to the Controller.
    QVERIFY(t.rig.lines().filter("tt_5dof;x").isEmpty());
    // With no body, the type list is empty.
    QCOMPARE(BodyCalRig::data(t.ui().cb_type), QStringList());

    // With three body types, t02 is dropped for its bad word, so only the standard bodies and the
    // measurement tool are listed.
    QVERIFY(t.rig.sim.setParam("body number_of_types", "3"));
    t.fill();
    QCOMPARE(BodyCalRig::data(t.ui().comboBox_bodies),
             (QStringList{"standard b01", "standard b02", "standard b03", "measurementtool b01"}));
    // The rejected type word never appears in any request.
    QVERIFY(t.rig.lines().filter("hand target").isEmpty());
    // The type whose id held ';' is left out, so only three of the usual target types remain.
    QCOMPARE(BodyCalRig::data(t.ui().cb_type), (QStringList{"tt_std", "tt_5dof_cyl", "tt_2x5dof_cyl"}));
}

QTEST_MAIN(TestBodyCalCustom)
#include "tst_bodycal_custom.moc"
