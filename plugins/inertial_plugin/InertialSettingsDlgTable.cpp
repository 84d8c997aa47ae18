// The sensor table of the inertial settings dialog, adding and deleting sensors.
#include "InertialSettingsDlg.h"

void InertialSettingsDlg::setup_table() {}
void InertialSettingsDlg::update_table() { table_outdated = false; }
void InertialSettingsDlg::add_sensors() {}
void InertialSettingsDlg::update_four_columns(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
void InertialSettingsDlg::update_frequency(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
void InertialSettingsDlg::update_sensor_calibration(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
void InertialSettingsDlg::update_firmware(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row); Q_UNUSED(_sSensorVendorModelSerial); Q_UNUSED(present);
}
bool InertialSettingsDlg::isSensorPresent(const QString &description) { Q_UNUSED(description); return false; }
int InertialSettingsDlg::getSensorCalibrationStatus(const char *description) { Q_UNUSED(description); return 2; }
QString InertialSettingsDlg::getSensorVendorModelSerial(int bodyIndex) const { Q_UNUSED(bodyIndex); return QString(); }
QString InertialSettingsDlg::getSensorSerial(int bodyIndex) const { Q_UNUSED(bodyIndex); return QString(); }
QString InertialSettingsDlg::getSensorModel(int bodyIndex) const { Q_UNUSED(bodyIndex); return QString(); }
void InertialSettingsDlg::on_tableWidget_cellClicked(int iRow, int iCol) { Q_UNUSED(iRow); Q_UNUSED(iCol); }
void InertialSettingsDlg::on_tableWidget_itemChanged(QTableWidgetItem *item) { Q_UNUSED(item); }
void InertialSettingsDlg::on_pushButton_addSensor_clicked() {}
void InertialSettingsDlg::delete_sensor(int row) { Q_UNUSED(row); }
