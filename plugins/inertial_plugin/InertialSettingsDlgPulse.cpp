// Tracking pulse, inertial frequency and warm-up of the inertial settings dialog.
#include "InertialSettingsDlg.h"

#include "ControllerText.h"
#include "InertialCommon.h"
#include "InertialSettingsBounds.h"

#include <QTimer>

namespace {

// Keeps the tracking pulse controls (camera-synchronous, an inertial sensor, or a fixed frequency)
// and the inertial frequency and warm-up controls in step with the Controller through io_manager.
// The update_ methods load settings into the widgets with tracking_pulse_ready or frequency_ready
// cleared, so the change handlers do not count these changes as user edits. User edits set
// tracking_pulse_changed, and sendTrackingPulseSettingsToObx later sends the chosen pulse once and
// clears the flag. The inertial frequency spin box instead sends each valid change at once. The
// warm-up button starts or stops warm-up according to whether the battery/temperature timer runs,
// and disables the controls that must stay unchanged meanwhile.
QString text(const char *value)
{
    return controllerText(value);
}

// The number in `word`, or `fallback` when it is none.
double numberOr(const QString &word, double fallback)
{
    bool ok = false;
    const double v = word.toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

void InertialSettingsDlg::enableInertialControls()
{
    QWidget *const controls[] = {ui.radioButton_cameraSynchronous, ui.radioButton_inertialSensor,
                                 ui.comboBox_inertialSensor, ui.radioButton_frequency,
                                 ui.doubleSpinBox_frequency_2};
    // Checks camera-synchronous and disables all five controls. tracking_pulse_ready is cleared
    // around setChecked, so the toggle handler marks no change, and then restored.
    const auto cameraOnly = [&]() {
        const bool ready = tracking_pulse_ready;
        tracking_pulse_ready = false;
        ui.radioButton_cameraSynchronous->setChecked(true);
        tracking_pulse_ready = ready;
        for (QWidget *w : controls)
            w->setEnabled(false);
    };
    // A locked configuration or a protocol older than 1.21 allows only camera-synchronous.
    if (config_locked || !protocolAtLeast(1, 21)) {
        cameraOnly();
        return;
    }
    inertial_available = is_inertial_available();
    // A missing io_manager or a failed query is treated as camera-synchronous.
    char pulse[IOManager::kReplySize] = "synchronous_cameras";
    if (!io_manager || io_manager->get_par(pulse, "tracking pulse") < 0)
        qstrncpy(pulse, "synchronous_cameras", sizeof pulse);
    // The controls are switched off only when inertial is unavailable and the pulse is
    // camera-synchronous; any other pulse keeps them usable.
    if (!inertial_available && qstrcmp(pulse, "synchronous_cameras") == 0) {
        cameraOnly();
        return;
    }
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_sensors") < 0) {
        report(tr("Error: Unable to get number of inertial sensors"));
        count = 0;
    }
    ui.radioButton_cameraSynchronous->setEnabled(true);
    ui.radioButton_frequency->setEnabled(true);
    ui.doubleSpinBox_frequency_2->setEnabled(true);
    // The sensor choice needs at least one sensor, and its combo also needs at least one entry.
    if (count > 0) {
        ui.radioButton_inertialSensor->setEnabled(true);
        ui.comboBox_inertialSensor->setEnabled(ui.comboBox_inertialSensor->count() > 0);
    } else {
        ui.radioButton_inertialSensor->setEnabled(false);
        ui.comboBox_inertialSensor->setEnabled(false);
    }
}

void InertialSettingsDlg::activateInertialControls()
{
    if (ui.radioButton_cameraSynchronous->isChecked()) {
        ui.doubleSpinBox_frequency_2->setEnabled(false);
        ui.comboBox_inertialSensor->setEnabled(false);
    } else if (ui.radioButton_frequency->isChecked()) {
        ui.doubleSpinBox_frequency_2->setEnabled(true);
        ui.comboBox_inertialSensor->setEnabled(false);
    } else {
        // Reached when the inertial sensor button is checked or no button is; the spin box is on
        // only in the latter case.
        ui.doubleSpinBox_frequency_2->setEnabled(!ui.radioButton_inertialSensor->isChecked());
        ui.comboBox_inertialSensor->setEnabled(ui.comboBox_inertialSensor->count() > 0);
    }
}

void InertialSettingsDlg::update_spinBox_frequency()
{
    if (!protocolAtLeast(1, 21) || !io_manager)
        return;
    // One backend model gets an upper limit of 400; all others get 1000.
    const double upper = backend_versions && backend_versions->model == QLatin1String("VELOQUBE") ? 400.0 : 1000.0;
    char pulse[IOManager::kReplySize] = {0};
    if (io_manager->get_par(pulse, "tracking pulse") < 0) {
        report(tr("Error: Unable to info of tracking frequency type"));
        qstrncpy(pulse, "synchronous_cameras", sizeof pulse);
    }
    const QString p = text(pulse);
    // The shown value depends on the pulse: the camera output frequency if it is at least 10 (else
    // 60), the inertial frequency (100 on failure), or the number after "frequency" (100 if none).
    // For example, "frequency 250" shows 250.
    double value = 60.0;
    if (p.startsWith(QLatin1String("synchronous_cameras"))) {
        double camera = 0.0;
        if (io_manager->get_par_d(&camera, "synccard output_frequency") >= 0 && camera >= 10.0)
            value = camera;
    } else if (p.startsWith(QLatin1String("inertial_sensor"))) {
        if (io_manager->get_par_d(&value, "inertial frequency") < 0) {
            report(tr("Error: Unable to get inertial frequency"));
            value = 100.0;
        }
    } else if (p.startsWith(QLatin1String("frequency"))) {
        value = numberOr(p.section(QLatin1Char(' '), 1, 1), 100.0);
    }
    tracking_pulse_ready = false;
    ui.doubleSpinBox_frequency_2->setMinimum(10.0);
    ui.doubleSpinBox_frequency_2->setMaximum(upper);
    // The spin box clamps to 10..upper, e.g. a reading of 1200 shows as 1000.
    ui.doubleSpinBox_frequency_2->setValue(value);
    tracking_pulse_ready = true;
}

void InertialSettingsDlg::update_comboBox_inertialSensor()
{
    if (!inertial_available || !protocolAtLeast(1, 21) || !io_manager)
        return;
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_sensors") < 0) {
        report(tr("Error: Unable to get number of inertial sensors"));
        count = 0;
    }
    // Clamped to 0..kMaxInertialSensors, and sensors are then addressed by one-based position as
    // d01, d02 and so on.
    count = qBound(0, count, kMaxInertialSensors);
    tracking_pulse_ready = false;
    ui.comboBox_inertialSensor->clear();
    for (int n = 1; n <= count; ++n) {
        char desc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(desc, "inertial sensor d%.2d", n) < 0) {
            report(tr("Error: Unable to get serial number of inertial sensor"));
            continue;
        }
        const QString description = text(desc);
        const QStringList words = description.split(QLatin1Char(' '));
        if (words.size() < 3) {
            report(tr("Error: Unable to get vendor model of inertial sensor"));
            continue;
        }
        char body[IOManager::kReplySize] = {0};
        if (io_manager->get_par(body, "inertial body_of_sensor %s", desc) < 0) {
            report(tr("Error: Unable to get body of sensor sensor"));
            continue;
        }
        // A sensor is listed only with a body assigned, a non-empty third word and presence. The
        // item shows the third word without quotes and keeps the full description as data for
        // findData and for sending.
        if (qstrcmp(body, "none") != 0 && !words.at(2).isEmpty() && isSensorPresent(description))
            ui.comboBox_inertialSensor->addItem(QString(words.at(2)).remove(QLatin1Char('\'')), description);
    }
    // The combo and its radio button are both enabled only when some sensor was listed.
    const bool any = ui.comboBox_inertialSensor->count() > 0;
    ui.comboBox_inertialSensor->setEnabled(any);
    ui.radioButton_inertialSensor->setEnabled(any);
    tracking_pulse_ready = true;
}

void InertialSettingsDlg::update_radioButtonsInertial()
{
    if (!protocolAtLeast(1, 21) || !io_manager)
        return;
    tracking_pulse_ready = false;
    char pulse[IOManager::kReplySize] = {0};
    // On failure the widgets keep their state and the ready flag is restored.
    if (io_manager->get_par(pulse, "tracking pulse") < 0) {
        report(tr("Error: Unable to info of frequency type"));
        tracking_pulse_ready = true;
        return;
    }
    const QString p = text(pulse);
    const QStringList words = p.split(QLatin1Char(' '));
    if (p.startsWith(QLatin1String("synchronous_cameras"))) {
        ui.radioButton_cameraSynchronous->setChecked(true);
    } else if (p.startsWith(QLatin1String("frequency"))) {
        ui.radioButton_frequency->setChecked(true);
        ui.doubleSpinBox_frequency_2->setValue(numberOr(words.value(1), 100.0));
    } else if (p.startsWith(QLatin1String("inertial_sensor"))) {
        ui.radioButton_inertialSensor->setChecked(true);
        // Words 1 to 3 after "inertial_sensor", joined again, give the description stored as combo
        // data; no match gives index -1.
        ui.comboBox_inertialSensor->setCurrentIndex(
            ui.comboBox_inertialSensor->findData(words.mid(1, 3).join(QLatin1Char(' '))));
    } else {
        ui.radioButton_cameraSynchronous->setChecked(true);
    }
    activateInertialControls();
    tracking_pulse_ready = true;
}

void InertialSettingsDlg::on_radioButton_inertialSensor_toggled(bool on)
{
    Q_UNUSED(on);
    // Every toggle, including the one for the button being unchecked, updates enabling; only a
    // change made while ready marks the pulse as changed.
    activateInertialControls();
    if (tracking_pulse_ready)
        tracking_pulse_changed = true;
}

void InertialSettingsDlg::on_radioButton_frequency_toggled(bool on)
{
    Q_UNUSED(on);
    activateInertialControls();
    if (tracking_pulse_ready)
        tracking_pulse_changed = true;
}

void InertialSettingsDlg::on_radioButton_cameraSynchronous_toggled(bool on)
{
    Q_UNUSED(on);
    activateInertialControls();
    if (tracking_pulse_ready)
        tracking_pulse_changed = true;
}

void InertialSettingsDlg::on_doubleSpinBox_frequency_2_valueChanged(double value)
{
    Q_UNUSED(value);
    if (tracking_pulse_ready)
        tracking_pulse_changed = true;
}

void InertialSettingsDlg::on_comboBox_inertialSensor_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    if (tracking_pulse_ready)
        tracking_pulse_changed = true;
}

void InertialSettingsDlg::sendTrackingPulseSettingsToObx()
{
    if (!tracking_pulse_changed || !io_manager)
        return;
    if (!protocolAtLeast(1, 21)) {
        report(tr("Error: Unable to set inertial tracking settings"));
        return;
    }
    // Only the checked mode is sent. tracking_pulse_changed is cleared even after a failed send,
    // so nothing is resent until the user changes something again.
    if (ui.radioButton_cameraSynchronous->isChecked()) {
        if (io_manager->set_par("tracking pulse synchronous_cameras") < 0)
            report(tr("Error: Unable to set inertial tracking synchronous to cameras"));
    } else if (ui.radioButton_inertialSensor->isChecked()) {
        // Without a chosen sensor there is nothing to follow: send nothing.
        const QByteArray sensor = controllerBytes(ui.comboBox_inertialSensor->currentData().toString());
        if (sensor.isEmpty() || io_manager->set_par("tracking pulse inertial_sensor %s", sensor.constData()) < 0)
            report(tr("Error: Unable to set inertial tracking to sensor"));
    } else if (ui.radioButton_frequency->isChecked()) {
        if (io_manager->set_par("tracking pulse frequency %f", ui.doubleSpinBox_frequency_2->value()) < 0)
            report(tr("Error: Unable to set inertial tracking frequency"));
    }
    tracking_pulse_changed = false;
}

void InertialSettingsDlg::update_wakeup_and_frequency()
{
    // The defaults apply before protocol 1.12 and on a failed query; the reply holds two
    // space-separated numbers, minimum then maximum.
    char limits[IOManager::kReplySize] = "1.0 1000.0";
    if (protocolAtLeast(1, 12) && io_manager && io_manager->get_par(limits, "inertial limit frequency") < 0) {
        report(tr("Error: Unable to get minimum maximum range of the inertial frequency"));
        qstrncpy(limits, "1.0 1000.0", sizeof limits);
    }
    const QStringList parts = text(limits).split(QLatin1Char(' '));
    if (parts.size() >= 2) {
        // An unparsable word falls back to 10 or 1000; a reply with fewer than two words keeps the
        // previous limits.
        frequency_min = numberOr(parts.at(0), 10.0);
        frequency_max = numberOr(parts.at(1), 1000.0);
    }
    double value = 100.0;
    if (!io_manager || io_manager->get_par_d(&value, "inertial frequency") < 0) {
        report(tr("Error: Unable to get the inertial frequency"));
        value = 100.0;
    }
    // Cleared so on_doubleSpinBox_frequency_valueChanged does not send the range and value changes
    // back.
    frequency_ready = false;
    ui.doubleSpinBox_frequency->setMinimum(frequency_min);
    ui.doubleSpinBox_frequency->setMaximum(frequency_max);
    ui.doubleSpinBox_frequency->setValue(value);
    frequency_ready = true;
    set_comboBox_available_modes();
}

void InertialSettingsDlg::set_frequency_limit()
{
    // Reads both limits into frequency_limit. The ready flag is restored to its earlier value, not
    // forced on, so a call made during an update does not start sending early.
    if (io_manager && io_manager->get_par_dd(frequency_limit, 2, "inertial limit frequency") >= 0) {
        const bool ready = frequency_ready;
        frequency_ready = false;
        ui.doubleSpinBox_frequency->setRange(frequency_limit[0], frequency_limit[1]);
        frequency_ready = ready;
    } else {
        report(tr("Error: Unable to get hybrid frequency"));
    }
}

void InertialSettingsDlg::on_doubleSpinBox_frequency_valueChanged(double _value)
{
    // Sends at once, but only when ready and within frequency_min..frequency_max; e.g. with limits
    // 1 and 1000 a value of 0.5 is not sent.
    if (!frequency_ready || _value < frequency_min || _value > frequency_max || !io_manager)
        return;
    if (io_manager->set_par("inertial frequency %f", _value) < 0)
        report(tr("Error: Unable to set frequency of inertial system"));
}

bool InertialSettingsDlg::is_warmup_active()
{
    char value[IOManager::kReplySize] = {0};
    if (!io_manager || io_manager->get_par(value, "inertial warmup") < 0) {
        report(tr("Could not get warmup status"));
        // A failed query counts as not warming up.
        return false;
    }
    return qstrcmp(value, "yes") == 0;
}

void InertialSettingsDlg::start_warmup(bool on)
{
    if (!io_manager)
        return;
    if (io_manager->set_par(on ? "inertial warmup yes" : "inertial warmup no") < 0)
        report(on ? tr("Could not start warmup of sensors") : tr("Could not stop warmup of sensors"));
}

void InertialSettingsDlg::on_pushButton_warmup_clicked()
{
    if (!io_manager)
        return;
    // Whether warm-up runs is judged from the battery/temperature timer, not asked of the
    // Controller.
    const bool running = timer_battery_temperature->isActive();
    io_manager->configure_next_cmd(false, 10000, true);
    if (!running) {
        if (io_manager->set_par("inertial warmup yes") < 0) {
            report(tr("Could not start warmup of sensors"));
            return;
        }
        // The not-present timer is stopped, and temperature and battery are read once before the
        // periodic timer starts.
        timer_sensors_not_present->stop();
        set_temperature_and_battery_of_all_sensor();
        timer_battery_temperature->start();
        ui.pushButton_warmup->setText(tr("Warmup stop"));
        ui.tableWidget->setEnabled(false);
        ui.pushButton_addSensor->setEnabled(false);
        ui.pushButton_scanAvailableChannels->setEnabled(false);
        ui.doubleSpinBox_frequency->setEnabled(false);
        ui.comboBox_mode->setEnabled(false);
    } else {
        if (io_manager->set_par("inertial warmup no") < 0) {
            report(tr("Could not stop warmup of sensors"));
            return;
        }
        timer_battery_temperature->stop();
        ui.pushButton_warmup->setText(tr("Warmup start"));
        ui.tableWidget->setEnabled(true);
        ui.pushButton_addSensor->setEnabled(true);
        ui.doubleSpinBox_frequency->setEnabled(true);
        ui.comboBox_mode->setEnabled(true);
        // The scan button comes back only when a transceiver is present.
        ui.pushButton_scanAvailableChannels->setEnabled(transceiver_present);
    }
}
