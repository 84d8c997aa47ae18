#ifndef INERTIALSETTINGSDLG_H
#define INERTIALSETTINGSDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include "InertialSettingsForm.h"
#include "InertialSettingsOwner.h"

class AddInertialSensorDlg;
class IneritalMessageReceiver;
class IOManager;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QTableWidgetItem;
class QTimer;
struct BackendVersions;

// "Inertial Sensor Settings": the Controller's radio dongles and inertial
// sensors with their live status (page "Settings"), the pairing of sensors
// with standard bodies (page "Hybrid Bodies") and the source of the inertial
// tracking pulse (page "Tracking Frequency"). Built once by the module and
// run again for every use of its menu entry; each run re-reads everything.
//
// The class is spread over several files by topic: the frame, the tracking
// pulse and warm-up, the sensor status gauges, the sensor table and the
// hybrid bodies page in InertialSettingsDlg*.cpp; dongles, channels and the
// channel scan in InertialSettingsDlgDongles.cpp; wake-up modes in
// InertialSettingsDlgWakeup.cpp.
class InertialSettingsDlg : public QDialog, public InertialSettingsOwner
{
    Q_OBJECT
public:
    // One sensor of the Controller: its index word (d01, ...) and the three
    // words of its description.
    struct sensor
    {
        QString id;
        QString vendor;
        QString model;
        QString serial;
    };

    InertialSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~InertialSettingsDlg() override;

    // ---- frame -------------------------------------------------------
    void about_to_exit();
    void stop_all_timers();
    void wait_cursor_active(bool on);
    void initMessageReceiver();
    bool is_inertial_available();
    bool is_config_locked();
    void activate_pushButton_calibration();
    // True when the Controller's protocol is at least major.minor; with
    // minor equal, an absent patch (-1) or any non-negative patch passes.
    bool protocolAtLeast(int major, int minor) const;

    // ---- tracking pulse, inertial frequency, warm-up ------------------
    void enableInertialControls();
    void disable_sensor_controls();
    void activateInertialControls();
    void update_spinBox_frequency();
    void update_comboBox_inertialSensor();
    void update_radioButtonsInertial();
    void sendTrackingPulseSettingsToObx();
    void update_wakeup_and_frequency();
    void set_frequency_limit();
    bool is_warmup_active();
    void start_warmup(bool on);

    // ---- periodic sensor status ---------------------------------------
    void update_battery(int _row, QString _sSensorVendorModelSerial, bool present);
    void update_temperature(int _row, QString _sSensorVendorModelSerial, bool present);
    bool set_present_status_of_sensor(int _row, QString _sSensorVendorModelSerial);

    // ---- dongles and the channel scan (InertialSettingsDlgDongles.cpp) --
    void add_dongles();
    void add_dummyDongleEntry();
    int getRowOfDummyDongle() const;
    void delete_dummyDongleEntry_ifNotNeeded();
    int get_row_of_dongle(QString description);
    QStringList get_sensorList_of_dongle(QString description);
    QStringList get_onlyPresent_sensorList_of_dongle(QString description);
    QStringList get_onlyNotPresent_sensorList_of_dongle(QString description);
    int getChannelsOfDongles(QStringList &channels) override;
    int getSensorChannel(const QString &sensor);
    void get_channels(QStringList &channels, const QString &sensor);
    bool isTransceiverPresent() const;
    QList<int> scan_transciever_radio_channel_activity(QString description);
    void change_channel_of_dongle(QString description, int channel) override;

    // ---- sensor table --------------------------------------------------
    void setup_table();
    void add_sensors();
    bool isSensorPresent(const QString &description);
    int getSensorCalibrationStatus(const char *description);
    QString getSensorVendorModelSerial(int bodyIndex) const;
    QString getSensorSerial(int bodyIndex) const;
    QString getSensorModel(int bodyIndex) const;

    // ---- adding and deleting sensors ------------------------------------
    void delete_sensor(int row);

    // ---- hybrid bodies page ----------------------------------------------
    void setup_tableWidget_sensors();
    void setup_tableWidget_bodies();
    void update_tableWidget_sensors();
    void update_tableWidget_bodies();
    void update_map_body_sensor();
    void storeMaxNumberOfBodies();
    void update_spinBox_numBodies();
    int getCalibrationStatus(const char *bodyType, int bodyNumber);
    QString getCurrentFilterPreset(int bodyIndex);
    QString getBodyActive(int bodyIndex) const;
    bool isSensorAssignedToBody(QString description) const;
    void deleteAssignmentIfSensorIsAlreadyAssigned(const char *description);
    bool checkBodyTypeIdExists(QString body);
    void activate_pushButton_select();
    void activate_pushButton_deselect();
    void activate_pushButton_filter();
    void activate_pushButton_hybridBodyCalibration();
    void activate_pushButton_inertialSensorCalibration();
    void refresh_after_assignment();
    void activate_body_buttons();

    // ---- wake-up modes (InertialSettingsDlgWakeup.cpp) --------------------
    void get_all_wakeup_modes();
    QString get_wakeup_modeID_of_sensor(QString description);
    void get_available_wakeup_modes_of_sensor(QString description, QComboBox *box);
    void set_all_sensorWakeupModes_ComboBoxes();
    void update_available_wakeup_modes();
    void set_comboBox_available_modes();
    int set_sensor_wakeup_mode(const QString &description, QString modeId);

public slots:
    int update_and_exec();
    void onReceiveReopen();
    void update_table() override;
    void set_temperature_and_battery_of_all_sensor();
    void update_sensors_not_present();
    void update_sensor_channel(int _row, QString _sSensorVendorModelSerial, bool present);
    void set_progressBar_scanAvailableChannels();
    void update_scan_status();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    // frame
    void update_buttons();
    void on_toolBox_currentChanged(int index);
    void on_pushButton_exit_clicked();
    void on_pushButton_calibration_clicked();
    void on_pushButton_inertialSensorCalibration_clicked();
    // tracking pulse, inertial frequency, warm-up
    void on_radioButton_inertialSensor_toggled(bool on);
    void on_radioButton_frequency_toggled(bool on);
    void on_radioButton_cameraSynchronous_toggled(bool on);
    void on_doubleSpinBox_frequency_2_valueChanged(double value);
    void on_comboBox_inertialSensor_currentIndexChanged(int index);
    void on_doubleSpinBox_frequency_valueChanged(double _value);
    void on_pushButton_warmup_clicked();
    // dongles and the channel scan
    void on_pushButton_scanAvailableChannels_clicked();
    // sensor table
    void update_four_columns(int _row, QString _sSensorVendorModelSerial, bool present);
    void update_frequency(int _row, QString _sSensorVendorModelSerial, bool present);
    void update_sensor_calibration(int _row, QString _sSensorVendorModelSerial, bool present);
    void update_firmware(int _row, QString _sSensorVendorModelSerial, bool present);
    void on_tableWidget_cellClicked(int iRow, int iCol);
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    // adding sensors
    void on_pushButton_addSensor_clicked();
    // hybrid bodies page
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_spinBox_numBodies_valueChanged(int val);
    void on_tableWidget_bodies_itemChanged(QTableWidgetItem *item);
    void on_tableWidget_bodies_cellClicked(int row, int col);
    void on_tableWidget_bodies_clicked(QModelIndex index);
    void on_tableWidget_sensors_clicked(QModelIndex index);
    void on_pushButton_filter_clicked();
    void on_pushButton_hybridBodyCalibration_clicked();
    // wake-up modes
    void update_wakeup_combo(int _row, QString _sSensorVendorModelSerial, bool present);
    void wakeup_mode_active(QString text);
    void on_comboBox_mode_activated(QString text);

public:
    // The members in their designed order; public so that the rig of the
    // tests reads the state the operator cannot see.
    Ui_InertialSettingsDlg ui;
    IOManager *io_manager = nullptr;
    BackendVersions *backend_versions = nullptr;
    QWidget *parent_widget = nullptr;
    bool config_locked = false;
    QIcon icon_lock;
    QIcon icon_delete;
    QIcon icon_sensor_present;
    QIcon icon_sensor_absent;
    QIcon icon_green;
    QIcon icon_yellow;
    QIcon icon_red;
    QList<sensor> sensor_list;
    QStringList dongle_list;
    QMap<QString, QList<int>> dongle_channel_activity;
    QMap<QString, QStringList> wakeup_mode_sensors;
    QMap<QString, QStringList> available_mode_sensors;
    QMap<QString, QString> wakeup_modes;
    AddInertialSensorDlg *add_sensor_dlg = nullptr;
    QTimer *timer_battery_temperature = nullptr;
    QTimer *timer_sensors_not_present = nullptr;
    QTimer *timer_update_buttons = nullptr;
    bool rename_armed = false;
    int number_of_wakeup_modes = 0;
    double frequency_limit[2] = {1.0, 1000.0};
    bool scan_without_progress = false;
    bool frequency_ready = false;
    bool tracking_pulse_ready = true;
    bool dummy_dongle_needed = false;
    bool transceiver_present = false;
    QMap<QString, QString> map_body_sensor;
    int current_body_row = 0;
    int current_sensor_row = 0;
    int max_number_of_bodies = 40;
    double frequency_min = 1.0;
    double frequency_max = 1000.0;
    bool table_outdated = true;
    bool inertial_available = false;
    bool tracking_pulse_changed = false;
    IneritalMessageReceiver *message_receiver = nullptr;

private:
    void report(const QString &text);

    // Dongles: set while add_dongles() fills the rows, so that a quiet
    // activity refresh inside it never rebuilds the table under it.
    bool filling_dongle_rows = false;
};

#endif
