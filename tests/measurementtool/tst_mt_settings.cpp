// The settings dialog against the sim: what it reads, what OK and cancel send.
#include "MtSettingsDlg.h"
#include "MtTestSupport.h"

#include <QtTest>

using Params = QList<QPair<QString, QString>>;
// Declared so that Params can be used as a QTest data column type.
Q_DECLARE_METATYPE(Params)

class TestMtSettings : public QObject
{
    Q_OBJECT
private slots:
    void unchangedOkSendsAssignmentsOnly_data();
    void unchangedOkSendsAssignmentsOnly();
    void oldFormatBoxFollowsProtocol();
    void editedValuesGoToEveryTool();
    void cancelAfterLoweringToolsRestoresReferencesFirst();
    void cancelAfterRaisingToolsRestoresToolsFirst();
    void escapeAndTitleBarCancel();
    void referencesLoweredAndRaisedComeBack();
    void toolsFromZeroReadTheParameters();
    void raisedToolKeepsItsAssignmentsAndTip();
    void refusedNumberGoesBack();
    void warningTexts_data();
    void warningTexts();
    void deviceHeldByAnotherToolCannotBeSelected();
    void longSerialIsShownAndSentWhole();
    void lockedConfigurationAllowsOnlyCancel();
    void notAvailable();
};

namespace {

// rig is declared before dlg, so members are destroyed in reverse order and the dialog, which
// holds rig.io and rig.versions, goes away before the rig does.
struct Open {
    MtRig rig;
    std::unique_ptr<MtSettingsDlg> dlg;

    // Returns false when the rig fails to start, with the reason in rig.error. onShowDlg is called
    // by name, the way the dialog is filled before it is shown.
    bool start(int minor, const Params &params = {})
    {
        if (!rig.start(minor, params))
            return false;
        dlg = std::make_unique<MtSettingsDlg>(rig.io.get(), nullptr, &rig.versions);
        QMetaObject::invokeMethod(dlg.get(), "onShowDlg");
        dlg->show();
        return true;
    }
    // Builds a new dialog on the rig that is already running, without restarting it, so the new
    // dialog reads whatever state the test set up in between (a lock, for example).
    void reopen()
    {
        dlg = std::make_unique<MtSettingsDlg>(rig.io.get(), nullptr, &rig.versions);
        QMetaObject::invokeMethod(dlg.get(), "onShowDlg");
        dlg->show();
    }
    Ui_MtSettingsDlgClass &ui() { return dlg->form(); }
    // From the tests, the columns hold the diameter (1), the reference (2), the name (3) and the
    // device serial (4).
    QStringList toolColumn(int column)
    {
        QStringList out;
        for (int r = 0; r < ui().tableWidget_meaBodies->rowCount(); ++r)
            out << cellText(ui().tableWidget_meaBodies, r, column);
        return out;
    }
};

} // namespace

// Pressing OK with nothing changed sends only the assignments. Protocols 1.12 and 1.13 send the
// reference, and 1.14 adds the device.
void TestMtSettings::unchangedOkSendsAssignmentsOnly_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QStringList>("expected");
    const QString ref = "orvena2 set measurementtool reference_of_tool b01 b01";
    const QString dev = "orvena2 set measurementtool device b01 bexwpan bex mtool 04711";
    QTest::newRow("1.12") << 12 << Params() << QStringList{ref};
    QTest::newRow("1.13") << 13 << Params() << QStringList{ref};
    QTest::newRow("1.14") << 14 << Params() << QStringList{ref, dev};
    // Values finer than the controls show are not rewritten through their rounding.
    QTest::newRow("1.14 values finer than shown")
        << 14
        << Params{{"measurementtool tip_radius b01", "1.23"},
                  {"measurementtool measurement_start_angle b01", "30.5"},
                  {"measurementtool measurement_duration b01", "1.25"},
                  {"measurementtool measurement_start_lead_time b01", "0.24"}}
        << QStringList{ref, dev};
    // A second tool with nothing assigned is sent "none" for both reference and device. All
    // references go out before all devices.
    QTest::newRow("1.14 two tools, none without reference")
        << 14 << Params{{"measurementtool number_of_tools", "2"}}
        << QStringList{ref, "orvena2 set measurementtool reference_of_tool b02 none", dev,
                       "orvena2 set measurementtool device b02 none"};
}

void TestMtSettings::unchangedOkSendsAssignmentsOnly()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(QStringList, expected);
    Open o;
    QVERIFY2(o.start(minor, params), qPrintable(o.rig.error));
    QVERIFY(o.ui().label_error->isHidden());
    // The log is cleared after the dialog opens, so only the lines caused by OK are compared. An
    // empty event list means no error was reported.
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    QVERIFY(!o.dlg->isVisible());
    QCOMPARE(o.rig.sets(), expected);
    QCOMPARE(o.rig.events.texts(), QStringList());
}

void TestMtSettings::oldFormatBoxFollowsProtocol()
{
    {
        Open o;
        QVERIFY(o.start(12));
        QVERIFY(o.ui().checkBox_useOldOutputFormat->isChecked());
        QVERIFY(!o.ui().checkBox_useOldOutputFormat->isEnabled());
        QCOMPARE(o.toolColumn(1), QStringList{"0.0"});
        QCOMPARE(o.ui().tableWidget_availableMt->rowCount(), 0);
        QCOMPARE(o.toolColumn(4), QStringList{""});
        // Under 1.12 the dialog does not even ask for output_6dmt or tip_radius. The diameter
        // shows 0.0 and the device list stays empty.
        QVERIFY(o.rig.linesStartingWith("orvena2 get measurementtool output_6dmt").isEmpty());
        QVERIFY(o.rig.linesStartingWith("orvena2 get measurementtool tip_radius").isEmpty());
    }
    Open o;
    QVERIFY(o.start(14));
    QVERIFY(!o.ui().checkBox_useOldOutputFormat->isChecked());
    QVERIFY(o.ui().checkBox_useOldOutputFormat->isEnabled());
    QCOMPARE(o.toolColumn(1), QStringList{"3.0"});
    QCOMPARE(o.toolColumn(2), QStringList{"MR1"});
    QCOMPARE(o.toolColumn(3), QStringList{"Measurement Tool MT-2"});
    QCOMPARE(o.toolColumn(4), QStringList{"04711"});
    QCOMPARE(o.ui().tableWidget_availableMt->rowCount(), 2);
    QCOMPARE(cellText(o.ui().tableWidget_availableMt, 1, 4), QString("04712"));
    // Ticking the box and changing a diameter reach the Controller on OK.
    o.ui().checkBox_useOldOutputFormat->setChecked(true);
    // The diameter column is twice the tip radius. Entering 2.5 sends tip_radius 1.250, and a
    // stored tip radius of 2.000 shows as 4.0 elsewhere.
    o.ui().tableWidget_meaBodies->item(0, 1)->setText("2.5");
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    // isOrderedSubsequence checks that these lines come in this order while allowing other lines
    // between them.
    QVERIFY(isOrderedSubsequence(o.rig.sets(), {"orvena2 set measurementtool output_6dmt yes",
                                                "orvena2 set measurementtool tip_radius b01 1.250"}));
}

void TestMtSettings::editedValuesGoToEveryTool()
{
    Open o;
    QVERIFY(o.start(13, {{"measurementtool number_of_tools", "2"}}));
    o.ui().doubleSpinBox_duration->setValue(2.5);
    o.ui().doubleSpinBox_tipTolerance->setValue(0.7);
    o.ui().checkBox_startSimulation->setChecked(true);
    QVERIFY(o.ui().spinBox_startAngle->isEnabled());
    o.ui().spinBox_startAngle->setValue(45);
    o.ui().doubleSpinBox_startLeadTime->setValue(0.5);
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    const QString p = "orvena2 set measurementtool ";
    QCOMPARE(o.rig.sets(), (QStringList{p + "reference_of_tool b01 b01", p + "reference_of_tool b02 none",
                                        p + "measurement_duration b01 2.500", p + "measurement_duration b02 2.500",
                                        p + "measurement_tip_tolerance b01 0.700",
                                        p + "measurement_tip_tolerance b02 0.700",
                                        p + "measurement_start_simulation b01 yes",
                                        p + "measurement_start_simulation b02 yes",
                                        p + "measurement_start_angle b01 45.000",
                                        p + "measurement_start_angle b02 45.000",
                                        p + "measurement_start_lead_time b01 0.500",
                                        p + "measurement_start_lead_time b02 0.500"}));
    // The value reached the sim's own parameter store, not only the send log.
    QCOMPARE(o.rig.sim.param("measurementtool measurement_duration b02"), QString("2.500"));
}

// Lowering from 3 tools to 1 and raising references to 3 are sent to the sim at once. Cancel then
// restores the references to 1 before it raises the tools back to 3.
void TestMtSettings::cancelAfterLoweringToolsRestoresReferencesFirst()
{
    Open o;
    QVERIFY(o.start(12, {{"measurementtool number_of_tools", "3"}}));
    o.ui().spinBox_noOfMeaBodies->setValue(1);
    o.ui().spinBox_noOfRefBodies->setValue(3);
    o.rig.sim.clearLog();
    o.ui().pushButton_cancel->click();
    QCOMPARE(o.rig.sets(), (QStringList{"orvena2 set measurementtool number_of_references 1",
                                        "orvena2 set measurementtool number_of_tools 3"}));
    QCOMPARE(o.rig.events.texts(), QStringList());
}

void TestMtSettings::cancelAfterRaisingToolsRestoresToolsFirst()
{
    Open o;
    QVERIFY(o.start(12));
    o.ui().spinBox_noOfMeaBodies->setValue(3);
    o.ui().spinBox_noOfRefBodies->setValue(2);
    // A spin box change reaches the Controller immediately, without waiting for OK.
    QCOMPARE(o.rig.sim.param("measurementtool number_of_tools"), QString("3"));
    o.rig.sim.clearLog();
    o.ui().pushButton_cancel->click();
    // After raising, Cancel does the opposite order: tools back to 1 first, then references back
    // to 1.
    QCOMPARE(o.rig.sets(), (QStringList{"orvena2 set measurementtool number_of_tools 1",
                                        "orvena2 set measurementtool number_of_references 1"}));
}

void TestMtSettings::escapeAndTitleBarCancel()
{
    // Pass 0 uses the Escape key and pass 1 uses close(). Both must undo the tool count just as
    // Cancel does.
    for (int way = 0; way < 2; ++way) {
        Open o;
        QVERIFY(o.start(12));
        o.ui().spinBox_noOfMeaBodies->setValue(2);
        o.rig.sim.clearLog();
        if (way == 0)
            QTest::keyClick(o.dlg.get(), Qt::Key_Escape);
        else
            o.dlg->close();
        QVERIFY(!o.dlg->isVisible());
        QCOMPARE(o.rig.sets(), QStringList{"orvena2 set measurementtool number_of_tools 1"});
    }
}

void TestMtSettings::referencesLoweredAndRaisedComeBack()
{
    Open o;
    QVERIFY(o.start(12, {{"measurementtool number_of_tools", "2"},
                         {"measurementtool number_of_references", "3"},
                         {"measurementtool reference_of_tool b01", "b02"},
                         {"measurementtool reference_of_tool b02", "b03"}}));
    QCOMPARE(o.toolColumn(2), (QStringList{"MR2", "MR3"}));
    o.ui().spinBox_noOfRefBodies->setValue(1);
    // Lowering the references to 1 shows "none" for tools that pointed at MR2 and MR3, and
    // Deselect is disabled for such a tool.
    QCOMPARE(o.toolColumn(2), (QStringList{"none", "none"}));
    QCOMPARE(o.ui().tableWidget_refBodies->rowCount(), 1);
    o.ui().tabWidget->setCurrentIndex(0);
    o.ui().tableWidget_meaBodies->setCurrentCell(0, 0);
    QVERIFY(!o.ui().pushButton_deselect->isEnabled());
    o.ui().spinBox_noOfRefBodies->setValue(3);
    // Raising the references back brings back the original assignments, and OK sends them
    // unchanged.
    QCOMPARE(o.toolColumn(2), (QStringList{"MR2", "MR3"}));
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    QVERIFY(isOrderedSubsequence(o.rig.sets(), {"orvena2 set measurementtool reference_of_tool b01 b02",
                                                "orvena2 set measurementtool reference_of_tool b02 b03"}));
}

void TestMtSettings::toolsFromZeroReadTheParameters()
{
    Open o;
    QVERIFY(o.start(12, {{"measurementtool number_of_tools", "0"},
                         {"measurementtool measurement_duration b01", "4.000"},
                         {"measurementtool measurement_start_angle b01", "55.000"}}));
    // With zero tools the duration box is disabled and shows its default of 1.0 (start angle 30),
    // and no per-tool parameter is asked for.
    QVERIFY(!o.ui().doubleSpinBox_duration->isEnabled());
    QCOMPARE(o.ui().doubleSpinBox_duration->value(), 1.0);
    QCOMPARE(o.ui().spinBox_startAngle->value(), 30);
    QVERIFY(o.rig.linesStartingWith("orvena2 get measurementtool measurement_duration").isEmpty());
    o.ui().spinBox_noOfMeaBodies->setValue(1);
    // Raising to one tool sends the count first, then reads b01's parameters. That is why the
    // boxes then show 4.0 and 55.
    QVERIFY(isOrderedSubsequence(o.rig.lines(), {"orvena2 set measurementtool number_of_tools 1",
                                                 "orvena2 get measurementtool measurement_duration b01",
                                                 "orvena2 get measurementtool measurement_start_angle b01"}));
    QVERIFY(o.ui().doubleSpinBox_duration->isEnabled());
    QCOMPARE(o.ui().doubleSpinBox_duration->value(), 4.0);
    QCOMPARE(o.ui().spinBox_startAngle->value(), 55);
    // Dropping back to zero tools disables the box again and resets it to 1.0.
    o.ui().spinBox_noOfMeaBodies->setValue(0);
    QVERIFY(!o.ui().doubleSpinBox_duration->isEnabled());
    QCOMPARE(o.ui().doubleSpinBox_duration->value(), 1.0);
}

void TestMtSettings::raisedToolKeepsItsAssignmentsAndTip()
{
    Open o;
    QVERIFY(o.start(14, {{"measurementtool number_of_tools", "2"},
                         {"measurementtool reference_of_tool b03", "b01"},
                         {"measurementtool tip_radius b03", "2.000"},
                         {"measurementtool device b03", "bexwpan bex mtool 4712"}}));
    // Tool 1's reference is dissolved in the dialog only.
    o.ui().tabWidget->setCurrentIndex(0);
    o.ui().tableWidget_meaBodies->setCurrentCell(0, 0);
    o.ui().pushButton_deselect->click();
    QCOMPARE(o.toolColumn(2), (QStringList{"none", "none"}));
    o.rig.sim.clearLog();
    // Raising to three reads b03's reference and device from the sim, so the new row shows MR1 and
    // a diameter of 4.0 (from a tip radius of 2.000).
    o.ui().spinBox_noOfMeaBodies->setValue(3);
    QVERIFY(isOrderedSubsequence(o.rig.lines(), {"orvena2 get measurementtool reference_of_tool b03",
                                                 "orvena2 get measurementtool device b03"}));
    QCOMPARE(o.toolColumn(2), (QStringList{"none", "none", "MR1"}));
    QCOMPARE(o.toolColumn(1), (QStringList{"3.0", "0.0", "4.0"}));
    o.ui().spinBox_noOfMeaBodies->setValue(2);
    o.rig.sim.clearLog();
    // Lowering and raising again asks for nothing more. The dialog keeps b03's data from the first
    // read.
    o.ui().spinBox_noOfMeaBodies->setValue(3);
    QVERIFY(o.rig.linesStartingWith("orvena2 get measurementtool reference_of_tool").isEmpty());
    QCOMPARE(o.toolColumn(4), (QStringList{"04711", "", "04712"}));
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    const QStringList sets = o.rig.sets();
    QVERIFY(sets.contains("orvena2 set measurementtool reference_of_tool b01 none"));
    QVERIFY(sets.contains("orvena2 set measurementtool reference_of_tool b03 b01"));
    // An unchanged tip radius is not sent on OK, while the dissolved reference of b01 and the kept
    // one of b03 both are.
    QVERIFY(o.rig.linesStartingWith("orvena2 set measurementtool tip_radius").isEmpty());
}

void TestMtSettings::refusedNumberGoesBack()
{
    Open o;
    QVERIFY(o.start(12));
    // The sim will refuse the next number_of_tools setting with an error.
    QVERIFY(o.rig.sim.fault("error orvena2 err -6 \"value out of range\" @ orvena2 set measurementtool number_of_tools"));
    o.ui().spinBox_noOfMeaBodies->setValue(2);
    // After the refusal the spin box goes back to 1, an error event names the rejected value, and
    // the table keeps one row. Cancel then has nothing to restore.
    QCOMPARE(o.ui().spinBox_noOfMeaBodies->value(), 1);
    QCOMPARE(o.rig.events.texts(), QStringList{"Error: Unable to set number of mea tools = 2"});
    QCOMPARE(o.ui().tableWidget_meaBodies->rowCount(), 1);
    o.rig.sim.clearLog();
    o.ui().pushButton_cancel->click();
    QCOMPARE(o.rig.sets(), QStringList());
}

// Capacity is a sim parameter that limits bodies. Examples: 4 tools and 4 references with capacity
// 8 gives the combined message; 3 tools and 1 reference with capacity 4 gives the bodies message;
// 1 and 1 with capacity 6 leaves the label empty.
void TestMtSettings::warningTexts_data()
{
    QTest::addColumn<int>("tools");
    QTest::addColumn<int>("refs");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("text");
    QTest::newRow("both full") << 4 << 4 << 8 << "Max. number of Measurement Tools and references are reached!";
    QTest::newRow("tools at Controller maximum") << 3 << 1 << 4 << "Max. number of bodies is reached!";
    QTest::newRow("tools full, references at maximum") << 4 << 2 << 6 << "Max. number of bodies is reached!";
    QTest::newRow("tools full") << 4 << 1 << 8 << "Max. number of Measurement Tools is reached!";
    QTest::newRow("references full") << 1 << 4 << 8 << "Max. number of references is reached!";
    QTest::newRow("room left") << 1 << 1 << 6 << "";
}

void TestMtSettings::warningTexts()
{
    QFETCH(int, tools);
    QFETCH(int, refs);
    QFETCH(int, capacity);
    QFETCH(QString, text);
    Open o;
    QVERIFY(o.start(12, {{"sim measurementtool capacity", QString::number(capacity)},
                         {"measurementtool number_of_tools", QString::number(tools)},
                         {"measurementtool number_of_references", QString::number(refs)}}));
    // Any warning is wrapped in bold red markup. The empty row expects a null text.
    QCOMPARE(o.ui().label_max_error->text(),
             text.isEmpty() ? QString() : "<b><font color=red>" + text + "</font></b>");
}

void TestMtSettings::deviceHeldByAnotherToolCannotBeSelected()
{
    Open o;
    QVERIFY(o.start(14, {{"measurementtool number_of_tools", "2"}}));
    // Under 1.14 the dialog opens on the device tab.
    QCOMPARE(o.ui().tabWidget->currentIndex(), 1);
    QTableWidget *devices = o.ui().tableWidget_availableMt;
    o.ui().tableWidget_meaBodies->setCurrentCell(1, 0);
    // The device list order is not fixed, so the row held by tool 1 is found by its serial.
    const int held = cellText(devices, 0, 4) == "04711" ? 0 : 1;
    devices->setCurrentCell(held, 3);
    // setCurrentCell does not emit cellClicked, so the slot is invoked directly to run the
    // selection check.
    QMetaObject::invokeMethod(o.dlg.get(), "on_tableWidget_availableMt_cellClicked", Q_ARG(int, held), Q_ARG(int, 3));
    QVERIFY(!o.ui().pushButton_select->isEnabled());
    devices->setCurrentCell(1 - held, 3);
    QMetaObject::invokeMethod(o.dlg.get(), "on_tableWidget_availableMt_cellClicked", Q_ARG(int, 1 - held),
                              Q_ARG(int, 3));
    QVERIFY(o.ui().pushButton_select->isEnabled());
    o.ui().pushButton_select->click();
    QCOMPARE(o.toolColumn(4), (QStringList{"04711", "04712"}));
    // Once the device is assigned to tool 2, Select is disabled again.
    QVERIFY(!o.ui().pushButton_select->isEnabled());
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    QVERIFY(o.rig.sets().contains("orvena2 set measurementtool device b02 bexwpan bex mtool 04712"));
}

void TestMtSettings::longSerialIsShownAndSentWhole()
{
    Open o;
    // The rig is started directly so the sim's device list can be changed before any dialog reads
    // it.
    QVERIFY(o.rig.start(14));
    QCOMPARE(o.rig.sim.control("mt device add bex mtool 1234567"), QString("ok"));
    QCOMPARE(o.rig.sim.control("mt device remove 4712"), QString("ok"));
    o.dlg = std::make_unique<MtSettingsDlg>(o.rig.io.get(), nullptr, &o.rig.versions);
    QMetaObject::invokeMethod(o.dlg.get(), "onShowDlg");
    o.dlg->show();
    QTableWidget *devices = o.ui().tableWidget_availableMt;
    // One device was added and one removed, so two remain. A seven-digit serial must show and be
    // sent in full.
    QCOMPARE(devices->rowCount(), 2);
    const int row = cellText(devices, 0, 4) == "1234567" ? 0 : 1;
    QCOMPARE(cellText(devices, row, 4), QString("1234567"));
    o.ui().tableWidget_meaBodies->setCurrentCell(0, 0);
    // Deselect frees tool 1's device so the new one can be selected for it.
    o.ui().pushButton_deselect->click();
    devices->setCurrentCell(row, 3);
    QMetaObject::invokeMethod(o.dlg.get(), "on_tableWidget_availableMt_cellClicked", Q_ARG(int, row), Q_ARG(int, 3));
    QVERIFY(o.ui().pushButton_select->isEnabled());
    o.ui().pushButton_select->click();
    o.rig.sim.clearLog();
    o.ui().pushButton_ok->click();
    QVERIFY(o.rig.sets().contains("orvena2 set measurementtool device b01 bexwpan bex mtool 1234567"));
}

void TestMtSettings::lockedConfigurationAllowsOnlyCancel()
{
    Open o;
    QVERIFY(o.rig.start(14));
    // The configuration is locked in the sim before the dialog is built through reopen, so the
    // dialog opens already reading the lock.
    QVERIFY(o.rig.lockOnce());
    o.reopen();
    QVERIFY(!o.ui().pushButton_ok->isEnabled());
    QVERIFY(!o.ui().spinBox_noOfMeaBodies->isEnabled());
    QVERIFY(!o.ui().spinBox_noOfRefBodies->isEnabled());
    QVERIFY(!o.ui().pushButton_select->isEnabled());
    QVERIFY(!o.ui().pushButton_deselect->isEnabled());
    QVERIFY(!o.ui().doubleSpinBox_duration->isEnabled());
    QVERIFY(!o.ui().checkBox_useOldOutputFormat->isEnabled());
    QVERIFY(!o.ui().tableWidget_meaBodies->isEnabled());
    // Every editing control and OK are disabled, and only Cancel stays usable. Cancel then sends
    // nothing.
    QVERIFY(o.ui().pushButton_cancel->isEnabled());
    QVERIFY(!o.dlg->windowIcon().isNull());
    o.rig.sim.clearLog();
    o.ui().pushButton_cancel->click();
    QCOMPARE(o.rig.sets(), QStringList());
}

void TestMtSettings::notAvailable()
{
    Open o;
    // Under protocol 1.2 the dialog shows the not-available error, leaves only Cancel enabled, and
    // sends no line at all to the sim.
    QVERIFY(o.start(2));
    QVERIFY(o.ui().label_error->isVisible());
    QCOMPARE(o.ui().label_error->text(), QString("<b><font color=red>Measurement Tool is not available!</font></b>"));
    QVERIFY(!o.ui().pushButton_ok->isEnabled());
    QVERIFY(!o.ui().spinBox_noOfMeaBodies->isEnabled());
    QVERIFY(o.ui().pushButton_cancel->isEnabled());
    QCOMPARE(o.rig.lines(), QStringList());
}

QTEST_MAIN(TestMtSettings)
#include "tst_mt_settings.moc"
