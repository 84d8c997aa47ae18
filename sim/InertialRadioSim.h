// Inertial radio: the dongles' channels and their scan, the sensors' radio
// channels and the sensors' wake-up modes.
//
// Dongles are "inertial number_of_transceivers" and "inertial transceiver
// dNN" (descriptions "vendor model 'serial'"); their version, descriptions,
// presence, current and suggested channel and number of available channels
// are store values. The available channel "tNN" is a store value too, else
// channel NN + 1 (so 24 available channels are 2 to 25).
//
// "orvena2 inertial scan_transceiver_radio_channels" answers after "sim
// inertial channel_scan_delay_ms" real milliseconds and marks the channels
// as scanned ("sim inertial channels_scanned" yes). Before that every
// channel's activity reads 0; afterwards a channel listed in "sim inertial
// busy_channels" reads 1, the channel another present dongle is on -1, every
// other 0. The scan also suggests a channel per dongle: its own channel when
// quiet, else the lowest quiet one.
//
// A sensor's dongle ("inertial transceiver_of_sensor") is a store value, else
// "none" for a sensor on channel 0 (USB), else the dongle on the sensor's
// channel or, when no dongle is on it, the first dongle.
// "inertial sensor_radio_channel" reads "usb" for a cable sensor from protocol
// 1.21 on. Setting it is refused for a cable sensor, an absent one, and one
// whose "sim inertial refuse_channel <sensor>" is yes (the test API's switch).
//
// Wake-up modes: "inertial number_of_wakeup_modes", "inertial wakeup_mode
// tNN" (quoted ids such as 'wm_tap') and "inertial wakeup_mode_desc <id>" are
// store values. Support ("inertial sensor_wakeup_mode_available <sensor>
// <id>") is a store value, else 'wm_usb' for cable sensors and 'wm_tap' and
// 'wm_radio' for radio sensors. A sensor's mode is a store value, else
// 'wm_usb' on a cable and 'wm_tap' on radio. Setting a mode checks that the
// sensor is present and supports it.
#pragma once

#include "Simulator.h"

#include <QList>

class InertialRadioSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    QList<QByteArray> dongles() const;
    QByteArray value(const QByteArray &name, const QByteArray &fallback = QByteArray()) const;
    int intValue(const QByteArray &name, int fallback) const;
    int availableChannel(const QByteArray &dongle, int t) const;
    QList<int> availableChannels(const QByteArray &dongle) const;
    double activity(const QByteArray &dongle, int channel) const;
    QByteArray dongleOfSensor(const QByteArray &sensor) const;
    QByteArray sensorChannel(const QByteArray &sensor) const;
    bool supportsMode(const QByteArray &sensor, const QByteArray &mode) const;
    QList<QByteArray> wakeupModes() const;
    bool protocolAtLeast(int major, int minor) const;
    void scan();

    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
};
