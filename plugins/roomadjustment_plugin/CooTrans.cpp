/*
 * Backs the fine room-adjustment tab. The offset, angle and scaling spin boxes edit a working
 * RoomAdjustmentData record, and each change moves an OpenGL room view by its difference from a
 * saved baseline; the view itself is made on first use. updateGlobalData writes the spin boxes
 * into the record (offset negated, rotation row by row), and update_widgets_from_data reads them
 * back. The reacting flag is cleared around such programmatic fills so the valueChanged slots
 * neither move the view nor enable Apply. The matching button sets the tracking extra
 * transformation neutral through io, runs the matching dialog, whose applyTrafoRequest rebuilds
 * the room into the record, and then writes the old transformation back.
 */
#include "CooTrans.h"

#include "AbcGLCanvas.h"
#include "AbcMatchingDialog.h"
#include "EventLine.h"
#include "HelpDialog.h"
#include "IOManager.h"
#include "ProtocolVersion.h"
#include "RoomAdjustmentDlg2g.h"
#include "am_locrot.h"

#include <QMenu>
#include <QMessageBox>

#include <cmath>

namespace {

// The planes' colours, in the view and on their check boxes.
const QColor kXYColor(150, 150, 0);
const QColor kYZColor(0, 150, 150);
const QColor kXZColor(150, 0, 150);

} // namespace

// Divides each angle by kRoomAngleFactor, the same factor update_widgets_from_data multiplies by,
// so typed degrees survive the round trip; e.g. 180 becomes 3.141592 radians.
void _angles2matrix(double *m, double rx, double ry, double rz)
{
    const double radians[3] = {rx / kRoomAngleFactor, ry / kRoomAngleFactor, rz / kRoomAngleFactor};
    am_rot_equals_ang(m, radians);
}

void beautifyRotMatrix(double *m)
{
    // An entry qualifies when it lies within 1e-6 of 0, 1 or -1, or equals one of them exactly.
    auto qualifies = [](double v) {
        return (v > 0.0 && v < 1e-6) || (v > -1e-6 && v < 0.0) || (v > 1.0 && v < 1.000001) ||
               (v > 0.999999 && v < 1.0) || (v > -1.000001 && v < -1.0) || (v > -1.0 && v < -0.999999) || v == 0.0 ||
               v == 1.0 || v == -1.0;
    };
    // A single non-qualifying entry, e.g. 0.7071 from a 45-degree angle, leaves all nine entries
    // as they are.
    for (int i = 0; i < 9; ++i)
        if (!qualifies(m[i]))
            return;
    // Snaps each entry to the value it is near, e.g. 6e-17 to 0.0 and 0.9999997 to 1.0, so the
    // exact zero tests in update_widgets_from_data see clean numbers.
    for (int i = 0; i < 9; ++i) {
        if (std::fabs(m[i]) < 1e-6)
            m[i] = 0.0;
        else if (std::fabs(m[i] - 1.0) < 1e-6)
            m[i] = 1.0;
        else if (std::fabs(m[i] + 1.0) < 1e-6)
            m[i] = -1.0;
    }
}

CooTrans::CooTrans(IOManager *io_, BackendVersions *versions_, RoomAdjustmentData *record_, QWidget *dialog_,
                   QWidget *matchingParent)
    : QWidget(dialog_)
{
    ui.setupUi(this);
    // Null when the parent is not a RoomAdjustmentDlg2g; the neutral and restore writes around
    // matching are then skipped.
    dialog = qobject_cast<RoomAdjustmentDlg2g *>(dialog_);
    io = io_;
    versions = versions_;
    record = record_;
    reacting = false;
    reset_saved_angles();
    reset_saved_pos();
    // Must exist before setupConnections, which connects its applyTrafoRequest; the room view is
    // not made here but in ensureView.
    matching = new AbcMatchingDialog(io, versions, matchingParent);
    setupWidgets();
    setupConnections();
    manageColors();
}

// The room view, its wiring and context menu, made when first needed (the
// dialog's opening): its OpenGL context costs more than all the rest of the
// plug-in's start-up, and nothing shows the view before.
void CooTrans::ensureView()
{
    // Returns at once after the first call, so view() and contextMenu() can call it on every use.
    if (canvas)
        return;
    canvas = new AbcGLCanvas(this, matching);
    ui.stackedWidget->insertWidget(0, canvas);
    ui.stackedWidget->setCurrentIndex(0);
    // Editing the orientation or position fields turns or moves the camera; finishing an edit
    // emits storeViewRequest, which saves the view and resets both fields.
    connect(ui.w_viewOrientationXYZ, &xyzWidget::valueChanged, canvas, &AbcGLCanvas::rotateView);
    connect(ui.w_viewOrientationXYZ, &xyzWidget::xyzEditingBegin, canvas, &AbcGLCanvas::rotateViewBegin);
    connect(ui.w_viewOrientationXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::rotateViewEnd);
    connect(ui.w_viewOrientationXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::storeViewRequest);
    connect(ui.w_viewPositionXYZ, &xyzWidget::valueChanged, canvas, &AbcGLCanvas::translateView);
    connect(ui.w_viewPositionXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::storeViewRequest);
    connect(canvas, &AbcGLCanvas::storeViewRequest, canvas, &AbcGLCanvas::saveCurrentView);
    connect(canvas, &AbcGLCanvas::storeViewRequest, ui.w_viewOrientationXYZ, &xyzWidget::reset);
    connect(canvas, &AbcGLCanvas::storeViewRequest, ui.w_viewPositionXYZ, &xyzWidget::reset);
    // Undo and redo buttons follow the canvas's canUndo and canRedo, though setupConnections keeps
    // them hidden.
    connect(canvas, &AbcGLCanvas::canUndo, ui.w_bodyUndoButton, &QWidget::setEnabled);
    connect(canvas, &AbcGLCanvas::canRedo, ui.w_bodyRedoButton, &QWidget::setEnabled);
    connect(ui.w_bodyUndoButton, &QPushButton::clicked, canvas, &AbcGLCanvas::undo);
    connect(ui.w_bodyRedoButton, &QPushButton::clicked, canvas, &AbcGLCanvas::redo);
    QColor xy(kXYColor), yz(kYZColor), xz(kXZColor);
    canvas->setXYGridColor(xy);
    canvas->setYZGridColor(yz);
    canvas->setXZGridColor(xz);
    // Comes last, since the menu is parented to canvas and its first toggle draws on it.
    createContextMenue();
}

AbcGLCanvas *CooTrans::view()
{
    ensureView();
    return canvas;
}

// menu is only set by createContextMenue, so without ensureView this would still be null.
QMenu *CooTrans::contextMenu()
{
    ensureView();
    return menu;
}

void CooTrans::report(const QString &text)
{
    sendEventLine(io, text);
}

void CooTrans::setupWidgets()
{
    ui.w_viewPositionXYZ->setXRange(-999.99, 999.99);
    ui.w_viewPositionXYZ->setYRange(-999.99, 999.99);
    ui.w_viewPositionXYZ->setZRange(-999.99, 999.99);
    // Orientation fields span 0 to 360 and wrap around; position fields span plus or minus 999.99.
    ui.w_viewOrientationXYZ->setXRange(0.0, 360.0);
    ui.w_viewOrientationXYZ->setYRange(0.0, 360.0);
    ui.w_viewOrientationXYZ->setZRange(0.0, 360.0);
    ui.w_viewOrientationXYZ->setXWrapping(true);
    ui.w_viewOrientationXYZ->setYWrapping(true);
    ui.w_viewOrientationXYZ->setZWrapping(true);
    auto colour = [](QWidget *w, const QColor &c) {
        QPalette p = w->palette();
        p.setColor(QPalette::All, QPalette::WindowText, c);
        w->setPalette(p);
    };
    // Red for x, green for y, blue for z, on both the offset and the angle labels.
    colour(ui.label_posX, QColor(200, 0, 0));
    colour(ui.label_rx, QColor(200, 0, 0));
    colour(ui.label_posY, QColor(0, 200, 0));
    colour(ui.label_ry, QColor(0, 200, 0));
    colour(ui.label_posZ, QColor(0, 0, 200));
    colour(ui.label_rz, QColor(0, 0, 200));
}

void CooTrans::setupConnections()
{
    // The long-axes and grid check boxes stay hidden; the context menu from createContextMenue
    // offers those toggles instead.
    ui.w_longAxesCheckBox->hide();
    ui.w_showXYGridCheckBox->hide();
    ui.w_showYZGridCheckBox->hide();
    ui.w_showXZGridCheckBox->hide();
    connect(ui.w_adjustViewButton, &QPushButton::clicked, this, &CooTrans::adjustView);
    connect(ui.w_resetViewButton, &QPushButton::clicked, this, &CooTrans::resetView);
    // Room undo and redo are wired (with the view) but not offered.
    ui.line_2->hide();
    ui.w_bodyUndoButton->hide();
    ui.w_bodyRedoButton->hide();
    connect(matching, &AbcMatchingDialog::applyTrafoRequest, this, &CooTrans::applyTrafo);
}

void CooTrans::manageColors()
{
    // The hidden check boxes take the same plane colours that ensureView gives the grids.
    const std::pair<QWidget *, QColor> boxes[] = {
        {ui.w_showXYGridCheckBox, kXYColor}, {ui.w_showYZGridCheckBox, kYZColor}, {ui.w_showXZGridCheckBox, kXZColor}};
    for (const auto &b : boxes) {
        QPalette p = b.first->palette();
        p.setColor(QPalette::All, QPalette::WindowText, b.second);
        b.first->setPalette(p);
    }
}

void CooTrans::createContextMenue()
{
    // All four flags start off, matching the unchecked actions; each toggled_ slot flips its own
    // flag on triggered.
    longAxes = showXY = showYZ = showXZ = false;
    menu = new QMenu(canvas);
    auto add = [this](const char *text, void (CooTrans::*slot)()) {
        QAction *a = new QAction(QString::fromLatin1(text), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction *axes = add("Long axes", &CooTrans::toggled_long_axes);
    actionXY = add("Show XY plane", &CooTrans::toggled_show_XY);
    QAction *yz = add("Show YZ plane", &CooTrans::toggled_show_YZ);
    QAction *xz = add("Show XZ plane", &CooTrans::toggled_show_XZ);
    menu->addAction(axes);
    menu->addSeparator();
    menu->addAction(actionXY);
    menu->addAction(yz);
    menu->addAction(xz);
    canvas->set_menu(menu);
    // setChecked does not emit triggered, so toggled_show_XY is called directly; it flips showXY
    // to true, so the XY grid is visible from the start with its check mark set.
    actionXY->setChecked(true);
    toggled_show_XY();
}

void CooTrans::toggled_long_axes()
{
    // Flips the flag rather than reading the action's checked state; flag and check mark stay in
    // step because, after the start, both change only on triggered.
    longAxes = !longAxes;
    canvas->showLongAxes(longAxes);
}

void CooTrans::toggled_show_XY()
{
    showXY = !showXY;
    canvas->showXYGrid(showXY);
}

void CooTrans::toggled_show_YZ()
{
    showYZ = !showYZ;
    canvas->showYZGrid(showYZ);
}

void CooTrans::toggled_show_XZ()
{
    showXZ = !showXZ;
    canvas->showXZGrid(showXZ);
}

// ---- record and spin boxes

void CooTrans::recordRotation(double *rowByRow)
{
    // Built column by column from the spin boxes' degrees, with axis-aligned rounding noise
    // removed.
    double m[9];
    _angles2matrix(m, ui.doubleSpinBox_rx->value(), ui.doubleSpinBox_ry->value(), ui.doubleSpinBox_rz->value());
    beautifyRotMatrix(m);
    // The three swaps transpose the 3x3 matrix: the entry at index 1 (row 1, column 0 when read
    // column by column) moves to index 3, giving row-by-row order.
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
    for (int i = 0; i < 9; ++i)
        rowByRow[i] = m[i];
}

void CooTrans::updateGlobalData()
{
    // The record holds the negated offset: a spin box showing 10 stores -10, and
    // update_widgets_from_data negates it back.
    record->translation[0] = -ui.doubleSpinBox_x->value();
    record->translation[1] = -ui.doubleSpinBox_y->value();
    record->translation[2] = -ui.doubleSpinBox_z->value();
    recordRotation(record->rotation);
    record->scaling = ui.doubleSpinBox_scalingFactor->value();
}

void CooTrans::update_widgets_from_data()
{
    // With R = Rx·Ry·Rz stored row by row, r[2] is sin(ry), r[5] and r[8] are -sin(rx)cos(ry) and
    // cos(rx)cos(ry), and r[1] and r[0] are -cos(ry)sin(rz) and cos(ry)cos(rz).
    const double *r = record->rotation;
    ui.doubleSpinBox_x->setValue(-record->translation[0]);
    ui.doubleSpinBox_y->setValue(-record->translation[1]);
    ui.doubleSpinBox_z->setValue(-record->translation[2]);
    const double ry = std::asin(r[2]) * kRoomAngleFactor;
    double rx, rz;
    // When cos(ry) is zero (ry = ±90) both pairs vanish and rx, rz cannot be separated, so rz is
    // set to 0 and rx takes their combination from r[7] and r[4]; e.g. rx 30, ry 90, rz 20 reads
    // back as rx 50, ry 90, rz 0.
    if ((r[5] == 0.0 && r[8] == 0.0) || (r[1] == 0.0 && r[0] == 0.0)) {
        rz = 0.0;
        rx = std::atan2(r[7], r[4]) * kRoomAngleFactor;
    } else {
        rx = -std::atan2(r[5], r[8]) * kRoomAngleFactor;
        rz = -std::atan2(r[1], r[0]) * kRoomAngleFactor;
    }
    double angles[3] = {rx, ry, rz};
    // The approximate factor turns -pi into -180.0000117.
    for (double &a : angles)
        if (a > -180.01 && a < -180.0)
            a = 180.0;
    ui.doubleSpinBox_rx->setValue(angles[0]);
    ui.doubleSpinBox_ry->setValue(angles[1]);
    ui.doubleSpinBox_rz->setValue(angles[2]);
    ui.doubleSpinBox_scalingFactor->setValue(record->scaling);
}

bool CooTrans::controlValuesEqualsGlobalData()
{
    // Offsets are compared exactly against the negated spin boxes; scaling is not compared at all.
    if (record->translation[0] != -ui.doubleSpinBox_x->value() || record->translation[1] != -ui.doubleSpinBox_y->value()
        || record->translation[2] != -ui.doubleSpinBox_z->value())
        return false;
    double m[9];
    recordRotation(m);
    // Entries are compared after truncating to five decimals: 0.70710678 and 0.70710612 both give
    // 70710 and count as equal, while 0.999999 and 1.0 (99999 against 100000) differ.
    for (int i = 0; i < 9; ++i)
        if (std::trunc(100000.0 * record->rotation[i]) != std::trunc(100000.0 * m[i]))
            return false;
    return true;
}

void CooTrans::reset_saved_pos()
{
    // The saved position and angles are the baseline that translateRoom and rotateRoom subtract;
    // at zero, the spin boxes' values themselves become the moves.
    savedPos[0] = savedPos[1] = savedPos[2] = 0.0;
}

void CooTrans::reset_saved_angles()
{
    savedAngles[0] = savedAngles[1] = savedAngles[2] = 0.0;
}

void CooTrans::save_actual_pos()
{
    // Taken right after the spin boxes are filled from the record, so the view's next move is only
    // what the user adds.
    savedPos[0] = ui.doubleSpinBox_x->value();
    savedPos[1] = ui.doubleSpinBox_y->value();
    savedPos[2] = ui.doubleSpinBox_z->value();
}

void CooTrans::save_actual_angles()
{
    savedAngles[0] = ui.doubleSpinBox_rx->value();
    savedAngles[1] = ui.doubleSpinBox_ry->value();
    savedAngles[2] = ui.doubleSpinBox_rz->value();
}

void CooTrans::setControlsDefaultValues()
{
    // The vector and angle resets move the view and enable Apply; scaling returns to 1.0 through
    // its own slot.
    on_btn_resetVector_clicked();
    on_btn_resetAngles_clicked();
    on_btn_resetScaling_clicked();
}

void CooTrans::getAngleValues(double &rx, double &ry, double &rz)
{
    rx = ui.doubleSpinBox_rx->value();
    ry = ui.doubleSpinBox_ry->value();
    rz = ui.doubleSpinBox_rz->value();
}

void CooTrans::setAngleValues(double const &rx, double const &ry, double const &rz)
{
    ui.doubleSpinBox_rx->setValue(rx);
    ui.doubleSpinBox_ry->setValue(ry);
    ui.doubleSpinBox_rz->setValue(rz);
}

int CooTrans::set_ascii_data(const char *key, const char *line)
{
    // Passes the key and line to the matching dialog and returns its result unchanged.
    return matching->set_ascii_data(key, line);
}

double CooTrans::getRoomScaleFactor()
{
    return view()->getRoomScaleFactor();
}

void CooTrans::setRoomScaleFactor(double s)
{
    // One step of the position fields and offset spin boxes equals the room scale factor, e.g. 2.0
    // after adjustView found a best z of 600.
    ui.w_viewPositionXYZ->setStep(s);
    ui.doubleSpinBox_x->setSingleStep(s);
    ui.doubleSpinBox_y->setSingleStep(s);
    ui.doubleSpinBox_z->setSingleStep(s);
    view()->setRoomScaleFactor(s);
}

// ---- loading

void CooTrans::loadRoom()
{
    // Shows the working record, then fits the camera: adjustView derives the scale and distance
    // from the view's best z, and resetView clears the orientation.
    view()->loadRoom(record);
    adjustView();
    resetView();
}

void CooTrans::loadRoomDefault()
{
    // A default-constructed record, so the room is drawn without the working record's
    // transformation while that record stays as it is.
    RoomAdjustmentData neutral;
    view()->loadRoom(&neutral);
    adjustView();
    resetView();
}

void CooTrans::do_update()
{
    // Unloads first so the room is rebuilt from the current record.
    if (view()->isRoomLoaded())
        view()->unloadRoom();
    loadRoom();
    // The spin boxes are filled silently so the freshly loaded room is not moved again; the filled
    // values then become the baseline.
    reacting = false;
    update_widgets_from_data();
    reacting = true;
    save_actual_pos();
    save_actual_angles();
    ui.w_bodyMatchingButton->setEnabled(true);
    ui.w_bodyMatchingButton->setWhatsThis(tr("Open matching dialog"));

    // The full range is set before the read so that a stored value up to 2.0 fits.
    ui.doubleSpinBox_scalingFactor->setRange(0.1, 2.0);
    double scaling = 1.0;
    // get_par_d returns 0 on success; on failure the box keeps its current value.
    if (io->get_par_d(&scaling, "tracking extra_scaling") == 0)
        ui.doubleSpinBox_scalingFactor->setValue(scaling);
    const double shown = ui.doubleSpinBox_scalingFactor->value();
    // A value outside 0.95..1.05, e.g. 1.2, keeps the full 0.1..2.0 range; one inside, e.g. 1.02,
    // narrows the box to plus or minus 5%.
    if (shown > 1.05 || shown < 0.95) {
        ui.label_scaling_2->setText(tr("Scaling"));
    } else {
        ui.label_scaling_2->setText(tr("Scaling (+/- 5%)"));
        ui.doubleSpinBox_scalingFactor->setMaximum(1.05);
        ui.doubleSpinBox_scalingFactor->setMinimum(0.95);
    }
}

// ---- reactions

void CooTrans::rotateRoom()
{
    // Hands the view each angle's difference from the saved baseline; e.g. rx 30 with a saved 10
    // passes 20.
    view()->rotateRoom(ui.doubleSpinBox_rx->value() - savedAngles[0], ui.doubleSpinBox_ry->value() - savedAngles[1],
                       ui.doubleSpinBox_rz->value() - savedAngles[2]);
}

void CooTrans::translateRoom()
{
    view()->translateRoom(ui.doubleSpinBox_x->value() - savedPos[0], ui.doubleSpinBox_y->value() - savedPos[1],
                          ui.doubleSpinBox_z->value() - savedPos[2]);
}

void CooTrans::on_doubleSpinBox_x_valueChanged(double)
{
    // Skipped during programmatic fills; the y and z slots forward here, so a change in any axis
    // moves the whole offset.
    if (!reacting)
        return;
    translateRoom();
    onEnableButtonApply();
}

void CooTrans::on_doubleSpinBox_y_valueChanged(double v)
{
    on_doubleSpinBox_x_valueChanged(v);
}

void CooTrans::on_doubleSpinBox_z_valueChanged(double v)
{
    on_doubleSpinBox_x_valueChanged(v);
}

void CooTrans::on_doubleSpinBox_rx_valueChanged(double)
{
    // The three angle slots share this path, like the offset slots above.
    if (!reacting)
        return;
    rotateRoom();
    onEnableButtonApply();
}

void CooTrans::on_doubleSpinBox_ry_valueChanged(double v)
{
    on_doubleSpinBox_rx_valueChanged(v);
}

void CooTrans::on_doubleSpinBox_rz_valueChanged(double v)
{
    on_doubleSpinBox_rx_valueChanged(v);
}

void CooTrans::on_doubleSpinBox_scalingFactor_valueChanged(double)
{
    // Scaling only enables Apply; the view is not rescaled.
    if (reacting)
        onEnableButtonApply();
}

void CooTrans::on_btn_resetVector_clicked()
{
    // With reacting off, the three setValue calls stay silent; a single translateRoom then applies
    // the whole change, and Apply is enabled even if the offset was already zero.
    reacting = false;
    ui.doubleSpinBox_x->setValue(0.0);
    ui.doubleSpinBox_y->setValue(0.0);
    ui.doubleSpinBox_z->setValue(0.0);
    reacting = true;
    translateRoom();
    onEnableButtonApply();
}

void CooTrans::on_btn_resetAngles_clicked()
{
    reacting = false;
    ui.doubleSpinBox_rx->setValue(0.0);
    ui.doubleSpinBox_ry->setValue(0.0);
    ui.doubleSpinBox_rz->setValue(0.0);
    reacting = true;
    rotateRoom();
    onEnableButtonApply();
}

void CooTrans::on_btn_resetScaling_clicked()
{
    // valueChanged fires only on a real change, so Apply is enabled through the scaling slot only
    // when scaling was not already 1.0 and reacting is on.
    ui.doubleSpinBox_scalingFactor->setValue(1.0);
}

void CooTrans::onEnableButtonApply()
{
    emit do_btn_apply_enable(true);
}

void CooTrans::on_pushButton_helpView_clicked()
{
    HelpDialog help(this);
    help.exec();
}

void CooTrans::adjustView()
{
    // The scale is the best z over 300 and the camera sits at that distance, e.g. z 600 gives
    // scale 2.0 and position (0, 0, -600).
    const double z = view()->getBestZValue();
    setRoomScaleFactor(z / 300.0);
    view()->setViewPosition(bsVector(0.0, 0.0, -z));
}

void CooTrans::resetView()
{
    view()->setViewOrientation(bsMatrix::getIdentityMatrix());
    view()->setViewPosition(bsVector(0.0, 0.0, -300.0 * getRoomScaleFactor()));
}

// ---- matching

bool CooTrans::savedIsNeutral() const
{
    // Exact comparisons: any nonzero offset, non-identity entry or scaling other than 1.0 counts
    // as a transformation to keep.
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        if (savedTranslation[i] != 0.0)
            return false;
    for (int i = 0; i < 9; ++i)
        if (savedRotation[i] != identity[i])
            return false;
    return savedScaling == 1.0;
}

void CooTrans::saveOldExtraTrafoAndSet2Default()
{
    // The saved values start neutral, so if any read below fails they stay neutral and
    // restoreOldExtraTrafo then writes nothing.
    const RoomAdjustmentData neutral;
    std::copy(neutral.translation, neutral.translation + 3, savedTranslation);
    std::copy(neutral.rotation, neutral.rotation + 9, savedRotation);
    savedScaling = 1.0;
    // When atLeast(versions, 0, 16) fails, nothing is read or written.
    if (!atLeast(versions, 0, 16))
        return;
    // Read into temporaries and copied only when all three reads succeed, so the saved set never
    // mixes old and neutral parts.
    double t[3], r[9], s = 1.0;
    if (io->get_par_dd(t, 3, "tracking extra_translation") != 0) {
        report("Error: Unable to get info extra translation");
        return;
    }
    if (io->get_par_dd(r, 9, "tracking extra_rotation") != 0) {
        report("Error: Unable to get info extra rotation");
        return;
    }
    if (io->get_par_d(&s, "tracking extra_scaling") != 0) {
        report("Error: Unable to get info extra scaling");
        return;
    }
    std::copy(t, t + 3, savedTranslation);
    std::copy(r, r + 9, savedRotation);
    savedScaling = s;
    if (savedIsNeutral() || !dialog)
        return;
    // Tracking is stopped around the three writes and restarted even if some fail; failures are
    // only reported.
    dialog->stop_tracking();
    if (io->set_par("tracking extra_rotation 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000 0.00000000 "
                    "0.00000000 0.00000000 1.00000000")
        != 0)
        report("Error: Unable to set extra rotation default");
    if (io->set_par("tracking extra_translation 0.000 0.000 0.000") != 0)
        report("Error: Unable to set extra translation default");
    if (io->set_par("tracking extra_scaling 1.00000") != 0)
        report("Error: Unable to set extra scaling default");
    dialog->start_tracking();
}

void CooTrans::restoreOldExtraTrafo()
{
    // Same conditions as saveOldExtraTrafoAndSet2Default, so it writes only where that method
    // wrote the neutral values.
    if (savedIsNeutral() || !atLeast(versions, 0, 16) || !dialog)
        return;
    const double *r = savedRotation;
    dialog->stop_tracking();
    // Written with 8 decimals for rotation, 3 for translation and 5 for scaling, e.g. a saved
    // offset of 12.34567 goes back as 12.346.
    if (io->set_par("tracking extra_rotation %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f", r[0], r[1], r[2], r[3], r[4],
                    r[5], r[6], r[7], r[8])
        != 0)
        report("Error: Unable to set extra rotation");
    if (io->set_par("tracking extra_translation %.3f %.3f %.3f", savedTranslation[0], savedTranslation[1],
                    savedTranslation[2])
        != 0)
        report("Error: Unable to set extra translation");
    if (io->set_par("tracking extra_scaling %.5f", savedScaling) != 0)
        report("Error: Unable to set extra scaling");
    dialog->start_tracking();
}

void CooTrans::on_w_bodyMatchingButton_clicked()
{
    // For unapplied spin-box edits, Yes returns so the user can press Apply first; No discards
    // them by reloading the room from the record.
    if (!controlValuesEqualsGlobalData()) {
        if (QMessageBox::warning(this, tr("Room Adjustment"),
                                 tr("You have unsaved data. Save changes?\n\n(If yes press 'Apply' and re-open matching)"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            return;
        view()->unloadRoom();
        loadRoom();
    }
    saveOldExtraTrafoAndSet2Default();
    reset_saved_pos();
    reset_saved_angles();
    // After this returns, the record may hold applyTrafo's result, so the spin boxes are refilled
    // silently and become the new baseline before the old transformation is written back.
    matching->update_and_exec();
    reacting = false;
    update_widgets_from_data();
    reacting = true;
    save_actual_pos();
    save_actual_angles();
    restoreOldExtraTrafo();
}

void CooTrans::applyTrafo(bsMatrix m)
{
    // Rebuilds the room from neutral: first the rotation part of m, then the translation from its
    // fourth column.
    view()->unloadRoom();
    loadRoomDefault();
    view()->rotateRoom(m);
    view()->translateRoom(m(0, 3), m(1, 3), m(2, 3));
    // The result becomes the view's current room and is written into the working record; Apply is
    // enabled so it can be sent.
    view()->saveCurrentRoom();
    view()->saveRoom(record, true);
    onEnableButtonApply();
}
