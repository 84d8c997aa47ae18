// Inertial sensors: dongles, the sensor list, the sensor scan, sensors on
// standard bodies and the warm-up.
//
// Sensors are named by three words "vendor model 'serial'". The list is
// "inertial number_of_sensors" and "inertial sensor dNN"; add_sensor and
// delete_sensor change it. A body's sensor ("body inertial_sensor standard
// bNN") and a sensor's body ("inertial body_of_sensor <id>") follow each
// other (the body count itself: StandardBodiesSim).
//
// Radio channels and wake-up modes: InertialRadioSim.
//
// Scan: "inertial scan_transceiver_channel t01 usb|<dongle> <c>" chooses the
// channel (0 for USB); "orvena2 inertial scan_sensors" answers after "sim
// inertial scan_delay_ms"; then "inertial number_of_scanned_sensors" answers
// -1 for "sim inertial scan_polls" queries and then the number of sensors
// listed for the channel in "sim inertial found c<channel>" (identifiers
// separated by '|'); "inertial scanned_sensor dNN" gives "<id> <channel>".
//
// "orvena2 inertial accept_new_sensor_handeye <id>" gives a listed sensor a
// hand-eye calibration ("inertial sensor_handeye <id>" yes); the result it
// takes over ("inertial new_sensor_handeye <id>", 12 reals) is a seed value.
//
// Gyroscope calibration: "inertial sensor_gyro_calibrate <id> yes|no" marks
// a sensor; the run itself is the calibration simulator's "inertial_gyro".
// A marked sensor's "inertial sensor_gyro_progress" is the run's "status
// progress"; "inertial new_sensor_gyro_residual" a seed value (0.0350 when
// unset); "orvena2 inertial accept_new_sensor_gyro <id>" sets the sensor's
// "inertial sensor_has_gyro_calibration" yes.
//
// Warm-up: "inertial warmup yes" starts a run; "inertial warmup_status" rises
// on the sim clock to 1.0 over "sim inertial warmup_seconds", when the run
// ends by itself ("inertial warmup" no). Once a run has started, every sensor's
// "inertial sensor_temperature" carries the run's fraction, its temperature
// rising from 25 degrees to the sensor's own value with it.
//
// Sensor status: "inertial sensor_battery" (0.90), "sensor_version" (v1.0.0)
// and "sensor_output_frequency" ("inertial frequency") when the store holds
// none. "inertial frequency" is set only within "inertial limit frequency";
// "tracking pulse" takes its three forms (a listed sensor, 10 to 1000 Hz).
#pragma once

#include "Simulator.h"

#include <QList>

class ParameterStore;

class InertialSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

    // The listed sensors' descriptions, in the Controller's order.
    static QList<QByteArray> listedSensors(const ParameterStore &store);

private:
    QList<QByteArray> sensors() const;
    void writeSensors(const QList<QByteArray> &list);
    QList<QByteArray> foundOn(int channel) const;
    int storeInt(const QByteArray &name, int fallback) const;
    void setBodySensor(const QByteArray &body, const QByteArray &sensor);
    double warmupFraction();
    double gyroProgress(const QByteArray &id);
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool handleCommand(const SimCommand &cmd, QByteArray &reply);
    // Battery, temperature, version and output frequency of a listed sensor.
    bool sensorStatus(const QByteArray &param, const QByteArray &id, QByteArray &reply, const SimCommand &cmd);
    bool setTrackingPulse(const SimCommand &cmd, QByteArray &reply);

    int scanChannel_ = 0;
    int pendingPolls_ = 0;
    bool warming_ = false;
    bool warmedOnce_ = false;
    double warmupStart_ = 0.0;
};
