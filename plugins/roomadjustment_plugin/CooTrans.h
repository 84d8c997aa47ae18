// The "&Fine" tab of the room adjustment: zero-point offset, rotation angles
// and scaling of the room's extra transformation, previewed in the room
// view; and the reference-point matching, around which the Controller's
// extra transformation is set neutral and restored.
#pragma once

#include "RoomAdjustmentData.h"
#include "bsMatrix.h"
#include "ui_CooTrans.h"

#include <QWidget>

class AbcGLCanvas;
class AbcMatchingDialog;
class IOManager;
struct BackendVersions;
class QAction;
class QMenu;
class RoomAdjustmentDlg2g;

// The factor between radians and degrees the room adjustment has always
// used (180 / 3.141592), in both directions, so that angles typed in read
// back unchanged.
constexpr double kRoomAngleFactor = 57.29579143313326;

// R = Rx(rx)·Ry(ry)·Rz(rz), column by column, the angles in degrees.
void _angles2matrix(double *m, double rx, double ry, double rz);
// Axis-aligned rotations lose their rounding noise; any other stays as it is.
void beautifyRotMatrix(double *m);

class CooTrans : public QWidget
{
    Q_OBJECT
public:
    CooTrans(IOManager *io, BackendVersions *versions, RoomAdjustmentData *record, QWidget *dialog,
             QWidget *matchingParent);

    void do_update();
    void updateGlobalData();
    bool controlValuesEqualsGlobalData();
    void reset_saved_pos();
    void reset_saved_angles();
    void save_actual_pos();
    void save_actual_angles();
    void setControlsDefaultValues();
    void getAngleValues(double &rx, double &ry, double &rz);
    void setAngleValues(double const &rx, double const &ry, double const &rz);
    int set_ascii_data(const char *key, const char *line);
    // The spin boxes from the working record (offset negated, angles from the rotation).
    void update_widgets_from_data();
    double getRoomScaleFactor();
    void setRoomScaleFactor(double s);

    // The room view is made on first use.
    void ensureView();
    AbcGLCanvas *view();
    AbcMatchingDialog *matchingDialog() const { return matching; }
    QMenu *contextMenu();

signals:
    void do_btn_apply_enable(bool);

public slots:
    void on_w_bodyMatchingButton_clicked();

private slots:
    void on_doubleSpinBox_x_valueChanged(double);
    void on_doubleSpinBox_y_valueChanged(double);
    void on_doubleSpinBox_z_valueChanged(double);
    void on_doubleSpinBox_rx_valueChanged(double);
    void on_doubleSpinBox_ry_valueChanged(double);
    void on_doubleSpinBox_rz_valueChanged(double);
    void on_doubleSpinBox_scalingFactor_valueChanged(double);
    void on_btn_resetVector_clicked();
    void on_btn_resetAngles_clicked();
    void on_btn_resetScaling_clicked();
    void on_pushButton_helpView_clicked();
    void adjustView();
    void resetView();
    void onEnableButtonApply();
    void applyTrafo(bsMatrix m);
    void toggled_long_axes();
    void toggled_show_XY();
    void toggled_show_YZ();
    void toggled_show_XZ();

private:
    void setupWidgets();
    void setupConnections();
    void manageColors();
    void createContextMenue();
    void recordRotation(double *rowByRow);
    void loadRoom();
    void loadRoomDefault();
    void rotateRoom();
    void translateRoom();
    void saveOldExtraTrafoAndSet2Default();
    void restoreOldExtraTrafo();
    bool savedIsNeutral() const;
    void report(const QString &text);

    Ui_CooTransClass ui;
    IOManager *io;
    BackendVersions *versions;
    RoomAdjustmentDlg2g *dialog;
    AbcGLCanvas *canvas = nullptr;
    RoomAdjustmentData *record;
    AbcMatchingDialog *matching;
    bool longAxes = false, showXY = false, showYZ = false, showXZ = false;
    bool reacting = false;
    double savedTranslation[3] = {0.0, 0.0, 0.0};
    double savedRotation[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double savedScaling = 1.0;
    double savedAngles[3] = {0.0, 0.0, 0.0};
    double savedPos[3] = {0.0, 0.0, 0.0};
    QMenu *menu = nullptr;
    QAction *actionXY = nullptr;
};
