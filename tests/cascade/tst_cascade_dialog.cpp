/*
 * Exercises the cascade settings dialog end to end against a master sim. The tests cover the
 * queries sent on opening, how candidates and selected slaves are listed and colored, and the
 * commands OK and Cancel send. They also cover the locked configuration, fallbacks when single
 * queries fail, and the scan progress dialog run alone. Each test builds a fresh CascadeRig, whose
 * open runs the modal dialog, performs the actions once the candidates are read, and cancels
 * unless the actions closed it. The last two tests cover the module that offers the dialog as a
 * menu element.
 */
#include <QtTest>

#include <QAction>

#include "CascadeRig.h"
#include "CascadedSystemModule.h"
#include "ModuleTypes.h"

namespace {

// The candidate count query: it is both the scan dialog's poll and the refresh's poll, so several
// tests count how often it appears.
const QString kCount = QStringLiteral("orvena2 get cascade number_of_scanned_slaves");

// The seed's two connected slaves (.2, .3); its candidates are .4, .5 and .6 (unavailable).
QList<QPair<QString, QString>> twoSlaves()
{
    // Only the count is overridden; the addresses and names of the two connected slaves come from
    // the sim's seed.
    return {{"cascade number_of_connected_slaves", "2"}};
}

// Renders an icon to a fixed-size, fixed-format image so that two icons can be compared pixel by
// pixel.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestCascadeDialog : public QObject
{
    Q_OBJECT

private slots:
    void openingOnTheWire_data();
    void openingOnTheWire();
    void tooOldProtocolDisablesEverything();
    void scanRunsThenCandidatesSortedWithoutCase();
    void selectedCandidateIsGrayAndNotSelectable();
    void okSendsRemovalsAdditionsWolThenBusMessage();
    void refusedRemovalIsReported_data();
    void refusedRemovalIsReported();
    void okWithoutChangeSendsNothing();
    void okAfterWolOnlySendsNoSlaveCommand();
    void deselectAndReselectSendsNeither();
    void cancelRestoresScanLanOnlyWhenChanged_data();
    void cancelRestoresScanLanOnlyWhenChanged();
    void lockedConfiguration();
    void unreachableSlaveTurnsRedAndDeselectsUnavailable();
    void newlySelectedRowStopsAvailabilityWalk();
    void failedQueriesFallBack();
    void scanDialogClosesAfterFirstPollAtZero();
    void refusedScanLeavesDialogForEscape();
    void moduleElements();
    void moduleOnVeloqube();
};

void TestCascadeDialog::openingOnTheWire_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("asksLock");
    // Protocol 1.9 and later ask whether the configuration may be changed; 1.7 and 1.8 skip that
    // query but still run the whole opening.
    QTest::newRow("1.9 asks the lock") << 9 << true;
    QTest::newRow("1.8 does not") << 8 << false;
    QTest::newRow("1.7 is enough for cascading") << 7 << false;
}

void TestCascadeDialog::openingOnTheWire()
{
    QFETCH(int, minor);
    QFETCH(bool, asksLock);
    CascadeRig rig;
    QVERIFY(rig.start(1, minor, twoSlaves()));
    rig.open();
    QStringList expected;
    // Opening order: the lock if asked, cascading availability, the LAN scan setting, the scan
    // with its first count poll, and each connected slave with its hostname. Then come the slaves'
    // availability, the WOL setting, and finally the candidates with controller name and
    // availability.
    if (asksLock)
        expected << "orvena2 get config is_changeable";
    expected << "orvena2 get cascade available"
             << "orvena2 get cascade scan_slaves_lan"
             << "orvena2 cascade scan_slaves" << kCount
             << "orvena2 get cascade number_of_connected_slaves"
             << "orvena2 get cascade connected_slave d01"
             << "orvena2 get system hostname_slave 127.0.0.2"
             << "orvena2 get cascade connected_slave d02"
             << "orvena2 get system hostname_slave 127.0.0.3"
             << "orvena2 get cascade connected_slave_available 127.0.0.2"
             << "orvena2 get cascade connected_slave_available 127.0.0.3"
             << "orvena2 get cascade wol_slaves"
             << kCount
             << "orvena2 get cascade scanned_slave d01"
             << "orvena2 get cascade scanned_slave_controller 127.0.0.4"
             << "orvena2 get cascade scanned_slave_available 127.0.0.4";
    // Only the head of the log is compared, since queries for later candidates follow.
    QCOMPARE(rig.lines().mid(0, expected.size()), expected);
    QCOMPARE(CascadeRig::column(rig.dlg->ui.tableWidget_selected, 0),
             QStringList({"orvena-sim-slave1", "orvena-sim-slave2"}));
    QVERIFY(rig.events.texts().isEmpty());
    // Rows of the selected table are 20 px high.
    QCOMPARE(rig.dlg->ui.tableWidget_selected->rowHeight(1), 20);
    QVERIFY(rig.dlg->ui.label_error->isHidden());
    QVERIFY(rig.dlg->ui.pushButton_ok->isEnabled());
}

void TestCascadeDialog::tooOldProtocolDisablesEverything()
{
    CascadeRig rig;
    // Protocol 1.6 lies below 1.7, the lowest version the opening test accepts for cascading.
    QVERIFY(rig.start(1, 6));
    bool okEnabled = true, scanEnabled = true, errorShown = false;
    QString errorText;
    rig.open([&] {
        okEnabled = rig.dlg->ui.pushButton_ok->isEnabled();
        scanEnabled = rig.dlg->ui.checkBox_scanLan->isEnabled();
        errorShown = rig.dlg->ui.label_error->isVisible();
        errorText = rig.dlg->ui.label_error->text();
        QVERIFY(rig.dlg->ui.pushButton_cancel->isEnabled());
    });
    QCOMPARE(rig.events.texts(), QStringList({"Error: Version of the Controller (pv v1.6) is too old "}));
    QVERIFY(!okEnabled);
    QVERIFY(!scanEnabled);
    QVERIFY(errorShown);
    QCOMPARE(errorText, QStringLiteral("<b><font color=red>Cascaded System is not available!</font></b>"));
    // With the protocol refused, nothing is asked on opening and nothing is written back on
    // Cancel.
    QCOMPARE(rig.lines(), QStringList());   // nothing asked, nothing restored on Cancel
}

void TestCascadeDialog::scanRunsThenCandidatesSortedWithoutCase()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, {{"cascade scanned_slave_controller 127.0.0.4", "beta x"},
                              {"cascade scanned_slave_controller 127.0.0.5", "Zeta y"},
                              {"cascade scanned_slave_controller 127.0.0.6", "alpha z"}}));
    // The scan runs for 0.7 s: the scan dialog's first poll (at 500 ms) still sees it running.
    QVERIFY(rig.sim.setParam("sim cascade scan_seconds", "0.7"));
    QElapsedTimer t;
    t.start();
    rig.open();
    // The scan dialog polls about every 500 ms. The first poll still sees the 0.7 s scan running,
    // so the dialog closes only after the second poll, at 1000 ms or later.
    QVERIFY(t.elapsed() >= 1000);
    const QStringList lines = rig.lines();
    const int scan = lines.indexOf("orvena2 cascade scan_slaves");
    QVERIFY(scan >= 0);
    // The scan command is followed directly by the two count polls.
    QCOMPARE(lines.mid(scan + 1, 2), QStringList({kCount, kCount}));
    // Each name is the text before the first blank of its controller string, and names sort
    // without case: alpha, beta, Zeta. The address column follows that order.
    QCOMPARE(CascadeRig::column(rig.dlg->ui.tableWidget_available, 0), QStringList({"alpha", "beta", "Zeta"}));
    QCOMPARE(CascadeRig::column(rig.dlg->ui.tableWidget_available, 1),
             QStringList({"127.0.0.6", "127.0.0.4", "127.0.0.5"}));
    QCOMPARE(CascadeRig::column(rig.dlg->ui.tableWidget_available, 2), QStringList({"no", "yes", "yes"}));
    // The availability column is filled but hidden; .6 is unavailable in the seed.
    QVERIFY(rig.dlg->ui.tableWidget_available->isColumnHidden(2));
}

void TestCascadeDialog::selectedCandidateIsGrayAndNotSelectable()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, {{"cascade number_of_connected_slaves", "1"},
                              {"cascade connected_slave d01", "127.0.0.4"}}));
    rig.open([&] {
        QTableWidget *t = rig.dlg->ui.tableWidget_available;
        const int row = CascadeRig::rowOf(t, "127.0.0.4");
        QVERIFY(row >= 0);
        // A candidate that is already selected reads "no", is drawn in gray and cannot be
        // selected, while clicking another candidate enables Select again.
        QCOMPARE(t->item(row, 2)->text(), QStringLiteral("no"));
        QCOMPARE(t->item(row, 0)->foreground().color(), QColor(Qt::gray));
        rig.clickRow(t, "127.0.0.4");
        QVERIFY(!rig.dlg->ui.pushButton_select->isEnabled());
        rig.clickRow(t, "127.0.0.5");
        QVERIFY(rig.dlg->ui.pushButton_select->isEnabled());
    });
}

void TestCascadeDialog::okSendsRemovalsAdditionsWolThenBusMessage()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    QStringList atOk;
    const int result = rig.open([&] {
        auto &ui = rig.dlg->ui;
        // Deselects .2, then selects .5 and .4, so OK has one removal and two additions.
        rig.clickRow(ui.tableWidget_selected, "127.0.0.2");
        ui.pushButton_deselect->click();
        rig.clickRow(ui.tableWidget_available, "127.0.0.5");
        ui.pushButton_select->click();
        rig.clickRow(ui.tableWidget_available, "127.0.0.4");
        ui.pushButton_select->click();
        // The master forgets .4 as a candidate: OK must hand it over before adding it.
        QVERIFY(rig.sim.setParam("cascade scanned_slave d01", "127.0.0.5"));
        QVERIFY(rig.sim.setParam("cascade number_of_scanned_slaves", "1"));
        // Update re-reads the candidates without .4, while .4 stays in the selected list.
        ui.pushButton_update->click();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dlg->availableRefreshTimer.isActive(), 30000);
        // The remaining connected slave comes first, then the additions in the order they were
        // selected.
        QCOMPARE(CascadeRig::column(ui.tableWidget_selected, 1), QStringList({"127.0.0.3", "127.0.0.5", "127.0.0.4"}));
        rig.sim.clearLog();
        ui.pushButton_ok->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // OK sends removals, then each addition. .4 is no longer a candidate, so add_scanned_slave
    // hands it over before add_slave. WOL is written last, followed by one "New Hardware" bus
    // message.
    QCOMPARE(rig.cascadeCommands(), QStringList({"orvena2 cascade sub_slave 127.0.0.2",
                                                 "orvena2 cascade add_slave 127.0.0.5",
                                                 "orvena2 cascade add_scanned_slave 127.0.0.4",
                                                 "orvena2 cascade add_slave 127.0.0.4",
                                                 "orvena2 set cascade wol_slaves no"}));
    QCOMPARE(rig.global.messages().size(), 1);
    QCOMPARE(rig.global.messages().first().type, 2);
    QCOMPARE(rig.global.messages().first().sender, QStringLiteral("Orvena2"));
    QCOMPARE(rig.global.messages().first().text, QStringLiteral("New Hardware"));
    // The sim now holds three connected slaves, with .4 last.
    QCOMPARE(rig.sim.param("cascade number_of_connected_slaves"), QStringLiteral("3"));
    QCOMPARE(rig.sim.param("cascade connected_slave d03"), QStringLiteral("127.0.0.4"));
    QVERIFY(rig.events.texts().isEmpty());
}

void TestCascadeDialog::refusedRemovalIsReported_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("linkBoxes");
    // A reply that is not the expected answer and an error reply both count as refused; only the
    // error reply also raises a box from the link.
    QTest::newRow("wrong reply") << "orvena2 set cascade sub_slave 127.0.0.2" << 0;
    QTest::newRow("error reply") << "orvena2 err -6 \"slave busy\"" << 1;
}

void TestCascadeDialog::refusedRemovalIsReported()
{
    QFETCH(QString, reply);
    QFETCH(int, linkBoxes);
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    // The fault makes the sim answer the removal of .2 with the row's reply.
    QVERIFY(rig.sim.fault("error " + reply + " @ orvena2 cascade sub_slave 127.0.0.2"));
    const int result = rig.open([&] {
        rig.clickRow(rig.dlg->ui.tableWidget_selected, "127.0.0.2");
        rig.dlg->ui.pushButton_deselect->click();
        // Boxes raised while opening and deselecting are dropped, so only those raised during OK
        // are counted.
        rig.boxes.clear();
        rig.dlg->ui.pushButton_ok->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to disconnect the Cascaded System slave"}));
    QCOMPARE(rig.boxes.count(), linkBoxes);
    // The rest of OK still runs.
    QCOMPARE(rig.global.texts(), QStringList({"New Hardware"}));
}

void TestCascadeDialog::okWithoutChangeSendsNothing()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    rig.open([&] {
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_ok->click();
    });
    // With no change, OK sends neither slave commands nor the WOL setting and posts no bus
    // message.
    QCOMPARE(rig.lines(), QStringList());
    QCOMPARE(rig.global.count(), 0);
}

void TestCascadeDialog::okAfterWolOnlySendsNoSlaveCommand()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    rig.open([&] {
        rig.dlg->ui.checkBox_wol->click();
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_ok->click();
    });
    // A WOL change alone writes the setting and still posts the bus message, without any add or
    // remove.
    QCOMPARE(rig.cascadeCommands(), QStringList({"orvena2 set cascade wol_slaves yes"}));
    QCOMPARE(rig.global.texts(), QStringList({"New Hardware"}));
}

void TestCascadeDialog::deselectAndReselectSendsNeither()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        rig.clickRow(ui.tableWidget_selected, "127.0.0.2");
        ui.pushButton_deselect->click();
        // Given back at the end of the candidates, selectable again.
        QCOMPARE(CascadeRig::column(ui.tableWidget_available, 1).last(), QStringLiteral("127.0.0.2"));
        rig.clickRow(ui.tableWidget_available, "127.0.0.2");
        QVERIFY(ui.pushButton_select->isEnabled());
        ui.pushButton_select->click();
        QCOMPARE(CascadeRig::column(ui.tableWidget_selected, 1), QStringList({"127.0.0.3", "127.0.0.2"}));
        rig.sim.clearLog();
        ui.pushButton_ok->click();
    });
    // Deselecting and reselecting .2 cancels out to no slave command, yet the WOL setting is
    // written, unlike an OK with no change at all.
    QCOMPARE(rig.cascadeCommands(), QStringList({"orvena2 set cascade wol_slaves no"}));
}

void TestCascadeDialog::cancelRestoresScanLanOnlyWhenChanged_data()
{
    QTest::addColumn<int>("toggles");
    QTest::addColumn<QStringList>("atCancel");
    // Two toggles bring the LAN scan setting back to its starting value, so Cancel writes nothing;
    // after one toggle it has changed, and Cancel writes back no.
    QTest::newRow("twice") << 2 << QStringList();
    QTest::newRow("once") << 1 << QStringList({"orvena2 set cascade scan_slaves_lan no"});
}

void TestCascadeDialog::cancelRestoresScanLanOnlyWhenChanged()
{
    QFETCH(int, toggles);
    QFETCH(QStringList, atCancel);
    CascadeRig rig;
    QVERIFY(rig.start(1, 12));
    QStringList whileOpen;
    const int result = rig.open([&] {
        rig.sim.clearLog();
        for (int i = 0; i < toggles; ++i)
            rig.dlg->ui.checkBox_scanLan->click();   // each runs a scan dialog of its own
        whileOpen = rig.cascadeCommands();
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_cancel->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // The first toggle switches the LAN scan on, and each toggle runs one scan.
    QCOMPARE(whileOpen.first(), QStringLiteral("orvena2 set cascade scan_slaves_lan yes"));
    QCOMPARE(whileOpen.count("orvena2 cascade scan_slaves"), toggles);
    QCOMPARE(rig.cascadeCommands(), atCancel);
    // Cancel posts no bus message in either row.
    QCOMPARE(rig.global.count(), 0);
}

void TestCascadeDialog::lockedConfiguration()
{
    CascadeRig rig;
    // Protocol 1.9 is where the opening asks for the lock.
    QVERIFY(rig.start(1, 9, {{"cascade number_of_connected_slaves", "2"}}));
    // Setting a password on the sim locks the configuration before the dialog opens.
    QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        QVERIFY(rig.dlg->configLocked);
        QVERIFY(!rig.dlg->lockIcon.isNull());
        // A locked dialog shows lockIcon as its window icon.
        QCOMPARE(iconImage(rig.dlg->windowIcon()), iconImage(rig.dlg->lockIcon));
        rig.clickRow(ui.tableWidget_available, "127.0.0.4");
        rig.clickRow(ui.tableWidget_selected, "127.0.0.2");
        // While locked, every control that changes the cascade is disabled; Update, the manual Add
        // and Cancel stay usable.
        for (QWidget *w : {(QWidget *)ui.pushButton_select, (QWidget *)ui.pushButton_deselect,
                           (QWidget *)ui.checkBox_scanLan, (QWidget *)ui.checkBox_wol, (QWidget *)ui.pushButton_ok})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        for (QWidget *w : {(QWidget *)ui.pushButton_update, (QWidget *)ui.lineEdit_addSlave,
                           (QWidget *)ui.pushButton_addSlave, (QWidget *)ui.pushButton_cancel})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    });
    // Unlocked again: the main window's icon.
    QCOMPARE(rig.io->set_par("config password 'pw'"), 0);
    // Giving the password again unlocks the configuration, and the reopened dialog takes the main
    // window's icon.
    rig.open([&] { QCOMPARE(iconImage(rig.dlg->windowIcon()), iconImage(rig.mainWindow.windowIcon())); });
}

void TestCascadeDialog::unreachableSlaveTurnsRedAndDeselectsUnavailable()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, {{"cascade number_of_connected_slaves", "2"},
                              {"cascade connected_slave_available 127.0.0.3", "no"}}));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        QTableWidget *sel = ui.tableWidget_selected;
        // .3 reported unavailable reads "no" with its name and address in red; the available row
        // keeps the default brush.
        QCOMPARE(CascadeRig::column(sel, 2), QStringList({"yes", "no"}));
        QCOMPARE(sel->item(1, 0)->foreground().color(), QColor(Qt::red));
        QCOMPARE(sel->item(1, 1)->foreground().color(), QColor(Qt::red));
        QVERIFY(sel->item(0, 0)->foreground().style() == Qt::NoBrush);
        rig.clickRow(sel, "127.0.0.3");
        ui.pushButton_deselect->click();
        QTableWidget *av = ui.tableWidget_available;
        const int row = CascadeRig::rowOf(av, "127.0.0.3");
        // A deselected slave goes to the end of the candidates and keeps its "no", drawn in gray.
        QCOMPARE(row, av->rowCount() - 1);
        QCOMPARE(av->item(row, 2)->text(), QStringLiteral("no"));
        QCOMPARE(av->item(row, 0)->foreground().color(), QColor(Qt::gray));
    });
}

void TestCascadeDialog::newlySelectedRowStopsAvailabilityWalk()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12, twoSlaves()));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        rig.clickRow(ui.tableWidget_selected, "127.0.0.2");
        ui.pushButton_deselect->click();
        rig.clickRow(ui.tableWidget_available, "127.0.0.5");
        // After these steps, .5 and .2 are newly selected rows behind .3.
        ui.pushButton_select->click();
        rig.clickRow(ui.tableWidget_available, "127.0.0.2");
        ui.pushButton_select->click();
        QCOMPARE(CascadeRig::column(ui.tableWidget_selected, 1), QStringList({"127.0.0.3", "127.0.0.5", "127.0.0.2"}));
        rig.sim.clearLog();
        // The availability walk is invoked directly and asks only about .3. It stops at the first
        // newly selected row, so .5 and .2 are never queried.
        QMetaObject::invokeMethod(rig.dlg.get(), "updateConnectedSlaveAvailability");
        QCOMPARE(rig.lines(), QStringList({"orvena2 get cascade connected_slave_available 127.0.0.3"}));
    });
}

void TestCascadeDialog::failedQueriesFallBack()
{
    CascadeRig rig;
    // d01 holds a quoted text with a blank, which the dialog must not put into a command.
    QVERIFY(rig.start(1, 12, {{"cascade number_of_connected_slaves", "2"},
                              {"cascade connected_slave d01", "\"bad word\""}}));
    // The faults remove the controller name of .5, the availability of .4, the third candidate,
    // slave hostnames and the WOL status.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get cascade scanned_slave_controller 127.0.0.5"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get cascade scanned_slave_available 127.0.0.4"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get cascade scanned_slave d03"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get system hostname_slave"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get cascade wol_slaves"));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        // A slave address that cannot go into a command is left out and reported.
        QCOMPARE(CascadeRig::column(ui.tableWidget_selected, 0), QStringList({"unknown"}));
        // The unusable d01 is dropped and reported, and the remaining slave, whose hostname query
        // fails, is listed as "unknown". With d03 failing, only two candidates are listed.
        QCOMPARE(CascadeRig::column(ui.tableWidget_available, 1), QStringList({"127.0.0.5", "127.0.0.4"}));
        const int row5 = CascadeRig::rowOf(ui.tableWidget_available, "127.0.0.5");
        // Without a controller name the address serves as the name; without availability the row
        // reads "no"; and without a WOL status the checkbox is disabled.
        QCOMPARE(ui.tableWidget_available->item(row5, 0)->text(), QStringLiteral("127.0.0.5"));
        const int row4 = CascadeRig::rowOf(ui.tableWidget_available, "127.0.0.4");
        QCOMPARE(ui.tableWidget_available->item(row4, 2)->text(), QStringLiteral("no"));
        QVERIFY(!ui.checkBox_wol->isEnabled());
    });
    const QStringList texts = rig.events.texts();
    QVERIFY(texts.contains("Error: Unable to use the address of a Cascaded System slave reported by the Controller"));
    QVERIFY(texts.contains("Error: Unable to get the WOL status of the Cascaded System slaves"));
    // No query sent to the master carries the unusable address text.
    for (const QString &l : rig.lines())
        QVERIFY2(!l.contains("bad word"), qPrintable(l));
}

void TestCascadeDialog::scanDialogClosesAfterFirstPollAtZero()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12));
    // The scan dialog alone: rig.start set the scan to 0 s, so the dialog closes at its first
    // poll.
    EndlessProgressDlg scan(&rig.mainWindow, rig.io.get());
    QElapsedTimer t;
    t.start();
    QCOMPARE(scan.update_and_exec(), 1);
    // The first poll comes about 500 ms after the start, so the dialog cannot close earlier than
    // the 450 ms bound.
    QVERIFY(t.elapsed() >= 450);
    // One scan command and one count poll, nothing more.
    QCOMPARE(rig.lines(), QStringList({"orvena2 cascade scan_slaves", kCount}));
    QCOMPARE(scan.windowTitle(), QStringLiteral("Cascaded System Settings"));
    QCOMPARE(scan.ui.label_desc->text(), QStringLiteral("scanning for Cascaded System slaves..."));
}

void TestCascadeDialog::refusedScanLeavesDialogForEscape()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12));
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"busy\" @ orvena2 cascade scan_slaves"));
    {
        EndlessProgressDlg scan(&rig.mainWindow, rig.io.get());
        // A refused scan sends no poll and leaves the dialog open with an error logged; only
        // Escape closes it, with result 0.
        QTimer::singleShot(1200, &scan, [&] { QTest::keyClick(&scan, Qt::Key_Escape); });
        QCOMPARE(scan.update_and_exec(), 0);
        QCOMPARE(rig.lines(), QStringList({"orvena2 cascade scan_slaves"}));
        QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to start scan for Controller as slaves"}));
    }
    // In the settings dialog: Escape while the master still scans; the refresh
    // then asks every 100 ms and fills the candidates once the scan has ended.
    QVERIFY(rig.sim.setParam("sim cascade scan_seconds", "1.0"));
    // Every 20 ms, sends Escape to any scan dialog in front, so the settings dialog proceeds while
    // the master still scans for 1.0 s.
    QTimer escaper;
    bool escaped = false;
    QObject::connect(&escaper, &QTimer::timeout, [&] {
        if (auto *scan = qobject_cast<EndlessProgressDlg *>(QApplication::activeModalWidget())) {
            escaped = true;
            QTest::keyClick(scan, Qt::Key_Escape);
        }
    });
    escaper.start(20);
    rig.sim.clearLog();
    rig.open([&] { QCOMPARE(rig.dlg->ui.tableWidget_available->rowCount(), 3); });
    QVERIFY(escaped);
    const QStringList lines = rig.lines();
    // At least five count polls show the refresh asking while the scan runs. The first candidate
    // is read only once, after the scan has ended.
    QVERIFY(lines.count(kCount) >= 5);
    QCOMPARE(lines.count("orvena2 get cascade scanned_slave d01"), 1);
}

void TestCascadeDialog::moduleElements()
{
    CascadeRig rig;
    QVERIFY(rig.start(1, 12));
    // Registers the types carried in QVariant by the set_param calls below.
    registerModuleTypes();
    CascadedSystemModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Cascaded System"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.0.7"));
    // exit_module before any element exists has nothing to delete, and the test calls it again
    // later.
    module.exit_module();   // before any element: nothing to delete
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    QWidget window;
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    module.set_param("ObserverMode", false);
    module.set_param("Unknown", QVariant::fromValue<QWidget *>(nullptr));
    QCOMPARE(module.ioManager, rig.io.get());
    const QList<_GuiElement *> first = module.get_gui_elements();
    // A second call returns the same element rather than building a second dialog.
    const QList<_GuiElement *> second = module.get_gui_elements();
    QCOMPARE(first.size(), 1);
    QCOMPARE(second, first);
    const _GuiElement *e = first.first();
    QCOMPARE(e->action->text(), QStringLiteral("&Cascaded System"));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Open the Cascaded System settings dialog"));
    QCOMPARE(e->menu_name, QStringLiteral("&Settings"));
    QCOMPARE(e->menu_position, 750);
    QCOMPARE(e->menu_order, 200);
    QCOMPARE(e->enabled_during_measurement, 0);
    // The element's widget is the settings dialog, created as a child of the ModuleParent window,
    // and creating it sends nothing to the master.
    QVERIFY(qobject_cast<CascadedSettingsDlg *>(e->widget));
    QCOMPARE(module.findChildren<QAction *>().size(), 1);
    QCOMPARE(window.findChildren<CascadedSettingsDlg *>().size(), 1);
    QCOMPARE(rig.lines(), QStringList());   // creating the dialog sends nothing
    // The QPointer shows that exit_module deletes the dialog; the element list is then empty and
    // stays empty after a second exit_module.
    QPointer<QWidget> dialog = e->widget;
    module.exit_module();
    QVERIFY(dialog.isNull());
    QVERIFY(module.guiElements.isEmpty());
    module.exit_module();
    QVERIFY(module.guiElements.isEmpty());
}

void TestCascadeDialog::moduleOnVeloqube()
{
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 12, 0);
    // With this model the module offers no element on any call and creates no dialog under its
    // parent window.
    versions.model = QStringLiteral("VELOQUBE");
    QWidget window;
    registerModuleTypes();
    CascadedSystemModule module;
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(window.findChildren<QDialog *>().isEmpty());
    module.exit_module();
}

QTEST_MAIN(TestCascadeDialog)
#include "tst_cascade_dialog.moc"
