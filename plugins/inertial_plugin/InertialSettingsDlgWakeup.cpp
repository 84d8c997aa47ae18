// Wake-up modes of the inertial settings dialog: per sensor and for all sensors.
#include "InertialSettingsDlg.h"

#include <QComboBox>

void InertialSettingsDlg::get_all_wakeup_modes()
{
    wakeup_modes.clear();
}

QString InertialSettingsDlg::get_wakeup_modeID_of_sensor(QString description)
{
    Q_UNUSED(description);
    return QString();
}

void InertialSettingsDlg::get_available_wakeup_modes_of_sensor(QString description, QComboBox *box)
{
    Q_UNUSED(description);
    Q_UNUSED(box);
}

void InertialSettingsDlg::update_wakeup_combo(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row);
    Q_UNUSED(_sSensorVendorModelSerial);
    Q_UNUSED(present);
}

void InertialSettingsDlg::set_all_sensorWakeupModes_ComboBoxes() {}

void InertialSettingsDlg::update_available_wakeup_modes()
{
    wakeup_mode_sensors.clear();
    available_mode_sensors.clear();
}

void InertialSettingsDlg::set_comboBox_available_modes()
{
    ui.comboBox_mode->clear();
}

int InertialSettingsDlg::set_sensor_wakeup_mode(const QString &description, QString modeId)
{
    Q_UNUSED(description);
    Q_UNUSED(modeId);
    return -1;
}

void InertialSettingsDlg::wakeup_mode_active(QString text)
{
    Q_UNUSED(text);
}

void InertialSettingsDlg::on_comboBox_mode_activated(QString text)
{
    Q_UNUSED(text);
}
