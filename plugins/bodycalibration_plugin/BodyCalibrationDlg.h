#ifndef BODYCALIBRATIONDLG_H
#define BODYCALIBRATIONDLG_H

#include "ui_BodyCalibrationDlg.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

struct BackendVersions;
class BodyCalMessageReceiver;
class CustomBodyCalibration;
class IOManager;
class QKeyEvent;
class TargetLibrary;

// The modal "Body Calibration" dialog: a frame around the target library
// tab and the custom calibration tab. It decides whether the dialog may be
// used (tracking available, configuration not locked), stops and restarts
// tracking around an opening, hands a body named by another module to the
// custom tab and answers that module with "reopen" when it closes.
class BodyCalibrationDlg : public QDialog, public Ui::BodyCalibrationDialog
{
    Q_OBJECT
public:
    BodyCalibrationDlg(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~BodyCalibrationDlg() override;

    void enableDialog(bool enable, const QString &text);
    bool isTrackingAvailable();
    bool is_config_locked();
    void add_items_to_tab();
    void initMessageReceiver();
    // Unsubscribes "BodyCalModule" before the link goes.
    void about_to_exit();

    CustomBodyCalibration *customTab() const { return customBodyCalibration; }
    TargetLibrary *targetLibraryTab() const { return targetLibrary; }
    QString opener() const { return openerName; }
    QString requestedBody() const { return requestedBodyId; }

public slots:
    int update_and_exec();
    void onReceiveOpenBodyCalDialog(QString src, QString msg);
    void reject() override;
    // Services for the tabs while a calibration, measurement or load runs.
    void try_stop_tracking();
    void try_start_tracking();
    void set_pushButton_exit_enabled(bool b);
    void set_only_tab_with_index_enabled(int index, bool b);

protected slots:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_tabWidget_currentChanged(int index);

private:
    bool protocolAtLeast(int major, int minor) const;
    // "status active" into state; false when the query failed.
    bool statusActive(QString &state);

    IOManager *ioManager;          // borrowed
    QWidget *parentWidget_;        // borrowed
    BackendVersions *backendVersions;   // borrowed
    BodyCalMessageReceiver *receiver = nullptr;
    bool locked = false;
    bool running = false;          // between an opening and its end
    QIcon lockIcon;
    QString openerName;
    QString requestedBodyId;
    CustomBodyCalibration *customBodyCalibration = nullptr;
    TargetLibrary *targetLibrary = nullptr;
};

#endif
