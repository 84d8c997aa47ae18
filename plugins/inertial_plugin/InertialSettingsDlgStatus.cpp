// Battery and temperature gauges of the inertial settings dialog's sensor rows.
#include "InertialSettingsDlg.h"

void InertialSettingsDlg::update_battery(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
void InertialSettingsDlg::update_temperature(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
bool InertialSettingsDlg::set_present_status_of_sensor(int _row, QString _sSensorVendorModelSerial)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial);
    return true;
}
void InertialSettingsDlg::set_temperature_and_battery_of_all_sensor() {}
void InertialSettingsDlg::update_sensors_not_present() {}
