/*
 * Declares the single-camera page of the camera settings dialog, along with a helper that names a
 * camera type's picture. The private read helpers each take a camera number n. The public fields
 * hold what was read, and the getters expose those fields to the dialog. rowExists, cell and
 * writeCell are the page's private access to its row of the model passed to setModel.
 */
#ifndef CAMERAWDG_H
#define CAMERAWDG_H

#include "ui_CameraWdg.h"

#include <QDialog>
#include <QString>
#include <QTimer>

// Forward declarations are enough because the header only holds pointers to these types.
class BackendVersions;
class ChangeTrackingStandardItemModel;
class IOManager;

// Name of the picture of a camera type code (":/images/<name>_transparent.png").
QString cameraPictureName(int typeCode);

// The page of one camera in the camera settings dialog. It reads its camera
// once from the Controller; afterwards every control works on the camera's
// row of the dialog's camera table, which the dialog sends on OK.
class CameraWdg : public QDialog, public Ui::CameraWidget
{
    Q_OBJECT
public:
    CameraWdg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~CameraWdg() override;

    void setModel(ChangeTrackingStandardItemModel *model);
    void update_from_module(int camera);
    void showDetails(bool show);
    void setVisibleDynReflexSuppr(bool show);
    void adjustControlsWidth();
    QString getCameraModeDesc(int camera, const QString &mode) const;

    int getOldFlash() const { return oldFlash; }
    int getMaxFlash() const { return maxFlash; }
    int getFlash() const { return spinBox->value(); }
    QString getModel() const { return cameraModel; }
    QString getSerial() const { return serial; }
    int getHasModulatedFlash() const { return hasModulatedFlash; }
    int isActiveModulatedFlash() const { return activeModulatedFlash; }
    int getHasStaticReflexSkip() const { return hasStaticReflexSkip; }
    // The has-getters return their stored int as it is, while the active flags are bools converted
    // to 1 or 0.
    int isActiveStaticReflexSkip() const { return activeStaticReflexSkip ? 1 : 0; }
    int getHasDynamicReflexSkip() const { return hasDynamicReflexSkip; }
    int isActiveDynamicReflexSkip() const { return activeDynamicReflexSkip ? 1 : 0; }
    int getCameraOrientation() const { return cameraOrientation; }
    // Reports text rather than a number, and because hasRoomcal starts true, a camera whose value
    // is never set reports yes.
    QString getHasRoomcal() const { return hasRoomcal ? QStringLiteral("yes") : QStringLiteral("no"); }
    // The parameter shadows the maxFlash field, so the step follows the value passed in, not the
    // stored maximum.
    int getSliderSingleStep(int maxFlash) const;

signals:
    void onEscapePressed();

private slots:
    // These are listed under private slots but are ordinary virtual overrides of QWidget's event
    // handlers, which Qt's event dispatch calls.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void onSendDisplayIntensityCommand();
    void on_horizontalSlider_valueChanged(int val);
    void on_checkBox_static_reflex_skip_toggled(bool val);
    void on_checkBox_dynamic_reflex_skip_toggled(bool val);
    void on_checkBox_camera_orientation_toggled(bool val);
    void on_comboBox_markerMode_currentIndexChanged(int index);
    void on_spinBox_markerMaxNumber_valueChanged(int i);
    void on_doubleSpinBox_markerMaxSize_valueChanged(double d);
    void on_doubleSpinBox_markerMinSize_valueChanged(double d);
    void on_comboBox_syncGroup_currentIndexChanged(const QString &s);
    void on_comboBox_cameraMode_currentIndexChanged(int index);
    void on_horizontalSlider_displayIntensity_valueChanged(int val);
    void on_comboBox_displayMode_currentIndexChanged(int index);

public:
    // State as read from the Controller; the dialog copies it into the table.
    IOManager *ioManager;
    BackendVersions *backendVersions;
    int oldFlash = 0;
    int maxFlash = 0;
    int hasModulatedFlash = 0;
    int activeModulatedFlash = 0;
    int hasStaticReflexSkip = 0;
    bool activeStaticReflexSkip = false;
    int hasDynamicReflexSkip = 0;
    bool activeDynamicReflexSkip = false;
    int cameraOrientation = 0;
    bool hasMarkerModeAccurate = false;
    bool hasMarkerModeFast = false;
    int markerMode = 0;
    int markerMaxNumber = 0;
    double markerMaxSizeLimitPixel = 0;
    // This is the only marker size field with a non-zero default; the others stay 0 until they are
    // assigned.
    double markerMaxSizeLimitPercent = 0.15;
    double markerMaxSizePixel = 0;
    double markerMaxSizePercent = 0;
    double markerMinSizePixel = 0;
    QString syncGroup;
    QString cascadedSystem;
    QString cameraModel;
    QString serial;
    int cameraIndex = -1;
    // Null until setModel is called.
    ChangeTrackingStandardItemModel *tableModel = nullptr;
    bool limitsReady = false;
    double pixelPerPercent = 5.78;
    int numberOfModes = 0;
    QString cameraMode;
    bool hasDisplayIntensity = false;
    int displayIntensity = 0;
    bool hasDisplayMode = false;
    QString displayMode;
    bool hasRoomcal = true;
    // Held by value, so it is stopped and destroyed together with the page.
    QTimer displayIntensityTimer;

private:
    bool rowExists() const;
    QVariant cell(int column) const;
    void writeCell(int column, const QVariant &value);
    bool flagQuery(const char *param);
    void message(const QString &text);

    void readSyncGroup(int n);
    void readMarkerMode(int n);
    void readMarkerMaxNumber(int n);
    void readChipSize(int n);
    void readMarkerSizeLimit(int n);
    void readMarkerMaxSize(int n);
    void readMarkerMinSize(int n);
    void readCascade(int n);
    void readCameraModes(int n);
    void readDisplayIntensity(int n);
    void readDisplaySettings(int n);
    void readRoomcal(int n);
};

#endif
