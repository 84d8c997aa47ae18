// The target library page's data: the library, groups, body types and
// aliases read from the sim, the table built from the groups, and the
// version gates.
#include "TargetLibRig.h"

#include <QtTest>

// Each private slot is a Qt Test case, and a slot ending in _data supplies the rows that its
// namesake runs once each; every case builds its own rig and sim, so no state carries from one
// case or row to the next.
class TestTargetLibData : public QObject
{
    Q_OBJECT
private slots:
    void hundredTargets();
    void groupsAndTable();
    void failedQueries_data();
    void failedQueries();
    void versions_data();
    void versions();
    void refreshKeepsRowsOfFailedQueries();
    void readOnFirstUse();
    void calibrateButton_data();
    void calibrateButton();
};

// Reads the 100-target library under protocol 1.12 and checks the list, the names, the calibration
// state, the body types and the aliases the page derives from the sim's answers.
void TestTargetLibData::hundredTargets()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();

    const TargetList &list = page->targetList();
    QCOMPARE(list.count(), 100);
    // Index 99 holding t100 shows the list keeps the library's order, with ids running t01 to
    // t100.
    const Target *last = list.at(99);
    QCOMPARE(last->id, QStringLiteral("t100"));
    QCOMPARE(last->shortName, QStringLiteral("Lib_100"));
    QCOMPARE(last->name, QStringLiteral("Library target 100"));
    // Lookup is by the exact id text; the ids below ten carry a leading zero.
    QCOMPARE(list.find(QStringLiteral("t09"))->id, QStringLiteral("t09"));

    // Calibrated into a listed body type: the body's description before the name.
    struct Expect {
        const char *id;
        const char *name;
        bool calibrated;
        const char *type;
    };
    // A calibrated target's name becomes "<body description> (<name>)", while an uncalibrated one
    // keeps its plain name, as t05 and t06 show.
    const Expect expected[] = {
        {"t05", "Glasses (Library target 5)", true, "standard"},
        {"t07", "Left hand (Library target 7)", true, "standard"},
        // A body type the Controller does not list: not calibrated, plain name.
        {"t06", "Library target 6", false, "standard"},
        {"t04", "Library target 4", false, "standard"},
        {"t90", "Library target 90", false, "fingertracking"},
        {"t91", "Library target 91", false, "fingertracking"},
        {"t95", "Library target 95", false, "measurementtool"},
    };
    // QVERIFY(t) ends the case before a null target would be dereferenced.
    for (const Expect &e : expected) {
        const Target *t = list.find(QLatin1String(e.id));
        QVERIFY(t);
        QCOMPARE(t->name, QLatin1String(e.name));
        QCOMPARE(t->calibrated, e.calibrated);
        QCOMPARE(t->defaultBodyType, QLatin1String(e.type));
        // The start sets no tracked status, so a freshly read target is never tracked.
        QVERIFY(!t->tracked);
    }

    // Body types in key order; every "body" in the description becomes "bodies", case-sensitively.
    const auto &types = page->availableBodyTypes();
    // Each value holds three fields: the type name, the sim parameter that counts it, and the
    // description.
    QCOMPARE(types.keys(), (QStringList{"fingertracking", "measurementtool", "navrod", "standard"}));
    QCOMPARE(types.value("standard"), (QVector<QString>{"standard", "number_of_bodies", "Standard bodies"}));
    QCOMPARE(types.value("navrod"), (QVector<QString>{"navrod", "number_of_devices", "Navrod Body"}));
    QCOMPARE(types.value("fingertracking"), (QVector<QString>{"fingertracking", "number_of_hands", "Hand target"}));
    QCOMPARE(types.value("measurementtool"),
             (QVector<QString>{"measurementtool", "number_of_tools", "Measurement tool bodies"}));

    // Aliases: the tool tip, and the name marked; none is an empty text.
    QCOMPARE(page->getAlias(QStringLiteral("t10")), QStringLiteral("identical with Lib_10_old Ten "));
    // A target without aliases gives a null string, not a space or a marker.
    QCOMPARE(page->getAlias(QStringLiteral("t11")), QString());
    // A target with aliases gets " ..." after its name in column 2, and the alias text becomes the
    // tool tip.
    QCOMPARE(rig.cell("t10", 2)->text(), QStringLiteral("Library target 10 ..."));
    QCOMPARE(rig.cell("t10", 2)->toolTip(), QStringLiteral("identical with Lib_10_old Ten "));
    QCOMPARE(rig.cell("t11", 2)->text(), QStringLiteral("Library target 11"));
    QCOMPARE(rig.cell("t11", 2)->toolTip(), QString());
}

// Checks how the groups are read, how the combo box orders them, and how the table holds one row
// per target, filtered by the current group.
void TestTargetLibData::groupsAndTable()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();

    // The group whose member count does not read is left out; the missing member is skipped.
    const TargetGroups &groups = page->targetGroups();
    QStringList names;
    for (int g = 0; g < groups.count(); ++g)
        names << groups.at(g)->name;
    // The found-targets group is added last to the page's own list; only the combo box puts it
    // first.
    QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma", "- Found Targets -"}));
    QCOMPARE(groups.at(2)->members, (QStringList{"t11", "t12"}));
    QVERIFY(groups.at(3)->members.isEmpty());

    // The box sorted, the found targets first; the first entry is current.
    QStringList items;
    for (int i = 0; i < rig.groups()->count(); ++i)
        items << rig.groups()->itemText(i);
    QCOMPARE(items, (QStringList{"- Found Targets -", "Alpha", "Beta", "Gamma"}));
    QCOMPARE(rig.groups()->currentText(), QStringLiteral("- Found Targets -"));
    // The found-targets group starts current, and since nothing is tracked it shows no rows.
    QVERIFY(rig.shownIds().isEmpty());

    // One row per target, in the groups' order: t50 (in Alpha and Beta) has one row.
    QTableWidget *table = rig.table();
    // Alpha has 50 members and Beta 51, with t50 in both, so 50 + 51 - 1 = 100 rows.
    QCOMPARE(table->rowCount(), 100);
    QCOMPARE(table->columnCount(), 6);
    // Columns 0 and 3 are hidden; the rig's row lookup reads the id from column 0.
    QVERIFY(table->isColumnHidden(0) && table->isColumnHidden(3));
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Calibrated"));
    QStringList ids;
    for (int r = 0; r < 100; ++r)
        ids << table->item(r, 0)->text();
    QCOMPARE(ids.first(), QStringLiteral("t01"));
    QCOMPARE(ids.at(49), QStringLiteral("t50"));
    QCOMPARE(ids.at(50), QStringLiteral("t51"));
    QCOMPARE(ids.last(), QStringLiteral("t100"));
    // removeDuplicates returns how many entries it dropped, so zero means each id has one row.
    QCOMPARE(ids.removeDuplicates(), 0);

    // Choosing a group hides the rows of the other targets; shownIds counts only the visible rows.
    rig.selectGroup("Alpha");
    QCOMPARE(rig.shownIds().size(), 50);
    QCOMPARE(rig.shownIds().last(), QStringLiteral("t50"));
    rig.selectGroup("Beta");
    QCOMPARE(rig.shownIds().size(), 51);
    QCOMPARE(rig.shownIds().first(), QStringLiteral("t50"));
    QCOMPARE(rig.shownIds().last(), QStringLiteral("t100"));
    rig.selectGroup("Gamma");
    QCOMPARE(rig.shownIds(), (QStringList{"t11", "t12"}));

    // Calibrated cells: enabled with "yes", else neither flag and "no"; nothing acceptable yet.
    QCOMPARE(rig.cell("t05", 4)->text(), QStringLiteral("yes"));
    QVERIFY(rig.cell("t05", 4)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(rig.cell("t06", 4)->text(), QStringLiteral("no"));
    QCOMPARE(rig.cell("t06", 4)->flags(), Qt::NoItemFlags);
    // Column 5 is the accept check box; an uncalibrated, untracked target cannot be accepted.
    QVERIFY(!rig.acceptEnabled("t06"));
    QCOMPARE(rig.label("label_targets")->text(),
             QStringLiteral("found new targets: 0 in current group, 0 total, 0 accepted"));
}

// Each row refuses one get query and lists what the affected target should look like, plus the
// error event expected, if any.
void TestTargetLibData::failedQueries_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("event");
    // A refused name query leaves both names empty and the target uncalibrated; its body type is
    // still read.
    QTest::newRow("name") << "targetlib target_name t03" << "t03" << "" << "" << false << "standard" << "";
    QTest::newRow("status") << "targetlib target_status_calibrated t05" << "t05" << "Lib_05"
                            << "Library target 5" << false << "standard" << "";
    // A refused body description keeps the target calibrated but leaves its name without a body
    // prefix.
    QTest::newRow("description") << "body desc standard b01" << "t05" << "Lib_05" << "Library target 5" << true
                                 << "standard" << "";
    // Only a refused body type logs an error, and the type falls back to "none".
    QTest::newRow("body type") << "targetlib target_bodytype t90" << "t90" << "Lib_90" << "Library target 90"
                               << false << "none" << "Error: Unable to get default body type";
}

void TestTargetLibData::failedQueries()
{
    QFETCH(QString, fault);
    QFETCH(QString, id);
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    // The fault is set before make() so that the page's first read of the library hits it.
    QVERIFY(rig.sim.fault(QStringLiteral("error orvena2 err -9 \"refused\" @ orvena2 get ") + fault));
    TargetLibrary *page = rig.make();
    const Target *t = page->targetList().find(id);
    QVERIFY(t);
    QTEST(t->shortName, "shortName");
    QTEST(t->name, "name");
    QTEST(t->calibrated, "calibrated");
    QTEST(t->defaultBodyType, "type");
    QFETCH(QString, event);
    // Only error texts are compared, so other events from the read do not matter.
    QCOMPARE(rig.events.texts().filter(QStringLiteral("Error")), event.isEmpty() ? QStringList() : QStringList{event});
    // The rest of the library is read as usual.
    QCOMPARE(page->targetList().count(), 100);
    QCOMPARE(page->targetList().find(QStringLiteral("t07"))->name, QStringLiteral("Left hand (Library target 7)"));
}

// Minor 10 is below the page's gate, 11 opens the page, and only 12 also asks about custom
// calibration.
void TestTargetLibData::versions_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("custom");
    QTest::newRow("1.10") << 10 << false << false;
    QTest::newRow("1.11") << 11 << true << false;
    QTest::newRow("1.12") << 12 << true << true;
}

void TestTargetLibData::versions()
{
    QFETCH(int, minor);
    QFETCH(bool, allowed);
    QFETCH(bool, custom);
    TargetLibRig rig;
    QVERIFY(rig.start(1, minor));
    TargetLibrary *page = rig.make();
    page->enableDialog(true);
    page->update_content();
    // The frame is shown because a child widget only reports isVisible while its ancestors are
    // shown.
    rig.frame.show();

    QCOMPARE(rig.label("label_info")->isVisible(), !allowed);
    QCOMPARE(rig.table()->isEnabled(), allowed);
    QCOMPARE(rig.button("pushButton_calibrate")->isEnabled(), allowed);
    const QStringList wire = rig.lines();
    if (!allowed) {
        // Below the gate no targetlib query goes out at all and the table stays empty.
        QCOMPARE(wire.filter(QStringLiteral("targetlib")), QStringList());
        QCOMPARE(rig.table()->rowCount(), 0);
        return;
    }
    QCOMPARE(page->targetList().count(), 100);
    // The custom match is asked for, and shown, only from 1.12.
    QCOMPARE(wire.contains(QStringLiteral("orvena2 targetlib check_custom_calibration")), custom);
    QCOMPARE(!wire.filter(QStringLiteral("target_status_calibrated_custom")).isEmpty(), custom);
    // t08 has only a custom calibration, so from 1.12 it shows "custom" and its body prefix, and
    // before that "no" and its plain name.
    QCOMPARE(rig.cell("t08", 4)->text(), custom ? QStringLiteral("custom") : QStringLiteral("no"));
    QCOMPARE(rig.cell("t08", 2)->text(),
             custom ? QStringLiteral("Glasses (Library target 8)") : QStringLiteral("Library target 8"));
    QCOMPARE(rig.cell("t05", 4)->text(), QStringLiteral("yes"));
    QCOMPARE(rig.cell("t05", 2)->text(), QStringLiteral("Glasses (Library target 5)"));
    if (custom) {
        // The check comes first, before the body types are read again.
        const int check = wire.indexOf(QStringLiteral("orvena2 targetlib check_custom_calibration"));
        // The search starts at the check's index, so the body type count query must come after it.
        QVERIFY(wire.indexOf(QStringLiteral("orvena2 get body number_of_types"), check) > check);
    }
    rig.frame.hide();
}

// A refresh whose query fails for a row keeps that row's last values, while rows whose queries
// answer take the new ones.
void TestTargetLibData::refreshKeepsRowsOfFailedQueries()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    // This first update fills the rows that the refused refresh must then keep.
    page->update_content();
    // The Controller's answers change, but the queries of these rows fail.
    QVERIFY(rig.sim.setParam("targetlib target_status_calibrated t05", "none"));
    QVERIFY(rig.sim.setParam("targetlib target_status_calibrated t04", "standard b01"));
    QVERIFY(rig.sim.setParam("targetlib target_name t07", "'Lib_07' \"Renamed\""));
    QVERIFY(rig.sim.setParam("targetlib target_status_calibrated_custom t08", "none"));
    const QString refused = QStringLiteral("error orvena2 err -9 \"refused\" @ orvena2 get targetlib ");
    QVERIFY(rig.sim.fault(refused + "target_status_calibrated t05"));
    QVERIFY(rig.sim.fault(refused + "target_name t07"));
    QVERIFY(rig.sim.fault(refused + "target_status_calibrated_custom t08"));
    // The faults are set before this update, so it is the refresh that hits them.
    page->update_content();
    QCOMPARE(rig.cell("t05", 4)->text(), QStringLiteral("yes"));
    QVERIFY(page->targetList().find("t05")->calibrated);
    QCOMPARE(rig.cell("t07", 2)->text(), QStringLiteral("Left hand (Library target 7)"));
    QCOMPARE(rig.cell("t08", 4)->text(), QStringLiteral("custom"));
    // The rows whose queries answered follow the Controller.
    QCOMPARE(rig.cell("t04", 4)->text(), QStringLiteral("yes"));
    QCOMPARE(rig.cell("t04", 2)->text(), QStringLiteral("Glasses (Library target 4)"));
    QVERIFY(rig.cell("t04", 4)->flags() & Qt::ItemIsEnabled);
    // Again without faults: the rows change.
    page->update_content();
    QCOMPARE(rig.cell("t05", 4)->text(), QStringLiteral("no"));
    QCOMPARE(rig.cell("t05", 4)->flags(), Qt::NoItemFlags);
    QVERIFY(!page->targetList().find("t05")->calibrated);
    QCOMPARE(rig.cell("t07", 2)->text(), QStringLiteral("Left hand (Renamed)"));
    QCOMPARE(rig.cell("t08", 4)->text(), QStringLiteral("no"));
}

// Checks that building the page sends nothing and that the first enabling reads the library once,
// body types first.
void TestTargetLibData::readOnFirstUse()
{
    // The dialog makes a page when the plug-in loads: that costs nothing. The
    // first use reads the library, body types first, once per page.
    TargetLibRig rig;
    // This case uses the default seed, which gives 8 targets instead of 100.
    QVERIFY(rig.start(1, 12, {}, false));
    TargetLibrary page(rig.io.get(), &rig.frame, &rig.versions);
    QCOMPARE(rig.lines(), QStringList());
    page.set_locked(false);
    page.enableDialog(true);
    const QStringList wire = rig.lines();
    // The enabling starts and ends with the calibration availability query, and the library read
    // lies between those two queries.
    QCOMPARE(wire.first(), QStringLiteral("orvena2 get cal available targetlib"));
    QVERIFY(isOrderedSubsequence(wire, {"orvena2 get body number_of_types", "orvena2 get targetlib number_of_targets",
                                        "orvena2 get targetlib target_name t01",
                                        "orvena2 get targetlib target_status_calibrated t01",
                                        "orvena2 get targetlib target_bodytype t01",
                                        "orvena2 get targetlib number_of_groups",
                                        "orvena2 get targetlib number_of_target_aliases t01",
                                        "orvena2 get cal available targetlib"}));
    QCOMPARE(page.targetList().count(), 8);
    // The log is cleared so that only the queries of the next update are checked.
    rig.sim.clearLog();
    page.update_content();
    // No count query is sent again, so the library is not read a second time.
    QVERIFY(!rig.lines().contains(QStringLiteral("orvena2 get targetlib number_of_targets")));
    QVERIFY(!rig.lines().contains(QStringLiteral("orvena2 get targetlib number_of_groups")));
}

// The "asked" column tells whether the availability query is sent, and "enabled" gives the
// button's expected state.
void TestTargetLibData::calibrateButton_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("available");   // "fail": the query is refused
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("available") << false << true << "yes" << true << true;
    // Even with the page disabled the query is sent, but the button stays off whatever the answer.
    QTest::newRow("page disabled") << false << false << "yes" << true << false;
    QTest::newRow("not available") << false << true << "no" << true << false;
    QTest::newRow("query fails") << false << true << "fail" << true << false;
    // A locked page sends no query and keeps the button off.
    QTest::newRow("locked") << true << true << "yes" << false << false;
}

void TestTargetLibData::calibrateButton()
{
    QFETCH(bool, locked);
    QFETCH(bool, enable);
    QFETCH(QString, available);
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12, {}, false));
    TargetLibrary *page = rig.make();
    if (available == QLatin1String("fail"))
        QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 get cal available targetlib"));
    else
        QVERIFY(rig.sim.setParam("cal available targetlib", available));
    // Clearing the log here leaves only the queries sent by the next two calls.
    rig.sim.clearLog();
    page->set_locked(locked);
    page->enableCalibrateButton(enable);
    QTEST(rig.lines().contains(QStringLiteral("orvena2 get cal available targetlib")), "asked");
    QTEST(rig.button("pushButton_calibrate")->isEnabled(), "enabled");
}

// QTEST_MAIN supplies main() for this test object, and the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTargetLibData)
#include "tst_targetlib_data.moc"
