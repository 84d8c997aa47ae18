#ifndef HYBRIDBODYCALIBRATIONDLG_H
#define HYBRIDBODYCALIBRATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QTimer>

#include "MessageReceiver.h"
#include "ui_HybridBodyCalibrationDlg.h"

class IOManager;
struct BackendVersions;

// One listed hybrid body: a standard body with a present inertial sensor.
struct SensorInfo
{
    QString bodyName;     // "standard bNN"
    QString vendorId;
    QString vendorDesc;
    QString modelId;
    QString modelDesc;
    QString serial;       // without single quotes
    bool active = false;
    bool calibrated = false;

    // The sensor as the Controller writes it.
    QString vendorModelSerial() const { return QStringLiteral("%1 %2 '%3'").arg(vendorId, modelId, serial); }
};

// "Hybrid Body Calibration": the Controller's hand-eye calibration of a
// standard body carrying an inertial sensor. Opened from the menu, by a bus
// request ("OpenHybridBodyCalibration type|number|x" to
// "HybridBodyCalibration", answered "reopen" on Exit), or as a temporary
// instance by the inertial settings dialog.
class HybridBodyCalibrationDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    HybridBodyCalibrationDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~HybridBodyCalibrationDlg() override;

    int transmit_message(int type, const char *sender, const char *text) override;
    void about_to_exit();

    QList<SensorInfo> listedSensors() const { return sensors; }
    const QTimer &animationTimer() const { return animation_timer; }
    Ui_HybridBodyDialog ui;

public slots:
    int update_and_exec();
    void onReceiveOpenHybridBodyCalibrationDialog(QString requester, QString requestText);

signals:
    void openHybridBodyCalibrationDialog(QString requester, QString requestText);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private slots:
    void on_comboBox_body_activated(int index);
    void on_pushButton_calibrate_clicked();
    void on_pushButton_help_clicked();
    void update_image();

private:
    bool is_config_locked();
    bool is_inertial_available();
    bool is_hybrid_body_available();
    double getSensorDelay(QString sensorIdentifier);
    void enableDialog(bool enable, QString message);
    void update_comboBox(bool fill);
    void try_start_tracking();
    void try_stop_tracking();
    void report(const QString &text);
    void unregisterFromBus();

    IOManager *io;
    QWidget *parent_widget;
    BackendVersions *versions;
    bool config_locked = false;
    QString requester;
    QString request_text;
    QIcon lock_icon;
    QTimer animation_timer;
    int frame_index = 1;
    QList<SensorInfo> sensors;
    QPixmap sensor_enabled_pixmap;
    QPixmap sensor_disabled_pixmap;
    bool check_failed = false;     // an opening check failed: Calibrate stays off
    bool registered = false;
};

#endif
