// The inertial settings dialog's wake-up modes: reading the modes, each
// sensor's box, the all-sensors box and writing a mode with its sleep timeout.
#include <QtTest>

#include <QComboBox>

#include "InertialRadioRig.h"

namespace {

// Every sensor that putSensors builds is listed with "|" followed by this description, so all
// simulated sensors sit on this one dongle; kS1 and kS2 have the same form that parse builds from
// the serials S1 and S2.
const QString kD1 = QStringLiteral("xs AWD 'D0A1'");
const QString kS1 = QStringLiteral("0x5476 0x0001 'S1'");
const QString kS2 = QStringLiteral("0x5476 0x0001 'S2'");
// These are the three mode ids, quotes included, for which putSensors writes an availability flag
// on every sensor; any other id, such as 'wm_motion' in sleepTimeouts, must be set on the sim
// separately.
const QString kUsb = QStringLiteral("'wm_usb'");
const QString kTap = QStringLiteral("'wm_tap'");
const QString kRadio = QStringLiteral("'wm_radio'");

// Builds the exact set-command lines that the tests compare with rig.lines(); the parts are joined
// with single spaces, so the quotes inside the description stay as given.
QString setMode(const QString &sensor, const QString &mode)
{
    return "orvena2 set inertial sensor_wakeup_mode " + sensor + ' ' + mode;
}
QString setSleep(const QString &sensor, int seconds)
{
    return "orvena2 set inertial sensor_sleep_timeout " + sensor + ' ' + QString::number(seconds);
}

// A sensor for the sim: "<serial>:<mode>:<supported modes, comma-separated>[:absent]"
// on the first dongle.
struct SensorSpec {
    // Full sensor description as the dialog sees it, for example "0x5476 0x0001 'S1'".
    QString description;
    // Current mode as a quoted id, for example "'wm_usb'".
    QString mode;
    // Supported modes as quoted ids; only kUsb, kTap and kRadio are ever looked up in this list.
    QStringList supported;
    bool present = true;
};

// Missing fields come back empty from QStringList::value, so "S1:tap:" gives an empty supported
// list and present stays true; "S2:tap:tap,radio:absent" gives mode 'wm_tap', supported {'wm_tap',
// 'wm_radio'} and present false.
SensorSpec parse(const QString &spec)
{
    const QStringList f = spec.split(':');
    SensorSpec s;
    s.description = "0x5476 0x0001 '" + f.value(0) + "'";
    s.mode = "'wm_" + f.value(1) + "'";
    for (const QString &m : f.value(2).split(',', Qt::SkipEmptyParts))
        s.supported << "'wm_" + m + "'";
    s.present = f.value(3) != "absent";
    return s;
}

// The listing is registered first and the per-sensor parameters are set afterwards; the first
// failing sim call returns false and leaves the earlier settings in place.
bool putSensors(InertialRadioRig &rig, const QStringList &specs)
{
    QStringList listed;
    QList<SensorSpec> sensors;
    for (const QString &spec : specs) {
        sensors << parse(spec);
        listed << sensors.last().description + "|" + kD1;
    }
    if (!rig.setSensors(listed))
        return false;
    // The list is cleared so it holds only these sensors, and ids are zero-padded to two digits: i
    // = 0 gives "d01". The description is split on spaces into exactly three words, which holds
    // only because a serial has no space in it.
    rig.dlg->sensor_list.clear();
    for (int i = 0; i < sensors.size(); ++i) {
        const SensorSpec &s = sensors.at(i);
        const QStringList words = s.description.split(' ');
        rig.dlg->sensor_list.append({QStringLiteral("d%1").arg(i + 1, 2, 10, QChar('0')), words.at(0), words.at(1),
                                     words.at(2)});
        if (!rig.sim.setParam("inertial sensor_wakeup_mode " + s.description, s.mode)
            || !rig.sim.setParam("inertial sensor_present " + s.description, s.present ? "yes" : "no"))
            return false;
        // Each sensor gets an explicit yes or no for all three modes, so no availability query
        // hits an unset parameter.
        for (const QString &m : {kUsb, kTap, kRadio})
            if (!rig.sim.setParam("inertial sensor_wakeup_mode_available " + s.description + ' ' + m,
                                  s.supported.contains(m) ? "yes" : "no"))
                return false;
    }
    return true;
}

QStringList entries(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QComboBox *modeBox(InertialRadioRig &rig, int row)
{
    // Column 6 holds the mode box; qobject_cast returns null when the cell has no widget, which
    // the tests use to check that no box was created.
    return qobject_cast<QComboBox *>(rig.table()->cellWidget(row, 6));
}

} // namespace

// Each slot builds its own InertialRadioRig, so no state carries from one test row to the next.
class TestInertialWakeup : public QObject
{
    Q_OBJECT

private slots:
    void readingModes_data();
    void readingModes();
    void sensorBoxes();
    void allSensorsBox_data();
    void allSensorsBox();
    void choosingForAllSensors_data();
    void choosingForAllSensors();
    void choosingInASensorBox_data();
    void choosingInASensorBox();
    void sleepTimeouts_data();
    void sleepTimeouts();
};

void TestInertialWakeup::readingModes_data()
{
    // These are sim parameters applied when the rig starts, on top of its default four-slot mode
    // list.
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("fault");   // the query that fails
    QTest::addColumn<QStringList>("modes");   // id=description in map order
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("events");
    // The rows expect modes in key order, which puts 'wm_radio' first even though the sim lists it
    // last.
    const QStringList all{"'wm_radio'=Radio", "'wm_tap'=Tap", "'wm_usb'=USB"};
    // The sim lists 'wm_usb', 'wm_tap', none, 'wm_radio'.
    QTest::newRow("four listed, none skipped") << Params() << QString() << all << 4 << QStringList();
    // The count stays at the preset 7, yet the expected map is empty, so the old entries are
    // dropped even when the count cannot be read.
    QTest::newRow("count unreadable") << Params() << "inertial number_of_wakeup_modes" << QStringList() << 7
                                      << QStringList{"Error: Unable to get number of wakeup modes of inertial system"};
    // t03 is the sim's empty third slot; the fault there stops the read after 'wm_usb' and
    // 'wm_tap' but keeps both, and the count stays 4.
    QTest::newRow("third id unreadable") << Params() << "inertial wakeup_mode t03"
                                         << QStringList{"'wm_tap'=Tap", "'wm_usb'=USB"} << 4
                                         << QStringList{"Error: Unable to get wakeup modes of inertial system"};
    // A failing description stops the read, and that id is not stored either, so only 'wm_usb'
    // remains.
    QTest::newRow("second description unreadable")
        << Params() << "inertial wakeup_mode_desc 'wm_tap'" << QStringList{"'wm_usb'=USB"} << 4
        << QStringList{"Error: Unable to get wakeup description of inertial system"};
    // t03 is forced to repeat 'wm_tap'. The expected "TapTap" shows that a second read of the same
    // id appends its description, and that both the double and single quotes around "'Tap'" are
    // stripped.
    QTest::newRow("one id twice, quotes removed")
        << Params{{"inertial wakeup_mode t03", "'wm_tap'"}, {"inertial wakeup_mode_desc 'wm_tap'", "\"'Tap'\""}}
        << QString() << QStringList{"'wm_radio'=Radio", "'wm_tap'=TapTap", "'wm_usb'=USB"} << 4 << QStringList();
    QTest::newRow("none listed") << Params{{"inertial number_of_wakeup_modes", "0"}} << QString() << QStringList()
                                 << 0 << QStringList();
}

void TestInertialWakeup::readingModes()
{
    QFETCH(Params, params);
    QFETCH(QString, fault);
    QFETCH(QStringList, modes);
    QFETCH(int, number);
    QFETCH(QStringList, events);
    InertialRadioRig rig;
    QVERIFY(rig.start(21, params));
    // Stale values show which results the call overwrites: the map is replaced in every row, and
    // the count is kept only when it cannot be read.
    rig.dlg->number_of_wakeup_modes = 7;
    rig.dlg->wakeup_modes.insert("stale", "old");
    if (!fault.isEmpty())
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get " + fault));
    rig.dlg->get_all_wakeup_modes();
    QStringList got;
    for (auto it = rig.dlg->wakeup_modes.constBegin(); it != rig.dlg->wakeup_modes.constEnd(); ++it)
        got << it.key() + '=' + it.value();
    QCOMPARE(got, modes);
    QCOMPARE(rig.dlg->number_of_wakeup_modes, number);
    QCOMPARE(rig.eventTexts(), events);
    // Only clean four-mode reads check the order: the count first, then each id is followed by its
    // description before the next id is read.
    if (fault.isEmpty() && number == 4)
        QCOMPARE(rig.lines().mid(0, 3), (QStringList{"orvena2 get inertial number_of_wakeup_modes",
                                                     "orvena2 get inertial wakeup_mode t01",
                                                     "orvena2 get inertial wakeup_mode_desc 'wm_usb'"}));
}

void TestInertialWakeup::sensorBoxes()
{
    InertialRadioRig rig;
    QVERIFY(rig.start());
    // S1 is present in USB mode with USB and Tap supported; S2 is in Tap mode with Tap and Radio
    // supported, but is absent.
    QVERIFY(putSensors(rig, {"S1:usb:usb,tap", "S2:tap:tap,radio:absent"}));
    rig.dlg->get_all_wakeup_modes();
    rig.dongleRows();
    // S2 is placed before S1, yet the check below gives S1 row 1, so S2 ends up in row 2.
    rig.sensorRow(kS2, 0);
    QCOMPARE(rig.sensorRow(kS1, 0), 1);   // S2 below it
    // The log is cleared so that the lines compared below come only from the refresh.
    rig.sim.clearLog();
    rig.dlg->set_all_sensorWakeupModes_ComboBoxes();

    // Modes in id order; the entry of the current mode selected.
    QComboBox *box = modeBox(rig, 1);
    QVERIFY(box);
    QCOMPARE(entries(box), (QStringList{"Tap", "USB"}));
    // Item data pairs the sensor description with the mode id, separated by a space.
    QCOMPARE(box->itemData(0).toString(), kS1 + " 'wm_tap'");
    QCOMPARE(box->currentData().toString(), kS1 + " 'wm_usb'");
    // For a present sensor the refresh reads presence, then the mode, then availability in key
    // order, then the mode again; for the absent S2 only presence is read.
    QCOMPARE(rig.lines(), (QStringList{"orvena2 get inertial sensor_present " + kS1,
                                       "orvena2 get inertial sensor_wakeup_mode " + kS1,
                                       "orvena2 get inertial sensor_wakeup_mode_available " + kS1 + " 'wm_radio'",
                                       "orvena2 get inertial sensor_wakeup_mode_available " + kS1 + " 'wm_tap'",
                                       "orvena2 get inertial sensor_wakeup_mode_available " + kS1 + " 'wm_usb'",
                                       "orvena2 get inertial sensor_wakeup_mode " + kS1,
                                       "orvena2 get inertial sensor_present " + kS2}));
    // The absent sensor's cell is drawn disabled, without a box.
    QVERIFY(!modeBox(rig, 2));
    QCOMPARE(rig.table()->item(2, 6)->flags(), Qt::NoItemFlags);

    // Present: its box comes; a mode set elsewhere moves the selection only.
    QVERIFY(rig.sim.setParam("inertial sensor_present " + kS2, "yes"));
    QVERIFY(rig.sim.setParam("inertial sensor_wakeup_mode " + kS1, kTap));
    rig.dlg->set_all_sensorWakeupModes_ComboBoxes();
    // The same pointer shows that a refresh updates the existing box instead of creating a new
    // one.
    QCOMPARE(modeBox(rig, 1), box);
    QCOMPARE(box->currentText(), QString("Tap"));
    QComboBox *box2 = modeBox(rig, 2);
    QVERIFY(box2);
    QCOMPARE(entries(box2), (QStringList{"Radio", "Tap"}));
    QCOMPARE(box2->currentText(), QString("Tap"));
    // An unknown mode selects nothing.
    QVERIFY(rig.sim.setParam("inertial sensor_wakeup_mode " + kS1, "'wm_other'"));
    // The slot is called by name through the meta-object with the row, the sensor and true.
    QMetaObject::invokeMethod(rig.dlg.get(), "update_wakeup_combo", Q_ARG(int, 1), Q_ARG(QString, kS1),
                              Q_ARG(bool, true));
    QCOMPARE(box->currentIndex(), -1);

    // Absent again: the box stays, the cell under it greys.
    QVERIFY(rig.sim.setParam("inertial sensor_present " + kS2, "no"));
    rig.dlg->set_all_sensorWakeupModes_ComboBoxes();
    QCOMPARE(modeBox(rig, 2), box2);
    QCOMPARE(rig.table()->item(2, 6)->flags(), Qt::NoItemFlags);
    // An unreadable presence counts as absent.
    rig.events.clear();
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial sensor_present " + kS1));
    rig.dlg->set_all_sensorWakeupModes_ComboBoxes();
    QCOMPARE(rig.eventTexts(), QStringList{"Error: Unable to get informations of sensor"});
    QCOMPARE(rig.table()->item(1, 6)->flags(), Qt::NoItemFlags);
}

void TestInertialWakeup::allSensorsBox_data()
{
    QTest::addColumn<QStringList>("sensors");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("selected");
    // Entries list USB before Tap here, not in key order, and include only modes that some sensor
    // supports.
    QTest::newRow("all in usb") << QStringList{"S1:usb:usb", "S2:usb:usb,tap"} << QStringList{"USB", "Tap"} << "USB";
    QTest::newRow("usb and tap: mixed") << QStringList{"S1:usb:usb,tap", "S2:tap:usb,tap"}
                                        << QStringList{"USB", "Tap", "(mixed)"} << "(mixed)";
    // Tap and Radio spread over the sensors are offered as a single combined entry.
    QTest::newRow("tap and radio: one combined entry") << QStringList{"S1:tap:tap", "S2:radio:radio"}
                                                       << QStringList{"Tap Radio"} << "Tap Radio";
    QTest::newRow("radio only") << QStringList{"S1:radio:radio", "S2:radio:radio"} << QStringList{"Radio"}
                                << "Radio";
    // The selection follows the supported mode, Tap, even though the sensor's current mode is
    // radio.
    QTest::newRow("tap alone") << QStringList{"S1:radio:tap"} << QStringList{"Tap"} << "Tap";
    QTest::newRow("no mode supported") << QStringList{"S1:tap:"} << QStringList() << "";
    QTest::newRow("no sensors") << QStringList() << QStringList() << "";
}

void TestInertialWakeup::allSensorsBox()
{
    QFETCH(QStringList, sensors);
    QFETCH(QStringList, entries);
    QFETCH(QString, selected);
    InertialRadioRig rig;
    QVERIFY(rig.start());
    QVERIFY(putSensors(rig, sensors));
    rig.dlg->get_all_wakeup_modes();
    rig.dlg->set_comboBox_available_modes();
    QComboBox *box = rig.dlg->ui.comboBox_mode;
    QCOMPARE(::entries(box), entries);
    QCOMPARE(box->currentText(), selected);
    // The combined entry carries both ids, tap first, in one space-separated string.
    const int combined = box->findText("Tap Radio");
    if (combined >= 0)
        QCOMPARE(box->itemData(combined).toString(), QString("'wm_tap' 'wm_radio'"));
    if (box->findText("(mixed)") >= 0)
        QVERIFY(!box->itemData(box->findText("(mixed)")).isValid());
}

void TestInertialWakeup::choosingForAllSensors_data()
{
    QTest::addColumn<QStringList>("sensors");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("selectedAfter");
    // S2 is already in Tap mode, so only S1 is written, followed by the 5-second timeout for tap.
    QTest::newRow("tap from mixed: only the usb sensor written")
        << QStringList{"S1:usb:usb,tap", "S2:tap:usb,tap"} << "Tap" << QString()
        << QStringList{setMode(kS1, kTap), setSleep(kS1, 5)} << QStringList() << "Tap";
    // Choosing the combined entry writes tap and then radio to S1, each followed by its own
    // timeout (5, then 1); S2 is already in radio mode and is not written.
    QTest::newRow("combined: tap, then radio")
        << QStringList{"S1:usb:usb,tap,radio", "S2:radio:radio"} << "Tap Radio" << QString()
        << QStringList{setMode(kS1, kTap), setSleep(kS1, 5), setMode(kS1, kRadio), setSleep(kS1, 1)} << QStringList()
        << "Tap Radio";
    QTest::newRow("mixed writes nothing") << QStringList{"S1:usb:usb,tap", "S2:tap:usb,tap"} << "(mixed)"
                                          << QString() << QStringList() << QStringList() << "(mixed)";
    // The absent S1 produces an error naming its serial, and S2 is still written. After the
    // refresh, S1 stays in Tap while S2 is in USB, so the box shows "(mixed)".
    QTest::newRow("absent sensor skipped")
        << QStringList{"S1:tap:usb,tap:absent", "S2:tap:usb,tap"} << "USB" << QString()
        << QStringList{setMode(kS2, kUsb), setSleep(kS2, 10)} << QStringList{"Error: Unable to reach sensor 'S1'"}
        << "(mixed)";
    // S1 has already been written when reading S2's mode fails; an empty selectedAfter marks that
    // no refresh follows.
    QTest::newRow("unreadable mode ends it")
        << QStringList{"S1:tap:usb,tap", "S2:tap:usb,tap"} << "USB"
        << "orvena2 get inertial sensor_wakeup_mode " + kS2 << QStringList{setMode(kS1, kUsb), setSleep(kS1, 10)}
        << QStringList{"Error: Unable to get wakeupmode of sensor " + kS2} << "";
    // The refused set stops the run before any sleep timeout is written.
    QTest::newRow("refused mode ends it")
        << QStringList{"S1:tap:usb,tap", "S2:tap:usb,tap"} << "USB" << "orvena2 set inertial sensor_wakeup_mode"
        << QStringList{setMode(kS1, kUsb)} << QStringList{"Error: Unable to set wakeup mode of sensor"} << "";
}

void TestInertialWakeup::choosingForAllSensors()
{
    QFETCH(QStringList, sensors);
    QFETCH(QString, choice);
    QFETCH(QString, fault);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, events);
    QFETCH(QString, selectedAfter);
    InertialRadioRig rig;
    QVERIFY(rig.start());
    QVERIFY(putSensors(rig, sensors));
    rig.dlg->get_all_wakeup_modes();
    rig.dlg->set_comboBox_available_modes();
    QComboBox *box = rig.dlg->ui.comboBox_mode;
    const int index = box->findText(choice);
    QVERIFY(index >= 0);
    // The selection is made first, as an operator would make it, and the fault is armed only
    // afterwards, so setting up the box cannot trigger it.
    box->setCurrentIndex(index);
    if (!fault.isEmpty())
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + fault));
    rig.sim.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.dlg.get(), "on_comboBox_mode_activated", Q_ARG(QString, choice)));
    // Only set commands are compared, because the number of reads depends on the row.
    QCOMPARE(rig.lines().filter("orvena2 set"), sets);
    QCOMPARE(rig.eventTexts(), events);
    if (selectedAfter.isEmpty()) {
        // Ended without the refresh: the box is as it was.
        QCOMPARE(box->currentText(), choice);
        // The last line being no availability query shows that the box refresh never ran.
        QVERIFY(!rig.lines().last().contains("sensor_wakeup_mode_available"));
    } else {
        QCOMPARE(box->currentText(), selectedAfter);
        QCOMPARE(box->findText("(mixed)") >= 0, selectedAfter == "(mixed)");
    }
    // The cursor is back to an arrow in every row, failed ones included.
    QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
}

void TestInertialWakeup::choosingInASensorBox_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("radio") << "S1:tap:tap,radio" << "Radio" << QString()
                           << QStringList{setMode(kS1, kRadio), setSleep(kS1, 1)} << QStringList() << "Radio";
    // This message has no space before the serial, unlike the all-sensors one. Nothing is written,
    // and the box keeps the operator's choice.
    QTest::newRow("absent: no blank before the serial")
        << "S1:tap:tap,radio:absent" << "Radio" << QString() << QStringList()
        << QStringList{"Error: Unable to reach sensor'S1'"} << "Radio";
    // After the refused mode the box is reset to the sensor's actual mode, Tap, and no timeout is
    // sent.
    QTest::newRow("mode refused: the actual mode again")
        << "S1:tap:tap,radio" << "Radio" << "orvena2 set inertial sensor_wakeup_mode"
        << QStringList{setMode(kS1, kRadio)} << QStringList{"Error: Unable to set wakeup mode of sensor"} << "Tap";
    // A refused timeout does not undo the mode already written, so Radio stays shown.
    QTest::newRow("sleep timeout refused: the mode stays")
        << "S1:tap:tap,radio" << "Radio" << "orvena2 set inertial sensor_sleep_timeout"
        << QStringList{setMode(kS1, kRadio), setSleep(kS1, 1)}
        << QStringList{"Error: Unable to set sleep timeout of sensor"} << "Radio";
}

void TestInertialWakeup::choosingInASensorBox()
{
    QFETCH(QString, sensor);
    QFETCH(QString, choice);
    QFETCH(QString, fault);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, events);
    QFETCH(QString, shownAfter);
    InertialRadioRig rig;
    QVERIFY(rig.start());
    QVERIFY(putSensors(rig, {sensor}));
    rig.dlg->get_all_wakeup_modes();
    rig.dongleRows();
    const int row = rig.sensorRow(kS1, 0);
    // The box must be built explicitly for the sensor's row before it can be activated.
    QMetaObject::invokeMethod(rig.dlg.get(), "update_wakeup_combo", Q_ARG(int, row), Q_ARG(QString, kS1),
                              Q_ARG(bool, true));
    QComboBox *box = modeBox(rig, row);
    QVERIFY(box);
    QCOMPARE(box->currentText(), QString("Tap"));
    // The operator's choice shows in the box before it is written.
    box->setCurrentIndex(box->findText(choice));
    if (!fault.isEmpty())
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + fault));
    rig.sim.clearLog();
    // Emitting textActivated stands for the operator's activation; setCurrentIndex alone does not
    // send anything.
    emit box->textActivated(choice);
    QCOMPARE(rig.lines().filter("orvena2 set"), sets);
    QCOMPARE(rig.eventTexts(), events);
    QCOMPARE(modeBox(rig, row), box);
    QCOMPARE(box->currentText(), shownAfter);
    QCOMPARE(rig.dlg->cursor().shape(), Qt::ArrowCursor);
    // An empty text does nothing.
    rig.sim.clearLog();
    emit box->textActivated(QString());
    QCOMPARE(rig.lines(), QStringList());
}

void TestInertialWakeup::sleepTimeouts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("seconds");
    QTest::newRow("usb") << kUsb << 10;
    QTest::newRow("tap") << kTap << 5;
    QTest::newRow("radio") << kRadio << 1;
    // Any id other than usb or tap gets 1 second, the same as radio.
    QTest::newRow("another") << "'wm_motion'" << 1;
}

void TestInertialWakeup::sleepTimeouts()
{
    QFETCH(QString, mode);
    QFETCH(int, seconds);
    InertialRadioRig rig;
    // A fifth mode slot adds 'wm_motion', so the dialog knows an id beyond the three standard
    // ones.
    QVERIFY(rig.start(21, {{"inertial number_of_wakeup_modes", "5"}, {"inertial wakeup_mode t05", "'wm_motion'"},
                           {"inertial wakeup_mode_desc 'wm_motion'", "\"Motion\""}}));
    QVERIFY(putSensors(rig, {"S1:tap:usb,tap,radio"}));
    // putSensors sets availability only for the three standard ids, so 'wm_motion' is marked
    // available here.
    QVERIFY(rig.sim.setParam("inertial sensor_wakeup_mode_available " + kS1 + " 'wm_motion'", "yes"));
    rig.sim.clearLog();
    // A return value of 0 means both the mode and the timeout were written.
    QCOMPARE(rig.dlg->set_sensor_wakeup_mode(kS1, mode), 0);
    QCOMPARE(rig.lines(), (QStringList{setMode(kS1, mode), setSleep(kS1, seconds)}));
    // The sim has stored the timeout, not just logged the command.
    QCOMPARE(rig.sim.param("inertial sensor_sleep_timeout " + kS1), QString::number(seconds));
}

QTEST_MAIN(TestInertialWakeup)
#include "tst_inertial_wakeup.moc"
