/*
 * Sets one value for every camera at once on a shared camera table, where each row of tableModel
 * is a camera and row r is addressed to the controller as camera r + 1. The fill_ methods ask
 * ioManager for the entries of the mode lists. The enableDisable methods then read the table to
 * show a common value or clear the control. The user-facing slots write one value into the rows
 * through writeCell. handlersEnabled, which HandlersOff clears, stops the value slots from writing
 * cells while the page sets its own controls. The camera and display mode combos carry ids as item
 * data, so they must be filled before a common value can be shown.
 */
#ifndef OVERVIEWWDG_H
#define OVERVIEWWDG_H

#include "CameraTableDelegates.h"
#include "GlobalFlashIntensityCalculator.h"
#include "ui_OverviewWdg.h"

#include <QTimer>
#include <QWidget>

// Only pointers to these appear here, so declarations are enough.
class BackendVersions;
class ChangeTrackingStandardItemModel;
class IOManager;
class QStandardItem;

// The "All Cameras" page: the camera table and the controls that give every
// camera one value at once. It works on the dialog's camera table only;
// the dialog sends the changed cells on OK.
class OverviewWdg : public QWidget, public Ui::OverviewWidget
{
    Q_OBJECT
public:
    // io may be null: the camera mode, display and marker methods check it before each controller
    // query. versions is what they pass to protocolAtLeast.
    OverviewWdg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~OverviewWdg() override;

    void setModel(ChangeTrackingStandardItemModel *model);
    void update_from_module();
    void setVisibleDynReflexSuppr(bool show);
    void showDetails(bool show);

    // Camera mode and display controls.
    void fill_comboBox_cameraMode();
    void fill_comboBox_displayMode();
    void enableDisableGlobalCameraMode();
    void enableDisableGlobalDisplayMode();
    void enableDisableGlobalDisplayIntensity();
    QString getCameraModeDesc(int row, const QString &mode) const;
    bool checkModiOfCamsEqual(int count, int cameras) const;
    int getGlobalComboxCameraModeIndex() const;
    int getGlobalComboxDisplayModeIndex() const;
    int getGlobalSliderDisplayIntensity() const;

    // Marker detail controls.
    void fillComboBoxGlobalMarkerMode();
    void enableDisableGlobalMarkerMode();
    void enableDisableGlobalMarkerMaxNumber();
    void update_global_marker_size_limit();
    void enableDisableGlobalMarkerMaxSize();
    void enableDisableGlobalMarkerMinSize();

    void update_horizontalSlider_flash_intensity();
    void update_checkBox_static_reflex_skip();
    void update_checkBox_dynamic_reflex_skip();
    void updateCheckBoxesStaticDynamicReflexSkipFromController();
    void updateVisability_checkBox_dynamic_reflex_skip();
    void updateVisability_comboBox_syncGroup();
    void updateVisability_col_cascade();
    void updateVisability_col_cameraMode();
    void updateVisabilityColHasRoomcal();
    void enableDisableGlobalWidgets();
    int count_model_data_bool_true(int column) const;
    void setTableViewColumnWidth();
    void adjustControlsWidth();

signals:
    void onEscapePressed();

public slots:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_checkBox_flash_intensity_stateChanged(int state);
    void on_horizontalSlider_flash_intensity_valueChanged(int val);
    void on_checkBox_static_reflex_skip_clicked(bool checked);
    void on_checkBox_dynamic_reflex_skip_clicked(bool checked);
    void on_checkBox_modulated_toggled(bool checked);
    void on_comboBox_modulatedFlash_activated(int index);
    void on_checkBox_globalMarkerMode_stateChanged(int state);
    void on_comboBox_globalMarkerMode_activated(int index);
    void on_checkBox_globalMaximumNumberOfMarkers_stateChanged(int state);
    void on_spinBox_globalMaximumNumberOfMarkers_valueChanged(int val);
    void on_checkBox_globalMaximumSizeOfMarker_stateChanged(int state);
    void on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(double x);
    void on_checkBox_globalMinimumSizeOfMarker_stateChanged(int state);
    void on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(double d);
    void on_checkBox_cameraMode_stateChanged(int state);
    void on_comboBox_cameraMode_activated(int index);
    void on_checkBox_displayIntensity_stateChanged(int state);
    void on_horizontalSlider_displayIntensity_valueChanged(int val);
    void on_checkBox_displayMode_stateChanged(int state);
    void on_comboBox_displayMode_activated(int index);
    void onSendDisplayIntensityCommand();
    void onModelItemChanged(QStandardItem *item);
    void onTableClickedEvent(const QModelIndex &index);

public:
    IOManager *ioManager;
    QWidget *parentDialog;
    BackendVersions *backendVersions;
    SpinBoxDelegate spinBoxDelegate;
    CheckboxDelegate checkboxDelegate;
    ComboBoxDelegate comboBoxDelegate;
    ComboCamModeDelegate *comboCamModeDelegate;
    // Null until setModel; each row is one camera.
    ChangeTrackingStandardItemModel *tableModel = nullptr;
    // Read by the display intensity, marker count, marker size and marker mode slots. While it is
    // false they leave table cells untouched, so setValue and setChecked calls made by the page
    // itself don't spread into every row.
    bool handlersEnabled = true;
    bool flashValuesWriting = false;
    GlobalFlashIntensityCalculator flashCalculator;
    bool showDynReflexSuppr = false;
    bool syncGroupColumnShown = true;
    bool cascadeColumnShown = false;
    bool cameraModeColumnShown = false;
    // Restarted with 500 ms on each handled slider change. QTimer::start restarts a running timer,
    // so a drag keeps pushing the timeout back.
    QTimer displayIntensityTimer;

private:
    // Clears handlersEnabled while the page sets its own controls.
    class HandlersOff
    {
    public:
        // Saves the flag instead of assuming it was true, so a guard nested inside another keeps
        // handlers off until the outer one ends.
        explicit HandlersOff(OverviewWdg *page) : page_(page), saved_(page->handlersEnabled)
        {
            page_->handlersEnabled = false;
        }
        ~HandlersOff() { page_->handlersEnabled = saved_; }

    private:
        OverviewWdg *page_;
        bool saved_;
    };

    int rowCount() const;
    QVariant cell(int row, int column) const;
    bool cellTrue(int row, int column) const;
    void writeCell(int row, int column, const QVariant &value);
    bool isMissing(int row) const;
    // Callers treat a negative result as no present camera.
    int firstPresentRow() const;
    int commonChoiceIndex(int hasColumn, int valueColumn, const QComboBox *box) const;
};

#endif
