// Dongles, their channels and the channel scan of the inertial settings dialog.
#include "InertialSettingsDlg.h"

#include <QComboBox>

void InertialSettingsDlg::add_dongles()
{
    dongle_list.clear();
}

void InertialSettingsDlg::add_dummyDongleEntry() {}

int InertialSettingsDlg::getRowOfDummyDongle() const
{
    return -1;
}

void InertialSettingsDlg::delete_dummyDongleEntry_ifNotNeeded() {}

int InertialSettingsDlg::get_row_of_dongle(QString description)
{
    Q_UNUSED(description);
    return -1;
}

QStringList InertialSettingsDlg::get_sensorList_of_dongle(QString description)
{
    Q_UNUSED(description);
    return QStringList();
}

QStringList InertialSettingsDlg::get_onlyPresent_sensorList_of_dongle(QString description)
{
    Q_UNUSED(description);
    return QStringList();
}

QStringList InertialSettingsDlg::get_onlyNotPresent_sensorList_of_dongle(QString description)
{
    Q_UNUSED(description);
    return QStringList();
}

int InertialSettingsDlg::getChannelsOfDongles(QStringList &channels)
{
    Q_UNUSED(channels);
    return ui.tableWidget->rowCount();
}

int InertialSettingsDlg::getSensorChannel(const QString &sensor)
{
    Q_UNUSED(sensor);
    return -1;
}

void InertialSettingsDlg::get_channels(QStringList &channels, const QString &sensor)
{
    Q_UNUSED(sensor);
    channels.clear();
}

bool InertialSettingsDlg::isTransceiverPresent() const
{
    return false;
}

QList<int> InertialSettingsDlg::scan_transciever_radio_channel_activity(QString description)
{
    Q_UNUSED(description);
    return QList<int>();
}

void InertialSettingsDlg::change_channel_of_dongle(QString description, int channel)
{
    Q_UNUSED(description);
    Q_UNUSED(channel);
}

void InertialSettingsDlg::update_sensor_channel(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_row);
    Q_UNUSED(_sSensorVendorModelSerial);
    Q_UNUSED(present);
}

void InertialSettingsDlg::set_progressBar_scanAvailableChannels() {}

void InertialSettingsDlg::update_scan_status() {}

void InertialSettingsDlg::on_pushButton_scanAvailableChannels_clicked() {}
