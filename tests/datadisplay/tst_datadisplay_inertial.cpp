// The inertial sensor columns against the sim: which rows carry a sensor,
// the poll with its back-off, the restart by a "6di" line, and the warning
// for fixed angles.

#include "DataDisplayRig.h"

#include "BatteryBar.h"
#include "ControllerNames.h"
#include "TemperatureBar.h"

#include <QtTest>

namespace {

const char *kSensor = "inertial sensor_present xs MTw 'a1'";

BatteryBar *battery(DataDisplayRig &rig, int row)
{
    return qobject_cast<BatteryBar *>(rig.bodies()->cellWidget(row, 10));
}

TemperatureBar *temperature(DataDisplayRig &rig, int row)
{
    return qobject_cast<TemperatureBar *>(rig.bodies()->cellWidget(row, 11));
}

} // namespace

class TestDataDisplayInertial : public QObject
{
    Q_OBJECT
private slots:
    void sensorCellsAndFirstPoll();
    void sensorDesignationAsWritten_data();
    void sensorDesignationAsWritten();
    void batteryAndTemperature();
    void backoffSequence();
    void restartByInertialData();
    void withoutHybridBody();
    void fixedAngleWarning();
};

void TestDataDisplayInertial::sensorCellsAndFirstPoll()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes"}), qPrintable(rig.error));   // the default system has no inertial sensors
    rig.display->set_mea_started();
    QVERIFY(rig.display->isInertialTrackingAvailable());
    QVERIFY(rig.display->isHybridBodyAvailable());
    QTableWidget *t = rig.bodies();
    for (int c : {3, 10, 11})
        QVERIFY(!t->isColumnHidden(c));
    // b02 carries sensor "xs MTw 'a1'": its ID without apostrophes; the others none.
    QCOMPARE(rig.text(1, 3), QStringLiteral("a1"));
    QCOMPARE(t->item(1, 3)->data(Qt::UserRole).toString(), QStringLiteral("xs MTw 'a1'"));
    QCOMPARE(rig.text(0, 3), QString());
    QCOMPARE(t->item(0, 3)->data(Qt::UserRole).toString(), QStringLiteral("none"));
    // The first poll shows the present sensor red and asks nothing but its presence.
    QCOMPARE(rig.colour(1, 3), QColor(Qt::red));
    QVERIFY(battery(rig, 1)->isHidden());
    QVERIFY(temperature(rig, 1)->isHidden());
    QCOMPARE(rig.display->unconfirmedRows(), std::vector<int>{1});
    QVERIFY(rig.linesStartingWith("orvena2 get inertial sensor_battery").isEmpty());
    QVERIFY(isOrderedSubsequence(rig.sim.receivedLines(),
                                 {"orvena2 get inertial available", "orvena2 get inertial number_of_sensors",
                                  "orvena2 get inertial sensor d01", "orvena2 get inertial body_of_sensor xs MTw 'a1'",
                                  "orvena2 get inertial sensor_present xs MTw 'a1'"}));
    QVERIFY(rig.display->inertialTimer().isActive());
    QCOMPARE(rig.display->inertialTimer().interval(), 1000);

    // The next poll turns it transparent and fills the bars.
    rig.poll();
    QCOMPARE(rig.colour(1, 3), QColor(Qt::transparent));
    QVERIFY(rig.display->unconfirmedRows().empty());
    QVERIFY(!battery(rig, 1)->isHidden());
    QCOMPARE(battery(rig, 1)->value(), 82);
    QVERIFY(!temperature(rig, 1)->isHidden());
    QCOMPARE(temperature(rig, 1)->value(), 97);
    QCOMPARE(temperature(rig, 1)->format(), QString::fromUtf8("36.4°C"));
    // Rows without a sensor have hidden bars and are never polled.
    QVERIFY(battery(rig, 0)->isHidden());
    QCOMPARE(rig.linesStartingWith("orvena2 get inertial sensor_present").size(), 2);

    // A sensor that is gone turns red again and its bars go.
    QVERIFY(rig.sim.setParam(kSensor, "no"));
    rig.poll();
    QCOMPARE(rig.colour(1, 3), QColor(Qt::red));
    QVERIFY(battery(rig, 1)->isHidden());
    QVERIFY(temperature(rig, 1)->isHidden());
    QCOMPARE(rig.display->unconfirmedRows(), std::vector<int>{1});

    // A failed presence query: red, no bars touched, nothing reported.
    QVERIFY(rig.sim.setParam(kSensor, "yes"));
    rig.poll();
    QCOMPARE(rig.colour(1, 3), QColor(Qt::transparent));
    rig.events.clear();
    QVERIFY(rig.sim.fault("error @ orvena2 get inertial sensor_present"));
    rig.poll();
    QCOMPARE(rig.colour(1, 3), QColor(Qt::red));
    QVERIFY(!battery(rig, 1)->isHidden());
    QVERIFY(rig.events.texts().isEmpty());
}

void TestDataDisplayInertial::sensorDesignationAsWritten_data()
{
    addControllerNameRows();
}

// A sensor named with 8-bit characters shows as written, and its poll names it
// with the very bytes the Controller gave: the Controller finds it.
void TestDataDisplayInertial::sensorDesignationAsWritten()
{
    QFETCH(QString, name);
    const QString sensor = "xs MTw '" + name + "'";
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes", "inertial sensor d01 = " + sensor,
                            "body inertial_sensor standard b02 = " + sensor}),
             qPrintable(rig.error));
    rig.display->set_mea_started();
    QCOMPARE(rig.text(1, 3), name);
    QCOMPARE(rig.bodies()->item(1, 3)->data(Qt::UserRole).toString(), sensor);
    rig.poll();
    QCOMPARE(rig.colour(1, 3), QColor(Qt::transparent));
    QCOMPARE(rig.linesStartingWith("orvena2 get inertial sensor_present"),
             QStringList({"orvena2 get inertial sensor_present " + sensor, "orvena2 get inertial sensor_present " + sensor}));
    QCOMPARE(rig.linesStartingWith("orvena2 get inertial sensor_battery"),
             QStringList{"orvena2 get inertial sensor_battery " + sensor});
}

void TestDataDisplayInertial::batteryAndTemperature()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes"}), qPrintable(rig.error));   // the default system has no inertial sensors
    rig.display->set_mea_started();
    struct Case {
        const char *battery;
        const char *temperature;
        bool batteryShown;
        int batteryValue;
        bool temperatureShown;
        int temperatureValue;
    };
    const Case cases[] = {
        {"0.5", "30.0 0.5", true, 50, true, 50},
        {"0", "30.0 0.999", false, 0, true, 99},
        {"0.199", "-1 0.5", true, 19, false, 0},
        {"1.0", "40.25 1.0", true, 100, true, 100},
        {"x", "30", false, 0, false, 0},   // unreadable values: bars hidden
        // No real fraction: NaN as an unreadable value, the rest at the bar's bounds.
        {"nan", "30.0 0.5", false, 0, true, 50},
        {"inf", "30.0 0.5", true, 100, true, 50},
        {"-inf", "30.0 0.5", false, 0, true, 50},
        {"1e300", "30.0 0.5", true, 100, true, 50},
    };
    for (const Case &c : cases) {
        QVERIFY(rig.sim.setParam("inertial sensor_battery xs MTw 'a1'", c.battery));
        QVERIFY(rig.sim.setParam("inertial sensor_temperature xs MTw 'a1'", c.temperature));
        rig.poll();
        const QString what = QStringLiteral("battery %1, temperature %2").arg(c.battery, c.temperature);
        QVERIFY2(battery(rig, 1)->isHidden() == !c.batteryShown, qPrintable(what));
        QVERIFY2(battery(rig, 1)->value() == c.batteryValue, qPrintable(what));
        QVERIFY2(temperature(rig, 1)->isHidden() == !c.temperatureShown, qPrintable(what));
        QVERIFY2(temperature(rig, 1)->value() == c.temperatureValue, qPrintable(what));
    }
}

void TestDataDisplayInertial::backoffSequence()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes"}), qPrintable(rig.error));   // the default system has no inertial sensors
    const QList<int> &list = rig.display->backoffIntervals();
    QCOMPARE(list.size(), 58);
    QCOMPARE(list.count(2000), 30);
    QCOMPARE(list.count(4000), 15);
    QCOMPARE(list.count(8000), 8);
    QCOMPARE(list.count(16000), 4);
    QCOMPARE(list.count(30000), 1);
    QVERIFY(std::is_sorted(list.begin(), list.end()));

    rig.display->set_mea_started();
    QCOMPARE(rig.display->inertialTimer().interval(), 1000);
    // The interval after each timed poll: 29 x 2 s, 15 x 4 s, 8 x 8 s, 4 x 16 s, then 30 s for good.
    QList<int> seen;
    for (int poll = 1; poll <= 62; ++poll) {
        rig.poll();
        seen << rig.display->inertialTimer().interval();
    }
    QList<int> expected;
    for (int k = 0; k < 29; ++k)
        expected << 2000;
    for (int k = 0; k < 15; ++k)
        expected << 4000;
    for (int k = 0; k < 8; ++k)
        expected << 8000;
    for (int k = 0; k < 4; ++k)
        expected << 16000;
    while (expected.size() < 62)
        expected << 30000;
    QCOMPARE(seen, expected);
    // Summed up: about four minutes to reach 30 s.
    int elapsed = 1000;
    for (int k = 0; k < 56; ++k)
        elapsed += seen.at(k);
    QCOMPARE(elapsed, 1000 + 29 * 2000 + 15 * 4000 + 8 * 8000 + 4 * 16000);

    // A new measurement starts the sequence afresh.
    rig.display->set_mea_stopped();
    QVERIFY(!rig.display->inertialTimer().isActive());
    rig.display->set_mea_started();
    QCOMPARE(rig.display->inertialTimer().interval(), 1000);
    rig.poll();
    QCOMPARE(rig.display->inertialTimer().interval(), 2000);
}

void TestDataDisplayInertial::restartByInertialData()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes"}), qPrintable(rig.error));   // the default system has no inertial sensors
    rig.display->set_mea_started();
    for (int k = 0; k < 40; ++k)
        rig.poll();
    QCOMPARE(rig.display->inertialTimer().interval(), 4000);

    // The sensor is missing at the poll: its row is unconfirmed.
    QVERIFY(rig.sim.setParam(kSensor, "no"));
    rig.poll();
    QCOMPARE(rig.display->unconfirmedRows(), std::vector<int>{1});
    // Lines without inertial data for row 1, or for other rows, change nothing.
    QCOMPARE(rig.feed("6di 2" + body6di(0, 3, 1, 1, 1) + body6di(1, 2, 1, 1, 1)), 0);
    QVERIFY(!rig.display->isBackoffRestartPending());
    // Row 1 delivers inertial data (state bit 0): the next poll goes back to 2 s.
    QCOMPARE(rig.feed("6di 2" + body6di(0, 2, 1, 1, 1) + body6di(1, 3, 1, 1, 1)), 0);
    QVERIFY(rig.display->isBackoffRestartPending());
    QVERIFY(rig.sim.setParam(kSensor, "yes"));
    rig.poll();
    QVERIFY(!rig.display->isBackoffRestartPending());
    QCOMPARE(rig.display->inertialTimer().interval(), 2000);
    QCOMPARE(rig.display->backoffIndex(), 1);
    rig.poll();
    QCOMPARE(rig.display->inertialTimer().interval(), 2000);
}

void TestDataDisplayInertial::withoutHybridBody()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes", "inertial body_of_sensor xs MTw 'a1' = none"}), qPrintable(rig.error));
    rig.display->set_mea_started();
    QVERIFY(rig.display->isInertialTrackingAvailable());
    QVERIFY(!rig.display->isHybridBodyAvailable());
    QVERIFY(!rig.display->inertialTimer().isActive());
    for (int c : {3, 10, 11})
        QVERIFY(rig.bodies()->isColumnHidden(c));
    QVERIFY(rig.linesStartingWith("orvena2 get inertial sensor_present").isEmpty());

    // Inertial tracking not available: no sensor questions at all beyond the cells.
    DataDisplayRig off;
    QVERIFY2(off.start(12, {"inertial available = no"}), qPrintable(off.error));
    off.display->set_mea_started();
    QVERIFY(!off.display->isInertialTrackingAvailable());
    QVERIFY(off.linesStartingWith("orvena2 get inertial number_of_sensors").isEmpty());
    QVERIFY(off.bodies()->isColumnHidden(3));

    // Below protocol 1.12 nothing inertial is asked.
    DataDisplayRig old;
    QVERIFY2(old.start(11), qPrintable(old.error));
    old.display->set_mea_started();
    QVERIFY(old.linesStartingWith("orvena2 get inertial").isEmpty());
    QVERIFY(old.linesStartingWith("orvena2 get body inertial_sensor").isEmpty());
    QCOMPARE(old.bodies()->item(1, 3)->data(Qt::UserRole).toString(), QStringLiteral("none"));
}

void TestDataDisplayInertial::fixedAngleWarning()
{
    const QString warning = QStringLiteral(
        "WARNING: Fixed angles are not compatible with inertial sensors! Mixed setups may cause wrong results!!");
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"inertial available = yes", "standard fixed_angle_present = yes"}), qPrintable(rig.error));
    rig.display->set_mea_started();
    QCOMPARE(rig.events.texts().filter("WARNING"), QStringList{warning});
    QCOMPARE(rig.events.messages().last().sender, QStringLiteral("Orvena2"));
    QCOMPARE(rig.events.messages().last().type, 1);

    DataDisplayRig plain;
    QVERIFY2(plain.start(), qPrintable(plain.error));
    plain.display->set_mea_started();
    QVERIFY(plain.events.texts().filter("WARNING").isEmpty());
}

QTEST_MAIN(TestDataDisplayInertial)
#include "tst_datadisplay_inertial.moc"
