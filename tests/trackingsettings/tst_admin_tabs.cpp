/*
 * Tests the body-type administration tabs against a simulated controller held by AdminRig. Each
 * test starts the rig at a protocol version with optional parameter overrides and builds a tab on
 * the rig's IO manager and version record. It calls update_tab to read the bodies, then checks the
 * command lines the rig logged and the cells of the tab's tables. TestTab drives the base class
 * alone with one "standard" body type, and the later tests use the concrete tabs. ModalAnswerer is
 * given its replies before the call that raises dialogs, and afterwards it reports how many
 * dialogs it saw and their texts in order.
 */
#include <QtTest>

#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "AdminRig.h"
#include "ControllerNames.h"
#include "EditDelegate.h"
#include "FingertrackingAdministration.h"
#include "MtAdministration.h"
#include "NavrodAdministration.h"
#include "StandardAdministration.h"

namespace {

// The base alone: one type "standard" with a table of every column kind.
class TestTab : public BodyTypeAdministrationTab
{
public:
    // Registration runs in this order: the body type first, then its spin box, then its table. The
    // eight column kinds give column positions 0 to 7: custom, ID, active, name, calibration,
    // filter, delete and reset. The tests read cells by these positions, for example status from
    // column 4 and filter from column 5. "T%1" is the ID label template, so row 0 shows "T1". The
    // column count is set to 8 first so the table has a column for each registered kind.
    TestTab(IOManager *io, BackendVersions *v) : BodyTypeAdministrationTab(io, v, QString(), nullptr)
    {
        auto *layout = new QVBoxLayout(this);
        spin = new QSpinBox(this);
        table = new QTableWidget(this);
        layout->addWidget(spin);
        layout->addWidget(table);
        table->setColumnCount(8);
        registerBodyType(QStringLiteral("standard"));
        registerSpinBox(QStringLiteral("standard"), spin);
        registerTableWidget(QStringLiteral("standard"), table,
                            {COLUMN_CUSTOM, COLUMN_ID, COLUMN_ACTIVE, COLUMN_NAME, COLUMN_CALIBRATION, COLUMN_FILTER,
                             COLUMN_DELETE, COLUMN_RESET},
                            QStringLiteral("T%1"));
    }
    bool isAvailable() override { return true; }
    // The selected table row is the body index, and QTableWidget gives -1 when no cell is current.
    int getCurrentBodyindex() override { return table->currentRow(); }
    void updateView() override { ++views; }
    // A fixed cap of 6 whatever the controller reports.
    int orvena2_getMaxNumberOfBodies(QString) override { return 6; }
    // Only the parameter text goes through set_par. The logged line checked in
    // countPullsSelectionBack reads "orvena2 set standard number_of_bodies 2", so the "orvena2
    // set" prefix is added beyond this format.
    void orvena2_setNumberOfBodies(QString, int n) override
    {
        ioManager->set_par("standard number_of_bodies %d", n);
    }
    // Column 1 is the ID column, so setting the current cell there selects the whole body row.
    void select(int row) { table->setCurrentCell(row, 1); }
    // Emits the double click on row 0's name column directly. This marks a name edit as pending
    // without any editor ever committing, which lets a test decide whether the next item change is
    // taken as an edit.
    void setPendingName() { emit table->cellDoubleClicked(0, 3); }
    QSpinBox *spin;
    QTableWidget *table;
    // Counts updateView calls on this tab.
    int views = 0;
};

} // namespace

// Each slot that ends in _data fills the table of rows for the slot of the same name. QtTest then
// runs that slot once per row.
class TstAdminTabs : public QObject
{
    Q_OBJECT
private slots:
    void queriesPerProtocolBand_data();
    void queriesPerProtocolBand();
    void statusAndFilterTexts_data();
    void statusAndFilterTexts();
    void rebuildSendsNoDescription();
    void nameEditSendsQuotedDescription();
    void nameWithQuoteIsRefused();
    void deleteAt112And121_data();
    void deleteAt112And121();
    void deleteFailureNamesTheTypeAsWritten_data();
    void deleteFailureNamesTheTypeAsWritten();
    void resetToSensorPausesWarmup();
    void resetFromTargetLibrary();
    void switchRules();
    void switchErrorReplyFails();
    void countPullsSelectionBack();
    void standardUpDownAndFilterSwitchOn();
    void navrodCells_data();
    void navrodCells();
    void navrodMultiUserGates();
    void navrodHeadRowsFollowDevices();
    void referenceDeleteWhileToolUsesIt();
    void referenceDeactivationGuard();
    void handsActivatedLater();
    void delegateValidator();
};

// Each row is a protocol version major.minor. "asked" lists queries that must all appear, in this
// order, and "notAsked" lists queries that must not appear at all. At 0.2 even the body count and
// type description are absent, and the queried fields grow with each band. At 1.12 the query
// reaches b02 and a sensor's hand-eye lookup.
void TstAdminTabs::queriesPerProtocolBand_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("notAsked");
    QTest::newRow("0.2") << 0 << 2 << QStringList()
                         << QStringList{"orvena2 get body number_of_bodies standard", "orvena2 get body type_desc standard"};
    QTest::newRow("0.16") << 0 << 16
                          << QStringList{"orvena2 get body number_of_bodies standard", "orvena2 get body desc standard b01",
                                         "orvena2 get body calibrated standard b01"}
                          << QStringList{"orvena2 get body targetlib_name standard b01",
                                         "orvena2 get body active standard b01"};
    QTest::newRow("1.11") << 1 << 11
                          << QStringList{"orvena2 get body desc standard b01", "orvena2 get body targetlib_name standard b01",
                                         "orvena2 get body active standard b01", "orvena2 get body calibrated standard b01",
                                         "orvena2 get body recalibrated standard b01"}
                          << QStringList{"orvena2 get body inertial_sensor standard b01",
                                         "orvena2 get filter6d available standard"};
    QTest::newRow("1.12") << 1 << 12
                          << QStringList{"orvena2 get body recalibrated standard b02",
                                         "orvena2 get body inertial_sensor standard b02",
                                         "orvena2 get inertial sensor_handeye xs MTw 'a1'",
                                         "orvena2 get body filter6d_enabled standard b02"}
                          << QStringList();
}

void TstAdminTabs::queriesPerProtocolBand()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, notAsked);
    AdminRig rig;
    QVERIFY(rig.start(major, minor));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    // The whole log is kept so that a failure message can print every line that was sent.
    const QStringList l = rig.lines();
    QVERIFY2(isOrderedSubsequence(l, asked), qPrintable(l.join('\n')));
    for (const QString &n : notAsked)
        QVERIFY2(!l.contains(n), qPrintable(n));
    // Version 0.2 reads no bodies and leaves the table empty. Every other band yields the three
    // rows of the rig's default standard bodies.
    if (major == 0 && minor == 2)
        QCOMPARE(tab.table->rowCount(), 0);
    else
        QCOMPARE(tab.table->rowCount(), 3);
}

// Each row gives the parameter overrides for b01 and the expected texts of its calibration cell,
// its filter cell and whether its active cell carries a check box.
void TstAdminTabs::statusAndFilterTexts_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("checkable");
    // The base is calibrated, has no sensor and no target library ("none" for both), which
    // together give the status "Custom".
    const Params custom = {{"body inertial_sensor standard b01", "none"}, {"body targetlib_name standard b01", "none"},
                           {"body calibrated standard b01", "yes"}};
    QTest::newRow("custom, filter off")
        << (custom + Params{{"body filter6d_enabled standard b01", "no"}}) << "Custom" << "not active" << true;
    // Worked through: strength 0.5 is shown with two decimals as "0.50". The prediction 0.0339 s
    // is 33.9 ms and appears as "33", so the fraction is dropped, not rounded. The mode's
    // description loses its quotes and becomes "x". The parts are joined with "/".
    QTest::newRow("custom preset")
        << (custom + Params{{"body filter6d_enabled standard b01", "yes"}, {"body filter6d_preset standard b01", "preset6d_custom"},
                            {"body filter6d_strength standard b01", "0.5"}, {"body filter6d_prediction standard b01", "0.0339"},
                            {"body filter6d_mode standard b01", "mode_x"}, {"filter6d mode_desc mode_x", "\"x\""}})
        << "Custom" << "0.50/33ms/x" << true;
    // The hybrid preset leaves out the strength part, so only prediction and mode remain:
    // "33ms/x".
    QTest::newRow("custom hybrid preset")
        << (custom + Params{{"body filter6d_enabled standard b01", "yes"},
                            {"body filter6d_preset standard b01", "preset6d_custom_hybrid"},
                            {"body filter6d_prediction standard b01", "0.0339"},
                            {"body filter6d_mode standard b01", "mode_x"}, {"filter6d mode_desc mode_x", "\"x\""}})
        << "Custom" << "33ms/x" << true;
    // A prediction that is no number of seconds: NaN as an unreadable one
    // (0 ms), infinite or huge ones at the bound of the milliseconds.
    const Params customPreset = custom + Params{{"body filter6d_enabled standard b01", "yes"},
                                                {"body filter6d_preset standard b01", "preset6d_custom"},
                                                {"body filter6d_strength standard b01", "0.5"},
                                                {"body filter6d_mode standard b01", "mode_x"},
                                                {"filter6d mode_desc mode_x", "\"x\""}};
    const QPair<QString, QString> predictions[] = {
        {"nan", "0"}, {"inf", "1000000"}, {"-inf", "-1000000"}, {"1e300", "1000000"}, {"-1e300", "-1000000"}};
    // Each prediction text makes its own row, named after the input, with the same strength and
    // mode parts around the expected milliseconds.
    for (const auto &pr : predictions)
        QTest::newRow(qPrintable("prediction " + pr.first))
            << (customPreset + Params{{"body filter6d_prediction standard b01", pr.first}}) << "Custom"
            << "0.50/" + pr.second + "ms/x" << true;
    // A named preset shows its display name instead of the strength/prediction/mode triple.
    QTest::newRow("named preset")
        << (custom + Params{{"body filter6d_enabled standard b01", "yes"}, {"body filter6d_preset standard b01", "preset6d_med_pred"}})
        << "Custom" << "Medium prediction" << true;
    QTest::newRow("target library, re-calibrated")
        << Params{{"body targetlib_name standard b01", "Pointer_5dof"}, {"body recalibrated standard b01", "yes"},
                  {"body calibrated standard b01", "yes"}, {"body filter6d_enabled standard b01", "no"}}
        << "Target Library, re-calibrated" << "not active" << true;
    // The text "none" for a target library is treated like no library, so the origin stays
    // "Custom" and only the re-calibration suffix is added.
    QTest::newRow("target library none counts as absent")
        << Params{{"body targetlib_name standard b01", "none"}, {"body recalibrated standard b01", "yes"},
                  {"body calibrated standard b01", "yes"}, {"body filter6d_enabled standard b01", "no"}}
        << "Custom, re-calibrated" << "not active" << true;
    // A sensor with a hand-eye calibration gives "Full" even though a target library is also set.
    QTest::newRow("sensor with hand-eye: Full whatever the origin")
        << Params{{"body targetlib_name standard b01", "Pointer_5dof"}, {"body calibrated standard b01", "yes"},
                  {"body inertial_sensor standard b01", "xs MTw 'a1'"}, {"inertial sensor_handeye xs MTw 'a1'", "he_0815"},
                  {"body filter6d_enabled standard b01", "no"}}
        << "Full" << "not active" << true;
    QTest::newRow("sensor without hand-eye: Optical")
        << Params{{"body calibrated standard b01", "yes"}, {"body inertial_sensor standard b01", "xs MTw 'a1'"},
                  {"inertial sensor_handeye xs MTw 'a1'", "none"}, {"body filter6d_enabled standard b01", "no"}}
        << "Optical" << "not active" << true;
    // With calibration "no", the filter cell stays empty even though the filter is enabled, and
    // the active cell gets no check box.
    QTest::newRow("not calibrated: no check box, no filter text")
        << Params{{"body calibrated standard b01", "no"}, {"body filter6d_enabled standard b01", "yes"}}
        << "not calibrated" << "" << false;
}

void TstAdminTabs::statusAndFilterTexts()
{
    QFETCH(Params, params);
    QFETCH(QString, status);
    QFETCH(QString, filter);
    QFETCH(bool, checkable);
    AdminRig rig;
    // Version 1.12 is used so that every field in these rows is queried, sensor and filter fields
    // included.
    QVERIFY(rig.start(1, 12, params));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    QCOMPARE(tab.table->item(0, 4)->text(), status);
    QCOMPARE(tab.table->item(0, 5)->text(), filter);
    QCOMPARE(tab.table->item(0, 1)->text(), QStringLiteral("T1"));
    QCOMPARE(bool(tab.table->item(0, 2)->flags() & Qt::ItemIsUserCheckable), checkable);
    // The accessor must return the same text as the calibration cell.
    QCOMPARE(tab.getBodyCalibrationStatus("standard", 0), status);
}

// Two rebuilds after a pending double click rewrite the name cells. Those rewrites must not be
// taken as the user's edit and sent as descriptions.
void TstAdminTabs::rebuildSendsNoDescription()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    tab.setPendingName();   // a double click whose edit never commits
    // The log is cleared after the double click so that only traffic from the rebuilds is checked.
    rig.sim.clearLog();
    tab.update_tab();
    tab.update_tab();
    QVERIFY2(rig.sets().isEmpty(), qPrintable(rig.sets().join('\n')));
    // "Glasses" is b01's description in the rig's defaults, and it is still shown after the
    // rebuilds.
    QCOMPARE(tab.table->item(0, 3)->text(), QStringLiteral("Glasses"));
}

// After a pending double click, the next text change on that item is sent as the body's
// description, wrapped in double quotes. The simulated controller then stores the quoted text.
void TstAdminTabs::nameEditSendsQuotedDescription()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    tab.setPendingName();
    tab.table->item(0, 3)->setText(QStringLiteral("Head set 2"));
    QCOMPARE(rig.sets(), QStringList{"orvena2 set body desc standard b01 \"Head set 2\""});
    QCOMPARE(rig.sim.param("body desc standard b01"), QStringLiteral("\"Head set 2\""));
    // A later item change without a pending edit sends nothing.
    rig.sim.clearLog();
    // The pending mark is used up by the first send, so a change on row 1 with no double click
    // before it sends nothing.
    tab.table->item(1, 3)->setText(QStringLiteral("Other"));
    QVERIFY(rig.sets().isEmpty());
}

// Two refusals follow, so two "OK" replies are queued. One is for a description with a double
// quote and one for a 190-character description. Neither sends a set, and b01 keeps "Glasses".
void TstAdminTabs::nameWithQuoteIsRefused()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    answerer.answer(QStringLiteral("OK"));
    tab.setBodyDescription("standard", 0, QStringLiteral("a\" b"));
    tab.setBodyDescription("standard", 0, QString(190, QLatin1Char('n')));
    QCOMPARE(answerer.seen(), 2);
    QVERIFY(answerer.texts().at(0).contains(QStringLiteral("double quotes")));
    QVERIFY(answerer.texts().at(1).contains(QStringLiteral("too long")));
    QVERIFY(rig.sets().isEmpty());
    QCOMPARE(tab.getBodyDescription("standard", 0), QStringLiteral("Glasses"));
}

// "available" selects how the preset query behaves. "expected" is the ordered list of
// preset-availability queries and set commands that deleting body 1 must send.
void TstAdminTabs::deleteAt112And121_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("available");   // "" no preset query, "fail" a failing one
    QTest::addColumn<QStringList>("expected");
    const QString head = QStringLiteral("orvena2 set body filter6d_preset standard b01 preset6d_default");
    // Every delete ends by setting the marker count to 0 and then the description to an empty
    // quoted string, in that order.
    const QStringList tail = {"orvena2 set body number_of_marker standard b01 0", "orvena2 set body desc standard b01 \"\""};
    // At 1.12 the default preset is restored first without asking whether it is available. At 1.21
    // it is asked first, and the restore is skipped when the answer is "no" or the query fails.
    QTest::newRow("1.12 restores the preset without asking") << 12 << "" << (QStringList{head} + tail);
    QTest::newRow("1.21 preset available") << 21 << "yes"
                                           << (QStringList{"orvena2 get body filter6d_preset_available standard b01 preset6d_default", head} + tail);
    QTest::newRow("1.21 preset not available") << 21 << "no"
                                               << (QStringList{"orvena2 get body filter6d_preset_available standard b01 preset6d_default"} + tail);
    QTest::newRow("1.21 query failing") << 21 << "fail"
                                        << (QStringList{"orvena2 get body filter6d_preset_available standard b01 preset6d_default"} + tail);
}

void TstAdminTabs::deleteAt112And121()
{
    QFETCH(int, minor);
    QFETCH(QString, available);
    QFETCH(QStringList, expected);
    AdminRig rig;
    Params p;
    // A parameter for preset availability is added only for "yes" and "no", so the "" and "fail"
    // rows start without one.
    if (available == QLatin1String("yes") || available == QLatin1String("no"))
        p << qMakePair(QStringLiteral("body filter6d_preset_available standard b01 preset6d_default"), available);
    QVERIFY(rig.start(1, minor, p));
    if (available == QLatin1String("fail"))
        QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 get body filter6d_preset_available"));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    rig.events.clear();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    QVERIFY(tab.deleteBody("standard", 0));
    QCOMPARE(answerer.texts().value(0), QStringLiteral("Delete geometry of Standard body 1?"));
    QStringList relevant;
    // Only set commands and availability queries are kept, so other reads made during the delete
    // do not disturb the comparison.
    for (const QString &l : rig.lines())
        if (l.startsWith(QLatin1String("orvena2 set")) || l.contains(QLatin1String("preset_available")))
            relevant << l;
    QCOMPARE(relevant, expected);
    if (available == QLatin1String("fail"))
        QVERIFY(rig.events.texts().contains(QStringLiteral("Error: Unable to get info preset available")));
    // After the markers are cleared, the body reads back as not calibrated.
    QCOMPARE(tab.getBodyCalibrationStatus("standard", 0), QStringLiteral("not calibrated"));
    // No sends nothing.
    rig.sim.clearLog();
    answerer.answer(QStringLiteral("No"));
    // With "No", deleteBody returns false, and the changes log stays empty for body 2.
    QVERIFY(!tab.deleteBody("standard", 1));
    QVERIFY(rig.changes().isEmpty());
}

void TstAdminTabs::deleteFailureNamesTheTypeAsWritten_data()
{
    // The rows come from addControllerNameRows and supply the "name" column used below.
    addControllerNameRows();
}

// The event line quotes the Controller's type description as written.
void TstAdminTabs::deleteFailureNamesTheTypeAsWritten()
{
    QFETCH(QString, name);
    AdminRig rig;
    // The controller reports the type description in quotes. The expected dialog and event texts
    // use it without quotes and otherwise unchanged.
    QVERIFY(rig.start(1, 11, {{"body type_desc standard", "\"" + name + "\""}}));
    // The error reply on the marker reset makes the delete fail after the user has confirmed it.
    QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 set body number_of_marker standard b01"));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.events.clear();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    answerer.answer(QStringLiteral("OK"));
    QVERIFY(!tab.deleteBody("standard", 0));
    // Two dialogs appear in order: the confirmation, which is answered "Yes", and then the failure
    // notice, which is answered "OK".
    QCOMPARE(answerer.texts(), (QStringList{"Delete geometry of " + name + " 1?", "Delete " + name + " 1 failed"}));
    QCOMPARE(rig.events.texts(), QStringList{"Unable to reset markers of " + name + " 1"});
}

// Body 2 has a sensor in the rig's defaults. With warmup on, a reset pauses warmup, does the
// sensor step if there is one, and then resumes warmup.
void TstAdminTabs::resetToSensorPausesWarmup()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 21, {{"inertial warmup", "yes"}, {"inertial sensor_has_storage xs MTw 'a1'", "no"},
                              {"inertial sensor_handeye xs MTw 'a1'", "none"},
                              {"body targetlib_name standard b02", "none"}}));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    // No stored values, no hand-eye calibration: pause and resume only.
    QVERIFY(tab.resetBody("standard", 1));
    QCOMPARE(answerer.texts().value(0), QStringLiteral("Reset Standard body 2?"));
    QCOMPARE(rig.changes(), (QStringList{"orvena2 set inertial warmup no", "orvena2 set inertial warmup yes"}));
    // Stored values: the raw reset between pause and resume.
    QVERIFY(rig.sim.setParam("inertial sensor_has_storage xs MTw 'a1'", "yes"));
    rig.sim.clearLog();
    answerer.answer(QStringLiteral("Yes"));
    QVERIFY(tab.resetBody("standard", 1));
    QCOMPARE(answerer.texts().value(1), QStringLiteral("Reset Standard body 2\nto sensor stored values?"));
    QCOMPARE(rig.changes(), (QStringList{"orvena2 set inertial warmup no",
                                         "orvena2 set inertial sensor_default xs MTw 'a1'",
                                         "orvena2 set inertial warmup yes"}));
    // An error reply is a failure.
    QVERIFY(rig.sim.fault("error -7 \"refused\" @ orvena2 set inertial sensor_default"));
    answerer.answer(QStringLiteral("Yes"));
    answerer.answer(QStringLiteral("OK"));
    QVERIFY(!tab.resetBody("standard", 1));
    // The answerer's texts pile up across calls: index 0 and 1 are the first two confirmations, 2
    // is the third one, and 3 is the failure notice raised by the error reply.
    QCOMPARE(answerer.texts().value(3), QStringLiteral("Reset of Standard body 2 failed!"));
}

void TstAdminTabs::resetFromTargetLibrary()
{
    AdminRig rig;
    // With b02's sensor removed, its reset has to come from the target library.
    QVERIFY(rig.start(1, 12, {{"body inertial_sensor standard b02", "none"}}));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    // Column 7 is the reset column. Its action role is 1 for b02, which has a target library and
    // was re-calibrated, and 0 for b01.
    QCOMPARE(tab.table->item(1, 7)->data(kActionRole).toInt(), 1);   // target library + re-calibrated
    QCOMPARE(tab.table->item(0, 7)->data(kActionRole).toInt(), 0);
    rig.sim.clearLog();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    QVERIFY(tab.resetBody("standard", 1));
    QCOMPARE(rig.changes(), QStringList{"orvena2 body calibrate_from_targetlib standard b02 Pointer_5dof"});
    // After the reset, the calibration is reported as "Target Library", without the re-calibrated
    // suffix.
    QCOMPARE(tab.getBodyCalibrationStatus("standard", 1), QStringLiteral("Target Library"));
    // A body with neither.
    answerer.answer(QStringLiteral("OK"));
    // Body 1 has neither a sensor nor a target library, so no confirmation is shown. Only the
    // "Unknown reset" notice appears, which is the second dialog text overall.
    QVERIFY(!tab.resetBody("standard", 0));
    QCOMPARE(answerer.texts().value(1), QStringLiteral("Unknown reset of Standard body 1!"));
}

void TstAdminTabs::switchRules()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 11));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    // There are three rows, so index 3 is out of range, and -1 is rejected as well. Neither case
    // sends anything.
    QVERIFY(!tab.switchBody("standard", 0, 3));
    QVERIFY(!tab.switchBody("standard", -1, 0));
    QVERIFY(rig.changes().isEmpty());
    QVERIFY(tab.switchBody("standard", 0, 1));
    QCOMPARE(rig.changes(), QStringList{"orvena2 body switch standard b01 standard b02"});
    // After the swap, b01's description "Glasses" is found at index 1.
    QCOMPARE(tab.getBodyDescription("standard", 1), QStringLiteral("Glasses"));

    // At version 1.10 the switch is refused before any command is sent.
    AdminRig old;
    QVERIFY(old.start(1, 10));
    TestTab oldTab(old.io.get(), &old.versions);
    oldTab.show();
    oldTab.update_tab();
    old.sim.clearLog();
    QVERIFY(!oldTab.switchBody("standard", 0, 1));
    QVERIFY(old.changes().isEmpty());
}

void TstAdminTabs::switchErrorReplyFails()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    // The error reply on the switch must give a false return, a failure dialog and an event log
    // line.
    QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 body switch"));
    rig.events.clear();
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    QVERIFY(!tab.switchBody("standard", 0, 1));
    QCOMPARE(answerer.texts().value(0), QStringLiteral("Switching Standard body 1 and 2 failed!"));
    QVERIFY(rig.events.texts().contains(QStringLiteral("Error: Unable to switch bodies")));
}

void TstAdminTabs::countPullsSelectionBack()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TestTab tab(rig.io.get(), &rig.versions);
    tab.show();
    tab.update_tab();
    tab.select(2);
    QCOMPARE(tab.getCurrentBodyIndexOfType(), 2);
    QSignalSpy spy(&tab, &BodyTypeAdministrationTab::selection_changed);
    rig.sim.clearLog();
    // Lowering the count from 3 to 2 removes the selected row 2. The selection moves to the last
    // remaining index, 1, and the selection_changed signal carries 1 as its second argument.
    // Exactly one count set is sent.
    tab.spin->setValue(2);
    QCOMPARE(tab.getCurrentBodyIndexOfType(), 1);
    QCOMPARE(spy.last().at(1).toInt(), 1);
    QCOMPARE(rig.sets(), QStringList{"orvena2 set standard number_of_bodies 2"});
    // A count of 0 empties the table and leaves no selection, so the index is -1.
    tab.spin->setValue(0);
    QCOMPARE(tab.getCurrentBodyIndexOfType(), -1);
    QCOMPARE(tab.table->rowCount(), 0);
    // Raising the count reads the new bodies; the same count sends nothing.
    rig.sim.clearLog();
    tab.spin->setValue(3);
    QCOMPARE(tab.table->rowCount(), 3);
    QVERIFY(rig.lines().contains(QStringLiteral("orvena2 get body desc standard b03")));
    rig.sim.clearLog();
    // Setting the count the tab already has sends nothing, not even a read.
    tab.setNumberOfBodies("standard", 3);
    QVERIFY(rig.lines().isEmpty());
}

void TstAdminTabs::standardUpDownAndFilterSwitchOn()
{
    AdminRig rig;
    // The controller caps the bodies at 3 and has body filtering off. The spin box takes that
    // maximum, and three bodies already reach it, so the error label shows the limit message.
    QVERIFY(rig.start(1, 12, {{"standard filter_bodies", "no"}, {"standard max_number_of_bodies", "3"}}));
    StandardAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    QCOMPARE(tab.ui.spinBox_standard_bodies->maximum(), 3);
    QVERIFY(tab.ui.label_error->text().contains(QStringLiteral("Max. number of bodies is reached!")));
    QVERIFY(!tab.ui.tableWidget_standard->isColumnHidden(3));   // b02 has a sensor
    // Column 4 shows only the quoted id taken from the sensor text ("a1"). Rows without a sensor
    // are empty.
    QCOMPARE(AdminRig::column(tab.ui.tableWidget_standard, 4), (QStringList{"", "a1", ""}));
    QCOMPARE(tab.ui.tableWidget_standard->item(1, 3)->text(), QStringLiteral("MTw Wireless Motion Tracker"));
    tab.ui.tableWidget_standard->setCurrentCell(0, 0);
    // The first row cannot move up but can move down.
    QVERIFY(!tab.ui.pushButton_up->isEnabled());
    QVERIFY(tab.ui.pushButton_down->isEnabled());
    rig.sim.clearLog();
    QTest::mouseClick(tab.ui.pushButton_down, Qt::LeftButton);
    // Moving down swaps b01 with b02 on the controller. The selection follows to row 1, and column
    // 2 of this table holds the name that moved there.
    QCOMPARE(rig.changes(), QStringList{"orvena2 body switch standard b01 standard b02"});
    QCOMPARE(tab.ui.tableWidget_standard->currentRow(), 1);
    QCOMPARE(tab.ui.tableWidget_standard->item(1, 2)->text(), QStringLiteral("Glasses"));
    // A refused switch leaves the selection where it was.
    QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 body switch"));
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    QTest::mouseClick(tab.ui.pushButton_down, Qt::LeftButton);
    QCOMPARE(tab.ui.tableWidget_standard->currentRow(), 1);
    QVERIFY(rig.sim.clearFaults());
    // Configuration change: "no" is switched on, "yes" left alone, locked sends nothing.
    rig.sim.clearLog();
    tab.ON_activeConfigurationChanged();
    QCOMPARE(rig.sets(), QStringList{"orvena2 set standard filter_bodies yes"});
    rig.sim.clearLog();
    tab.ON_activeConfigurationChanged();
    QVERIFY(rig.sets().isEmpty());
    QVERIFY(rig.sim.setParam("standard filter_bodies", "no"));
    tab.setConfigLockedStatus(true);
    rig.sim.clearLog();
    tab.ON_activeConfigurationChanged();
    QVERIFY(rig.lines().isEmpty());
}

// "slot" is the controller's device text for navrod b01, and "model" and "port" are the expected
// cells. Worked through: "com3" gives "COM3". With no digits the port becomes "COM0". A radio
// number is zero-padded to five digits, so 42 gives "00042", and longer numbers keep their first
// five digits, so 1234567 gives "12345".
void TstAdminTabs::navrodCells_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("port");
    QTest::newRow("none") << "none" << "none" << "";
    QTest::newRow("com3") << "navrod1 com3" << "Navrod1" << "COM3";
    QTest::newRow("no digits") << "navrod1 com" << "Navrod1" << "COM0";
    QTest::newRow("radio 42") << "bexwpan 0x1915 0x0201 42" << "Navrod radio" << "00042";
    QTest::newRow("radio 1234567") << "bexwpan 0x1915 0x0201 1234567" << "Navrod radio" << "12345";
    QTest::newRow("unknown model") << "bexwpan 0x1915 0x0999 7" << "unknown" << "00007";
}

void TstAdminTabs::navrodCells()
{
    QFETCH(QString, slot);
    QFETCH(QString, model);
    QFETCH(QString, port);
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"navrod device b01", slot}, {"body number_of_bodies navrod", "2"}}));
    NavrodAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    // The body count of 2 gives two rows, labelled N1 and N2, with the model in column 2 and the
    // port in column 3.
    QCOMPARE(tab.ui.tableWidget_navrod->rowCount(), 2);
    QCOMPARE(tab.ui.tableWidget_navrod->item(0, 0)->text(), QStringLiteral("N1"));
    QCOMPARE(tab.ui.tableWidget_navrod->item(0, 2)->text(), model);
    QCOMPARE(tab.ui.tableWidget_navrod->item(0, 3)->text(), port);
    // An unknown model also writes an error line to the event log.
    if (model == QLatin1String("unknown"))
        QVERIFY(rig.events.texts().contains(
            QStringLiteral("Error: Unable to get model description of vendor 0x1915 model 0x0999")));
}

void TstAdminTabs::navrodMultiUserGates()
{
    // At 0.12 the head-availability parameter is not asked, and multiuser "yes" alone enables the
    // feature. At 0.13 it is asked, and its "no" disables the feature.
    for (int minor : {12, 13}) {
        AdminRig rig;
        QVERIFY(rig.start(0, minor, {{"navrod multiuser", "yes"}, {"navrod multiuser_with_head_available", "no"}}));
        NavrodAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
        rig.sim.clearLog();
        const bool enabled = tab.is_multiuser_enabled();
        QCOMPARE(rig.lines().contains(QStringLiteral("orvena2 get navrod multiuser_with_head_available")), minor == 13);
        QCOMPARE(enabled, minor == 12);
    }
}

// The head table is shown only while multiuser with head is on. Its row count follows the navrod
// device count.
void TstAdminTabs::navrodHeadRowsFollowDevices()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"navrod multiuser", "yes"}, {"navrod multiuser_with_head", "yes"},
                              {"body number_of_bodies navrod", "2"}, {"body number_of_bodies multiusernavrod_head", "2"}}));
    NavrodAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    QVERIFY(tab.ui.tableWidget_head->isVisible());
    QCOMPARE(tab.ui.tableWidget_head->rowCount(), 2);
    rig.sim.clearLog();
    // Raising the device count sends one number_of_devices set and grows both tables to 3 rows.
    tab.ui.spinBox_navrods->setValue(3);
    QCOMPARE(tab.ui.tableWidget_navrod->rowCount(), 3);
    QCOMPARE(tab.ui.tableWidget_head->rowCount(), 3);
    QCOMPARE(rig.sets(), QStringList{"orvena2 set navrod number_of_devices 3"});
    QVERIFY(rig.sim.setParam("navrod multiuser_with_head", "no"));
    // Once the controller reports multiuser with head as "no", a rebuild hides the head table.
    tab.update_tab();
    QVERIFY(!tab.ui.tableWidget_head->isVisible());
}

// Tool b02 uses reference b01, so its reference cell reads "MR1". Deleting that reference first
// asks whether the tool's assignment may be dropped.
void TstAdminTabs::referenceDeleteWhileToolUsesIt()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"measurementtool number_of_tools", "2"}, {"body number_of_bodies measurementtool", "2"},
                              {"body number_of_bodies measurementtool_reference", "1"},
                              {"measurementtool reference_of_tool b01", "none"},
                              {"measurementtool reference_of_tool b02", "b01"}}));
    MtAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    QVERIFY(tab.isAvailable());
    QCOMPARE(AdminRig::column(tab.ui.tableWidget_mt, 2), (QStringList{"", "MR1"}));
    QCOMPARE(AdminRig::column(tab.ui.tableWidget_mtref, 0), QStringList{"MR1"});
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("No"));
    rig.sim.clearLog();
    QVERIFY(!tab.deleteBody("measurementtool_reference", 0));
    QCOMPARE(answerer.texts().value(0),
             QStringLiteral("Delete Measurement Tool reference body 01?\nIf yes, the assignment to the Measurement Tool will be "
                            "deleted.\nContinue?"));
    // Answering "No" leaves the reference and the tool untouched.
    QVERIFY(rig.changes().isEmpty());
    answerer.answer(QStringLiteral("Yes"));
    QVERIFY(tab.deleteBody("measurementtool_reference", 0));
    // Answering "Yes" clears the reference's markers and description, and then sets the tool's
    // reference to "none". The tool table's reference cell then becomes empty.
    QCOMPARE(rig.sets(), (QStringList{"orvena2 set body number_of_marker measurementtool_reference b01 0",
                                      "orvena2 set body desc measurementtool_reference b01 \"\"",
                                      "orvena2 set measurementtool reference_of_tool b02 none"}));
    QCOMPARE(AdminRig::column(tab.ui.tableWidget_mt, 2), (QStringList{"", ""}));
}

// Deactivating a reference that no tool uses happens without a question. Deactivating one that a
// tool uses asks first, and the tool's reference cell is shown in red while the question is open.
void TstAdminTabs::referenceDeactivationGuard()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"measurementtool number_of_references", "2"},
                              {"body number_of_bodies measurementtool_reference", "2"},
                              {"body calibrated measurementtool_reference b02", "yes"},
                              {"body active measurementtool_reference b02", "yes"}}));
    MtAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    rig.sim.clearLog();
    ModalAnswerer answerer;
    // Reference 2 is used by no tool: switched off without a question.
    tab.setBodyActive("measurementtool_reference", 1, false);
    QCOMPARE(answerer.seen(), 0);
    QCOMPARE(rig.sets(), QStringList{"orvena2 set body active measurementtool_reference b02 no"});
    // Reference 1 is tool 1's: its cell turns red and the operator is asked first.
    rig.sim.clearLog();
    QColor seen;
    answerer.answer(QStringLiteral("No"));
    // A zero-delay timer can only fire once control reaches an event loop. The expected red colour
    // shows it ran while the question was open, before the answer was given.
    QTimer::singleShot(0, [&] { seen = tab.ui.tableWidget_mt->item(0, 2)->foreground().color(); });
    tab.setBodyActive("measurementtool_reference", 0, false);
    QCOMPARE(seen, QColor(Qt::red));
    QVERIFY(answerer.texts().value(0).startsWith(
        QStringLiteral("After deactivating the reference,\nthe corresponding Measurement Tool will not be tracked.")));
    QVERIFY(rig.sets().isEmpty());
    // After "No" no set is sent, and reference 1 still reads as active.
    QVERIFY(tab.isBodyActive("measurementtool_reference", 0));
    answerer.answer(QStringLiteral("Yes"));
    tab.setBodyActive("measurementtool_reference", 0, false);
    QCOMPARE(rig.sets(), QStringList{"orvena2 set body active measurementtool_reference b01 no"});
}

// With fingertracking unavailable, the tab shows its error label and disables the table. After the
// controller reports "yes", the next update_tab brings up the two hand rows H1 and H2 and hides
// the error. Body adjustment is still not possible.
void TstAdminTabs::handsActivatedLater()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"fingertracking available", "no"}}));
    FingertrackingAdministration tab(rig.io.get(), nullptr, &rig.versions, QString());
    tab.show();
    tab.update_tab();
    QVERIFY(!tab.isAvailable());
    QVERIFY(tab.ui.label_error->isVisible());
    QVERIFY(!tab.ui.tableWidget_fingertracking->isEnabled());
    QVERIFY(rig.sim.setParam("fingertracking available", "yes"));
    tab.update_tab();
    QVERIFY(tab.isAvailable());
    QVERIFY(!tab.ui.label_error->isVisible());
    QVERIFY(tab.ui.tableWidget_fingertracking->isEnabled());
    QCOMPARE(AdminRig::column(tab.ui.tableWidget_fingertracking, 0), (QStringList{"H1", "H2"}));
    QVERIFY(!tab.is_bodyadjustment_possible());

    // At version 0.16 the tab is unavailable without asking for the parameter, even before any
    // update_tab.
    AdminRig old;
    QVERIFY(old.start(0, 16));
    FingertrackingAdministration oldTab(old.io.get(), nullptr, &old.versions, QString());
    QVERIFY(!oldTab.isAvailable());
    QVERIFY(!old.lines().contains(QStringLiteral("orvena2 get fingertracking available")));
}

// The delegate's editor opens on the cell's current text and has a validator. For the inputs
// shown, letters, digits, an underscore and a space are accepted, a hyphen is rejected, and an
// empty text counts as intermediate.
void TstAdminTabs::delegateValidator()
{
    QTableWidget table(1, 1);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Glasses")));
    EditDelegate delegate;
    table.setItemDelegateForColumn(0, &delegate);
    table.show();
    table.editItem(table.item(0, 0));
    auto *edit = table.findChild<QLineEdit *>();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("Glasses"));
    QVERIFY(edit->validator());
    int pos = 0;
    QString ok = QStringLiteral("Body_2 a");
    QString bad = QStringLiteral("a-b");
    QString empty;
    QCOMPARE(edit->validator()->validate(ok, pos), QValidator::Acceptable);
    QCOMPARE(edit->validator()->validate(bad, pos), QValidator::Invalid);
    QCOMPARE(edit->validator()->validate(empty, pos), QValidator::Intermediate);
}

// QTEST_MAIN supplies the application object and main(). The moc include is needed because the
// Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TstAdminTabs)
#include "tst_admin_tabs.moc"
