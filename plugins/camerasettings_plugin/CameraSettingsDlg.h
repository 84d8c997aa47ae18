/*
 * Declares the camera settings dialog. It holds CameraWdg pages in cameraPages and an overview
 * page, all sharing one ChangeTrackingStandardItemModel whose columns are the CameraTableColumn
 * values. The pages write their controls into that table by row. Each write...ToController method
 * takes a row, so one call sends one camera's setting. A CameraSettingsMessagereceiver feeds
 * onSendShowDynReflexSuppr, and the state fields are public so other classes can reach them
 * directly.
 */
#ifndef CAMERASETTINGSDLG_H
#define CAMERASETTINGSDLG_H

#include "ui_CameraSettingsDlg.h"

#include <QDialog>
#include <QIcon>
#include <QVector>

class BackendVersions;
class CameraSettingsMessagereceiver;
class CameraWdg;
class ChangeTrackingStandardItemModel;
class IOManager;
class OverviewWdg;

// The camera settings dialog: reads every camera when it opens, lets the
// pages change the camera table, and on OK sends exactly the changed
// settings. On the all-in-one model it shows one simplified page instead.
class CameraSettingsDlg : public QDialog, public Ui::CameraSettingsDialog
{
    Q_OBJECT
public:
    CameraSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~CameraSettingsDlg() override;

    void update_from_module();
    void addLostCams(int count);
    bool is_config_locked() const;
    bool modCamHasFlash() const;
    void initMessageReceiver();
    void about_to_exit();
    bool isAllInOne() const;

    void enable_vqb_widget(bool show);
    void vqb_check_current_flash_intensity_for_all();
    void vqb_check_static_reflex_suppression();

    // Rows here are the table rows the pages use as cameraIndex, so the Controller's camera cNN is
    // row + 1 (row 0 is c01).
    void writeCameraModeToController(int row);
    void writeDisplayIntensityToController(int row);
    void writeDisplayModeToController(int row);
    void writeMarkerModeToController(int row);
    void writeMarkerMaxNumberToController(int row);
    void write_marker_max_min_size_to_controller(int row);
    void writeMarkerMaxSizeToController(int row);
    void writeMarkerMinSizeToController(int row);
    void writeSyncGroupToController(int row);

public slots:
    int update_and_exec();
    void accept() override;
    void onSendShowDynReflexSuppr(bool show);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_pushButton_showDetails_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

public:
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QVector<CameraWdg *> cameraPages;
    OverviewWdg *overviewPage = nullptr;
    // Handed to each page through CameraWdg::setModel. A page without a model, or whose row is not
    // yet in the table, writes nothing.
    ChangeTrackingStandardItemModel *tableModel = nullptr;
    bool showDynReflexSuppr = false;
    CameraSettingsMessagereceiver *messageReceiver = nullptr;
    int vqbFlash = 0;
    bool vqbStaticReflexSkip = false;
    bool vqbModulatedFlash = false;
    int vqbNumberOfCameras = 0;
    bool configLocked = false;
    QIcon lockIcon;
    QWidget *mainWindow;

private:
    void readAllInOne();
    void writeAllInOne();
    void writeChangedCells();
    QVariant cell(int row, int column) const;
    bool cellTrue(int row, int column) const;
    void message(const QString &text) const;
    bool screenFitted = false;
};

#endif
