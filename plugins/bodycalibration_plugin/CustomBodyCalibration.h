#ifndef CUSTOMBODYCALIBRATION_H
#define CUSTOMBODYCALIBRATION_H

#include "ui_CustomBodyCalibration.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

struct BackendVersions;
class BodyLoadDlg;
class BodySaveDlg;
class IOManager;

// One calibration target type of the Controller: its word ("tt_std",
// "tt_5dof_cyl", ...) and its description without double quotes.
struct TargetType
{
    QString typeId;
    QString description;
};

// The "C&ustom" tab of the body calibration dialog: calibrates a body of the
// operator's own from the markers the Controller sees on it (complete or
// re-calibration, target type, coordinate system, minimum marker quality),
// logs an accepted calibration and loads and saves body files.
//
// The parent must be the dialog frame: the tab hides and shows it around a
// run and calls its try_stop_tracking() and try_start_tracking() slots.
class CustomBodyCalibration : public QWidget
{
    Q_OBJECT
public:
    CustomBodyCalibration(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~CustomBodyCalibration() override;

    void set_locked(bool locked);
    // The module that asked for the dialog and the body it named ("standard
    // b03"); a non-empty opener pins the body choice to that body.
    void set_bodycal_type_and_id(QString opener, QString body);
    void enableDialog(bool enable, const QString &text);
    void update_content();
    bool isNextTrackingLibrary() const;
    // A Controller word that may go back into a command: one word of
    // letters, digits and underscores.
    static bool isCommandWord(const QString &word);

    const QList<TargetType *> &targetTypes() const { return targetTypeList; }
    // Where the load file dialog opens.
    QString lastDirectory() const { return lastDir; }
    BodyLoadDlg *loadDialog() const { return loadDlg.get(); }
    BodySaveDlg *saveDialog() const { return saveDlg.get(); }

    Ui_CustomBodyCalibration ui;

private slots:
    void on_comboBox_bodies_currentIndexChanged(int index);
    void on_cb_type_currentIndexChanged(int index);
    void on_cb_coordinate_currentIndexChanged(int index);
    void on_cb_recalibration_clicked(bool checked);
    void on_pb_calibrate_clicked();
    void onCalProgress(double progress, double stepProgress);
    void on_pb_load_clicked();
    void on_pb_save_clicked();

private:
    void setup_cb_type();
    void update_comboBox_bodies();
    void adjust_comboBox_bodies();
    void update_cb_type();
    void update_cb_coordinate();
    void updateEnabledStatus();
    void updateCurrentImage();

    bool protocolAtLeast(int major, int minor) const;
    // Target and coordinate types come from the Controller.
    bool typesFromController() const;
    void sendEvent(const QString &text);
    // A query's answer as text; false when it failed.
    bool query(QString &value, const char *parameter);
    bool queryWord(QString &value, const char *format, const QByteArray &arg);
    bool isYes(const char *parameter);
    // The frame's services; nothing happens when the parent is no frame.
    void callFrame(const char *slot);
    void showFrame(bool visible);
    void writeCalibrationLog(const QString &bodyId);
    void setMarkerQualityFrom(double quality);

    IOManager *ioManager;              // borrowed
    QPointer<QWidget> frame;           // borrowed: the dialog frame
    BackendVersions *backendVersions;  // borrowed
    Qt::CheckState recalibrationState = Qt::Unchecked;
    std::unique_ptr<BodySaveDlg> saveDlg;
    std::unique_ptr<BodyLoadDlg> loadDlg;
    QString lastDir;
    bool locked = false;
    QString openerName;
    QString requestedBody;
    QString chosenBody;                // the operator's last choice of body
    bool pinned = false;               // the body list shows a requested body
    bool filled = false;
    double lastProgress = 0.0;
    bool trackingLibrary = false;
    bool targetTypesRead = false;
    QList<TargetType *> targetTypeList;   // owned
};

#endif
