// The target library page's tracked-status refresh, the found-targets
// filter, the accept-all box and the Accept cells.
#include "TargetLibRig.h"

#include <QtTest>

class TestTargetLibSelect : public QObject
{
    Q_OBJECT
private slots:
    void foundTargets();
    void acceptAll();
    void losingTrackingKeepsTheCheckMark();
    void rowsWithoutCells();
    void enabledAgainAfterTheOtherPage();
};

void TestTargetLibSelect::foundTargets()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.selectGroup("Alpha");
    rig.setTracked("t03", "yes");
    rig.setTracked("t60", "yes similarity 0.40");
    rig.setTracked("t05", "yes");       // calibrated: tracked, but not found
    rig.setTracked("t04", "no");
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 get targetlib target_status_tracked t07"));
    rig.sim.clearLog();
    rig.refresh();

    // One query per row, in row order.
    const QStringList asked = rig.lines().filter(QStringLiteral("target_status_tracked"));
    QCOMPARE(asked.size(), 100);
    QCOMPARE(asked.first(), QStringLiteral("orvena2 get targetlib target_status_tracked t01"));
    QCOMPARE(asked.last(), QStringLiteral("orvena2 get targetlib target_status_tracked t100"));

    QCOMPARE(page->foundCount(), 2);
    QVERIFY(page->targetList().find("t05")->tracked);
    QVERIFY(!page->targetList().find("t07")->tracked);   // a failed query: not tracked
    QCOMPARE(rig.cell("t03", 1)->background().color(), QColor(Qt::green));
    QCOMPARE(rig.cell("t05", 1)->background().color(), QColor(Qt::green));
    QCOMPARE(rig.cell("t04", 1)->background().color(), QColor(Qt::red));
    QVERIFY(rig.acceptEnabled("t03"));
    QVERIFY(rig.acceptEnabled("t60"));
    QVERIFY(!rig.acceptEnabled("t05"));
    QVERIFY(!rig.acceptEnabled("t04"));
    // t60 is in Beta, not in the group shown. Calibrated: t05, t07, t08 (custom)
    // and, once refreshed, t06, whose body type the Controller does not list.
    QCOMPARE(rig.label("label_targets")->text(),
             QStringLiteral("found new targets: 1 in current group, 2 total, 0 accepted; already calibrated: 4 total"));

    // The found-targets group shows exactly the tracked targets, and follows each refresh.
    rig.selectGroup("- Found Targets -");
    QCOMPARE(rig.shownIds(), (QStringList{"t03", "t05", "t60"}));
    rig.setTracked("t03", "no");
    rig.setTracked("t99", "yes");
    rig.refresh();
    QCOMPARE(rig.shownIds(), (QStringList{"t05", "t60", "t99"}));
    // Counted while t99's row was still hidden: the group's rows follow after.
    QCOMPARE(rig.label("label_targets")->text(),
             QStringLiteral("found new targets: 1 in current group, 2 total, 0 accepted; already calibrated: 4 total"));
}

void TestTargetLibSelect::acceptAll()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.frame.show();
    rig.selectGroup("Alpha");
    QPushButton *apply = rig.button("pushButton_apply");
    rig.setTracked("t03", "yes");
    rig.setTracked("t04", "yes");
    rig.refresh();
    QVERIFY(!apply->isEnabled());

    // The operator checks t03 by hand: Apply becomes possible.
    rig.cell("t03", 5)->setCheckState(Qt::Checked);
    QMetaObject::invokeMethod(page, "on_tableWidget_cellClicked", Q_ARG(int, rig.row("t03")), Q_ARG(int, 5));
    QVERIFY(apply->isEnabled());

    // Accept all: every found target checked, and one found later too.
    rig.selectAll()->setChecked(true);
    QVERIFY(rig.acceptChecked("t03") && rig.acceptChecked("t04"));
    rig.setTracked("t20", "yes");
    rig.refresh();
    QVERIFY(rig.acceptChecked("t20") && rig.acceptEnabled("t20"));
    QVERIFY(rig.label("label_targets")->text().contains(QStringLiteral("3 total, 3 accepted")));

    // Off: every row unchecked, t03 too (checked before), and Apply disabled.
    rig.selectAll()->setChecked(false);
    QVERIFY(!rig.acceptChecked("t03") && !rig.acceptChecked("t04") && !rig.acceptChecked("t20"));
    QVERIFY(rig.acceptEnabled("t03") && rig.acceptEnabled("t04"));
    QVERIFY(!apply->isEnabled());

    // A click on an enabled Accept cell switches the box off without restoring anything.
    rig.selectAll()->setChecked(true);
    rig.cell("t04", 5)->setCheckState(Qt::Unchecked);
    QMetaObject::invokeMethod(page, "on_tableWidget_cellClicked", Q_ARG(int, rig.row("t04")), Q_ARG(int, 5));
    QVERIFY(!rig.selectAll()->isChecked());
    QVERIFY(rig.acceptChecked("t03"));
    QVERIFY(apply->isEnabled());
    // A click on a cell that is not enabled does nothing.
    rig.selectAll()->setChecked(true);
    apply->setEnabled(false);
    QMetaObject::invokeMethod(page, "on_tableWidget_cellClicked", Q_ARG(int, rig.row("t06")), Q_ARG(int, 5));
    QVERIFY(rig.selectAll()->isChecked());
    QVERIFY(!apply->isEnabled());
    rig.frame.hide();
}

void TestTargetLibSelect::losingTrackingKeepsTheCheckMark()
{
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    page->update_content();
    rig.setTracked("t03", "yes");
    rig.refresh();
    rig.cell("t03", 5)->setCheckState(Qt::Checked);
    rig.setTracked("t03", "no");
    rig.refresh();
    QVERIFY(rig.acceptChecked("t03"));
    QVERIFY(!rig.acceptEnabled("t03"));
    QCOMPARE(page->foundCount(), 0);
    QCOMPARE(rig.cell("t03", 1)->background().color(), QColor(Qt::red));
    // Found again: enabled, and its own check mark counts.
    rig.setTracked("t03", "yes");
    rig.refresh();
    QVERIFY(rig.acceptEnabled("t03"));
    QVERIFY(rig.label("label_targets")->text().contains(QStringLiteral("1 total, 0 accepted")));
}

void TestTargetLibSelect::rowsWithoutCells()
{
    // A target that no group names keeps a row without cells (the last one
    // here); every pass over the table goes past it.
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12, {{"targetlib number_of_group_members g02", "50"}}));
    TargetLibrary *page = rig.make();
    QCOMPARE(rig.table()->rowCount(), 100);
    QCOMPARE(rig.row("t100"), -1);
    QVERIFY(!rig.table()->item(99, 0));
    page->update_content();
    rig.setTracked("t99", "yes");
    rig.setTracked("t100", "yes");
    rig.selectGroup("- Found Targets -");
    rig.refresh();
    QCOMPARE(rig.shownIds(), QStringList{"t99"});
    QCOMPARE(page->foundCount(), 1);
    rig.selectAll()->setChecked(true);
    QVERIFY(rig.acceptChecked("t99"));
    QVERIFY(rig.button("pushButton_apply")->isEnabled());
    rig.selectAll()->setChecked(false);
    QVERIFY(!rig.acceptChecked("t99"));
}

void TestTargetLibSelect::enabledAgainAfterTheOtherPage()
{
    // The custom page's run disables this page and enables it again: Cancel
    // and Apply follow the page's own state, not the switch.
    TargetLibRig rig;
    QVERIFY(rig.start(1, 12));
    TargetLibrary *page = rig.make();
    page->update_content();
    page->enableDialog(false);
    QVERIFY(!rig.table()->isEnabled());
    QVERIFY(!rig.button("pushButton_apply")->isEnabled());
    page->enableDialog(true);
    QVERIFY(rig.table()->isEnabled());
    QVERIFY(rig.button("pushButton_calibrate")->isEnabled());
    QVERIFY(!rig.button("pushButton_cancel")->isEnabled());
    QVERIFY(!rig.button("pushButton_apply")->isEnabled());
    rig.setTracked("t03", "yes");
    rig.refresh();
    rig.cell("t03", 5)->setCheckState(Qt::Checked);
    page->enableDialog(false);
    page->enableDialog(true);
    QVERIFY(rig.button("pushButton_apply")->isEnabled());
}

QTEST_MAIN(TestTargetLibSelect)
#include "tst_targetlib_select.moc"
