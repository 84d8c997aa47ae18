/*
 * Drives the sensor-scan dialog through InertialRig and checks the exact command lines that each
 * scan mode and the Apply step send, along with the table, progress bar, status label and buttons
 * they leave behind. Each test passes simulator parameters to rig.start and clears the simulator
 * log right before the action under test, so rig.lines() holds only that action's traffic. The
 * checks run inside the callback given to rig.open. channelLines and bodyQueries build the
 * expected wire sequences. ModalAnswerer answers message boxes and records their titles and texts,
 * which boxTitles and boxTexts filter down to the boxes alone.
 */
#include <QtTest>

#include <QMessageBox>

#include "InertialRig.h"
#include "ModalAnswerer.h"
#include "ShownText.h"

namespace {

// Gives the texts of one column, top to bottom. A cell without an item gives an empty string, so
// positions stay aligned with rows.
QStringList column(const QTableWidget *t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

// One channel's scan on the wire, `polls` answers of -1 first, then the
// sensors found (identifiers with their vendor and model).
QStringList channelLines(const QString &setChannel, int polls, const QStringList &found)
{
    QStringList l = {"orvena2 set inertial number_of_scan_channels 1", setChannel, "orvena2 inertial scan_sensors"};
    // The loop runs polls + 1 times: `polls` empty answers plus the one that returns the count. So
    // polls = 2 gives three count queries.
    for (int i = 0; i <= polls; ++i)
        l << "orvena2 get inertial number_of_scanned_sensors";
    // Each found sensor is read by its index. Its model query carries the first two words of the
    // entry, while its vendor query carries only the first.
    for (int i = 0; i < found.size(); ++i) {
        const QStringList w = found.at(i).split(' ');
        // The index is padded to two digits: i = 0 gives d01, and i = 9 gives d10.
        l << QStringLiteral("orvena2 get inertial scanned_sensor d%1").arg(i + 1, 2, 10, QLatin1Char('0'))
          << "orvena2 get inertial sensor_model_desc " + w[0] + ' ' + w[1]
          << "orvena2 get inertial sensor_vendor_desc " + w[0];
    }
    l << "orvena2 set inertial number_of_scan_channels 0";
    return l;
}

// The boxes the answerer saw, without the add-sensor dialog itself.
QStringList boxTitles(const ModalAnswerer &a)
{
    QStringList out = a.titles();
    out.removeAll(QStringLiteral("Add Sensor(s)"));
    return out;
}
// Walks titles and texts together by index, skipping entries titled as the add-sensor dialog.
// value(i) gives an empty string if fewer texts than titles were recorded.
QStringList boxTexts(const ModalAnswerer &a)
{
    QStringList out;
    for (int i = 0; i < a.titles().size(); ++i)
        if (a.titles().at(i) != QStringLiteral("Add Sensor(s)"))
            out << a.texts().value(i);
    return out;
}

// Sent by every scan here once any dongle query is done: the system's sensor count, then its first
// sensor. Radio modes send kDongle before these.
const QString kSystemQueries[] = {"orvena2 get inertial number_of_sensors", "orvena2 get inertial sensor d01"};
const QString kDongle = "orvena2 get inertial transceiver d01";
// %1 takes the channel number; for example, kRadio.arg(35) is the line for channel 35.
const QString kRadio = "orvena2 set inertial scan_transceiver_channel t01 xs AWD 'D0A1' %1";

} // namespace

class TestInertialScan : public QObject
{
    Q_OBJECT

private slots:
    void scanModesFollowTheDongles_data();
    void scanModesFollowTheDongles();
    void usbScanOnTheWire();
    void singleChannelScansTheChosenChannel();
    void defaultChannelsProgressAndTable();
    void allChannelsScanEightyChannels();
    void scanGivesUpAfterAHundredEmptyAnswers_data();
    void scanGivesUpAfterAHundredEmptyAnswers();
    void cancelFinishesTheChannelUnderWay();
    void failuresEndTheScan_data();
    void failuresEndTheScan();
    void dongleUnreadableLeavesTheDialogIdle();
    void keysAndClosing();
    void acceptRowsAndApplyRule();
    void applyTiesSensorsToBodies_data();
    void applyTiesSensorsToBodies();
    void applyRefusedAddStopsAtThatRow();
};

void TestInertialScan::scanModesFollowTheDongles_data()
{
    QTest::addColumn<QString>("dongles");
    QTest::addColumn<QStringList>("modes");
    QTest::newRow("one dongle") << "1" << QStringList{"default channels", "single channel", "all channels", "USB"};
    // A dongle count that cannot be read is treated like zero: only USB is offered.
    QTest::newRow("none") << "0" << QStringList{"USB"};
    QTest::newRow("unreadable") << "x" << QStringList{"USB"};
}

void TestInertialScan::scanModesFollowTheDongles()
{
    QFETCH(QString, dongles);
    QFETCH(QStringList, modes);
    InertialRig rig;
    // rig.start takes the protocol version as major and minor (here 1.12) and simulator parameters
    // that override its defaults.
    QVERIFY(rig.start(1, 12, {{"inertial number_of_transceivers", dongles}}));
    QStringList shown;
    bool channelBoxEnabled = true;
    QString channelText = "?";
    rig.open([&] {
        for (int i = 0; i < rig.dlg->ui.comboBox_scanMode->count(); ++i)
            shown << rig.dlg->ui.comboBox_scanMode->itemText(i);
        // Whatever the dongle count, the dialog opens in USB mode with the channel box disabled
        // and empty. Choosing single channel enables the box and shows channel 2.
        QCOMPARE(rig.dlg->ui.comboBox_scanMode->currentText(), QString("USB"));
        channelBoxEnabled = rig.dlg->ui.comboBox_channel->isEnabled();
        channelText = rig.dlg->ui.comboBox_channel->currentText();
        if (modes.size() > 1) {
            rig.chooseMode("single channel");
            QVERIFY(rig.dlg->ui.comboBox_channel->isEnabled());
            QCOMPARE(rig.dlg->ui.comboBox_channel->currentText(), QString("2"));
        }
    });
    QCOMPARE(shown, modes);
    QVERIFY(!channelBoxEnabled);
    QCOMPARE(channelText, QString());
    // The dongle count is the first thing the dialog asks when it opens.
    QCOMPARE(rig.lines().value(0), QString("orvena2 get inertial number_of_transceivers"));
}

void TestInertialScan::usbScanOnTheWire()
{
    InertialRig rig;
    // A slow scan reply: the timer ticks meanwhile must send nothing.
    QVERIFY(rig.start(1, 12, {{"sim inertial scan_delay_ms", "350"}}));
    rig.open([&] {
        rig.sim.clearLog();
        QVERIFY(rig.scan());
        // USB mode sends no dongle query. With two empty polls, the scan then reads its one
        // sensor.
        QStringList expected = {kSystemQueries[0], kSystemQueries[1]};
        expected << channelLines("orvena2 set inertial scan_transceiver_channel t01 usb", 2, {"xs MTw 'a1'"});
        QCOMPARE(rig.lines(), expected);
        const QTableWidget *t = rig.dlg->ui.tableWidget;
        QCOMPARE(column(t, 0), QStringList{"a1"});
        QCOMPARE(column(t, 2), QStringList{"MTw Wireless Motion Tracker"});
        QCOMPARE(column(t, 3), QStringList{"USB"});
        QCOMPARE(t->item(0, 4)->checkState(), Qt::Checked);
        QCOMPARE(t->item(0, 4)->flags(), Qt::NoItemFlags);   // in the system: closed
        QVERIFY(t->isColumnHidden(1));
        QCOMPARE(rig.dlg->ui.label_channel->text(), QString("Scanning USB done"));
        QCOMPARE(rig.dlg->ui.progressBar_overall->value(), 100);
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        QVERIFY(!rig.dlg->ui.pushButton_cancel->isEnabled());
        // A sensor found over USB is stored with channel 0.
        QCOMPARE(rig.dlg->foundList().value(0).channel, 0);
    });
    // No error event was raised, even though timer ticks passed during the slow reply.
    QVERIFY(rig.eventTexts().isEmpty());
}

void TestInertialScan::singleChannelScansTheChosenChannel()
{
    InertialRig rig;
    // The simulator's "found c2" parameter puts a sensor on channel 2, the channel that
    // single-channel mode selects.
    QVERIFY(rig.start(1, 12, {{"sim inertial found c2", "xs MTw 'z2'"}}));
    rig.open([&] {
        rig.chooseMode("single channel");
        rig.sim.clearLog();
        QVERIFY(rig.scan());
        QStringList expected = {kDongle, kSystemQueries[0], kSystemQueries[1]};
        expected << channelLines(kRadio.arg(2), 2, {"xs MTw 'z2'"});
        QCOMPARE(rig.lines(), expected);
        QCOMPARE(rig.dlg->ui.label_channel->text(), QString("Scanning channel done"));
        // The channel column shows the scanned channel number instead of USB.
        QCOMPARE(column(rig.dlg->ui.tableWidget, 3), QStringList{"2"});
        // The channel box is given back after the scan.
        QVERIFY(rig.dlg->ui.comboBox_channel->isEnabled());
    });
}

void TestInertialScan::defaultChannelsProgressAndTable()
{
    InertialRig rig;
    QVERIFY(rig.start());
    QList<int> progress;
    QStringList texts;
    rig.open([&] {
        QProgressBar *bar = rig.dlg->ui.progressBar_overall;
        QCOMPARE(shownText(bar), QString());   // no scan yet
        rig.chooseMode("default channels");
        // Records each value change together with the text the bar shows at that moment.
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
            progress << v;
            texts << shownText(bar);
        });
        rig.sim.clearLog();
        QVERIFY(rig.scan());
        // Over: the status label tells how it ended; the bar names no scan.
        QCOMPARE(shownText(bar), QString());
        QStringList expected = {kDongle, kSystemQueries[0], kSystemQueries[1]};
        // Default channels are 35 and then 55, each scanned with two empty polls; 35 yields two
        // sensors and 55 yields one.
        expected << channelLines(kRadio.arg(35), 2, {"xs MTw 'b7'", "xs MTi '0442'"})
                 << channelLines(kRadio.arg(55), 2, {"xs MTw 'c19'"});
        QCOMPARE(rig.lines(), expected);
        QCOMPARE(rig.dlg->ui.label_channel->text(), QString("Scanning channels done"));
        const QTableWidget *t = rig.dlg->ui.tableWidget;
        QCOMPARE(column(t, 0), (QStringList{"b7", "0442", "c19"}));
        QCOMPARE(column(t, 2), (QStringList{"MTw Wireless Motion Tracker", "MTi Inertial Unit", "MTw Wireless Motion Tracker"}));
        QCOMPARE(column(t, 3), (QStringList{"35", "35", "55"}));
        // Radio finds start unchecked but checkable, unlike the system's USB sensor, and each row
        // is 20 pixels high.
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(t->item(r, 4)->checkState(), Qt::Unchecked);
            QVERIFY(t->item(r, 4)->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(t->rowHeight(r), 20);
        }
    });
    // Two channels give one step each: 1 of 2 is 50, and 2 of 2 is 100.
    QCOMPARE(progress, (QList<int>{50, 100}));
    QCOMPARE(texts, (QStringList{"scanning channels 50%", "scanning channels 100%"}));
}

void TestInertialScan::allChannelsScanEightyChannels()
{
    InertialRig rig;
    // With scan_polls at 0, each channel answers its first count query, so each channel needs only
    // one poll.
    QVERIFY(rig.start(1, 12, {{"sim inertial scan_polls", "0"}}));
    QList<int> progress;
    rig.open([&] {
        rig.chooseMode("all channels");
        QObject::connect(rig.dlg->ui.progressBar_overall, &QProgressBar::valueChanged, [&](int v) { progress << v; });
        rig.sim.clearLog();
        QVERIFY(rig.scan(30000));
        QStringList channels;
        // The channel is the last word of each channel-setting line; the expected list runs from 2
        // to 81, eighty channels in order.
        for (const QString &l : rig.lines())
            if (l.startsWith("orvena2 set inertial scan_transceiver_channel"))
                channels << l.section(' ', -1);
        QStringList expected;
        for (int c = 2; c <= 81; ++c)
            expected << QString::number(c);
        QCOMPARE(channels, expected);
        QCOMPARE(rig.dlg->ui.label_channel->text(), QString("Scanning channels done"));
        // As in default mode, only channels 35 and 55 yield sensors.
        QCOMPARE(column(rig.dlg->ui.tableWidget, 3), (QStringList{"35", "35", "55"}));
    });
    // Eighty channels give many steps, ending at 100 after channel 81.
    QVERIFY(progress.size() > 2);
    QCOMPARE(progress.first(), 1);   // 1 x 100 / 80 + 0.5, truncated
    QCOMPARE(progress.last(), 100);
}

void TestInertialScan::scanGivesUpAfterAHundredEmptyAnswers_data()
{
    QTest::addColumn<int>("polls");
    QTest::addColumn<bool>("givesUp");
    QTest::newRow("99 empty answers") << 99 << false;
    QTest::newRow("100 empty answers") << 100 << true;
}

void TestInertialScan::scanGivesUpAfterAHundredEmptyAnswers()
{
    QFETCH(int, polls);
    QFETCH(bool, givesUp);
    InertialRig rig;
    QVERIFY(rig.start(1, 12, {{"sim inertial scan_polls", QString::number(polls)}}));
    rig.open([&] {
        rig.sim.clearLog();
        QVERIFY(rig.scan());
        const QStringList lines = rig.lines();
        // Both rows send exactly 100 count queries: 99 empty answers plus the one carrying the
        // count, or 100 empty answers, after which the scan stops.
        QCOMPARE(lines.count("orvena2 get inertial number_of_scanned_sensors"), givesUp ? 100 : 100);
        QCOMPARE(rig.dlg->ui.label_channel->text(),
                 givesUp ? QString("Scanning channel(s) aborted, timeout of scanning") : QString("Scanning USB done"));
        // Even after a timeout, the channel count is set back to 0 as the last line.
        QCOMPARE(lines.last(), QString("orvena2 set inertial number_of_scan_channels 0"));
        // Found sensors are read only when the scan did not give up.
        QCOMPARE(lines.contains("orvena2 get inertial scanned_sensor d01"), !givesUp);
    });
    QVERIFY(rig.eventTexts().isEmpty());
}

void TestInertialScan::cancelFinishesTheChannelUnderWay()
{
    InertialRig rig;
    // The 400 ms delay keeps the first channel busy long enough for Cancel to be clicked while it
    // runs.
    QVERIFY(rig.start(1, 12, {{"sim inertial scan_delay_ms", "400"}, {"sim inertial found c2", "xs MTw 'q2'"}}));
    rig.open([&] {
        rig.chooseMode("all channels");
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_scan->click();
        QVERIFY(rig.dlg->ui.pushButton_cancel->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return rig.lines().contains("orvena2 inertial scan_sensors"); }, 30000));
        // A close request is refused while Cancel is enabled.
        QVERIFY(!rig.dlg->close());
        QVERIFY(rig.dlg->isVisible());
        rig.dlg->ui.pushButton_cancel->click();
        // Cancel does not cut the channel short: Scan comes back only after channel 2 has been
        // fully read. The exact line list shows that no later channel was set.
        QVERIFY(QTest::qWaitFor([&] { return rig.dlg->ui.pushButton_scan->isEnabled(); }, 30000));
        QStringList expected = {kDongle, kSystemQueries[0], kSystemQueries[1]};
        expected << channelLines(kRadio.arg(2), 2, {"xs MTw 'q2'"});
        QCOMPARE(rig.lines(), expected);
        QCOMPARE(rig.dlg->ui.label_channel->text(), QString("Scanning channels aborted"));
        // After an abort, the bar is reset to 0 and shows no text.
        QCOMPARE(rig.dlg->ui.progressBar_overall->value(), 0);
        QCOMPARE(shownText(rig.dlg->ui.progressBar_overall), QString());
        QCOMPARE(column(rig.dlg->ui.tableWidget, 0), QStringList{"q2"});
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        QVERIFY(rig.dlg->ui.pushButton_exit->isEnabled());
        QVERIFY(rig.dlg->ui.comboBox_scanMode->isEnabled());
    });
}

void TestInertialScan::failuresEndTheScan_data()
{
    // Each row injects one simulator error and names the expected event (empty for none), the
    // final status text and the last line sent. Errors while setting up or polling abort the scan.
    // Errors while reading a found or system sensor only skip that sensor, and the scan still ends
    // "done".
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("lastLine");
    const QString err = "error orvena2 err -2 \"x\" @ ";
    // A failed channel-count set is the last line: not even the reset to 0 follows it.
    QTest::newRow("scan channel count") << err + "orvena2 set inertial number_of_scan_channels 1"
                                        << "Error: Unable to set channels to scan" << "Scanning channel(s) aborted"
                                        << "orvena2 set inertial number_of_scan_channels 1";
    QTest::newRow("channel choice") << err + "orvena2 set inertial scan_transceiver_channel"
                                    << "Error: Unable to scan channel of dongle 01"
                                    << "Scanning channel(s) aborted, error detected"
                                    << "orvena2 set inertial scan_transceiver_channel t01 usb";
    // A refused scan command raises no event, yet the channel count is still reset.
    QTest::newRow("scan refused") << err + "orvena2 inertial scan_sensors" << QString()
                                  << "Scanning channel(s) aborted, error detected"
                                  << "orvena2 set inertial number_of_scan_channels 0";
    QTest::newRow("scanned count") << err + "orvena2 get inertial number_of_scanned_sensors"
                                   << "Error: Unable to get numbers of sensors to scan"
                                   << "Scanning channel(s) aborted, timeout of scanning"
                                   << "orvena2 get inertial number_of_scanned_sensors";
    QTest::newRow("scanned sensor") << err + "orvena2 get inertial scanned_sensor d01"
                                    << "Error: Unable to get informations of sensor to add" << "Scanning USB done"
                                    << "orvena2 set inertial number_of_scan_channels 0";
    // A reply too short to name the sensor is reported like a failed read.
    QTest::newRow("too few words") << "error orvena2 set inertial scanned_sensor d01 xs MTw @ orvena2 get inertial scanned_sensor d01"
                                   << "Error: Unable to get informations of sensor to add" << "Scanning USB done"
                                   << "orvena2 set inertial number_of_scan_channels 0";
    QTest::newRow("model description") << err + "orvena2 get inertial sensor_model_desc"
                                       << "Error: Unable to get description of sensor to add" << "Scanning USB done"
                                       << "orvena2 set inertial number_of_scan_channels 0";
    QTest::newRow("vendor description") << err + "orvena2 get inertial sensor_vendor_desc"
                                        << "Error: Unable to get vendor description of sensor to add"
                                        << "Scanning USB done" << "orvena2 set inertial number_of_scan_channels 0";
    QTest::newRow("system sensor") << err + "orvena2 get inertial sensor d01"
                                   << "Error: Unable to get informations of sensor" << "Scanning USB done"
                                   << "orvena2 set inertial number_of_scan_channels 0";
}

void TestInertialScan::failuresEndTheScan()
{
    QFETCH(QString, fault);
    QFETCH(QString, event);
    QFETCH(QString, status);
    QFETCH(QString, lastLine);
    InertialRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        // The fault is set before the log is cleared, so only scan traffic is compared.
        QVERIFY(rig.sim.fault(fault));
        rig.sim.clearLog();
        QVERIFY(rig.scan());
        QCOMPARE(rig.dlg->ui.label_channel->text(), status);
        QCOMPARE(rig.lines().last(), lastLine);
        // After every kind of failure, Scan and Exit are enabled again.
        QVERIFY(rig.dlg->ui.pushButton_scan->isEnabled());
        QVERIFY(rig.dlg->ui.pushButton_exit->isEnabled());
    });
    // Exactly one event is expected, except for the refused scan, which raises none.
    QCOMPARE(rig.eventTexts(), event.isEmpty() ? QStringList() : QStringList{event});
}

void TestInertialScan::dongleUnreadableLeavesTheDialogIdle()
{
    InertialRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        rig.chooseMode("default channels");
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial transceiver d01"));
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_scan->click();   // refused before it returns: no scan timer runs
        QCOMPARE(rig.lines(), QStringList{kDongle});
        QCOMPARE(rig.dlg->ui.label_channel->text(),
                 QString("Scanning channel(s) aborted, could not get informations of dongle 1"));
        QVERIFY(rig.dlg->ui.pushButton_scan->isEnabled());
        // The dialog's scan timer stays stopped after a start that was refused.
        QVERIFY(!rig.dlg->scanTimer()->isActive());
    });
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to get informations of dongle 1"});
}

void TestInertialScan::keysAndClosing()
{
    InertialRig rig;
    // The 300 ms delay keeps the USB scan running while the keys below are pressed.
    QVERIFY(rig.start(1, 12, {{"sim inertial scan_delay_ms", "300"}}));
    rig.open([&] {
        // Escape neither closes nor scans; F3 scans.
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QVERIFY(rig.dlg->isVisible());
        rig.sim.clearLog();
        QTest::keyClick(rig.dlg.get(), Qt::Key_F3);
        // F3 starts the scan at once, disabling all three buttons.
        QVERIFY(!rig.dlg->ui.pushButton_scan->isEnabled());
        QVERIFY(!rig.dlg->ui.pushButton_exit->isEnabled());
        QVERIFY(!rig.dlg->ui.pushButton_cancel->isEnabled());   // a USB scan cannot be cancelled
        // F3 during the scan starts nothing.
        QTest::keyClick(rig.dlg.get(), Qt::Key_F3);
        // A single sensor-count query shows that the second F3 began no second scan.
        QCOMPARE(rig.lines().count(kSystemQueries[0]), 1);
        QVERIFY(QTest::qWaitFor([&] { return rig.lines().contains("orvena2 inertial scan_sensors"); }, 30000));
        // Closing during a USB scan closes the dialog.
        QVERIFY(rig.dlg->close());
        QVERIFY(!rig.dlg->isVisible());
    });
    QVERIFY(!rig.dlg->isVisible());
}

void TestInertialScan::acceptRowsAndApplyRule()
{
    InertialRig rig;
    // "found c0" lists three USB sensors separated by '|'. As in usbScanOnTheWire, 'a1' is already
    // in the system, so its row is closed.
    QVERIFY(rig.start(1, 12, {{"sim inertial found c0", "xs MTw 'a1'|xs MTw 'n1'|xs MTw 'n2'"}}));
    rig.open([&] {
        QVERIFY(rig.scan());
        QTableWidget *t = rig.dlg->ui.tableWidget;
        QCOMPARE(column(t, 0), (QStringList{"a1", "n1", "n2"}));
        QCheckBox *all = rig.dlg->ui.checkBox_acceptAll;
        all->setChecked(true);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(t->item(r, 4)->checkState(), Qt::Checked);
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        // A click on an open row's Accept cell (toggled by the table) unchecks "accept all" only.
        t->item(1, 4)->setCheckState(Qt::Unchecked);
        QMetaObject::invokeMethod(rig.dlg.get(), "on_tableWidget_cellClicked", Q_ARG(int, 1), Q_ARG(int, 4));
        QVERIFY(!all->isChecked());
        QCOMPARE(t->item(2, 4)->checkState(), Qt::Checked);
        // Unchecking accept all clears the open rows but leaves closed row 0 checked.
        all->setChecked(true);
        all->setChecked(false);
        // The closed row keeps its mark, and alone it keeps Apply enabled.
        QCOMPARE(t->item(0, 4)->checkState(), Qt::Checked);
        QCOMPARE(t->item(1, 4)->checkState(), Qt::Unchecked);
        QCOMPARE(t->item(2, 4)->checkState(), Qt::Unchecked);
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        // A click on another cell keeps Apply enabled because closed row 0 is still checked.
        QMetaObject::invokeMethod(rig.dlg.get(), "on_tableWidget_cellClicked", Q_ARG(int, 0), Q_ARG(int, 0));
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        // Rows added while "accept all" is checked start checked.
        all->setChecked(true);
        // The table again holds three rows after this scan, all checked.
        QVERIFY(rig.scan());
        for (int r = 0; r < 3; ++r)
            QCOMPARE(t->item(r, 4)->checkState(), Qt::Checked);
    });
}

namespace {

// For each body from `from` to `to`: the calibrated query, then the inertial_sensor query, with
// the body padded to two digits (b03).
QStringList bodyQueries(int from, int to)
{
    QStringList l;
    for (int b = from; b <= to; ++b)
        l << QStringLiteral("orvena2 get body calibrated standard b%1").arg(b, 2, 10, QLatin1Char('0'))
          << QStringLiteral("orvena2 get body inertial_sensor standard b%1").arg(b, 2, 10, QLatin1Char('0'));
    return l;
}

// For example, tie(3, "xs MTw 'b7'") ends in "b03 xs MTw 'b7'".
QString tie(int body, const QString &sensor)
{
    return QStringLiteral("orvena2 set body inertial_sensor standard b%1 ").arg(body, 2, 10, QLatin1Char('0')) + sensor;
}

} // namespace

void TestInertialScan::applyTiesSensorsToBodies_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QList<int>>("accepted");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("box");       // title and text of the warning, if any
    QTest::addColumn<QList<bool>>("openAfter");  // rows b7, 0442, c19

    const QString b7 = "xs MTw 'b7'", m0442 = "xs MTi '0442'";
    const QString max = "orvena2 get standard max_number_of_bodies", count = "orvena2 get standard number_of_bodies";
    // Five bodies, 3 and 5 free.
    const Params five = {{"body number_of_bodies standard", "5"}, {"body calibrated standard b04", "yes"},
                         {"body calibrated standard b05", "no"}, {"body inertial_sensor standard b04", "none"},
                         {"body inertial_sensor standard b05", "none"}};
    // The first sensor walks bodies 1 to 3 and takes 3. The second finds 3 now tied and 4
    // calibrated, so it walks on to 5. Rows b7 and 0442 close once added; c19, not accepted, stays
    // open.
    QTest::newRow("free bodies 3 and 5")
        << 12 << five << QList<int>{0, 1}
        << (QStringList{max, "orvena2 inertial add_sensor " + b7 + " 35", count} << bodyQueries(1, 3) << tie(3, b7)
            << "orvena2 inertial add_sensor " + m0442 + " 35" << count << bodyQueries(1, 5) << tie(5, m0442))
        << QStringList() << QList<bool>{false, false, true};
    // Every body taken: the count rises by one per sensor.
    const Params taken = {{"body calibrated standard b03", "yes"}};
    // No body up to 3 is free, so the count goes to 4 and body 4 takes b7. The second sensor then
    // raises it to 5 and takes body 5.
    QTest::newRow("count raised per sensor")
        << 12 << taken << QList<int>{0, 1}
        << (QStringList{max, "orvena2 inertial add_sensor " + b7 + " 35", count} << bodyQueries(1, 3)
            << "orvena2 set standard number_of_bodies 4" << bodyQueries(4, 4) << tie(4, b7)
            << "orvena2 inertial add_sensor " + m0442 + " 35" << count << bodyQueries(1, 4)
            << "orvena2 set standard number_of_bodies 5" << bodyQueries(5, 5) << tie(5, m0442))
        << QStringList() << QList<bool>{false, false, true};
    // At the maximum: added, then removed again and listed.
    const Params full = {{"body calibrated standard b03", "yes"}, {"standard max_number_of_bodies", "3"}};
    // With a maximum of 3, no body is free and the count cannot rise, so b7 is deleted again and
    // named in the warning. Its row reopens.
    QTest::newRow("maximum reached")
        << 12 << full << QList<int>{0}
        << (QStringList{max, "orvena2 inertial add_sensor " + b7 + " 35", count} << bodyQueries(1, 3)
            << "orvena2 inertial delete_sensor xs MTw 'b7'")
        << QStringList{"Sensor adding failed",
                       "Following sensors are not added:\n\n'b7'\n\n because the maximum number of bodies is reached."}
        << QList<bool>{true, true, true};
    // From protocol 1.21, the storage query follows the count query, and only then are bodies
    // walked.
    QTest::newRow("protocol 1.21 asks for storage")
        << 21 << Params() << QList<int>{0}
        << (QStringList{max, "orvena2 inertial add_sensor " + b7 + " 35", count,
                        "orvena2 get inertial sensor_has_storage " + b7} << bodyQueries(1, 3) << tie(3, b7))
        << QStringList() << QList<bool>{false, true, true};
    // A sensor without storage is added and its row closes, but no body is searched or tied.
    QTest::newRow("no storage: no body")
        << 21 << Params{{"inertial sensor_has_storage xs MTw 'b7'", "no"}} << QList<int>{0}
        << QStringList{max, "orvena2 inertial add_sensor " + b7 + " 35", count,
                       "orvena2 get inertial sensor_has_storage " + b7}
        << QStringList() << QList<bool>{false, true, true};
    // With no row accepted, only the maximum is read and nothing is added.
    QTest::newRow("nothing accepted") << 12 << Params() << QList<int>() << QStringList{max} << QStringList()
                                      << QList<bool>{true, true, true};
}

void TestInertialScan::applyTiesSensorsToBodies()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(QList<int>, accepted);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, box);
    QFETCH(QList<bool>, openAfter);
    InertialRig rig;
    QVERIFY(rig.start(1, minor, params));
    // The settings dialog is refreshed before the sensors are removed again.
    bool deletedBeforeRefresh = false;
    rig.owner.onUpdate = [&] { deletedBeforeRefresh = rig.lines().join('\n').contains("delete_sensor"); };
    ModalAnswerer answerer;
    // Every message box gets OK, so a warning does not block the Apply click.
    answerer.setFallback("OK");
    rig.open([&] {
        rig.chooseMode("default channels");
        QVERIFY(rig.scan());
        for (int r : accepted)
            rig.dlg->ui.tableWidget->item(r, 4)->setCheckState(Qt::Checked);
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_apply->click();
        QCOMPARE(rig.lines(), expected);
        for (int r = 0; r < openAfter.size(); ++r)
            QCOMPARE(rig.dlg->ui.tableWidget->item(r, 4)->flags() != Qt::NoItemFlags, openAfter.at(r));
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        QVERIFY(rig.dlg->isVisible());
    });
    // Apply with accepted rows asks the owner for exactly one table refresh; with none, it asks
    // for no refresh.
    QCOMPARE(rig.owner.calls, accepted.isEmpty() ? QStringList() : QStringList{"update_table"});
    QVERIFY(!deletedBeforeRefresh);
    if (box.isEmpty()) {
        QCOMPARE(boxTitles(answerer), QStringList());
    } else {
        QCOMPARE(boxTitles(answerer), QStringList{box[0]});
        QCOMPARE(boxTexts(answerer), QStringList{box[1]});
    }
    QVERIFY(rig.eventTexts().isEmpty());
}

void TestInertialScan::applyRefusedAddStopsAtThatRow()
{
    InertialRig rig;
    QVERIFY(rig.start());
    ModalAnswerer answerer;
    answerer.setFallback("OK");
    rig.open([&] {
        rig.chooseMode("default channels");
        QVERIFY(rig.scan());
        rig.dlg->ui.checkBox_acceptAll->setChecked(true);
        // The fault hits the add of the MTi sensor, the second accepted row, after b7 has been
        // added and tied to body 3.
        QVERIFY(rig.sim.fault("error orvena2 err -6 \"refused\" @ orvena2 inertial add_sensor xs MTi"));
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_apply->click();
        QStringList expected = {"orvena2 get standard max_number_of_bodies", "orvena2 inertial add_sensor xs MTw 'b7' 35",
                                "orvena2 get standard number_of_bodies"};
        expected << bodyQueries(1, 3) << tie(3, "xs MTw 'b7'") << "orvena2 inertial add_sensor xs MTi '0442' 35";
        // Nothing follows the refused add: c19 is never added, even though accept all marked it.
        QCOMPARE(rig.lines(), expected);
        QCOMPARE(rig.dlg->ui.tableWidget->item(0, 4)->flags(), Qt::NoItemFlags);
        QVERIFY(rig.dlg->ui.tableWidget->item(1, 4)->flags() != Qt::NoItemFlags);
        QVERIFY(rig.dlg->ui.tableWidget->item(2, 4)->flags() != Qt::NoItemFlags);
        // The dialog's cursor is back to the arrow after the stop.
        QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
    });
    QCOMPARE(boxTitles(answerer), QStringList{"Information"});
    QCOMPARE(boxTexts(answerer), QStringList{"Could not add sensor 0442"});
    // Stopped: the settings dialog is not refreshed.
    QVERIFY(rig.owner.calls.isEmpty());
    // The simulator's count of 2 shows that b7 joined the system and the refused sensor did not.
    QCOMPARE(rig.sim.param("inertial number_of_sensors"), QString("2"));
}

QTEST_MAIN(TestInertialScan)
#include "tst_inertial_scan.moc"
