// The inertial settings dialog's dongles: dongle and cable rows, the lookups,
// the sensors' channel cells, the channel scan and moving a dongle with its
// sensors to another channel. Against the sim's two dongles of 24 channels.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include "ChannelComboBox.h"
#include "DialogRun.h"
#include "InertialRadioRig.h"
#include "ModalAnswerer.h"
#include "SensorChannelCombo.h"

namespace {

// Two dongle descriptions that differ only in their quoted id; the rows show that id, for example
// "D0A1".
const QString kD1 = QStringLiteral("xs AWD 'D0A1'");
const QString kD2 = QStringLiteral("xs AWD 'D0B7'");
// Sensor descriptions of a radio vendor. kS3 differs from the other two in its second word as well
// as in its id.
const QString kS1 = QStringLiteral("0x5476 0x0001 'S1'");
const QString kS2 = QStringLiteral("0x5476 0x0001 'S2'");
const QString kS3 = QStringLiteral("0x5476 0x0002 'S3'");

// A query line as the sim logs it, for example get("transceiver d01") gives "orvena2 get inertial
// transceiver d01".
QString get(const QString &param)
{
    return QStringLiteral("orvena2 get inertial ") + param;
}

// The queries of one present dongle up to its channel box's limits.
QStringList dongleHead(const QString &dongle, int channels)
{
    // Five lookups for the dongle, then one per available channel, numbered with two digits: t = 3
    // gives "t03".
    QStringList l{get("transceiver_version " + dongle), get("transceiver_vendor_desc xs"),
                  get("transceiver_model_desc xs AWD"),
                  get("number_of_transceiver_available_radio_channels " + dongle),
                  get("transceiver_present " + dongle)};
    // channels = 24 adds t01 to t24 after the five lookups.
    for (int t = 1; t <= channels; ++t)
        l << get(QStringLiteral("transceiver_available_radio_channel %1 t%2").arg(dongle).arg(t, 2, 10, QChar('0')));
    return l;
}

// Activity is asked for channels 2 to n: n = 24 gives 23 queries per dongle, which is the 2 * 23
// count the scan test expects.
QStringList activity(const QString &dongle, int n)
{
    QStringList l;
    for (int c = 2; c <= n; ++c)
        l << get(QStringLiteral("transceiver_radio_channel_activity %1 %2").arg(dongle).arg(c));
    return l;
}

ChannelComboBox *channelBox(InertialRadioRig &rig, int row)
{
    // The dongle channel box in column 5; null when that cell holds no ChannelComboBox.
    return qobject_cast<ChannelComboBox *>(rig.table()->cellWidget(row, 5));
}

QColor cellColour(ChannelComboBox *box, int channel)
{
    // The channel grid has ten cells per row, so channel 12 sits at row 1, column 1 and channel 25
    // at row 2, column 4.
    return box->grid()->item((channel - 1) / 10, (channel - 1) % 10)->background().color();
}

const QString kScan = QStringLiteral("orvena2 inertial scan_transceiver_radio_channels");

} // namespace

class TestInertialDongles : public QObject
{
    Q_OBJECT

private slots:
    void dongleRowsOnTheWire();
    void absentOrUnreadableDongle_data();
    void absentOrUnreadableDongle();
    void earlyEndsLeaveRowsTheLookupsPassOver_data();
    void earlyEndsLeaveRowsTheLookupsPassOver();
    void dongleLookups();
    void presenceLists();
    void sensorChannelLookups_data();
    void sensorChannelLookups();
    void channelCells_data();
    void channelCells();
    void scanProgressAndBusyCells();
    void scanRefusedOrFailing();
    void failingChannelCountEnds();
    void singleDongleActivity();
    void changeWithoutSensors();
    void changeWhenAllFollow();
    void absentTapSensorIsListed();
    void retryFixesOneOfTwo();
    void cancelMovesTheDongleAlone();
    void scanAndMoveInTheOpenDialog();
    void failingCountInTheOpenDialogEnds();
};

// Builds the dongle rows once and checks the exact order of queries against the sim's defaults.
void TestInertialDongles::dongleRowsOnTheWire()
{
    InertialRadioRig rig;
    QVERIFY(rig.start());
    rig.dongleRows();

    // The dongle count, then both descriptions, before any per-dongle query.
    QStringList expected{get("number_of_transceivers"), get("transceiver d01"), get("transceiver d02")};
    expected << dongleHead(kD1, 24);
    // No activity recorded yet: a quiet refresh of both dongles, channels 2 to 24.
    expected << get("number_of_transceiver_available_radio_channels " + kD1) << activity(kD1, 24)
             << activity(kD2, 24);
    expected << get("transceiver_radio_channel " + kD1) << get("transceiver_suggested_radio_channel " + kD1);
    expected << dongleHead(kD2, 24) << get("transceiver_radio_channel " + kD2)
             << get("transceiver_suggested_radio_channel " + kD2);
    QCOMPARE(rig.lines(), expected);
    QCOMPARE(rig.eventTexts(), QStringList());

    QTableWidget *t = rig.table();
    // Two dongle rows plus the cable row.
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(rig.dlg->dongle_list, (QStringList{kD1, kD2}));
    QCOMPARE(t->item(0, 0)->text(), QString("D0A1"));
    // UserRole + 2 on the id cell keeps the d01/d02 key the description was read under.
    QCOMPARE(t->item(0, 0)->data(Qt::UserRole + 2).toString(), QString("d01"));
    QCOMPARE(t->item(1, 0)->data(Qt::UserRole + 2).toString(), QString("d02"));
    QCOMPARE(t->item(0, 1)->text(), QString("Xsens"));
    QCOMPARE(t->item(0, 2)->text(), QString("Dongle (USB) Awinda"));
    // The model cell keeps the full description split into words, for lookups by description.
    QCOMPARE(t->item(0, 2)->data(Qt::UserRole).toStringList(), kD1.split(' '));
    QCOMPARE(t->item(1, 4)->text(), QString("v4.2.1"));
    // Enabled only: the cell can be neither selected nor edited.
    QCOMPARE(t->item(0, 3)->flags(), Qt::ItemIsEnabled);
    QCOMPARE(t->rowHeight(0), 20);
    QCOMPARE(t->item(2, 0)->text(), QString("cable connected:"));
    QCOMPARE(rig.dlg->getRowOfDummyDongle(), 2);

    ChannelComboBox *box = channelBox(rig, 0);
    QVERIFY(box);
    // The sim's default channel for the first dongle.
    QCOMPARE(box->channel(), 12);
    QCOMPARE(box->currentText(), QString("12"));
    // 24 available channels are 2 to 25.
    QCOMPARE(box->grid()->item(0, 0)->text(), QString());
    QCOMPARE(box->grid()->item(2, 4)->text(), QString("25"));
    QCOMPARE(channelBox(rig, 1)->channel(), 20);
    // No suggestion yet: the operator is asked to scan.
    QCOMPARE(rig.dlg->ui.label_error3->text(),
             QString("<b><font color=red>Please scan available channels</font></b>"));
    QVERIFY(!rig.dlg->ui.label_error3->isHidden());
    // The quiet refresh recorded activity for both dongles.
    QCOMPARE(rig.dlg->dongle_channel_activity.keys(), (QStringList{kD1, kD2}));
    QStringList channels;
    // Current channels as text, in row order.
    rig.dlg->getChannelsOfDongles(channels);
    QCOMPARE(channels, (QStringList{"12", "20"}));

    // With a suggestion the line goes away again.
    QVERIFY(rig.sim.setParam("inertial transceiver_suggested_radio_channel " + kD2, "9"));
    // After a rebuild with a suggestion, the prompt is both hidden and emptied.
    rig.dongleRows();
    QVERIFY(rig.dlg->ui.label_error3->isHidden());
    QCOMPARE(rig.dlg->ui.label_error3->text(), QString());
    // Suggested channel 9 is at grid cell (0, 8) and is drawn bold, weight 75.
    QCOMPARE(channelBox(rig, 1)->grid()->item(0, 8)->font().weight(), 75);
}

void TestInertialDongles::absentOrUnreadableDongle_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("events");
    // Both cases end alike: a presence of "no", or an unreadable presence that also raises an
    // event naming the dongle by its number from 1.
    QTest::newRow("absent") << QString() << QStringList();
    QTest::newRow("presence unreadable")
        << "error orvena2 err -2 \"x\" @ orvena2 get inertial transceiver_present " + kD2
        << QStringList{"Error: Unable to get present status of dongle 2"};
}

void TestInertialDongles::absentOrUnreadableDongle()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, events);
    InertialRadioRig rig;
    QVERIFY(rig.start());
    if (fault.isEmpty())
        QVERIFY(rig.sim.setParam("inertial transceiver_present " + kD2, "no"));
    else
        QVERIFY(rig.sim.fault(fault));
    rig.dongleRows();
    QCOMPARE(rig.eventTexts(), events);

    QTableWidget *t = rig.table();
    // A dongle that is not present gets no channel box. All twelve of its cells exist, have no
    // flags and take the palette's disabled base colour.
    QVERIFY(!t->cellWidget(1, 5));
    const QColor greyed = QApplication::palette().color(QPalette::Disabled, QPalette::Base);
    for (int c = 0; c < 12; ++c) {
        QVERIFY2(t->item(1, c), qPrintable(QString::number(c)));
        QCOMPARE(t->item(1, c)->flags(), Qt::NoItemFlags);
        QCOMPARE(t->item(1, c)->background().color(), greyed);
    }
    QCOMPARE(t->item(1, 0)->text(), QString("D0B7"));
    // Nothing more is asked of it.
    const QStringList lines = rig.lines();
    // After the presence check nothing is asked of the second dongle: not its channel list, nor
    // its current or suggested channel.
    QCOMPARE(lines.filter("t01").filter(kD2), QStringList());
    QVERIFY(!lines.contains(get("transceiver_radio_channel " + kD2)));
    QVERIFY(!lines.contains(get("transceiver_suggested_radio_channel " + kD2)));
    QStringList channels;
    rig.dlg->getChannelsOfDongles(channels);
    // Only the present dongle's channel is listed.
    QCOMPARE(channels, QStringList{"12"});
}

void TestInertialDongles::earlyEndsLeaveRowsTheLookupsPassOver_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("event");
    // Each row lists the failing command, its event, the rows left including the cable row, and
    // the channel boxes placed before the stop.
    QTest::addColumn<int>("rows");       // with the cable row
    QTest::addColumn<int>("boxes");      // channel boxes placed
    // A failed count leaves only the cable row.
    QTest::newRow("dongle count") << "orvena2 get inertial number_of_transceivers"
                                  << "Error: Unable to get number of dongles" << 1 << 0;
    QTest::newRow("second description") << "orvena2 get inertial transceiver d02"
                                        << "Error: Unable to get informations of dongle 2" << 3 << 0;
    // The first dongle's box is already placed when reading its current channel fails.
    QTest::newRow("first current channel") << "orvena2 get inertial transceiver_radio_channel " + kD1
                                           << "Error: Unable to get radio channel of dongle 1" << 3 << 1;
}

void TestInertialDongles::earlyEndsLeaveRowsTheLookupsPassOver()
{
    QFETCH(QString, fault);
    QFETCH(QString, event);
    QFETCH(int, rows);
    QFETCH(int, boxes);
    InertialRadioRig rig;
    QVERIFY(rig.start());
    // The sim answers the named command with an error reply.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + fault));
    rig.dongleRows();
    QCOMPARE(rig.eventTexts(), QStringList{event});
    QCOMPARE(rig.table()->rowCount(), rows);
    int placed = 0;
    for (int r = 0; r < rows; ++r)
        placed += rig.table()->cellWidget(r, 5) ? 1 : 0;
    QCOMPARE(placed, boxes);
    // Nothing after the failure was asked.
    const QStringList lines = rig.lines();
    // The failing command is the last line sent: the rebuild stops there.
    QCOMPARE(lines.last(), fault);
    // The lookups that read every row pass over the rows left empty.
    QCOMPARE(rig.dlg->getRowOfDummyDongle(), rows - 1);
    QStringList channels;
    rig.dlg->getChannelsOfDongles(channels);
    QCOMPARE(channels, QStringList());
    QCOMPARE(rig.dlg->get_row_of_dongle(kD2), -1);
    QCOMPARE(rig.dlg->get_sensorList_of_dongle(kD2), QStringList());
}

void TestInertialDongles::dongleLookups()
{
    InertialRadioRig rig;
    // A model text that differs in letter case is still found as a dongle,
    // but its channel is not one of a USB dongle's.
    QVERIFY(rig.start(21, {{"inertial transceiver_model_desc xs AWD", "\"dongle (usb) Awinda\""}}));
    rig.dongleRows();
    // A dongle's row is found only by its full description; another id, or the description without
    // its id, gives -1.
    QCOMPARE(rig.dlg->get_row_of_dongle(kD1), 0);
    QCOMPARE(rig.dlg->get_row_of_dongle(kD2), 1);
    QCOMPARE(rig.dlg->get_row_of_dongle("xs AWD 'D0A2'"), -1);
    QCOMPARE(rig.dlg->get_row_of_dongle("xs AWD"), -1);
    QStringList channels;
    // Returns 3 even though no channel is listed.
    QCOMPARE(rig.dlg->getChannelsOfDongles(channels), 3);
    QCOMPARE(channels, QStringList());

    // Sensors filed under the second dongle; the cable row goes when none is on a cable.
    rig.sensorRow(kS1, 1);
    rig.sensorRow(kS2, 1);
    // The dongle's list keeps the order of filing, not the order of the rows.
    QCOMPARE(rig.dlg->get_sensorList_of_dongle(kD2), (QStringList{kS1, kS2}));
    QCOMPARE(rig.dlg->get_sensorList_of_dongle(kD1), QStringList());
    QCOMPARE(rig.dlg->getRowOfDummyDongle(), 4);
    // While the flag is set the cable row stays; once it is cleared the same call removes it,
    // which takes the table from five rows to four.
    rig.dlg->dummy_dongle_needed = true;
    rig.dlg->delete_dummyDongleEntry_ifNotNeeded();
    QCOMPARE(rig.dlg->getRowOfDummyDongle(), 4);
    rig.dlg->dummy_dongle_needed = false;
    rig.dlg->delete_dummyDongleEntry_ifNotNeeded();
    QCOMPARE(rig.dlg->getRowOfDummyDongle(), -1);
    QCOMPARE(rig.table()->rowCount(), 4);

    rig.sim.clearLog();
    // Presence is read again from the dongle count on each call: 0 gives false, 2 gives true.
    QVERIFY(rig.sim.setParam("inertial number_of_transceivers", "0"));
    QVERIFY(!rig.dlg->isTransceiverPresent());
    QVERIFY(rig.sim.setParam("inertial number_of_transceivers", "2"));
    QVERIFY(rig.dlg->isTransceiverPresent());
    // A failed count also gives false, and raises no event, as the check below shows.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial number_of_transceivers"));
    QVERIFY(!rig.dlg->isTransceiverPresent());
    QCOMPARE(rig.eventTexts(), QStringList());
}

void TestInertialDongles::presenceLists()
{
    InertialRadioRig rig;
    QVERIFY(rig.start());
    // Three sensors on the first dongle. Only kS2 is then marked absent.
    QVERIFY(rig.setSensors({kS1 + "|" + kD1, kS2 + "|" + kD1, kS3 + "|" + kD1}));
    QVERIFY(rig.sim.setParam("inertial sensor_present " + kS2, "no"));
    rig.dongleRows();
    // The fourth sensor is filed on the row but is unknown to the sim.
    for (const QString &s : {kS1, kS2, kS3, QStringLiteral("0x5476 0x0009 'gone'")})
        rig.sensorRow(s, 0);
    // Row insertion puts the last one first; the dongle's list keeps filing order.
    const QStringList filed{kS1, kS2, kS3, "0x5476 0x0009 'gone'"};
    QCOMPARE(rig.dlg->get_sensorList_of_dongle(kD1), filed);
    rig.events.clear();
    // Only the present ones. Reading the unknown sensor's presence fails and raises an event, so
    // it lands in neither list.
    QCOMPARE(rig.dlg->get_onlyPresent_sensorList_of_dongle(kD1), (QStringList{kS1, kS3}));
    // The unlisted sensor's presence cannot be read: it is in neither list.
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to get present status of sensor 3"});
    // Only the sensor reported "no" counts as absent.
    QCOMPARE(rig.dlg->get_onlyNotPresent_sensorList_of_dongle(kD1), QStringList{kS2});
    QCOMPARE(rig.dlg->get_onlyNotPresent_sensorList_of_dongle(kD2), QStringList());
}

void TestInertialDongles::sensorChannelLookups_data()
{
    QTest::addColumn<QString>("sensor");
    // The two words are the current channels of D0A1 and D0B7.
    QTest::addColumn<QString>("dongleChannels");   // channels of D0A1 and D0B7
    QTest::addColumn<int>("own");                  // -1: none
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("choices");
    // The choices are both dongles' channels plus the sensor's own, sorted as text, so "10" and
    // "12" come before "9".
    QTest::newRow("text order") << kS1 << "9 10" << 12 << true << QStringList{"10", "12", "9"};
    // An own channel equal to a dongle's is not added again.
    QTest::newRow("own channel once") << kS1 << "9 10" << 9 << true << QStringList{"10", "9"};
    // Two dongles on one channel keep both entries.
    QTest::newRow("two dongles on one channel") << kS1 << "9 9" << 12 << true << QStringList{"12", "9", "9"};
    // A vendor word in capitals is still read, as in the lowercase case.
    QTest::newRow("vendor in capitals") << "0X5476 0x0001 'S1'" << "9 10" << 4 << true
                                        << QStringList{"10", "4", "9"};
    // A sensor of another vendor is not asked for its channel: it has none, and its choices are
    // the dongles' channels alone.
    QTest::newRow("other vendor has none") << "xs MTw 'a1'" << "9 10" << -1 << false << QStringList{"10", "9"};
}

void TestInertialDongles::sensorChannelLookups()
{
    QFETCH(QString, sensor);
    QFETCH(QString, dongleChannels);
    QFETCH(int, own);
    QFETCH(bool, asked);
    QFETCH(QStringList, choices);
    InertialRadioRig rig;
    // Sets the two dongles' current channels from the column's two words.
    QVERIFY(rig.start(21, {{"inertial transceiver_radio_channel " + kD1, dongleChannels.section(' ', 0, 0)},
                           {"inertial transceiver_radio_channel " + kD2, dongleChannels.section(' ', 1, 1)}}));
    QVERIFY(rig.setSensors({sensor + "|" + kD1}));
    if (own >= 0)
        QVERIFY(rig.sim.setParam("inertial sensor_radio_channel " + sensor, QString::number(own)));
    rig.dongleRows();
    rig.sim.clearLog();
    QCOMPARE(rig.dlg->getSensorChannel(sensor), own);
    QCOMPARE(rig.lines(), asked ? QStringList{get("sensor_radio_channel " + sensor)} : QStringList());
    // Whatever the list held before is replaced.
    QStringList channels{"stale"};
    rig.dlg->get_channels(channels, sensor);
    QCOMPARE(channels, choices);

    // A channel that cannot be read is none.
    if (asked) {
        // A failed read gives -1 and one event.
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial sensor_radio_channel"));
        QCOMPARE(rig.dlg->getSensorChannel(sensor), -1);
        QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to get radio channel of sensor"});
    }
}

void TestInertialDongles::channelCells_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("dongle");   // the sensor's dongle, "none" for a cable
    QTest::addColumn<bool>("present");
    // "box:12,20=12" means a box listing 12 and 20 with 12 selected.
    QTest::addColumn<QString>("cell");     // "USB", "box:<entries>=<selected>", or "" (untouched)
    QTest::newRow("radio") << 21 << kD1 << true << "box:12,20=12";
    QTest::newRow("cable") << 21 << "none" << true << "USB";
    // Before 1.21 a cable sensor counts as a radio one; the sim gives it channel 0.
    QTest::newRow("cable before 1.21") << 20 << "none" << true << "box:0,12,20=0";
    QTest::newRow("absent") << 21 << kD1 << false << "";
}

void TestInertialDongles::channelCells()
{
    QFETCH(int, minor);
    QFETCH(QString, dongle);
    QFETCH(bool, present);
    QFETCH(QString, cell);
    InertialRadioRig rig;
    QVERIFY(rig.start(minor));
    QVERIFY(rig.setSensors({kS1 + "|" + dongle}));
    // A radio sensor is put on channel 12, a cable one on 0.
    QVERIFY(rig.sim.setParam("inertial sensor_radio_channel " + kS1, dongle == "none" ? "0" : "12"));
    rig.dongleRows();
    const int row = rig.sensorRow(kS1, 0);
    rig.sim.clearLog();
    // A sensor that is not present gets neither a widget nor an item, and causes no query.
    rig.dlg->update_sensor_channel(row, kS1, present);

    QWidget *widget = rig.table()->cellWidget(row, 5);
    QTableWidgetItem *item = rig.table()->item(row, 5);
    if (cell.isEmpty()) {
        QVERIFY(!widget && !item);
        QCOMPARE(rig.lines(), QStringList());
        return;
    }
    // A cable sensor from 1.21 on gets a plain "USB" item after one channel query.
    if (cell == "USB") {
        QVERIFY(!widget);
        QCOMPARE(item->text(), QString("USB"));
        QCOMPARE(item->flags(), Qt::ItemIsEnabled);
        QCOMPARE(rig.lines(), QStringList{get("sensor_radio_channel " + kS1)});
        return;
    }
    auto *box = qobject_cast<SensorChannelCombo *>(widget);
    QVERIFY(box);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries << box->itemText(i);
        // Each entry's data is its channel number.
        QCOMPARE(box->itemData(i).toInt(), box->itemText(i).toInt());
    }
    // mid(4) drops "box:"; the part before '=' is the entry list.
    QCOMPARE(entries.join(','), cell.mid(4).section('=', 0, 0));
    QCOMPARE(box->currentText(), cell.section('=', 1));
    // After the setup the box accepts operator choices.
    QVERIFY(box->userAction());
    // Showing the sensor's channel sends no setting.
    QCOMPARE(rig.lines().filter("orvena2 set"), QStringList());

    // A refresh only moves the selection; an unreadable channel clears it.
    // From 1.21 the connection word is read first: both reads fail.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial sensor_radio_channel " + kS1));
    // Before 1.21 there is one read, so one fault is queued.
    if (minor >= 21)
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial sensor_radio_channel " + kS1));
    rig.events.clear();
    rig.dlg->update_sensor_channel(row, kS1, true);
    // The refresh keeps the same widget and only clears its selection. The event names the sensor
    // by its row.
    QCOMPARE(rig.table()->cellWidget(row, 5), widget);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(rig.eventTexts().last(), QStringLiteral("Error: Unable to get radio channel of sensor %1").arg(row));
    QCOMPARE(rig.lines().filter("orvena2 set"), QStringList());
}

void TestInertialDongles::scanProgressAndBusyCells()
{
    InertialRadioRig rig;
    // The sim reports channels 5 and 11 as busy.
    QVERIFY(rig.start(21, {{"sim inertial busy_channels", "5 11"}}));
    rig.dongleRows();
    QList<int> progress;
    QStringList texts;
    connect(rig.dlg->ui.progressBar, &QProgressBar::valueChanged, [&](int v) {
        progress << v;
        texts << rig.dlg->ui.progressBar->text();
    });
    rig.sim.clearLog();
    // Each step of the scan reports a value, which the lambda above records together with the
    // bar's text.
    rig.dlg->ui.pushButton_scanAvailableChannels->click();

    // 24 channels on each of two dongles; channels 2 to 24 asked.
    QCOMPARE(rig.dlg->ui.progressBar->maximum(), 48);
    QList<int> expected;
    // Progress runs 2 to 24 for the first dongle, then 2c for the second, so channel 24 on the
    // second dongle gives 48. Resets to 0 are dropped before the comparison.
    for (int c = 2; c <= 24; ++c)
        expected << c;
    for (int c = 2; c <= 24; ++c)
        expected << 2 * c;
    progress.removeAll(0);
    QCOMPARE(progress, expected);
    // The scan is named while it runs, and only then.
    QCOMPARE(texts.filter(QRegularExpression("^Scanning available channels \\d+%$")), texts);
    QCOMPARE(texts.last(), QString("Scanning available channels 100%"));
    // Once the scan ends the bar's text is empty again.
    QCOMPARE(rig.dlg->ui.progressBar->text(), QString());
    const QStringList lines = rig.lines();
    QCOMPARE(lines.first(), kScan);
    // The scan command first, then the first dongle's count and both dongles' activity, in that
    // order; other lines may come in between.
    QVERIFY(isOrderedSubsequence(lines, QStringList{kScan, get("number_of_transceiver_available_radio_channels " + kD1)}
                                            + activity(kD1, 24) + activity(kD2, 24)));
    // Channels 1 and 25 are never asked for activity.
    QCOMPARE(lines.filter(QRegularExpression(" 1$")).filter("activity"), QStringList());
    QCOMPARE(lines.filter(QRegularExpression(" 25$")).filter("activity"), QStringList());

    // Busy: the scanned noise and the other dongle's channel.
    QCOMPARE(rig.dlg->dongle_channel_activity.value(kD1), (QList<int>{5, 11, 20}));
    QCOMPARE(rig.dlg->dongle_channel_activity.value(kD2), (QList<int>{5, 11, 12}));

    // A rebuild colours the grids from the recorded activity.
    rig.dongleRows();
    ChannelComboBox *box = channelBox(rig, 0);
    const QColor busy = QApplication::palette().color(QPalette::Disabled, QPalette::Base);
    const QColor free = QApplication::palette().color(QPalette::Active, QPalette::Base);
    QVERIFY(busy != free);
    QCOMPARE(cellColour(box, 5), busy);
    QCOMPARE(cellColour(box, 20), busy);
    QCOMPARE(cellColour(box, 6), free);
    QCOMPARE(cellColour(box, 12), QColor(Qt::green));   // suggested and shown
    // In the second dongle's grid, 12 is busy because the first dongle uses it.
    QCOMPARE(cellColour(channelBox(rig, 1), 12), busy);
    QVERIFY(rig.dlg->ui.label_error3->isHidden());
    // The rebuild finds activity recorded: no quiet refresh.
    QCOMPARE(rig.lines().filter("activity").size(), 2 * 23);
}

void TestInertialDongles::scanRefusedOrFailing()
{
    InertialRadioRig rig;
    QVERIFY(rig.start());
    // Without dongles the button does nothing.
    rig.dlg->ui.pushButton_scanAvailableChannels->click();
    // With no dongle rows, the click sends nothing.
    QCOMPARE(rig.lines(), QStringList());

    rig.dongleRows();
    rig.sim.clearLog();
    // A busy error reply to the scan command.
    QVERIFY(rig.sim.fault("error orvena2 err -11 \"busy\" @ " + kScan));
    ModalAnswerer answerer;
    rig.dlg->ui.pushButton_scanAvailableChannels->click();
    // Another reply ends the scan quietly, with no activity recorded.
    QCOMPARE(rig.lines(), QStringList{kScan});
    QVERIFY(rig.dlg->dongle_channel_activity.isEmpty());
    QCOMPARE(rig.eventTexts(), QStringList());
    // No message box is shown; the cursor and the bar's text are restored as after a normal scan.
    QCOMPARE(answerer.seen(), 0);
    QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(rig.dlg->ui.progressBar->text(), QString());

    // A closed connection during the scan raises an event, and the cursor and text are still
    // restored.
    QVERIFY(rig.sim.fault("close @ " + kScan));
    rig.dlg->ui.pushButton_scanAvailableChannels->click();
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to execute scan transceiver channel"});
    QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(rig.dlg->ui.progressBar->text(), QString());
}

void TestInertialDongles::failingChannelCountEnds()
{
    InertialRadioRig rig;
    // The count of available channels never reads.
    QVERIFY(rig.start(21, {{"inertial number_of_transceiver_available_radio_channels " + kD1, "many"},
                           {"inertial number_of_transceiver_available_radio_channels " + kD2, "many"}}));
    rig.dongleRows();
    rig.sim.clearLog();
    rig.events.clear();
    rig.dlg->ui.pushButton_scanAvailableChannels->click();
    // Empty busy lists are recorded, so the rebuild does not come back to the count.
    QCOMPARE(rig.dlg->dongle_channel_activity.value(kD1), QList<int>());
    QVERIFY(rig.dlg->dongle_channel_activity.contains(kD2));
    QCOMPARE(rig.eventTexts().count("Error: Unable to get number of available dongle channels"), 1);
    QCOMPARE(rig.lines().filter("activity"), QStringList());

    // A quiet refresh inside the rows' own filling records empty lists and
    // leaves the table to that filling.
    rig.dlg->dongle_channel_activity.clear();
    rig.events.clear();
    rig.dongleRows();
    QCOMPARE(rig.eventTexts().count("Error: Unable to get number of available dongle channels"), 1);
    QCOMPARE(rig.table()->rowCount(), 3);
    QCOMPARE(rig.dlg->dongle_list, (QStringList{kD1, kD2}));
}

void TestInertialDongles::singleDongleActivity()
{
    InertialRadioRig rig;
    // Channels already scanned, busy at 3, 24 and 25; the second dongle reports one available
    // channel.
    QVERIFY(rig.start(21, {{"sim inertial channels_scanned", "yes"}, {"sim inertial busy_channels", "3 24 25"},
                           {"inertial number_of_transceiver_available_radio_channels " + kD2, "1"}}));
    // 25 is outside 2 to 24 and is left out; 20 is the second dongle's channel.
    QCOMPARE(rig.dlg->scan_transciever_radio_channel_activity(kD1), (QList<int>{3, 20, 24}));
    // Fewer than two channels: nothing to ask.
    rig.sim.clearLog();
    // With fewer than two channels, only the count is asked.
    QCOMPARE(rig.dlg->scan_transciever_radio_channel_activity(kD2), QList<int>());
    QCOMPARE(rig.lines(), QStringList{get("number_of_transceiver_available_radio_channels " + kD2)});
    // A failed count gives none; a failed activity counts as free.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial number_of_transceiver_available"));
    QCOMPARE(rig.dlg->scan_transciever_radio_channel_activity(kD1), QList<int>());
    // A failed activity read for channel 3 leaves it free, so the list is 20 and 24. Each failure
    // raises its own event, as checked below.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + get("transceiver_radio_channel_activity " + kD1 + " 3")));
    QCOMPARE(rig.dlg->scan_transciever_radio_channel_activity(kD1), (QList<int>{20, 24}));
    QCOMPARE(rig.eventTexts(), (QStringList{"Error: Unable to get number of available dongle channels",
                                            "Could not get activity of dongle: " + kD1}));
}

namespace {

QString setDongle(const QString &dongle, int channel)
{
    // The set command for a dongle's channel as it shows on the wire.
    return QStringLiteral("orvena2 set inertial transceiver_radio_channel %1 %2").arg(dongle).arg(channel);
}

QStringList moveLines(const QString &sensor, int channel)
{
    // What moving one sensor sends: read its wake-up mode, set its channel, then read the channel
    // back.
    return {get("sensor_wakeup_mode " + sensor),
            QStringLiteral("orvena2 set inertial sensor_radio_channel %1 %2").arg(sensor).arg(channel),
            get("sensor_radio_channel " + sensor)};
}

// A rig with the given sensors on the first dongle (channel 12) and rows for them.
bool startWithSensors(InertialRadioRig &rig, const QStringList &sensors, const Params &params = {})
{
    // Returns false at the first setup step that fails.
    if (!rig.start(21, params))
        return false;
    QStringList listed;
    for (const QString &s : sensors)
        listed << s + "|" + kD1;
    if (!rig.setSensors(listed))
        return false;
    for (const QString &s : sensors)
        if (!rig.sim.setParam("inertial sensor_radio_channel " + s, "12")
            || !rig.sim.setParam("inertial sensor_wakeup_mode " + s, "'wm_radio'"))
            return false;
    rig.dongleRows();
    for (const QString &s : sensors)
        rig.sensorRow(s, 0);
    // Tests see only what follows the setup.
    rig.sim.clearLog();
    return true;
}

} // namespace

void TestInertialDongles::changeWithoutSensors()
{
    InertialRadioRig rig;
    QVERIFY(startWithSensors(rig, {}));
    ModalAnswerer answerer;
    // With no sensors on the dongle there is no box and no sensor line. The dongle is set, its
    // channel read back, then its count and a quiet activity refresh of both dongles follow.
    rig.dlg->change_channel_of_dongle(kD1, 15);
    QCOMPARE(answerer.seen(), 0);
    const QStringList lines = rig.lines();
    QCOMPARE(lines.mid(0, 3), (QStringList{setDongle(kD1, 15), get("transceiver_radio_channel " + kD1),
                                           get("number_of_transceiver_available_radio_channels " + kD1)}));
    QCOMPARE(lines.filter("sensor_wakeup_mode"), QStringList());
    QCOMPARE(lines.filter("set inertial sensor"), QStringList());
    // The activity refresh is quiet.
    QVERIFY(isOrderedSubsequence(lines, activity(kD1, 24) + activity(kD2, 24)));
    QCOMPARE(rig.sim.param("inertial transceiver_radio_channel " + kD1), QString("15"));
    // After the change the dialog is left in its no-progress mode.
    QCOMPARE(rig.dlg->scan_without_progress, true);
    QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
}

void TestInertialDongles::changeWhenAllFollow()
{
    InertialRadioRig rig;
    QVERIFY(startWithSensors(rig, {kS1, kS2}));
    QList<int> progress;
    connect(rig.dlg->ui.progressBar, &QProgressBar::valueChanged, [&](int v) { progress << v; });
    ModalAnswerer answerer;
    rig.dlg->change_channel_of_dongle(kD1, 15);
    QCOMPARE(answerer.seen(), 0);
    // Both sensors are moved in filing order before the dongle is set; with every sensor following
    // there is no box and no progress value.
    QCOMPARE(rig.lines().mid(0, 8), (moveLines(kS1, 15) + moveLines(kS2, 15)
                                     + QStringList{setDongle(kD1, 15), get("transceiver_radio_channel " + kD1)}));
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + kS2), QString("15"));
    QCOMPARE(rig.eventTexts(), QStringList());
    QCOMPARE(progress, QList<int>());
}

void TestInertialDongles::absentTapSensorIsListed()
{
    InertialRadioRig rig;
    QVERIFY(startWithSensors(rig, {kS1, kS2, kS3}));
    // kS2 wakes by tap and is not present, and it sits on the third body named below.
    QVERIFY(rig.sim.setParam("inertial sensor_wakeup_mode " + kS2, "'wm_tap'"));
    QVERIFY(rig.sim.setParam("inertial sensor_present " + kS2, "no"));
    QVERIFY(rig.sim.setParam("body number_of_bodies standard", "3"));
    QVERIFY(rig.sim.setParam("body inertial_sensor standard b03", kS2));
    QVERIFY(rig.sim.setParam("body desc standard b03", "\"Left hand\""));
    // The third sensor's mode cannot be read: it is left alone and not listed.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + get("sensor_wakeup_mode " + kS3)));
    ModalAnswerer answerer;
    answerer.answer("Cancel");
    // Cancel on the box; the dongle is still set afterwards.
    rig.dlg->change_channel_of_dongle(kD1, 15);

    QCOMPARE(answerer.titles(), QStringList{"Changing Sensor Channel failed"});
    // The absent sensor is named by its id and by its body's key and description.
    QCOMPARE(answerer.boxTexts().value(0),
             QString("There are several sensors not available:\n\nSensor: S2of body: standard b03, Left hand"
                     "\n\nPress Retry if you want to try again to change the channel of the sensors."));
    const QStringList lines = rig.lines();
    // kS1 is moved first; kS2's mode and presence are read, then kS3's mode fails; the body of kS2
    // is read last, for the box text.
    QCOMPARE(lines.mid(0, 7), (moveLines(kS1, 15)
                               + QStringList{get("sensor_wakeup_mode " + kS2), get("sensor_present " + kS2),
                                             get("sensor_wakeup_mode " + kS3), get("body_of_sensor " + kS2)}));
    // No setting reaches the sleeping sensor or the unreadable one.
    QCOMPARE(lines.filter("set inertial sensor_radio_channel " + kS2), QStringList());
    QCOMPARE(lines.filter("set inertial sensor_radio_channel " + kS3), QStringList());
    QVERIFY(lines.contains(setDongle(kD1, 15)));
}

void TestInertialDongles::retryFixesOneOfTwo()
{
    InertialRadioRig rig;
    QVERIFY(startWithSensors(rig, {kS1, kS2, kS3}));
    // Both sensors refuse the new channel until told otherwise.
    QVERIFY(rig.sim.setParam("sim inertial refuse_channel " + kS1, "yes"));
    QVERIFY(rig.sim.setParam("sim inertial refuse_channel " + kS3, "yes"));
    ModalAnswerer answerer;
    QStringList seen;
    // Handlers are used in the order they were added: the first retries, the second cancels.
    answerer.on("Changing Sensor Channel failed", [&](QWidget *box) {
        seen << qobject_cast<QMessageBox *>(box)->text();
        // The first one wakes up before the retry.
        rig.sim.setParam("sim inertial refuse_channel " + kS1, "no");
        rig.sim.clearLog();
        rig.events.clear();
        clickButtonByText(box, "Retry");
    });
    answerer.on("Changing Sensor Channel failed", [&](QWidget *box) {
        seen << qobject_cast<QMessageBox *>(box)->text();
        clickButtonByText(box, "Cancel");
    });
    rig.dlg->change_channel_of_dongle(kD1, 15);
    QVERIFY(answerer.done());
    QCOMPARE(answerer.seen(), 2);

    const QString tail = "\n\nPress Retry if you want to try again to change the channel of the sensors.";
    // The first box lists both refusing sensors, the second only the one still refusing.
    QCOMPARE(seen.value(0), "There are several sensors not available:\n\nSensor: S1\nSensor: S3" + tail);
    QCOMPARE(seen.value(1), "There are several sensors not available:\n\nSensor: S3" + tail);
    // The retry tries both in one pass; the second keeps failing.
    const QStringList lines = rig.lines();
    // The first pass moves kS1 and kS3 in filing order; kS2 is not in the first six lines.
    QCOMPARE(lines.mid(0, 6), moveLines(kS1, 15) + moveLines(kS3, 15));
    // After the retry, the first event names the sensor as 0.
    QCOMPARE(rig.eventTexts().mid(0, 1), QStringList{"Error: Unable to set radio channel of sensor 0"});
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + kS1), QString("15"));
    // kS3 stays on 12 while the dongle moves anyway.
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + kS3), QString("12"));
    QVERIFY(lines.contains(setDongle(kD1, 15)));
}

void TestInertialDongles::cancelMovesTheDongleAlone()
{
    InertialRadioRig rig;
    // The only sensor refuses every time.
    QVERIFY(startWithSensors(rig, {kS1}, {{"sim inertial refuse_channel " + kS1, "yes"}}));
    ModalAnswerer answerer;
    answerer.answer("Cancel");
    rig.dlg->change_channel_of_dongle(kD1, 15);
    QCOMPARE(answerer.seen(), 1);
    // Here the event names the sensor by its full description.
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to set radio channel of sensor " + kS1});
    // One pass, the box, then the dongle at once.
    QCOMPARE(rig.lines().mid(0, 6), (moveLines(kS1, 15)
                                     + QStringList{get("body_of_sensor " + kS1), setDongle(kD1, 15),
                                                   get("transceiver_radio_channel " + kD1)}));
    // The sensor keeps 12 and the dongle gets 15.
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + kS1), QString("12"));
    QCOMPARE(rig.sim.param("inertial transceiver_radio_channel " + kD1), QString("15"));
}

namespace {

// Runs the dialog as its menu entry does, acts once it shows, then leaves.
void runOpen(InertialRadioRig &rig, const std::function<void()> &whileOpen)
{
    // Leaves through Exit only when whileOpen has not already closed the dialog.
    runDialogWhileOpen(rig.dlg.get(), [&rig] { return rig.dlg->update_and_exec(); }, [&rig, whileOpen] {
        whileOpen();
        if (rig.dlg->isVisible())
            rig.dlg->ui.pushButton_exit->click();
    });
}

int rowOf(InertialRadioRig &rig, const QString &deviceId)
{
    // First row whose column 0 text matches; rows without an item are skipped, and -1 means no
    // match.
    for (int r = 0; r < rig.table()->rowCount(); ++r)
        if (rig.table()->item(r, 0) && rig.table()->item(r, 0)->text() == deviceId)
            return r;
    return -1;
}

} // namespace

void TestInertialDongles::scanAndMoveInTheOpenDialog()
{
    // The default system: a1 and a2 on the first dongle (channel 12), c4 on
    // the second (channel 20), 0311 on a cable.
    InertialRadioRig rig;
    QVERIFY(rig.start());
    runOpen(rig, [&] {
        // Before any scan the prompt to scan shows, and the scan button is enabled.
        QVERIFY(rig.dlg->ui.pushButton_scanAvailableChannels->isEnabled());
        QVERIFY(!rig.dlg->ui.label_error3->isHidden());
        const int a1 = rowOf(rig, "a1");
        QCOMPARE(rowOf(rig, "D0A1"), 0);
        QVERIFY(a1 > 0);
        auto *sensorBox = qobject_cast<SensorChannelCombo *>(rig.table()->cellWidget(a1, 5));
        QVERIFY(sensorBox);
        QCOMPARE(sensorBox->currentText(), QString("12"));
        // The cable sensor's channel cell reads "USB".
        QCOMPARE(rig.table()->item(rowOf(rig, "0311"), 5)->text(), QString("USB"));

        rig.dlg->ui.pushButton_scanAvailableChannels->click();
        ChannelComboBox *first = channelBox(rig, 0);
        QVERIFY(first);
        const QColor busy = QApplication::palette().color(QPalette::Disabled, QPalette::Base);
        // These channels are greyed as busy after the scan; 7 stays free.
        for (int c : {5, 6, 11, 17, 20, 23})
            QCOMPARE(cellColour(first, c), busy);
        QVERIFY(cellColour(first, 7) != busy);
        QVERIFY(rig.dlg->ui.label_error3->isHidden());
        // The bar stops at its 48 maximum.
        QCOMPARE(rig.dlg->ui.progressBar->value(), 48);

        // Choosing 7 in the second dongle's grid moves it and takes its sensor
        // along; the rebuilt rows show both.
        rig.sim.clearLog();
        ChannelComboBox *second = channelBox(rig, rowOf(rig, "D0B7"));
        second->showPopup();
        // Waits up to 30 s for the popup grid to show.
        QVERIFY(QTest::qWaitFor([&] { return second->view()->isVisible(); }, 30000));
        second->grid()->setFocus();
        // Cell (0, 6) is channel 7 in the ten-wide grid; Return picks it.
        second->grid()->setCurrentCell(0, 6);
        QTest::keyClick(second->grid(), Qt::Key_Return);
        // The move happens through the dialog's own handling, so the test waits for the sim to
        // hold the new channel.
        QVERIFY(QTest::qWaitFor([&] { return rig.sim.param("inertial transceiver_radio_channel " + kD2) == "7"; },
                                30000));
        QCOMPARE(rig.sim.param("inertial transceiver_radio_channel " + kD2), QString("7"));
        QCOMPARE(rig.sim.param("inertial sensor_radio_channel xs MTw 'c4'"), QString("7"));
        const int d2 = rowOf(rig, "D0B7");
        QCOMPARE(channelBox(rig, d2)->currentText(), QString("7"));
        auto *c4 = qobject_cast<SensorChannelCombo *>(rig.table()->cellWidget(rowOf(rig, "c4"), 5));
        QVERIFY(c4);
        QCOMPARE(c4->currentText(), QString("7"));
        // Exactly two settings: the sensor first, then the dongle.
        QCOMPARE(rig.lines().filter("orvena2 set"),
                 (QStringList{"orvena2 set inertial sensor_radio_channel xs MTw 'c4' 7", setDongle(kD2, 7)}));
    });
}

void TestInertialDongles::failingCountInTheOpenDialogEnds()
{
    InertialRadioRig rig;
    // Only the first dongle's channel count is unreadable.
    QVERIFY(rig.start(21, {{"inertial number_of_transceiver_available_radio_channels " + kD1, "many"}}));
    runOpen(rig, [&] {
        rig.events.clear();
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_scanAvailableChannels->click();
        // The rebuild after the failed count finds the busy lists recorded.
        QCOMPARE(rig.eventTexts().count("Error: Unable to get number of available dongle channels"), 1);
        QCOMPARE(rig.lines().count(kScan), 1);
        QCOMPARE(rig.lines().filter("activity"), QStringList());
        QCOMPARE(rig.dlg->dongle_channel_activity.value(kD2), QList<int>());
        QCOMPARE(rowOf(rig, "D0B7") >= 0, true);
    });
}

// Runs all slots of the suite as one test program.
QTEST_MAIN(TestInertialDongles)
#include "tst_inertial_dongles.moc"
