// Tracking pulse, inertial frequency and warm-up of the inertial settings dialog.
#include "InertialSettingsDlg.h"

void InertialSettingsDlg::enableInertialControls() {}
void InertialSettingsDlg::activateInertialControls() {}
void InertialSettingsDlg::update_spinBox_frequency() {}
void InertialSettingsDlg::update_comboBox_inertialSensor() {}
void InertialSettingsDlg::update_radioButtonsInertial() {}
void InertialSettingsDlg::sendTrackingPulseSettingsToObx() {}
void InertialSettingsDlg::update_wakeup_and_frequency() {}
void InertialSettingsDlg::set_frequency_limit() {}
bool InertialSettingsDlg::is_warmup_active() { return false; }
void InertialSettingsDlg::start_warmup(bool on) { Q_UNUSED(on); }
void InertialSettingsDlg::on_radioButton_inertialSensor_toggled(bool on) { Q_UNUSED(on); }
void InertialSettingsDlg::on_radioButton_frequency_toggled(bool on) { Q_UNUSED(on); }
void InertialSettingsDlg::on_radioButton_cameraSynchronous_toggled(bool on) { Q_UNUSED(on); }
void InertialSettingsDlg::on_doubleSpinBox_frequency_2_valueChanged(double value) { Q_UNUSED(value); }
void InertialSettingsDlg::on_comboBox_inertialSensor_currentIndexChanged(int index) { Q_UNUSED(index); }
void InertialSettingsDlg::on_doubleSpinBox_frequency_valueChanged(double _value) { Q_UNUSED(_value); }
void InertialSettingsDlg::on_pushButton_warmup_clicked() {}
