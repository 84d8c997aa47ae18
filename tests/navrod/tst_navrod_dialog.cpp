// The Navrod settings dialog against the stand-in Controller: what it sends
// on opening, select, deselect, cancel and OK, and what the operator sees.
#include "ColumnTexts.h"
#include "ControllerNames.h"
#include "NavrodSettingsDlg.h"
#include "SimLinkRig.h"
#include "SliderCalculator.h"
#include "ui_NavrodSettingsDlg.h"

#include <QtTest>

namespace {

// Keeps only the set commands, so the get traffic of opening and polling never disturbs a
// comparison.
QStringList sets(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith("orvena2 set "))
            out << l;
    return out;
}

// A missing item reads as "<null>", not as an empty string, so a check for an empty cell fails
// when there is no item at all.
QString cell(QTableWidget *t, int r, int c)
{
    return t->item(r, c) ? t->item(r, c)->text() : QString("<null>");
}

// Searches column 3 of the available table for the serial; -1 means no row matched.
int availableRowOf(QTableWidget *t, const QString &serial)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (cell(t, r, 3) == serial)
            return r;
    return -1;
}

// Rig adds the dialog to the link rig; open() must succeed before ui() or dlg is used, because dlg
// stays empty until then.
struct Rig : SimLinkRig
{
    std::unique_ptr<NavrodSettingsDlg> dlg;
    // model is passed on to startLink with the link; lock sets a password before the dialog
    // exists, so the dialog meets a locked configuration from its first command.
    bool open(int major, int minor, const QList<QPair<QString, QString>> &params = {},
              const QString &model = "0", bool lock = false)
    {
        if (!startLink(major, minor, params, model))
            return false;
        char reply[IOManager::kReplySize] = {0};
        // A failed password set makes open() fail without building the dialog.
        if (lock && io->execute_cmd(reply, "orvena2 set config new_password \"secret\"") != 0)
            return false;
        dlg = std::make_unique<NavrodSettingsDlg>(io.get(), &mainWindow, &versions);
        // The log is cleared before onShowDlg, so lines() afterwards holds what the dialog sent
        // while opening, without the rig's own start-up traffic.
        sim.clearLog();
        dlg->onShowDlg();
        return true;
    }
    // Gives the tests the generated form, so they can drive the widgets directly.
    Ui_NavrodSettingsDlgClass *ui() { return dlg->form(); }
};

// Serial port d01 is mapped to d03 and slot b02 is given the cabled device on d03; with these, the
// dialog opens with two slots, the second showing COM3.
const QList<QPair<QString, QString>> kPorts = {{"navrod serial_port d01", "d03"},
                                               {"navrod device b02", "navrod1 d03"}};

} // namespace

class TestNavrodDialog : public QObject
{
    Q_OBJECT
private slots:
    void openingFillsTables();
    void slotTableShowsEveryColumn();
    void longSerialShownWhole();
    void openingOldController();
    void openingWithoutTargetParameters();
    void openingVeloqube();
    void lockedConfiguration();
    void selectDeviceHeldByAnotherSlot();
    void deviceWordsGoBackAsRead_data();
    void deviceWordsGoBackAsRead();
    void selectWhenEmptyingFails();
    void cancelAfterRaisingSlots();
    void cancelAfterDeselectAndSelect();
    void cancelWithoutChange();
    void cancelReportsTheNumberSent();
    void okWithMovedSliderSendsTableValues();
    void okUntouchedSliderKeepsDeviceFlash();
    void okSendsFormatAndMessageAfterFailedWrite();
    void refusedSlotCountRestoresBox();
    void radioDeviceSwitchedOnAppears();
    void uncheckingMultiUser();
};

void TestNavrodDialog::openingFillsTables()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    const QStringList lines = rig.lines();
    // Only the order of these reads is checked; other lines may come between them.
    QVERIFY2(isOrderedSubsequence(lines, {"orvena2 get config is_changeable", "orvena2 get bexwpan available",
                                          "orvena2 get navrod number_of_serial_ports",
                                          "orvena2 get navrod number_of_bexwpan_devices",
                                          "orvena2 get navrod max_number_of_devices",
                                          "orvena2 get navrod number_of_devices", "orvena2 get navrod output_6df",
                                          "orvena2 get navrod device b01", "orvena2 get navrod device b02",
                                          "orvena2 get navrod filter", "orvena2 get navrod multiuser_available"}),
             qPrintable(lines.join('\n')));
    QVERIFY(sets(lines).isEmpty());   // the states found need no change
    QTableWidget *slotTable = rig.ui()->tablewidget_assignedNavrods;
    QCOMPARE(slotTable->rowCount(), 2);
    QCOMPARE(cell(slotTable, 0, 0), QString("F1"));
    QCOMPARE(cell(slotTable, 0, 1), QString("Navrod radio"));
    QCOMPARE(cell(slotTable, 0, 2), QString("12345"));
    // Column 3 is the sync group, and it stays empty for the cabled device in row 1.
    QCOMPARE(cell(slotTable, 0, 3), QString("2"));
    QCOMPARE(cell(slotTable, 1, 1), QString("Navrod1"));
    QCOMPARE(cell(slotTable, 1, 2), QString("COM3"));
    QCOMPARE(cell(slotTable, 1, 3), QString());
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    QCOMPARE(available->rowCount(), 2);
    QVERIFY(availableRowOf(available, "00803") >= 0);
    // With these parameters, four slots are the most the box allows.
    QCOMPARE(rig.ui()->spinBox_numNavrods->maximum(), 4);
    QCOMPARE(rig.ui()->spinBox_syncGroups->value(), 2);
    QVERIFY(rig.ui()->spinBox_syncGroups->isEnabled());
    QVERIFY(rig.ui()->label_error->isHidden());
    // Polling runs only while the dialog is open, and reject stops it.
    QVERIFY(rig.dlg->pollTimer().isActive());
    rig.dlg->reject();
    QVERIFY(!rig.dlg->pollTimer().isActive());
}

// At the dialog's designed size every title and cell of the slot table
// stands uncut, the stretched "Flash intensity" included, and no column hides
// behind a scroll bar.
void TestNavrodDialog::slotTableShowsEveryColumn()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    // The dialog is brought to its designed size before it is shown, so the widths measured are
    // the ones the operator gets.
    rig.dlg->resize(847, 412);
    rig.dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dlg.get()));
    QCoreApplication::processEvents();
    QTableWidget *t = rig.ui()->tablewidget_assignedNavrods;
    QCOMPARE(t->rowCount(), 2);
    for (int c = 0; c < t->columnCount(); ++c) {
        for (int r = 0; r < t->rowCount(); ++r) {
            // columnCuts returns an empty string when the text fits under its column, and
            // otherwise a description that becomes the failure message.
            const QString cut = columnCuts(t, t->horizontalHeader(), c, cell(t, r, c));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }
    // A maximum of 0 means there is nothing to scroll sideways.
    QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
    rig.dlg->reject();
}

void TestNavrodDialog::longSerialShownWhole()
{
    Rig rig;
    // A serial such as 803 appears padded as 00803, while this seven-digit one must appear with
    // all seven digits.
    QVERIFY(rig.open(1, 12, {{"navrod device b01", "bexwpan 0x1915 0x0201 1234567"}}));
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 2), QString("1234567"));   // never cut
    rig.dlg->reject();
}

void TestNavrodDialog::openingOldController()
{
    Rig rig;
    // Protocol 0.5 raises the version error, leaves the slot table empty and never starts polling.
    QVERIFY(rig.open(0, 5));
    QVERIFY(rig.events.texts().contains("Error: Version of Luxira Controller (pv v0.5) is to old "));
    QCOMPARE(rig.ui()->tablewidget_assignedNavrods->rowCount(), 0);
    QVERIFY(!rig.dlg->pollTimer().isActive());
    rig.sim.clearLog();
    rig.dlg->reject();
    // Cancelling such a dialog sends no set at all.
    QVERIFY(sets(rig.lines()).isEmpty());
}

void TestNavrodDialog::openingWithoutTargetParameters()
{
    // Below protocol 1.3 no device has target parameters.
    Rig rig;
    QVERIFY(rig.open(1, 2, kPorts));
    for (const QString &l : rig.lines())
        QVERIFY2(!l.contains("target"), qPrintable(l));
    QVERIFY(!rig.ui()->spinBox_syncGroups->isEnabled());
    QVERIFY(!rig.ui()->horizontalSlider_flashintensity->isEnabled());
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 3), QString());
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 4), QString());
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 1), QString("Navrod radio"));   // a transceiver is there
    rig.dlg->reject();
}

void TestNavrodDialog::openingVeloqube()
{
    Rig rig;
    // A model other than "0" skips the serial port query, and only one device is offered.
    QVERIFY(rig.open(1, 12, {}, "VELOQUBE"));
    QVERIFY(!rig.lines().contains("orvena2 get navrod number_of_serial_ports"));
    QCOMPARE(rig.ui()->tablewidget_availableNavrods->rowCount(), 1);
}

void TestNavrodDialog::lockedConfiguration()
{
    Rig rig;
    // The last argument sets the password before the dialog opens.
    QVERIFY(rig.open(1, 12, {}, "0", true));
    QVERIFY(rig.dlg->isConfigLocked());
    QVERIFY(!rig.ui()->spinBox_numNavrods->isEnabled());
    QVERIFY(!rig.ui()->pushButton_ok->isEnabled());
    QVERIFY(!rig.ui()->horizontalSlider_flashintensity->isEnabled());
    // Besides the disabled controls, slots cannot even be selected.
    QCOMPARE(rig.ui()->tablewidget_assignedNavrods->selectionMode(), QAbstractItemView::NoSelection);
}

void TestNavrodDialog::selectDeviceHeldByAnotherSlot()
{
    Rig rig;
    // Device 803 already sits in F1, and it is then selected again for F2, the row chosen below.
    QVERIFY(rig.open(1, 12, {{"navrod device b01", "bexwpan 0x1915 0x0201 803"}}));
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    available->setCurrentCell(availableRowOf(available, "00803"), 0);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(1, 0);
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    // The order is part of the check: F1 is emptied before F2 receives the device, which goes out
    // with the padded serial 00803.
    QCOMPARE(sets(rig.lines()), QStringList({"orvena2 set navrod device b01 none",
                                             "orvena2 set navrod device b02 bexwpan 0x1915 0x0201 00803"}));
    QTableWidget *slotTable = rig.ui()->tablewidget_assignedNavrods;
    QCOMPARE(cell(slotTable, 0, 1), QString("none"));
    QCOMPARE(cell(slotTable, 1, 2), QString("00803"));
    QCOMPARE(cell(slotTable, 1, 3), QString("1"));   // the sync-group maximum of 803 is 1... its own value
}

void TestNavrodDialog::deviceWordsGoBackAsRead_data()
{
    // Each row supplies a vendor word as name.
    addControllerNameRows();
}

// A device whose vendor word has 8-bit characters: its description is asked
// with the word's own bytes and shows as written, and the assignments sent
// on select and on cancel carry the words as the Controller gave them.
void TestNavrodDialog::deviceWordsGoBackAsRead()
{
    QFETCH(QString, name);
    // The device is given by its vendor word, a model and the serial 803.
    const QString device = name + " 0x0201 803";
    Rig rig;
    QVERIFY(rig.open(1, 12, {{"navrod bexwpan_device d01", device},
                             {"navrod device b01", "bexwpan " + device},
                             {"bexwpan device_model_desc " + name + " 0x0201", "\"" + name + " rod\""}}));
    // The description query must carry the vendor word exactly as read.
    QVERIFY(rig.lines().contains("orvena2 get bexwpan device_model_desc " + name + " 0x0201"));
    QTableWidget *slotTable = rig.ui()->tablewidget_assignedNavrods;
    QCOMPARE(cell(slotTable, 0, 1), name + " rod");
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    const int row = availableRowOf(available, "00803");
    QVERIFY(row >= 0);
    QCOMPARE(cell(available, row, 4), name + " rod");

    available->setCurrentCell(row, 0);
    slotTable->setCurrentCell(1, 0);
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    QCOMPARE(sets(rig.lines()), QStringList({"orvena2 set navrod device b01 none",
                                             "orvena2 set navrod device b02 bexwpan " + name + " 0x0201 00803"}));
    rig.sim.clearLog();
    rig.dlg->reject();
    // Cancel gives F1 back the assignment exactly as read at opening, the unpadded serial
    // included.
    QVERIFY2(sets(rig.lines()).contains("orvena2 set navrod device b01 bexwpan " + device),
             qPrintable(rig.lines().join('\n')));
    QCOMPARE(rig.sim.param("navrod device b01"), "bexwpan " + device);
}

void TestNavrodDialog::selectWhenEmptyingFails()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, {{"navrod device b01", "bexwpan 0x1915 0x0201 803"}}));
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    available->setCurrentCell(availableRowOf(available, "00803"), 0);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(1, 0);
    // Only the emptying of F1 is refused with err -9; the select still goes on to assign F2 and
    // reports the failure as an event.
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 set navrod device b01 none"));
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 set navrod device b01 none",
                                               "orvena2 set navrod device b02 bexwpan 0x1915 0x0201 00803"}));
    QVERIFY(rig.events.texts().contains("Error: Unable to reset assignment of Navrod F1"));
}

void TestNavrodDialog::cancelAfterRaisingSlots()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    // Raising the count to 4 sends the new count before the device is selected into F4, the fourth
    // row.
    rig.ui()->spinBox_numNavrods->setValue(4);
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    available->setCurrentCell(availableRowOf(available, "00803"), 0);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(3, 0);
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    rig.sim.clearLog();
    rig.dlg->reject();
    // Cancel first sets the count to 4 and empties b04, the only slot that received a device, then
    // sets 4 again, lowers it to the 2 found at opening and writes b01 and b02 back as read.
    QCOMPARE(sets(rig.lines()), QStringList({"orvena2 set navrod number_of_devices 4",
                                             "orvena2 set navrod device b04 none",
                                             "orvena2 set navrod number_of_devices 4",
                                             "orvena2 set navrod number_of_devices 2",
                                             "orvena2 set navrod device b01 bexwpan 0x1915 0x0201 12345",
                                             "orvena2 set navrod device b02 navrod1 d03"}));
    QCOMPARE(rig.sim.param("navrod number_of_devices"), QString("2"));
    // After cancel, the store holds 2 slots again, and b04 remains emptied.
    QCOMPARE(rig.sim.param("navrod device b04"), QString("none"));
}

void TestNavrodDialog::cancelAfterDeselectAndSelect()
{
    // A deselect of F3 (beyond the slotTable at opening) then a select into it:
    // cancel puts the device found there back, not the one put in.
    Rig rig;
    // Only b03 holds the cabled device at opening; the count is raised to 3 below so that F3 can
    // be chosen.
    QVERIFY(rig.open(1, 12, {{"navrod device b03", "navrod1 d03"}, {"navrod serial_port d01", "d03"}}));
    rig.ui()->spinBox_numNavrods->setValue(3);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(2, 0);
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_deselect_clicked"));
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    available->setCurrentCell(availableRowOf(available, "00803"), 0);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(2, 0);
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    rig.sim.clearLog();
    rig.dlg->reject();
    // Only these four sets are checked, in this order; others may come between them.
    QVERIFY2(isOrderedSubsequence(sets(rig.lines()), {"orvena2 set navrod number_of_devices 3",
                                                      "orvena2 set navrod device b03 navrod1 d03",
                                                      "orvena2 set navrod number_of_devices 3",
                                                      "orvena2 set navrod number_of_devices 2"}),
             qPrintable(rig.lines().join('\n')));
    QCOMPARE(rig.sim.param("navrod device b03"), QString("navrod1 d03"));
}

void TestNavrodDialog::cancelWithoutChange()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    rig.sim.clearLog();
    rig.dlg->reject();
    QVERIFY2(sets(rig.lines()).isEmpty(), qPrintable(rig.lines().join('\n')));
}

void TestNavrodDialog::cancelReportsTheNumberSent()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    rig.ui()->spinBox_numNavrods->setValue(3);
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    available->setCurrentCell(availableRowOf(available, "00803"), 0);
    rig.ui()->tablewidget_assignedNavrods->setCurrentCell(2, 0);
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_select_clicked"));
    // The fault is armed after the select, so it affects only the count that cancel sends first.
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 set navrod number_of_devices 3"));
    rig.sim.clearLog();
    rig.dlg->reject();
    // The first refused set ends the cancel, so nothing after it is sent.
    QVERIFY(rig.events.texts().contains("Error: Unable to reset number of Navrods = 3"));
    // Cancel stops at the first failure.
    QCOMPARE(sets(rig.lines()), QStringList({"orvena2 set navrod number_of_devices 3"}));
}

void TestNavrodDialog::okWithMovedSliderSendsTableValues()
{
    Rig rig;
    // F2 holds device 803, and c01 uses modulated flash.
    QVERIFY(rig.open(1, 12, {{"navrod device b02", "bexwpan 0x1915 0x0201 803"},
                             {"camera modulated_flash c01", "yes"}}));
    // One slider position gives each device its own value: 4 for F1 and 2 for F2, as the table
    // shows before anything is sent.
    rig.ui()->horizontalSlider_flashintensity->setValue(50);
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 4), QString("4"));
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 1, 4), QString("2"));
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_ok_clicked"));
    QVERIFY2(isOrderedSubsequence(sets(rig.lines()), {"orvena2 set navrod target_flash_intensity b01 4",
                                                      "orvena2 set navrod target_flash_intensity b02 2"}),
             qPrintable(rig.lines().join('\n')));
    // The value 2 sent for b02 has reached the simulated device 803.
    QCOMPARE(rig.sim.param("sim navrod target 0x1915 0x0201 803"), QString("2 1 4 2"));
}

void TestNavrodDialog::okUntouchedSliderKeepsDeviceFlash()
{
    // Flash 3 of 8 needs positions 32 to 43, flash 3 of 4 positions 63 to
    // 87: no position stands for both, so the slider stands for nothing.
    Rig rig;
    QVERIFY(rig.open(1, 12, {{"navrod device b02", "bexwpan 0x1915 0x0201 803"},
                             {"sim navrod target 0x1915 0x0201 803", "2 1 4 3"},
                             {"camera modulated_flash c01", "yes"}}));
    // The slider stays at 0 when no position suits both devices.
    QVERIFY(!rig.dlg->sliderStandsForFlash());
    QCOMPARE(rig.ui()->horizontalSlider_flashintensity->value(), 0);
    // Both table cells keep the flash value 3 that each device reported.
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 0, 4), QString("3"));
    QCOMPARE(cell(rig.ui()->tablewidget_assignedNavrods, 1, 4), QString("3"));
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_ok_clicked"));
    // None of the set lines may touch target_flash_intensity.
    for (const QString &l : rig.lines())
        QVERIFY2(!l.startsWith("orvena2 set navrod target_flash_intensity"), qPrintable(l));
    // One sync-group value for all: the last device read set the box to 1.
    QCOMPARE(rig.sim.param("sim navrod target 0x1915 0x0201 12345"), QString("4 1 8 3"));
    QCOMPARE(rig.sim.param("sim navrod target 0x1915 0x0201 803"), QString("2 1 4 3"));
    // The modulated-flash question was asked (it reads the cameras).
    QVERIFY(rig.lines().contains("orvena2 get camera number_of_cameras"));
}

void TestNavrodDialog::okSendsFormatAndMessageAfterFailedWrite()
{
    Rig rig;
    // Only a serial port is set here, and c01 uses modulated flash.
    QVERIFY(rig.open(1, 12, {{"navrod serial_port d01", "d03"}, {"camera modulated_flash c01", "yes"}}));
    BusSpy network;
    rig.io->register_message_receiver("NetworkDialog", &network);
    rig.ui()->checkBox_oldOutputFormat->setChecked(true);
    // The old-format set is refused, yet OK goes on to check the outputs, activates the 6df output
    // and still reports the failure.
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 set navrod output_6df yes"));
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_ok_clicked"));
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 set navrod output_6df yes", "orvena2 get output available 6df",
                                               "orvena2 get output active chmon 6df",
                                               "orvena2 set output active chmon 6df yes"}));
    QVERIFY(rig.events.texts().contains("Error: Unable to activate old Navrod output format"));
    // The network receiver gets exactly one message, and it says the output types changed.
    QCOMPARE(network.texts(), QStringList({"OutputTypesChanged"}));
    rig.io->unregister_message_receiver("NetworkDialog", &network);
}

void TestNavrodDialog::refusedSlotCountRestoresBox()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    // The fault is armed before the box is touched, so the very first set of count 3 is refused.
    QVERIFY(rig.sim.fault("error orvena2 err -9 \"refused\" @ orvena2 set navrod number_of_devices 3"));
    rig.ui()->spinBox_numNavrods->setValue(3);
    // The refusal puts the box back to 2 and keeps 2 slot records.
    QCOMPARE(rig.ui()->spinBox_numNavrods->value(), 2);
    QCOMPARE(rig.dlg->slotRecords().size(), 2);
    QVERIFY(rig.events.texts().contains("Error: Unable to set number of Navrods = 3"));
    rig.sim.clearLog();
    rig.dlg->reject();
    // Since nothing was changed, cancel has nothing to send.
    QVERIFY2(sets(rig.lines()).isEmpty(), qPrintable(rig.lines().join('\n')));
}

void TestNavrodDialog::radioDeviceSwitchedOnAppears()
{
    Rig rig;
    QVERIFY(rig.open(1, 12, kPorts));
    // The simulator switches device 4711 on, and the dialog must find it through its own polling
    // within thirty seconds.
    QCOMPARE(rig.sim.control("navrod radio_on 0x1915 0x0201 4711"), QString("ok"));
    QTableWidget *available = rig.ui()->tablewidget_availableNavrods;
    QTRY_VERIFY_WITH_TIMEOUT(availableRowOf(available, "04711") >= 0, 30000);
    // The new device joins the two already offered, so three rows.
    QCOMPARE(available->rowCount(), 3);
    rig.dlg->reject();
}

void TestNavrodDialog::uncheckingMultiUser()
{
    Rig rig;
    // Multi-user with the head target is on at opening, so the head box starts checked.
    QVERIFY(rig.open(1, 12, {{"navrod multiuser", "yes"}, {"navrod multiuser_with_head", "yes"}}));
    QVERIFY(rig.ui()->checkBox_useHeadTarget->isChecked());
    QCOMPARE(rig.ui()->spinBox_numNavrods->maximum(), 3);   // the head target takes a slot
    rig.sim.clearLog();
    // Unchecking sends both settings off and reads the maximum again, which turns the head box off
    // and gives the slot back.
    rig.ui()->checkBox_activateMuf->setChecked(false);
    QVERIFY2(isOrderedSubsequence(rig.lines(), {"orvena2 set navrod multiuser no",
                                                "orvena2 set navrod multiuser_with_head no",
                                                "orvena2 get navrod max_number_of_devices"}),
             qPrintable(rig.lines().join('\n')));
    QVERIFY(!rig.ui()->checkBox_useHeadTarget->isEnabled());
    QCOMPARE(rig.ui()->spinBox_numNavrods->maximum(), 4);
}

// QTEST_MAIN creates the application object the dialog tests need and runs every private slot.
QTEST_MAIN(TestNavrodDialog)
#include "tst_navrod_dialog.moc"
