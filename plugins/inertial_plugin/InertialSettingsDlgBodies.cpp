// The hybrid bodies page of the inertial settings dialog.
#include "InertialSettingsDlg.h"

void InertialSettingsDlg::setup_tableWidget_sensors() {}
void InertialSettingsDlg::setup_tableWidget_bodies() {}
void InertialSettingsDlg::update_tableWidget_sensors() {}
void InertialSettingsDlg::update_tableWidget_bodies() {}
void InertialSettingsDlg::update_map_body_sensor() {}
void InertialSettingsDlg::storeMaxNumberOfBodies() {}
void InertialSettingsDlg::update_spinBox_numBodies() {}
int InertialSettingsDlg::getCalibrationStatus(const char *bodyType, int bodyNumber) { Q_UNUSED(bodyType); Q_UNUSED(bodyNumber); return 2; }
QString InertialSettingsDlg::getCurrentFilterPreset(int bodyIndex) { Q_UNUSED(bodyIndex); return QString(); }
QString InertialSettingsDlg::getBodyActive(int bodyIndex) const { Q_UNUSED(bodyIndex); return QStringLiteral("yes"); }
bool InertialSettingsDlg::isSensorAssignedToBody(QString description) const { Q_UNUSED(description); return false; }
void InertialSettingsDlg::deleteAssignmentIfSensorIsAlreadyAssigned(const char *description) { Q_UNUSED(description); }
bool InertialSettingsDlg::checkBodyTypeIdExists(QString body) { Q_UNUSED(body); return false; }
void InertialSettingsDlg::activate_pushButton_select() {}
void InertialSettingsDlg::activate_pushButton_deselect() {}
void InertialSettingsDlg::activate_pushButton_filter() {}
void InertialSettingsDlg::activate_pushButton_hybridBodyCalibration() {}
void InertialSettingsDlg::activate_pushButton_inertialSensorCalibration() {}
void InertialSettingsDlg::on_pushButton_select_clicked() {}
void InertialSettingsDlg::on_pushButton_deselect_clicked() {}
void InertialSettingsDlg::on_spinBox_numBodies_valueChanged(int val) { Q_UNUSED(val); }
void InertialSettingsDlg::on_tableWidget_bodies_itemChanged(QTableWidgetItem *item) { Q_UNUSED(item); }
void InertialSettingsDlg::on_tableWidget_bodies_cellClicked(int row, int col) { Q_UNUSED(row); Q_UNUSED(col); }
void InertialSettingsDlg::on_tableWidget_bodies_clicked(QModelIndex index) { Q_UNUSED(index); }
void InertialSettingsDlg::on_tableWidget_sensors_clicked(QModelIndex index) { Q_UNUSED(index); }
void InertialSettingsDlg::on_pushButton_filter_clicked() {}
void InertialSettingsDlg::on_pushButton_hybridBodyCalibration_clicked() {}
