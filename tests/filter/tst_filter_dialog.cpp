// The six-DOF filter dialog against the stand-in Controller: what it asks and
// writes on the wire for each protocol, body type and body choice, and what
// the operator sees (lists, enabled and hidden rows, the red texts).

#include "FilterTestRig.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QtTest>

namespace {

// Preset identifiers in the order the sim holds them, t01 to t05. The construction reads follow
// this order. Below 1.21 the preset box shows the same order, and the per-body list reads from
// 1.21 also walk it.
const QStringList kPresets{"preset6d_default", "preset6d_med_pred", "preset6d_low_pred",
                           "preset6d_custom", "preset6d_custom_hybrid"};
// Mode identifiers in the sim's t01 to t08 order. From 1.21 the sim offers the two containing
// "hybrid" only to a body with an inertial sensor. Below 1.21 the mode box lists all eight in this
// order.
const QStringList kModes{"mode_adaptive_fast", "mode_adaptive_slow", "mode_fast", "mode_slow",
                         "mode_static", "mode_reference", "mode_hybrid_target", "mode_hybrid_hmd"};

// Builds a read command as the sim logs it: g("config is_changeable") gives "orvena2 get config
// is_changeable". Expected traffic is compared line by line, so the single space after "get" must
// match what the dialog sends.
QString g(const QString &param)
{
    return "orvena2 get " + param;
}

// Zero-pads the index to at least two digits after a "t": t2(1) gives "t01", t2(12) gives "t12".
// The width is only a minimum, so the id slots past 99 come out as "t100", "t999".
QString t2(int i)
{
    return QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The reads the FilterDialog constructor sends, in order, before update_and_exec runs: preset
// list, then four limits, then the mode list below 1.21 only. For minor 12 that is 1 + 10 + 4 + 1
// + 16 = 32 lines. For minor 21 it is 15 lines.
QStringList constructionLines(int minor)
{
    QStringList out{g("filter6d number_of_presets")};
    // Each slot's id read comes directly before the description read for that id, so the
    // description is asked by identifier, not by slot.
    for (int i = 0; i < kPresets.size(); ++i)
        out << g("filter6d preset_id " + t2(i + 1)) << g("filter6d preset_desc " + kPresets.at(i));
    out << g("filter6d limit strength_min") << g("filter6d limit strength_max")
        << g("filter6d limit prediction_min") << g("filter6d limit prediction_max");
    // From 1.21 the mode list depends on the body and is read per body (see bodyReadLines), so the
    // constructor stops reading it.
    if (minor < 21) {
        out << g("filter6d number_of_modes");
        for (int i = 0; i < kModes.size(); ++i)
            out << g("filter6d mode_id " + t2(i + 1)) << g("filter6d mode_desc " + kModes.at(i));
    }
    return out;
}

// From 1.21: the per-body list reads; `offered` are the identifiers the sim offers the body.
QStringList listLines(const QString &what, const QStringList &ids, const QString &body, const QStringList &offered)
{
    // For each slot: id read, then the availability read for this body. The description is read
    // only for ids the sim offers, so an unoffered id never has its description asked. Example:
    // presets for "standard b02" offering two ids gives 1 + 5×2 + 2 = 13 lines.
    QStringList out{g("filter6d number_of_" + what + "s")};
    for (int i = 0; i < ids.size(); ++i) {
        out << g("filter6d " + what + "_id " + t2(i + 1))
            << g("body filter6d_" + what + "_available " + body + " " + ids.at(i));
        if (offered.contains(ids.at(i)))
            out << g("filter6d " + what + "_desc " + ids.at(i));
    }
    return out;
}

// The reads one body selection causes: active state and sensor first, then preset, strength,
// prediction and mode. From 1.21 the preset and mode list reads are added before the preset read
// and the mode read. `sensor` picks the offer set the sim gives a sensor body.
QStringList bodyReadLines(const QString &body, int minor, bool sensor = false)
{
    QStringList out{g("body filter6d_enabled " + body), g("body inertial_sensor " + body)};
    if (minor >= 21) {
        // A sensor body is offered only the default and medium-prediction presets; a plain body is
        // offered all five.
        const QStringList presets = sensor ? QStringList{"preset6d_default", "preset6d_med_pred"} : kPresets;
        out << listLines("preset", kPresets, body, presets);
    }
    out << g("body filter6d_preset " + body) << g("body filter6d_strength " + body)
        << g("body filter6d_prediction " + body);
    if (minor >= 21) {
        QStringList modes;
        // A plain body gets the six non-hybrid modes; a sensor body gets all eight.
        for (const QString &m : kModes)
            if (sensor || !m.contains("hybrid"))
                modes << m;
        out << listLines("mode", kModes, body, modes);
    }
    out << g("body filter6d_mode " + body);
    return out;
}

// Reads for listing all standard bodies: the body count, then "calibrated" per body. Sensor and
// description are read only for calibrated bodies, so an uncalibrated body costs one read. The
// default of 3 is the standard body count these tests expect from the sim, with b03 uncalibrated.
QStringList standardListLines(const QList<int> &calibrated, int count = 3)
{
    // The count is read first; the loop bound here is fixed by `count`, not by any reply.
    QStringList out{g("body number_of_bodies standard")};
    for (int n = 1; n <= count; ++n) {
        // Body names are "standard b" plus a two-digit number, matching what the dialog sends for
        // bodies 1 to 99.
        const QString b = QStringLiteral("standard b%1").arg(n, 2, 10, QLatin1Char('0'));
        out << g("body calibrated " + b);
        if (calibrated.contains(n))
            out << g("body inertial_sensor " + b) << g("body desc " + b);
    }
    return out;
}

// Every row widget of the dialog. When the filter is unavailable or locked, all of them must be
// disabled. The enabled case checks only the labels and the active box, because the remaining
// boxes also depend on the preset and active state.
const char *const kRows[] = {"label_body", "comboBox_body", "checkBox_active", "label_preset",
                             "comboBox_preset", "label_strength", "doubleSpinBox_strength",
                             "label_prediction", "spinBox_prediction", "label_mode", "comboBox_mode"};

} // namespace

// Each private slot runs as one QtTest function. A slot ending in _data fills the table for the
// test of the same name, which then runs once per row.
class TestFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void controlsFollowPreset_data();
    void controlsFollowPreset();
    void bodyPresetNotOffered();
    void sensorBodyBelow121();
    void sortedListsFrom121();
    void secondBodySameIdsNoRebuild();
    void writesOneLinePerChange_data();
    void writesOneLinePerChange();
    void refusedWriteKeepsOperatorValue();
    void writeBackOnBodySwitch();
    void failedReads();
    void failedListReads121();
    void edgeValues();
    void identifiersThatCannotBeSent();
    void nullParentTakesApplicationIcon();
    void simChecksFilterSets_data();
    void simChecksFilterSets();
    void helpWindow();
};

void TestFilterDialog::opening_data()
{
    // Protocol minor version, so 12 means 1.12; it goes into rig.start and sets which reads are
    // expected.
    QTest::addColumn<int>("minor");
    // Body type passed to update_and_exec: in these rows 0 gives standard bodies, 1 navrods, and 2
    // a type with no 6DOF filter.
    QTest::addColumn<int>("type");
    // Zero-based body index, or -1 for all calibrated bodies. Index 2 addresses "standard b03".
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("overrides");
    // Only the traffic of update_and_exec; the constructor's reads are checked and cleared first.
    QTest::addColumn<QStringList>("lines");        // after construction
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<bool>("enabled");           // the rows
    QTest::addColumn<bool>("bodyBoxEnabled");

    // The lock read. It is expected in every row from 1.11 up, even where the filter turns out
    // unavailable.
    const QString lock = g("config is_changeable");
    const QString availStd = g("filter6d available standard");
    const QString redStd = "<b><font color=red>6DOF filter for standard bodies not available</font></b>";
    const QString redNav = "<b><font color=red>6DOF filter for navrods not available</font></b>";
    const QString redAny = "<b><font color=red>6DOF filter not available</font></b>";
    // Two entries because the sim's b03 is not calibrated. The "(Glasses)" part comes from b01's
    // description in the sim.
    const QStringList allStd{"standard body 01 (Glasses)", "standard body 02"};

    // 1.11 asks the lock state but never the availability; the red text is shown and every row
    // disabled.
    QTest::newRow("1.11: no availability query, lock still read")
        << 11 << 0 << -1 << QStringList() << QStringList{lock} << redStd << QStringList() << false << false;
    // At 1.8 neither read is sent, and the navrod red text appears without any traffic.
    QTest::newRow("1.8: neither availability nor lock")
        << 8 << 1 << -1 << QStringList() << QStringList() << redNav << QStringList() << false << false;
    // All standard bodies: availability, lock, the body list, then the first listed body b01 is
    // read and shown.
    QTest::newRow("1.12 standard, all bodies")
        << 12 << 0 << -1 << QStringList()
        << (QStringList{availStd, lock} + standardListLines({1, 2}) + bodyReadLines("standard b01", 12))
        << QString() << allStd << true << true;
    // Navrod listing reads the device count, then "calibrated" per device, with no sensor or
    // description reads. Only b01 is listed, so the sim's b02 is uncalibrated.
    QTest::newRow("1.12 navrod, all bodies")
        << 12 << 1 << -1 << QStringList()
        << (QStringList{g("filter6d available navrod"), lock, g("navrod number_of_devices"),
                        g("body calibrated navrod b01"), g("body calibrated navrod b02")}
            + bodyReadLines("navrod b01", 12))
        << QString() << QStringList{"Navrod body 01"} << true << true;
    // A body given by index is shown even when it is uncalibrated. Its sensor and description are
    // read directly, with no list reads. The body box stays disabled because the operator cannot
    // pick another body.
    QTest::newRow("1.12 standard body by index, uncalibrated")
        << 12 << 0 << 2 << QStringList()
        << (QStringList{availStd, lock, g("body inertial_sensor standard b03"), g("body desc standard b03")}
            + bodyReadLines("standard b03", 12))
        << QString() << QStringList{"standard body 03"} << true << false;
    QTest::newRow("1.12 navrod by index")
        << 12 << 1 << 1 << QStringList()
        << (QStringList{g("filter6d available navrod"), lock} + bodyReadLines("navrod b02", 12))
        << QString() << QStringList{"Navrod body 02"} << true << false;
    // Type 2 gets the generic red text without any availability query; only the lock is read.
    QTest::newRow("1.12 type 2: not available, no availability query")
        << 12 << 2 << -1 << QStringList() << QStringList{lock} << redAny << QStringList() << false << false;
    // The sim reports no filter for standard bodies, so the reads stop after the lock, with the
    // standard red text.
    QTest::newRow("1.12 not available for standard bodies")
        << 12 << 0 << -1 << QStringList{"filter6d available standard = no"} << QStringList{availStd, lock}
        << redStd << QStringList() << false << false;
    // A locked configuration disables every row but shows no red text, and no body is read.
    QTest::newRow("1.12 locked: no filter value, no red text")
        << 12 << 0 << -1 << QStringList{"lock"} << QStringList{availStd, lock}
        << QString() << QStringList() << false << false;
    // With nothing calibrated the rows stay enabled but the body list is empty, so no per-body
    // read follows the list.
    QTest::newRow("1.12 no calibrated body: no per-body query")
        << 12 << 0 << -1
        << QStringList{"body calibrated standard b01 = no", "body calibrated standard b02 = no"}
        << (QStringList{availStd, lock} + standardListLines({})) << QString() << QStringList() << true << true;
    QTest::newRow("1.21 standard, all bodies")
        << 21 << 0 << -1 << QStringList()
        << (QStringList{availStd, lock} + standardListLines({1, 2}) + bodyReadLines("standard b01", 21))
        << QString() << allStd << true << true;
    // Index 1 is b02, which carries a sensor in the sim, so its list reads use the sensor offer
    // set.
    QTest::newRow("1.21 sensor body by index")
        << 21 << 0 << 1 << QStringList()
        << (QStringList{availStd, lock, g("body inertial_sensor standard b02"), g("body desc standard b02")}
            + bodyReadLines("standard b02", 21, true))
        << QString() << QStringList{"standard body 02"} << true << false;
}

void TestFilterDialog::opening()
{
    QFETCH(int, minor);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QStringList, overrides);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    QFETCH(QStringList, bodies);
    QFETCH(bool, enabled);
    QFETCH(bool, bodyBoxEnabled);

    FilterRig rig;
    // Appended to every row's overrides. With the default minimum the strength box holds 0.01 for
    // a 0 value (see failedReads). Lowering it lets the empty-body check below see 0.0.
    QVERIFY(rig.start(minor, overrides << "filter6d limit strength_min = 0"));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    // Construction alone must produce exactly these reads. Clearing afterwards leaves only
    // update_and_exec's traffic for the row's expected lines.
    QCOMPARE(rig.lines(), constructionLines(minor));
    rig.sim.clearLog();

    bool hung = false;
    // Clicking Exit ends the dialog with 0. A watchdog reject also returns 0, so `hung` is checked
    // separately to tell the two apart.
    QCOMPARE(runDialog(dlg, type, index, {}, &hung), 0);
    QVERIFY(!hung);
    QCOMPARE(rig.lines(), lines);
    QCOMPARE(child<QLabel>(&dlg, "label_error")->text(), error);
    QCOMPARE(itemTexts(child<QComboBox>(&dlg, "comboBox_body")), bodies);
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_body")->isEnabled(), bodyBoxEnabled);
    // Unavailable or locked: every row widget disabled.
    if (!enabled) {
        for (const char *name : kRows)
            QVERIFY2(!child<QWidget>(&dlg, name)->isEnabled(), name);
    } else {
        // Only the widgets whose enabled state does not depend on the preset or active state are
        // checked here.
        for (const char *name : {"label_body", "checkBox_active", "label_preset", "label_strength",
                                 "label_prediction", "label_mode"})
            QVERIFY2(child<QWidget>(&dlg, name)->isEnabled(), name);
    }
    // Help and Exit stay usable in every row, including the unavailable and locked ones.
    QVERIFY(child<QWidget>(&dlg, "pushButton_help")->isEnabled());
    QVERIFY(child<QWidget>(&dlg, "pushButton_exit")->isEnabled());
    // With no body to show, the controls hold their empty values: unchecked, no preset current,
    // zero strength and prediction.
    if (bodies.isEmpty() && enabled) {
        // Nothing to show: unchecked, no preset, values 0.
        QVERIFY(!child<QCheckBox>(&dlg, "checkBox_active")->isChecked());
        QCOMPARE(child<QComboBox>(&dlg, "comboBox_preset")->currentIndex(), -1);
        QCOMPARE(child<QDoubleSpinBox>(&dlg, "doubleSpinBox_strength")->value(), 0.0);
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_prediction")->value(), 0);
    }
    // Opening only reads: no set command and no event message, whatever the row.
    QVERIFY(rig.sets().isEmpty());
    QCOMPARE(rig.bus.count(), 0);
}

// Preset identifier x active state -> strength, prediction, mode boxes.
void TestFilterDialog::controlsFollowPreset_data()
{
    // Preset identifier stored for b01 in the sim.
    QTest::addColumn<QString>("preset");
    // Stored active state for b01; an inactive body has every value control disabled.
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("strengthEnabled");
    QTest::addColumn<bool>("strengthShown");
    QTest::addColumn<bool>("predictionEnabled");
    QTest::addColumn<bool>("modeEnabled");

    // Only "custom" while active enables strength.
    QTest::newRow("custom, active") << "preset6d_custom" << true << true << true << true << true;
    // "custom hybrid" hides strength and its label entirely but keeps prediction and mode
    // editable.
    QTest::newRow("custom hybrid, active") << "preset6d_custom_hybrid" << true << false << false << true << true;
    // A named preset shows strength but leaves it and the other value boxes read-only.
    QTest::newRow("default, active") << "preset6d_default" << true << false << true << false << false;
    QTest::newRow("med pred, active") << "preset6d_med_pred" << true << false << true << false << false;
    // Inactive disables every value control, whatever the preset; strength visibility still
    // follows the preset.
    QTest::newRow("custom, inactive") << "preset6d_custom" << false << false << true << false << false;
    QTest::newRow("custom hybrid, inactive") << "preset6d_custom_hybrid" << false << false << false << false << false;
    QTest::newRow("default, inactive") << "preset6d_default" << false << false << true << false << false;
}

void TestFilterDialog::controlsFollowPreset()
{
    QFETCH(QString, preset);
    QFETCH(bool, active);
    QFETCH(bool, strengthEnabled);
    QFETCH(bool, strengthShown);
    QFETCH(bool, predictionEnabled);
    QFETCH(bool, modeEnabled);

    FilterRig rig;
    // Seeds b01's preset and active state before the dialog is built. Protocol 1.12 keeps the
    // preset list in the sim's order.
    QVERIFY(rig.start(12, {"body filter6d_preset standard b01 = " + preset,
                           QString("body filter6d_enabled standard b01 = ") + (active ? "yes" : "no")}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    bool seen = false;
    // Index 0 shows b01 alone; the checks run while the dialog is open and visible.
    runDialog(dlg, 0, 0, [&](FilterDialog &d) {
        seen = true;
        QCOMPARE(child<QComboBox>(&d, "comboBox_preset")->currentData().toString(), preset);
        QCOMPARE(child<QComboBox>(&d, "comboBox_preset")->isEnabled(), active);
        QCOMPARE(child<QCheckBox>(&d, "checkBox_active")->isChecked(), active);
        QCOMPARE(child<QWidget>(&d, "doubleSpinBox_strength")->isEnabled(), strengthEnabled);
        QCOMPARE(child<QWidget>(&d, "doubleSpinBox_strength")->isVisible(), strengthShown);
        QCOMPARE(child<QWidget>(&d, "label_strength")->isVisible(), strengthShown);
        QCOMPARE(child<QWidget>(&d, "spinBox_prediction")->isEnabled(), predictionEnabled);
        // Prediction stays visible for every preset; only strength can be hidden.
        QVERIFY(child<QWidget>(&d, "spinBox_prediction")->isVisible());
        QCOMPARE(child<QWidget>(&d, "comboBox_mode")->isEnabled(), modeEnabled);
        QVERIFY(child<QWidget>(&d, "checkBox_active")->isVisible());
    });
    QVERIFY(seen);
    // Showing a body with its stored values writes nothing back.
    QVERIFY(rig.sets().isEmpty());
}

void TestFilterDialog::bodyPresetNotOffered()
{
    // Body b02 carries a sensor: below 1.21 its box lists only the hybrid-capable presets.
    FilterRig rig;
    // b02 is seeded with the custom preset, which is not among the two presets the box lists for a
    // sensor body.
    QVERIFY(rig.start(12, {"body filter6d_preset standard b02 = preset6d_custom"}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    runDialog(dlg, 0, 1, [](FilterDialog &d) {
        auto *preset = child<QComboBox>(&d, "comboBox_preset");
        // Only two items are listed, and none is current, because the body's stored preset is not
        // among them.
        QCOMPARE(itemData(preset), (QStringList{"preset6d_default", "preset6d_med_pred"}));
        QCOMPARE(preset->currentIndex(), -1);
    });
    // With no matching item, nothing is selected and nothing is written.
    QVERIFY(rig.sets().isEmpty());
}

void TestFilterDialog::sensorBodyBelow121()
{
    FilterRig rig;
    QVERIFY(rig.start(12));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    // All bodies are listed, so b01 is shown first and b02 is reached through the body box.
    runDialog(dlg, 0, -1, [](FilterDialog &d) {
        auto *body = child<QComboBox>(&d, "comboBox_body");
        auto *preset = child<QComboBox>(&d, "comboBox_preset");
        QCOMPARE(itemData(preset), kPresets);   // Controller's order below 1.21
        QVERIFY(child<QWidget>(&d, "checkBox_active")->isVisible());
        // Switching the body while the dialog is open goes through the same handlers the operator
        // would trigger.
        body->setCurrentIndex(1);   // standard b02, with a sensor
        // The sensor body's preset box is rebuilt with two items; the active box is then hidden.
        QCOMPARE(itemData(preset), (QStringList{"preset6d_default", "preset6d_med_pred"}));
        QCOMPARE(preset->currentData().toString(), QString("preset6d_med_pred"));
        QVERIFY(!child<QWidget>(&d, "checkBox_active")->isVisible());
        // Below 1.21 the mode list is read once at construction, so all eight modes stay listed
        // even for a sensor body.
        QCOMPARE(itemData(child<QComboBox>(&d, "comboBox_mode")), kModes);
    });
    // The list was rebuilt with the first item current; selecting the body's
    // preset is a change while ready, so the value read is written back.
    QCOMPARE(rig.sets(), QStringList{"orvena2 set body filter6d_preset standard b02 preset6d_med_pred"});
}

void TestFilterDialog::sortedListsFrom121()
{
    FilterRig rig;
    // Protocol 1.21 makes the preset and mode lists per body and sorted.
    QVERIFY(rig.start(21));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    runDialog(dlg, 0, -1, [&](FilterDialog &d) {
        auto *preset = child<QComboBox>(&d, "comboBox_preset");
        auto *mode = child<QComboBox>(&d, "comboBox_mode");
        // Sorted by identifier rather than the sim's t01 order. Item texts are the sim's
        // descriptions.
        QCOMPARE(itemData(preset), (QStringList{"preset6d_custom", "preset6d_custom_hybrid", "preset6d_default",
                                                "preset6d_low_pred", "preset6d_med_pred"}));
        QCOMPARE(itemTexts(preset),
                 (QStringList{"Custom", "Custom hybrid", "Default", "Low prediction", "Medium prediction"}));
        // The plain body b01 gets the six non-hybrid modes, again sorted by identifier.
        QCOMPARE(itemData(mode), (QStringList{"mode_adaptive_fast", "mode_adaptive_slow", "mode_fast",
                                              "mode_reference", "mode_slow", "mode_static"}));
        QCOMPARE(mode->currentData().toString(), QString("mode_adaptive_fast"));

        // Another id set: both lists rebuilt for the sensor body.
        child<QComboBox>(&d, "comboBox_body")->setCurrentIndex(1);
        // The sensor body's id set differs, so both lists are rebuilt from its offers.
        QCOMPARE(itemData(preset), (QStringList{"preset6d_default", "preset6d_med_pred"}));
        QCOMPARE(preset->currentData().toString(), QString("preset6d_med_pred"));
        QCOMPARE(itemData(mode), (QStringList{"mode_adaptive_fast", "mode_adaptive_slow", "mode_fast",
                                              "mode_hybrid_hmd", "mode_hybrid_target", "mode_reference",
                                              "mode_slow", "mode_static"}));
        // The hybrid modes appear only for the sensor body, and its stored mode is selected.
        QCOMPARE(mode->currentData().toString(), QString("mode_hybrid_target"));
        QVERIFY(!child<QWidget>(&d, "checkBox_active")->isVisible());
    });
    // The rebuild left "preset6d_default" current; the body's preset was written back.
    QCOMPARE(rig.sets(), QStringList{"orvena2 set body filter6d_preset standard b02 preset6d_med_pred"});
}

void TestFilterDialog::secondBodySameIdsNoRebuild()
{
    // Same id set for both bodies, same preset: the box is neither rebuilt nor written.
    FilterRig rig;
    // b02 is made a plain body with its own preset and mode. Its id sets then equal b01's, so
    // switching should keep the lists.
    QVERIFY(rig.start(21, {"body inertial_sensor standard b02 = none", "body filter6d_preset standard b02 = preset6d_custom",
                           "body filter6d_mode standard b02 = mode_fast"}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    runDialog(dlg, 0, -1, [&](FilterDialog &d) {
        auto *preset = child<QComboBox>(&d, "comboBox_preset");
        // Changes a description inside the sim after the lists were built. If switching rebuilt
        // the list, the new text would show.
        QVERIFY(rig.sim.setParam("filter6d preset_desc preset6d_custom", "\"Custom (own values)\""));
        int resets = 0;
        // A rebuild removes the existing rows, so any rowsRemoved signal counts as a rebuild.
        QObject::connect(preset->model(), &QAbstractItemModel::rowsRemoved, [&] { ++resets; });
        const QStringList before = itemTexts(preset);
        child<QComboBox>(&d, "comboBox_body")->setCurrentIndex(1);
        QCOMPARE(resets, 0);
        QCOMPARE(itemTexts(preset), before);   // a changed description alone rebuilds nothing
        QCOMPARE(preset->currentData().toString(), QString("preset6d_custom"));
        QCOMPARE(child<QComboBox>(&d, "comboBox_mode")->currentData().toString(), QString("mode_fast"));
    });
    // The shown preset and mode change to b02's, yet no set is sent.
    QVERIFY(rig.sets().isEmpty());
}

void TestFilterDialog::writesOneLinePerChange_data()
{
    // Selects a case in the switch of writesOneLinePerChange.
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("sets");
    const QString b = "standard b01";
    // The sim's b01 strength is 0.35 (see the "unchanged" row). Typing 0.42 sends the value with
    // six decimals.
    QTest::newRow("strength typed") << 0 << QStringList{"orvena2 set body filter6d_strength " + b + " 0.420000"};
    // Enter on an unchanged strength still sends one set with the current value.
    QTest::newRow("strength unchanged, editing finished")
        << 1 << QStringList{"orvena2 set body filter6d_strength " + b + " 0.350000"};
    // The box shows milliseconds, but the wire takes seconds: typing -12 sends -0.012000.
    QTest::newRow("prediction typed")
        << 2 << QStringList{"orvena2 set body filter6d_prediction " + b + " -0.012000"};
    // b01's stored prediction is 0.025 s, shown as 25 ms and resent unchanged.
    QTest::newRow("prediction unchanged") << 3 << QStringList{"orvena2 set body filter6d_prediction " + b + " 0.025000"};
    QTest::newRow("mode chosen") << 4 << QStringList{"orvena2 set body filter6d_mode " + b + " mode_static"};
    QTest::newRow("preset chosen") << 5 << QStringList{"orvena2 set body filter6d_preset " + b + " preset6d_med_pred"};
    // Below 1.21 the preset list is rebuilt on the re-read, so the body's
    // preset, which is not the first, is selected anew and written back.
    QTest::newRow("deactivated") << 6 << QStringList{"orvena2 set body filter6d_enabled " + b + " no",
                                                     "orvena2 set body filter6d_preset " + b + " preset6d_custom"};
}

void TestFilterDialog::writesOneLinePerChange()
{
    QFETCH(int, action);
    QFETCH(QStringList, sets);

    FilterRig rig;
    QVERIFY(rig.start(12));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    QStringList afterLines;
    runDialog(dlg, 0, -1, [&](FilterDialog &d) {
        // Cleared inside the open dialog, so only the action's own traffic is left in the log.
        rig.sim.clearLog();
        auto *strength = child<QDoubleSpinBox>(&d, "doubleSpinBox_strength");
        auto *prediction = child<QSpinBox>(&d, "spinBox_prediction");
        switch (action) {
        case 0:
            // selectAll makes the typed text replace the value rather than add to it.
            strength->selectAll();
            QTest::keyClicks(strength, "0.42");
            QTest::keyClick(strength, Qt::Key_Return);
            break;
        case 1:
            QCOMPARE(strength->value(), 0.35);
            // Key_Enter (keypad) must finish editing like Return.
            QTest::keyClick(strength, Qt::Key_Enter);
            break;
        case 2:
            prediction->selectAll();
            QTest::keyClicks(prediction, "-12");
            QTest::keyClick(prediction, Qt::Key_Return);
            break;
        case 3:
            QCOMPARE(prediction->value(), 25);
            QTest::keyClick(prediction, Qt::Key_Return);
            break;
        case 4: {
            auto *mode = child<QComboBox>(&d, "comboBox_mode");
            mode->setCurrentIndex(mode->findData("mode_static"));
            break;
        }
        case 5: {
            auto *preset = child<QComboBox>(&d, "comboBox_preset");
            preset->setCurrentIndex(preset->findData("preset6d_med_pred"));
            // Only strength, prediction and mode are read again.
            afterLines = rig.lines().mid(1);
            QVERIFY(preset->isEnabled());
            // A named preset makes strength read-only, as controlsFollowPreset's table also
            // expects.
            QVERIFY(!strength->isEnabled());
            break;
        }
        case 6:
            // click() toggles the active box and emits its signals as a real click would.
            child<QCheckBox>(&d, "checkBox_active")->click();
            // Drops the enabled set; the later lines are the handler's re-reads and write-back.
            afterLines = rig.lines().mid(1);
            QVERIFY(!child<QWidget>(&d, "comboBox_preset")->isEnabled());
            break;
        }
    });
    // Each action must produce exactly its listed set lines and no event message.
    QCOMPARE(rig.sets(), sets);
    QCOMPARE(rig.bus.count(), 0);
    const QString b = "standard b01";
    if (action == 5)
        QCOMPARE(afterLines, (QStringList{g("body filter6d_strength " + b), g("body filter6d_prediction " + b),
                                          g("body filter6d_mode " + b)}));
    const QStringList rest{g("body filter6d_strength " + b), g("body filter6d_prediction " + b),
                           g("body filter6d_mode " + b)};
    if (action == 6)
        QCOMPARE(afterLines, QStringList{g("body filter6d_preset " + b)} + sets.mid(1) + rest + rest);
}

void TestFilterDialog::refusedWriteKeepsOperatorValue()
{
    // The sim refuses a strength above its limit: the error goes to the event
    // display and the box keeps what the operator typed.
    FilterRig rig;
    // The box's maximum comes from this limit at construction, so 0.45 can be typed.
    QVERIFY(rig.start(12, {"filter6d limit strength_max = 0.5"}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    // The sim's own limit is lowered only after construction: the dialog still allows 0.45, but
    // the sim refuses it.
    QVERIFY(rig.sim.setParam("filter6d limit strength_max", "0.3"));
    runDialog(dlg, 0, -1, [&](FilterDialog &d) {
        auto *strength = child<QDoubleSpinBox>(&d, "doubleSpinBox_strength");
        strength->selectAll();
        QTest::keyClicks(strength, "0.45");
        QTest::keyClick(strength, Qt::Key_Return);
        // The refused value stays in the box and is not reset to the sim's value.
        QCOMPARE(strength->value(), 0.45);
        // A refused mode write likewise.
        QVERIFY(rig.sim.fault("error orvena2 err -6 \"value out of range\" @ orvena2 set body filter6d_mode"));
        auto *mode = child<QComboBox>(&d, "comboBox_mode");
        mode->setCurrentIndex(mode->findData("mode_slow"));
        // The refused mode stays selected.
        QCOMPARE(mode->currentData().toString(), QString("mode_slow"));
    });
    QCOMPARE(rig.sets(), (QStringList{"orvena2 set body filter6d_strength standard b01 0.450000",
                                      "orvena2 set body filter6d_mode standard b01 mode_slow"}));
    // Each refused write posts one error event naming the parameter and body, in the order of the
    // writes.
    QCOMPARE(rig.bus.texts(), (QStringList{"Error: Unable to set filter 6d strength for body standard b01",
                                           "Error: Unable to set filter 6d mode for body standard b01"}));
    // Events from the dialog carry sender "Orvena2" and type 1.
    QCOMPARE(rig.bus.messages().at(0).sender, QString("Orvena2"));
    QCOMPARE(rig.bus.messages().at(0).type, 1);
    // The sim kept b01's stored strength of 0.35.
    QCOMPARE(rig.sim.param("body filter6d_strength standard b01"), QString("0.35"));
}

void TestFilterDialog::writeBackOnBodySwitch()
{
    // b02's stored active state differs from b01's: switching shows it and,
    // as the check box changed while ready, writes it back and re-reads.
    FilterRig rig;
    // b02 is inactive, has no sensor and uses the default preset. Only the active state differs
    // from b01, so the write comes from the check box alone.
    QVERIFY(rig.start(12, {"body filter6d_enabled standard b02 = no", "body inertial_sensor standard b02 = none",
                           "body filter6d_preset standard b02 = preset6d_default"}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    QStringList lines;
    runDialog(dlg, 0, -1, [&](FilterDialog &d) {
        rig.sim.clearLog();
        child<QComboBox>(&d, "comboBox_body")->setCurrentIndex(1);
        lines = rig.lines();
        QVERIFY(!child<QCheckBox>(&d, "checkBox_active")->isChecked());
        QVERIFY(!child<QWidget>(&d, "comboBox_preset")->isEnabled());
    });
    const QString b = "standard b02";
    const QStringList afterPreset{g("body filter6d_strength " + b), g("body filter6d_prediction " + b),
                                  g("body filter6d_mode " + b)};
    // Switching reads b02's active state. Unchecking the box is a change while ready, so it is
    // written back before the switch's remaining reads.
    QStringList expected{g("body filter6d_enabled " + b), "orvena2 set body filter6d_enabled " + b + " no",
                         g("body filter6d_preset " + b)};
    // Handler of the active box: preset (rebuilt, first item = the body's), then the rest.
    expected << afterPreset << g("body inertial_sensor " + b) << g("body filter6d_preset " + b) << afterPreset;
    QCOMPARE(lines, expected);
}

void TestFilterDialog::failedReads()
{
    FilterRig rig;
    QVERIFY(rig.start(12));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    // Every per-body read answers with an error, so the dialog must keep its controls in a defined
    // state.
    const QString err = "error orvena2 err -2 \"unknown parameter\" @ orvena2 get body filter6d_";
    for (const char *p : {"enabled", "preset", "strength", "prediction", "mode"})
        QVERIFY(rig.sim.fault(err + p));
    // Index 0 shows b01 alone.
    runDialog(dlg, 0, 0, [](FilterDialog &d) {
        // A failed active-state read leaves the box unchecked and posts no event message. That is
        // why only four errors are expected below.
        QVERIFY(!child<QCheckBox>(&d, "checkBox_active")->isChecked());   // silently unchecked
        QVERIFY(!child<QWidget>(&d, "comboBox_preset")->isEnabled());
        QCOMPARE(child<QComboBox>(&d, "comboBox_preset")->currentIndex(), 0);   // as the rebuild left it
        // With the default limits the box's minimum is 0.01, so a value of 0 shows as 0.01.
        QCOMPARE(child<QDoubleSpinBox>(&d, "doubleSpinBox_strength")->value(), 0.01);   // 0 within the limits
        QCOMPARE(child<QSpinBox>(&d, "spinBox_prediction")->value(), 0);
        // The failed mode read leaves no mode current.
        QCOMPARE(child<QComboBox>(&d, "comboBox_mode")->currentIndex(), -1);
    });
    QCOMPARE(rig.bus.texts(), (QStringList{"Error: Unable to get filter 6d preset for body standard b01",
                                           "Error: Unable to get filter 6d strength for body standard b01",
                                           "Error: Unable to get filter 6d prediction for body standard b01",
                                           "Error: Unable to get filter 6d mode for body standard b01"}));
    // Failed reads trigger no writes.
    QVERIFY(rig.sets().isEmpty());
}

void TestFilterDialog::failedListReads121()
{
    FilterRig rig;
    QVERIFY(rig.start(21));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    const QString err = "error orvena2 err -2 \"unknown parameter\" @ ";
    // Failing slot t02 drops its identifier; by kPresets order that slot holds
    // "preset6d_med_pred".
    QVERIFY(rig.sim.fault(err + "orvena2 get filter6d preset_id t02"));
    // A failed availability read drops "preset6d_low_pred" for this body.
    QVERIFY(rig.sim.fault(err + "orvena2 get body filter6d_preset_available standard b01 preset6d_low_pred"));
    // A failed description read keeps the item, with the identifier itself as its text.
    QVERIFY(rig.sim.fault(err + "orvena2 get filter6d preset_desc preset6d_custom_hybrid"));
    // With the mode count unreadable, no mode is read and the mode box stays empty.
    QVERIFY(rig.sim.fault(err + "orvena2 get filter6d number_of_modes"));
    runDialog(dlg, 0, 0, [](FilterDialog &d) {
        QCOMPARE(itemTexts(child<QComboBox>(&d, "comboBox_preset")),
                 (QStringList{"Custom", "preset6d_custom_hybrid", "Default"}));
        QCOMPARE(child<QComboBox>(&d, "comboBox_mode")->count(), 0);
    });
    // Each failed list read posts its own error event.
    QCOMPARE(rig.bus.texts(), (QStringList{"Error: Unable to get filter 6d preset id",
                                           "Error: Unable to get filter 6d preset id available",
                                           "Error: Unable to get filter 6d preset description",
                                           "Error: Unable to get number of filter 6d modes"}));
}

void TestFilterDialog::edgeValues()
{
    FilterRig rig;
    // Sets ±0.0339 s as both limits, and b100's stored prediction to 0.0339 s.
    QVERIFY(rig.start(12, {"body filter6d_prediction standard b100 = 0.0339", "filter6d limit prediction_min = -0.0339",
                           "filter6d limit prediction_max = 0.0339"}));
    {
        FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
        auto *prediction = child<QSpinBox>(&dlg, "spinBox_prediction");
        // Limits are turned into whole milliseconds: ±0.0339 gives -33 and 33.
        QCOMPARE(prediction->minimum(), -33);
        QCOMPARE(prediction->maximum(), 33);
        // Index 99 is body number 100, written with three digits: "standard b100", labelled
        // "standard body 100".
        runDialog(dlg, 0, 99, [](FilterDialog &d) {
            QCOMPARE(itemTexts(child<QComboBox>(&d, "comboBox_body")), QStringList{"standard body 100"});
            QCOMPARE(child<QComboBox>(&d, "comboBox_body")->currentData().toString(), QString("standard b100"));
            QCOMPARE(child<QSpinBox>(&d, "spinBox_prediction")->value(), 33);
        });
        QVERIFY(rig.lines().contains(g("body filter6d_enabled standard b100")));
    }
    // Decimal readings land on their whole milliseconds; negative ones truncate toward zero.
    QVERIFY(rig.sim.setParam("body filter6d_prediction standard b01", "-0.0339"));
    // 0.029 has no exact binary form but must still land on 29, not 28.
    QVERIFY(rig.sim.setParam("body filter6d_prediction standard b03", "0.029"));
    // Widens the minimum to -66 ms, so a shown -33 comes from truncating -33.9 toward zero rather
    // than from clamping at the limit.
    QVERIFY(rig.sim.setParam("filter6d limit prediction_min", "-0.066"));
    {
        FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
        runDialog(dlg, 0, 0, [](FilterDialog &d) { QCOMPARE(child<QSpinBox>(&d, "spinBox_prediction")->value(), -33); });
    }
    {
        FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
        runDialog(dlg, 0, 2, [](FilterDialog &d) { QCOMPARE(child<QSpinBox>(&d, "spinBox_prediction")->value(), 29); });
    }
    // Unreadable limits: 0..0.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get filter6d limit"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get filter6d limit"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get filter6d limit"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get filter6d limit"));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    // With no limits read, both boxes collapse to the range 0..0. This dialog is never run, so
    // only construction is checked.
    QCOMPARE(child<QDoubleSpinBox>(&dlg, "doubleSpinBox_strength")->minimum(), 0.0);
    QCOMPARE(child<QDoubleSpinBox>(&dlg, "doubleSpinBox_strength")->maximum(), 0.0);
    QCOMPARE(child<QSpinBox>(&dlg, "spinBox_prediction")->minimum(), 0);
    QCOMPARE(child<QSpinBox>(&dlg, "spinBox_prediction")->maximum(), 0);
}

void TestFilterDialog::identifiersThatCannotBeSent()
{
    // A preset identifier with a blank or a quote never reaches a command: it is left out.
    FilterRig rig;
    // Seven preset slots, where t06 holds a blank and t07 is quoted. The mode count is far larger
    // than the dialog reads.
    QVERIFY(rig.start(21, {"filter6d number_of_presets = 7", "filter6d preset_id t06 = preset6d_x y",
                           "filter6d preset_id t07 = \"preset6d_q\"", "filter6d number_of_modes = 100000"}));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    runDialog(dlg, 0, 0, [](FilterDialog &d) {
        // The five normal presets remain; both unusable identifiers are dropped.
        QCOMPARE(child<QComboBox>(&d, "comboBox_preset")->count(), 5);
    });
    for (const QString &l : rig.lines()) {
        // Neither identifier appears in any later command: no availability or description read, no
        // set.
        QVERIFY2(!l.contains("preset6d_x") && !l.contains("preset6d_q"), qPrintable(l));
    }
    // The mode count is bounded: at most 999 identifiers asked for.
    QVERIFY(rig.lines().contains(g("filter6d mode_id t999")));
    QVERIFY(!rig.lines().contains(g("filter6d mode_id t1000")));
}

void TestFilterDialog::nullParentTakesApplicationIcon()
{
    FilterRig rig;
    QVERIFY(rig.start(12));
    // A one-colour pixmap gives an icon whose cacheKey identifies it.
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    // Must be set before the parentless dialog is built, since the dialog takes the application
    // icon.
    QApplication::setWindowIcon(QIcon(pm));
    FilterDialog orphan(rig.io.get(), nullptr, &rig.versions);
    // cacheKey equality shows the same icon is used, not just a similar image.
    QCOMPARE(orphan.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    QWidget parent;
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    parent.setWindowIcon(QIcon(blue));
    // With a parent, the dialog takes the parent's icon instead of the application's.
    FilterDialog child_(rig.io.get(), &parent, &rig.versions);
    QCOMPARE(child_.windowIcon().cacheKey(), parent.windowIcon().cacheKey());
    QCOMPARE(child_.windowTitle(), QString("Filter Settings"));
}

void TestFilterDialog::helpWindow()
{
    FilterRig rig;
    QVERIFY(rig.start(12));
    FilterDialog dlg(rig.io.get(), nullptr, &rig.versions);
    QString title;
    QString sections;
    QString modes;
    // Type 2 disables every filter row, but Help stays enabled, as the opening test expects.
    runDialog(dlg, 2, -1, [&](FilterDialog &d) {
        // Queued before the click, because clicking Help blocks in the help window's own modal
        // loop. The timer fires inside that loop, reads the window and closes it.
        QTimer::singleShot(50, [&] {
            QWidget *help = QApplication::activeModalWidget();
            // The active modal widget must be the help window, not the filter dialog.
            QVERIFY(help && help != &d);
            title = help->windowTitle();
            // "label_2" holds the section texts and "label" the mode descriptions.
            sections = child<QLabel>(help, "label_2")->text();
            modes = child<QLabel>(help, "label")->text();
            child<QAbstractButton>(help, "pushButton_exit")->click();
        });
        child<QAbstractButton>(&d, "pushButton_help")->click();   // modal until the timer closes it
    });
    QCOMPARE(title, QString("Help Filter"));
    // Renders the labels' HTML to plain text, so the checks see text as displayed, not markup.
    QTextDocument doc;
    doc.setHtml(sections);
    // Lines as shown; the empty paragraphs come out as blanks.
    auto shown = [&doc] {
        QStringList lines = doc.toPlainText().split('\n');
        for (QString &l : lines)
            l = l.trimmed();
        return lines;
    };
    const QString s = shown().join('\n');
    QVERIFY(s.startsWith("Strength\nSets the strength of the filter."));
    QVERIFY(s.contains("output but slower reaction.\n\nPrediction\n"));
    // The sections end with the mode introduction; the mode list itself is in the other label.
    QVERIFY(s.endsWith("Mode\nSpecifies the elementary behavior of the filter. Several option are available:"));
    doc.setHtml(modes);
    const QStringList m = shown();
    QCOMPARE(m.value(0), QString("Adaptive fast"));
    // Line index 2 is the first mode's usage line.
    QCOMPARE(m.value(2), QString("Usage: Moving targets that change between fast and slow motions, such as Navrods."));
    QVERIFY(modes.contains("<b>Hybrid HMD</b>"));
    QCOMPARE(m.last(), QString("Optimized for hybrid HMD's."));
    // Eight modes give seven blank separator lines.
    QCOMPARE(m.count(QString()), 7);   // an empty paragraph between modes
    QVERIFY(modes.contains("<i>Usage: Reference targets attached to occasionally moving objects.</i>"));
}

// The stand-in's side: what it takes and refuses, and what it offers a body.
void TestFilterDialog::simChecksFilterSets_data()
{
    // The command sent straight to the sim, with no dialog involved.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    const QString ok = "orvena2 ok";
    const QString range = "orvena2 err -6 \"value out of range\"";
    // 0.99 is accepted and 0.991 refused, so the sim's default strength maximum is 0.99.
    QTest::newRow("strength within") << "orvena2 set body filter6d_strength standard b01 0.990000" << ok;
    QTest::newRow("strength above") << "orvena2 set body filter6d_strength standard b01 0.991000" << range;
    // -0.066 is accepted for navrods and -0.067 refused.
    QTest::newRow("prediction at min") << "orvena2 set body filter6d_prediction navrod b01 -0.066000" << ok;
    QTest::newRow("prediction below") << "orvena2 set body filter6d_prediction navrod b01 -0.067000" << range;
    // A value that does not parse is refused with the same range error.
    QTest::newRow("strength not a number") << "orvena2 set body filter6d_strength standard b01 x" << range;
    QTest::newRow("unknown preset") << "orvena2 set body filter6d_preset standard b01 preset6d_none" << range;
    QTest::newRow("preset not offered to a sensor body")
        << "orvena2 set body filter6d_preset standard b02 preset6d_custom" << range;
    // Hybrid modes are accepted only for b02, the sensor body.
    QTest::newRow("hybrid mode to a sensor body") << "orvena2 set body filter6d_mode standard b02 mode_hybrid_hmd" << ok;
    QTest::newRow("hybrid mode to a plain body") << "orvena2 set body filter6d_mode standard b01 mode_hybrid_hmd" << range;
    QTest::newRow("enabled maybe") << "orvena2 set body filter6d_enabled standard b01 maybe" << range;
    // A body type without the filter gets a different error text.
    QTest::newRow("other body type")
        << "orvena2 set body filter6d_enabled measurementtool b01 yes" << "orvena2 err -6 \"bad filter setting\"";
    // An availability read is answered as a set line ending in yes or no.
    QTest::newRow("availability yes") << "orvena2 get body filter6d_preset_available standard b01 preset6d_custom"
                                      << "orvena2 set body filter6d_preset_available standard b01 preset6d_custom yes";
    QTest::newRow("availability no")
        << "orvena2 get body filter6d_preset_available standard b02 preset6d_custom"
        << "orvena2 set body filter6d_preset_available standard b02 preset6d_custom no";
    // A body never seeded in the sim still answers, with the default preset.
    QTest::newRow("unseeded body") << "orvena2 get body filter6d_preset navrod b07"
                                   << "orvena2 set body filter6d_preset navrod b07 preset6d_default";
}

void TestFilterDialog::simChecksFilterSets()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    FilterRig rig;
    // Protocol 1.21; no overrides, so the sim's defaults apply.
    QVERIFY(rig.start(21));
    rig.io->configure_next_cmd(false, 5000, true);
    char answer[IOManager::kReplySize] = "";
    // execute_cmd must return 0 in every row, refusals included; only the reply text tells them
    // apart.
    QCOMPARE(rig.io->execute_cmd(answer, "%s", command.toLatin1().constData()), 0);
    QCOMPARE(QString::fromLatin1(answer), reply);
}

// Creates the application object and runs every private slot of TestFilterDialog. The moc include
// below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFilterDialog)
#include "tst_filter_dialog.moc"
