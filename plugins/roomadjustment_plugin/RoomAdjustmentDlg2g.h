// The room adjustment dialog: reads the Controller's extra transformation of
// the room coordinate system, lets the operator change it on the coarse and
// fine tabs, writes it on Apply or OK, and writes the opening values back
// when the operator cancels after applying. Tracking runs while it is open
// so that the fine tab's matching receives the tool's data.
#pragma once

#include "Requester.h"
#include "RoomAdjustmentData.h"
#include "ui_RoomAdjustmentDlg.h"

#include <QDialog>
#include <QIcon>

#include <atomic>

class CoarseAdjustment;
class CooTrans;
class IOManager;
struct BackendVersions;
class QStandardItemModel;

class RoomAdjustmentDlg2g : public QDialog, public Requester
{
    Q_OBJECT
public:
    // The most cameras the dialog asks about; a larger count is unreadable.
    static constexpr int kMaxCameras = 100;

    RoomAdjustmentDlg2g(IOManager *io, QWidget *parent, BackendVersions *versions, QString version);
    ~RoomAdjustmentDlg2g() override;

    void about_to_exit();
    void getCooTransAngleValues(double &rx, double &ry, double &rz);
    void setCooTransAngleValues(double const &rx, double const &ry, double const &rz);
    void setControlsDefaultValues();
    static void copyRaData(RoomAdjustmentData &to, RoomAdjustmentData const &from);
    void start_tracking();
    void stop_tracking();

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override {}
    void set_mea_stopped() override {}

    CoarseAdjustment *coarseTab() const { return coarse; }
    CooTrans *fineTab() const { return fine; }
    QStandardItemModel *cameraModel() const { return model; }
    const RoomAdjustmentData &workingRecord() const { return working; }
    bool isLocked() const { return locked; }

public slots:
    int update_and_exec();
    void ondo_btn_apply_enable(bool enable);

private slots:
    void on_btn_ok_clicked();
    void on_btn_apply_clicked();
    void on_btn_cancel_clicked();
    void on_tabWidget_currentChanged(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupModel();
    void updateModel();
    void setupConnections();
    void getDataFromObx(RoomAdjustmentData &d);
    void sendDataToObx();
    bool raDataChanged();
    bool isTrackingAvailable();
    bool isRoomcalAvailable();
    bool is_config_locked();
    bool cameraCount(int *count);
    void enableDialog(bool enabled, bool second);
    void report(const QString &text);

    Ui_RoomAdjustmentDlgClass ui;
    IOManager *io;
    QWidget *parentWidget_;
    BackendVersions *versions;
    QStandardItemModel *model = nullptr;
    CoarseAdjustment *coarse = nullptr;
    CooTrans *fine = nullptr;
    RoomAdjustmentData working;
    RoomAdjustmentData saved;
    bool locked = false;
    QIcon lockIcon;
    bool ready = false;
    bool closing = false;
    std::atomic<int> currentTab{0};   // read on the dispatch thread
    bool registered = false;
};
