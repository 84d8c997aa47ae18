/*
 * A modal dialog in which the user picks a body from the Controller's body list, edits its
 * coordinate system in a GL view or a table and applies it as a transform command.
 * update_and_exec, which a received open request calls, reads lock and tracking state, suspends
 * navrod multi-user, fills the combo box with "type|number|calibration|target" entries and runs
 * exec. Choosing an entry reads that body's markers into the view and tables and points the
 * tracker at it, while a 30 ms timer feeds tracked poses to the view when online. Each transform
 * the Controller accepts is accumulated per combo entry, so Cancel can send the inverses; a
 * deleted marker has its own one-step undo.
 */
#include "BodyAdjustmentDialog.h"

#include "BackendVersions.h"
#include "BodyAdjustmentMessageReceiver.h"
#include "BodyTable.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "GLCanvas.h"
#include "HelpDialog.h"
#include "IOManager.h"
#include "SetAxisDialog.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <cmath>

namespace {

// Name under which open requests are subscribed and the sender name of the "reopen" message sent
// back to the requester.
const char *const kReceiverName = "BodyAdjustmentModule";

// Exact, case-sensitive match: "Yes" or "yes " give false.
bool yes(const char *value)
{
    return qstrcmp(value, "yes") == 0;
}

} // namespace

// The GL view is not made here; ensureView makes it on the first opening, so code that can run
// earlier must not rely on canvas.
BodyAdjustmentDialog::BodyAdjustmentDialog(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), io_manager(io), backend_versions(versions), main_window(parent)
{
    ui.setupUi(this);
    // The emission tab is never shown.
    ui.tabWidget->removeTab(2);

    // -1 means no deleted marker is waiting for redo.
    deleted_marker = -1;
    marker_deleted = false;

    // The queued connection runs the open slot later from the event loop, not inside the
    // receiver's call.
    message_receiver = new BodyAdjustmentMessageReceiver(this, io_manager);
    message_receiver->subscribe(io_manager, {kReceiverName});
    connect(message_receiver, &BodyAdjustmentMessageReceiver::OpenBodyAdjustmentDialog, this,
            &BodyAdjustmentDialog::onReceiveOpenBodyAdjustmentDialog, Qt::QueuedConnection);

    requester.clear();
    requested_body.clear();
    multi_user_was_active = multi_user_head_was_active = false;

    // Icons for body_icon, scaled once to 18x18: grey for an uncalibrated body, green when
    // tracked, red when not.
    icon_red = QPixmap(QStringLiteral(":/red.png")).scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    icon_green = QPixmap(QStringLiteral(":/green.png")).scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    icon_grey = QPixmap(QStringLiteral(":/grey.png")).scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    set_axis_dialog = new SetAxisDialog(this);

    // The parsers run on the dispatch thread; the signal reaches the GUI queued.
    tracker.set_chosen_body_tracked = [this](bool status) { emit set_chosen_body_tracked(status); };

    setUpWidgets();
    wire();

    body_kind.clear();
    body_index = -1;
    body_calibrated = measuring = tracking_available = config_locked = online = false;
    // Start frame for the first reloadView: position (0, 0, -300), the same distance reset view
    // restores.
    last_view = bsFrame();
    last_view.position.setValues(0.0, 0.0, -300.0);

    // Room buttons start off; update_room_buttons enables them only for an online, unlocked tt_std
    // body.
    ui.pushButton_due_to_room->setEnabled(false);
    ui.pushButton_due_to_room_0->setEnabled(false);
    ui.adjust_axes_to_room_button->setEnabled(false);
    ui.pushButton_deleteMarker->setEnabled(false);
    active_online_checkbox();
    lock_icon = QIcon(QStringLiteral(":/lock.png"));
}

// The tracking keys are unregistered only if showEvent registered them and hideEvent has not; the
// key name depends on navrod_old_format, which is why the same choice is made here.
BodyAdjustmentDialog::~BodyAdjustmentDialog()
{
    if (track_timer)
        track_timer->stop();
    if (keys_registered) {
        io_manager->unregister_request("6d", this);
        io_manager->unregister_request(navrod_old_format ? "6df" : "6df2", this);
    }
    // Deleting the child before the QDialog base destructor removes it from the children list, so
    // Qt does not delete it a second time.
    delete canvas;
    canvas = nullptr;
}

// Stops incoming open requests and the track timer; wire made the timer in the constructor, so it
// exists here.
void BodyAdjustmentDialog::about_to_exit()
{
    message_receiver->unsubscribe();
    track_timer->stop();
}

void BodyAdjustmentDialog::report(const QString &text)
{
    sendEventLine(io_manager, text);
}

// Example with backend protocol 1.12: (1, 9) is true, (1, 17) and (2, 0) are false; without
// version information every check is false, so the old-protocol branches are taken.
bool BodyAdjustmentDialog::protocolAtLeast(int major, int minor) const
{
    if (!backend_versions)
        return false;
    const VersionInfo &v = backend_versions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

// ---- construction

// The body view, its context menu and wiring, made when the dialog first
// opens: its OpenGL context costs more than everything else of the plug-in's
// start-up, and nothing needs the view before the dialog shows.
void BodyAdjustmentDialog::ensureView()
{
    // Makes this a one-time build although update_and_exec calls it on every opening.
    if (canvas)
        return;
    canvas = new GLCanvas(this);
    canvas->setModificationMode(abcModifyBody);

    view_menu = new QMenu(canvas);
    // Actions are owned by the dialog and their slot receives no checked state: toggleOption flips
    // view_options itself, so a check mark and its option agree only while their starting values
    // agree.
    auto add = [this](const QString &text, bool checkable, bool checked, void (BodyAdjustmentDialog::*slot)()) {
        auto *a = new QAction(text, this);
        a->setCheckable(checkable);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, slot);
        view_menu->addAction(a);
        return a;
    };
    add(tr("Small markers"), true, false, &BodyAdjustmentDialog::toggled_small_markers);
    add(tr("Colored markers"), true, true, &BodyAdjustmentDialog::toggled_colored_markers);
    add(tr("Emissions"), true, true, &BodyAdjustmentDialog::toggled_marker_emissions);
    add(tr("Long axes"), true, false, &BodyAdjustmentDialog::toggled_long_axes);
    add(tr("Show COG"), true, false, &BodyAdjustmentDialog::toggled_show_COG);
    view_menu->addSeparator();
    add(tr("Show XY plane"), true, true, &BodyAdjustmentDialog::toggled_show_XY);
    add(tr("Show YZ plane"), true, false, &BodyAdjustmentDialog::toggled_show_YZ);
    add(tr("Show XZ plane"), true, false, &BodyAdjustmentDialog::toggled_show_XZ);
    view_menu->addSeparator();
    room_ori_action = add(tr("Show room orientation"), true, false, &BodyAdjustmentDialog::toggled_show_room_ori);
    // The room orientation can be chosen only while the view reports being online.
    connect(canvas, &GLCanvas::is_online, room_ori_action, &QAction::setEnabled);
    view_menu->addSeparator();
    // The line actions start disabled and follow the view's can-signals; triggering goes straight
    // to the view.
    auto *addLine = new QAction(tr("Add line between markers"), this);
    addLine->setEnabled(false);
    connect(canvas, &GLCanvas::canIntroduceLine, addLine, &QAction::setEnabled);
    connect(addLine, &QAction::triggered, canvas, &GLCanvas::introduceLine);
    view_menu->addAction(addLine);
    auto *deleteLine = new QAction(tr("Delete line between markers"), this);
    deleteLine->setEnabled(false);
    connect(canvas, &GLCanvas::canDeleteLine, deleteLine, &QAction::setEnabled);
    connect(deleteLine, &QAction::triggered, canvas, &GLCanvas::deleteLine);
    view_menu->addAction(deleteLine);
    view_menu->addSeparator();
    // Not checkable: each trigger switches between view and table.
    add(tr("Data view"), false, false, &BodyAdjustmentDialog::toggled_switch_view);
    canvas->set_menu(view_menu);

    // Inserted at 0, in front of the table that setUpWidgets inserted, so the view is page 0 and
    // the table page 1, as toggled_switch_view expects.
    ui.stackedWidget->insertWidget(0, canvas);
    ui.stackedWidget->setCurrentIndex(0);
    // wireView needs set_axis_dialog and track_timer, both made in the constructor before this
    // runs.
    wireView();
    applyDefaultViewOptions();
    // The view always starts offline; the online checkbox turns it on.
    canvas->setOnline(false);
}

void BodyAdjustmentDialog::setUpWidgets()
{
    // The table comes with its own menu whose only action switches to the graphic view.
    body_table = new BodyTable(this);
    auto *tableMenu = new QMenu(body_table);
    auto *graphic = new QAction(tr("Graphic view"), this);
    connect(graphic, &QAction::triggered, this, &BodyAdjustmentDialog::toggled_switch_view);
    tableMenu->addAction(graphic);
    body_table->set_menu(tableMenu);

    // The view comes in front of it as page 0 (ensureView).
    ui.stackedWidget->insertWidget(0, body_table);

    ui.set_origin_button->setEnabled(false);
    ui.set_axis_button->setEnabled(false);
    ui.adjust_axes_to_room_button->setEnabled(false);
    ui.pushButton_deleteMarker->setEnabled(false);

    // Positions range over ±999.99; orientations over 0 to 360 with wrapping, so stepping past 360
    // comes round to 0.
    for (xyzWidget *w : {ui.pos_xyzWidget, ui.body_pos_xyzWidget}) {
        w->setXRange(-999.99, 999.99);
        w->setYRange(-999.99, 999.99);
        w->setZRange(-999.99, 999.99);
    }
    for (xyzWidget *w : {ui.ori_xyzWidget, ui.body_ori_xyzWidget}) {
        w->setXRange(0.0, 360.0);
        w->setYRange(0.0, 360.0);
        w->setZRange(0.0, 360.0);
        w->setXWrapping(true);
        w->setYWrapping(true);
        w->setZWrapping(true);
    }
    ui.body_pos_xyzWidget->setMode(bsSpinBoxOnly);
    ui.body_ori_xyzWidget->setMode(bsSpinBoxOnly);
}

void BodyAdjustmentDialog::wire()
{
    // Any edit of the body values makes undo possible and drops redo.
    connect(ui.body_pos_xyzWidget, &xyzWidget::valueChanged, this, &BodyAdjustmentDialog::enable_undo_disable_redo);
    connect(ui.body_ori_xyzWidget, &xyzWidget::valueChanged, this, &BodyAdjustmentDialog::enable_undo_disable_redo);
    connect(ui.set_origin_button, &QPushButton::clicked, this, &BodyAdjustmentDialog::set_origin_to_marker);
    connect(ui.set_axis_button, &QPushButton::clicked, this, &BodyAdjustmentDialog::set_axis);
    // Started by showEvent and after each body switch; wireView connects each tick to a repaint
    // and update_track.
    track_timer = new QTimer(this);
    track_timer->setInterval(30);
    // Highlighting an entry in the open list already switches to that body.
    connect(ui.body_name, QOverload<int>::of(&QComboBox::highlighted), ui.body_name,
            QOverload<int>::of(&QComboBox::currentIndexChanged));
    // The one-argument overload asks about unapplied changes before switching.
    connect(ui.body_name, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&BodyAdjustmentDialog::update_current_body));
    // UniqueConnection because update_current_body connects the same pair again for each
    // calibrated body; it is disconnected for uncalibrated ones.
    connect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this, &BodyAdjustmentDialog::update_room_buttons,
            Qt::UniqueConnection);
}

void BodyAdjustmentDialog::wireView()
{
    // Spin-box changes move the view or the body live, finishing an edit asks the view to store,
    // and each store request resets the matching spin boxes; the view's own translate and rotate
    // requests write back through adjustValues.
    GLCanvas *v = canvas;
    connect(ui.pos_xyzWidget, &xyzWidget::valueChanged, v, &GLCanvas::translateView);
    connect(v, &GLCanvas::translateViewRequest, ui.pos_xyzWidget, &xyzWidget::adjustValues);
    connect(ui.pos_xyzWidget, &xyzWidget::xyzEditingFinished, v, &GLCanvas::storeViewRequest);
    connect(ui.ori_xyzWidget, &xyzWidget::valueChanged, v, &GLCanvas::rotateView);
    connect(v, &GLCanvas::rotateViewRequest, ui.ori_xyzWidget, &xyzWidget::adjustValues);
    connect(ui.ori_xyzWidget, &xyzWidget::xyzEditingBegin, v, &GLCanvas::rotateViewBegin);
    connect(ui.ori_xyzWidget, &xyzWidget::xyzEditingFinished, v, &GLCanvas::rotateViewEnd);
    connect(ui.ori_xyzWidget, &xyzWidget::xyzEditingFinished, v, &GLCanvas::storeViewRequest);
    connect(v, &GLCanvas::storeViewRequest, v, &GLCanvas::saveCurrentView);
    connect(v, &GLCanvas::storeViewRequest, ui.ori_xyzWidget, &xyzWidget::reset);
    connect(v, &GLCanvas::storeViewRequest, ui.pos_xyzWidget, &xyzWidget::reset);
    connect(ui.body_pos_xyzWidget, &xyzWidget::valueChanged, v, &GLCanvas::translateBody);
    connect(ui.body_pos_xyzWidget, &xyzWidget::xyzEditingFinished, v, &GLCanvas::storeBodyRequest);
    connect(v, &GLCanvas::storeBodyRequest, ui.body_pos_xyzWidget, &xyzWidget::reset);
    connect(ui.body_ori_xyzWidget, &xyzWidget::valueChanged, v, &GLCanvas::rotateBody);
    connect(ui.body_ori_xyzWidget, &xyzWidget::xyzEditingFinished, v, &GLCanvas::storeBodyRequest);
    connect(v, &GLCanvas::storeBodyRequest, ui.body_ori_xyzWidget, &xyzWidget::reset);
    // Every body change refreshes the tables and lets the view decide whether Apply is possible.
    connect(v, &GLCanvas::body_change, this, &BodyAdjustmentDialog::table_body_change);
    connect(v, &GLCanvas::body_change, this, &BodyAdjustmentDialog::apply_button_enable);
    connect(v, &GLCanvas::canSetOriginToMarker, this, &BodyAdjustmentDialog::can_set_origin_to_marker_slot);
    connect(set_axis_dialog, &SetAxisDialog::setAxis, v, &GLCanvas::setAxisToMarkers);
    connect(v, &GLCanvas::canSetAxisToMarkers, this, &BodyAdjustmentDialog::can_set_axis_slot);
    connect(v, &GLCanvas::canUndo, ui.undo_button, &QPushButton::setEnabled);
    connect(v, &GLCanvas::canRedo, ui.redo_button, &QPushButton::setEnabled);
    // Each tick repaints the view first, then pushes the newest tracked pose.
    connect(track_timer, &QTimer::timeout, v, &GLCanvas::updateGL);
    connect(track_timer, &QTimer::timeout, this, &BodyAdjustmentDialog::update_track);
    connect(v, &GLCanvas::canDeleteMarker, this, &BodyAdjustmentDialog::onCanDeleteMarker);
}

void BodyAdjustmentDialog::applyDefaultViewOptions()
{
    // Indexed by the ViewOption values, so the order of this array must follow that enumeration.
    const bool defaults[9] = {false, true, false, false, true, false, false, false, true};
    std::copy(defaults, defaults + 9, view_options);
    canvas->showSmallMarkers(view_options[SmallMarkers]);
    canvas->showColoredMarkers(view_options[ColoredMarkers]);
    canvas->showLongAxes(view_options[LongAxes]);
    canvas->showCOG(view_options[ShowCog]);
    canvas->showXYGrid(view_options[ShowXY]);
    canvas->showYZGrid(view_options[ShowYZ]);
    canvas->showXZGrid(view_options[ShowXZ]);
    canvas->show_room_ori(view_options[RoomOri]);
    canvas->showMarkerEmissions(view_options[Emissions]);
}

void BodyAdjustmentDialog::toggleOption(ViewOption option)
{
    // Flips the stored option and passes only that one to the view.
    const bool on = view_options[option] = !view_options[option];
    switch (option) {
    case SmallMarkers: canvas->showSmallMarkers(on); break;
    case ColoredMarkers: canvas->showColoredMarkers(on); break;
    case LongAxes: canvas->showLongAxes(on); break;
    case ShowCog: canvas->showCOG(on); break;
    case ShowXY: canvas->showXYGrid(on); break;
    case ShowYZ: canvas->showYZGrid(on); break;
    case ShowXZ: canvas->showXZGrid(on); break;
    case RoomOri: canvas->show_room_ori(on); break;
    case Emissions: canvas->showMarkerEmissions(on); break;
    }
}

void BodyAdjustmentDialog::toggled_small_markers() { toggleOption(SmallMarkers); }
void BodyAdjustmentDialog::toggled_colored_markers() { toggleOption(ColoredMarkers); }
void BodyAdjustmentDialog::toggled_long_axes() { toggleOption(LongAxes); }
void BodyAdjustmentDialog::toggled_show_COG() { toggleOption(ShowCog); }
void BodyAdjustmentDialog::toggled_show_XY() { toggleOption(ShowXY); }
void BodyAdjustmentDialog::toggled_show_YZ() { toggleOption(ShowYZ); }
void BodyAdjustmentDialog::toggled_show_XZ() { toggleOption(ShowXZ); }
void BodyAdjustmentDialog::toggled_show_room_ori() { toggleOption(RoomOri); }
void BodyAdjustmentDialog::toggled_marker_emissions() { toggleOption(Emissions); }

void BodyAdjustmentDialog::toggled_switch_view()
{
    // The view is page 0 and the table page 1; reset view is meaningless while the table shows.
    if (ui.stackedWidget->currentWidget() == canvas) {
        ui.stackedWidget->setCurrentIndex(1);
        ui.reset_view_button->setEnabled(false);
    } else {
        ui.stackedWidget->setCurrentIndex(0);
        ui.reset_view_button->setEnabled(true);
        canvas->setFocus();
    }
}

void BodyAdjustmentDialog::on_reset_view_button_clicked()
{
    // The orientation is always reset, the position only in body modification mode.
    canvas->setViewOrientation(bsMatrix::getIdentityMatrix());
    if (canvas->getModificationMode() == abcModifyBody)
        canvas->setViewPosition(bsVector(0.0, 0.0, -300.0));
}

void BodyAdjustmentDialog::on_help_button_clicked()
{
    HelpDialog help(this);
    help.exec();
}

void BodyAdjustmentDialog::resizeEvent(QResizeEvent *event)
{
    // Columns are fitted before the base class handles the resize.
    body_table->set_tables_column_size();
    QDialog::resizeEvent(event);
}

// ---- enabling rules

void BodyAdjustmentDialog::apply_button_enable(bool can_apply)
{
    ui.apply_button->setEnabled(can_apply);
}

void BodyAdjustmentDialog::can_set_origin_to_marker_slot(bool can_set)
{
    // While the configuration is locked the button stays off whatever the view reports.
    if (!config_locked)
        ui.set_origin_button->setEnabled(can_set);
}

void BodyAdjustmentDialog::can_set_axis_slot(bool can_set)
{
    if (!config_locked)
        ui.set_axis_button->setEnabled(can_set);
}

// Touches only the buttons' state; the view keeps its own undo history.
void BodyAdjustmentDialog::enable_undo_disable_redo()
{
    if (!ui.undo_button->isEnabled())
        ui.undo_button->setEnabled(true);
    if (ui.redo_button->isEnabled())
        ui.redo_button->setEnabled(false);
}

void BodyAdjustmentDialog::update_room_buttons(bool status)
{
    // The room buttons follow the tracked status only online, unlocked and for tt_std; the icon
    // shows green or red only for a chosen calibrated body.
    if (online && !config_locked && target_type == QLatin1String("tt_std")) {
        ui.pushButton_due_to_room->setEnabled(status);
        ui.pushButton_due_to_room_0->setEnabled(status);
        ui.adjust_axes_to_room_button->setEnabled(status);
    }
    if (ui.body_name->currentIndex() >= 0 && body_calibrated)
        ui.body_icon->setPixmap(status ? icon_green : icon_red);
}

// The error label is emptied and hidden when enabled, so no stale warning stays.
void BodyAdjustmentDialog::enable_dialog(bool enable)
{
    if (enable) {
        ui.error_label->setText(QString());
        ui.error_label->hide();
    } else {
        ui.error_label->setText(tr("<b><font color=red>Tracking is not available!</font></b>"));
        ui.error_label->show();
    }
    ui.reset_view_button->setEnabled(enable);
}

void BodyAdjustmentDialog::onCanDeleteMarker()
{
    // Delete needs protocol 1.17, a chosen body, more than four markers and a selected index in
    // range: with 5 markers and marker 2 selected it is enabled, with 4 markers never.
    const int selected = canvas->getSelectedMarker();
    const int count = canvas->getBodyNumMarker();
    ui.pushButton_deleteMarker->setEnabled(protocolAtLeast(1, 17) && body_index >= 0 && !body_kind.isEmpty()
                                           && count > 4 && selected >= 0 && selected < count);
}

// Locking disables every tab page; view_off also disables the view's position, orientation and
// reset controls.
void BodyAdjustmentDialog::lock_dialog(bool lock, bool view_off)
{
    default_button_setting(lock, view_off);
    for (int i = 0; i < ui.tabWidget->count(); ++i)
        ui.tabWidget->widget(i)->setEnabled(!lock);
}

// lock turns off everything that edits the body; unlocked, only tt_std gets "due to body", tt_5dof
// gets no position editing, and the room buttons are forced off while offline.
void BodyAdjustmentDialog::default_button_setting(bool lock, bool view_off)
{
    ui.reset_view_button->setEnabled(!view_off);
    ui.pos_xyzWidget->setEnabled(!view_off);
    ui.ori_xyzWidget->setEnabled(!view_off);
    if (lock) {
        ui.pushButton_due_to_body->setEnabled(false);
        ui.apply_button->setEnabled(false);
        ui.undo_button->setEnabled(false);
        ui.redo_button->setEnabled(false);
        ui.body_pos_xyzWidget->setEnabled(false);
        ui.body_ori_xyzWidget->setEnabled(false);
        ui.set_origin_cog_button->setEnabled(false);
    } else {
        if (!config_locked && target_type == QLatin1String("tt_std"))
            ui.pushButton_due_to_body->setEnabled(true);
        if (!config_locked && target_type != QLatin1String("tt_5dof"))
            ui.body_pos_xyzWidget->setEnabled(true);
        if (!config_locked) {
            ui.body_ori_xyzWidget->setEnabled(true);
            ui.set_origin_cog_button->setEnabled(true);
        }
        if (!online) {
            ui.pushButton_due_to_room->setEnabled(false);
            ui.pushButton_due_to_room_0->setEnabled(false);
            ui.adjust_axes_to_room_button->setEnabled(false);
        }
    }
    // Delete always starts off; onCanDeleteMarker turns it on when the view next reports a
    // selection.
    ui.pushButton_deleteMarker->setEnabled(false);
}

// ---- coordinate-system buttons

void BodyAdjustmentDialog::refreshTablesFromView()
{
    // The tables are rebuilt from the view's current body, emissions included.
    body_table->update_table_widgets(canvas->give_data_with_emissions());
}

// After a coordinate-system button: Apply becomes possible, the tables follow.
void BodyAdjustmentDialog::coordinateSystemSet()
{
    // Called after every coordinate-system button, so Apply stays enabled until applied or
    // switched away.
    ui.apply_button->setEnabled(true);
    refreshTablesFromView();
}

void BodyAdjustmentDialog::table_body_change()
{
    refreshTablesFromView();
}

void BodyAdjustmentDialog::set_origin_to_marker()
{
    canvas->setOriginToMarker();
    coordinateSystemSet();
}

void BodyAdjustmentDialog::on_set_origin_cog_button_clicked()
{
    canvas->set_origin_to_cog();
    coordinateSystemSet();
}

void BodyAdjustmentDialog::set_axis()
{
    // Blocks until the axis dialog closes; its setAxis signal goes to the view through wireView,
    // and Apply and the tables follow whatever the dialog's result.
    set_axis_dialog->exec();
    coordinateSystemSet();
}

// The room buttons' gate: online, with a tracked orientation that is a
// rotation; a pose that is none is said so instead of silently doing nothing.
bool BodyAdjustmentDialog::roomPoseUsable()
{
    // Offline returns false with no message; the room buttons are already disabled then.
    if (!online)
        return false;
    if (canvas->trackedOrientationIsRotation())
        return true;
    QMessageBox::warning(this, tr("Body Adjustment"),
                         tr("The tracked orientation is not a valid rotation.\nThe body coordinate system was not changed."),
                         QMessageBox::Ok);
    return false;
}

void BodyAdjustmentDialog::on_adjust_axes_to_room_button_clicked()
{
    if (!roomPoseUsable())
        return;
    // Each room button checks the gate first, so an invalid tracked rotation never reaches the
    // view.
    canvas->setParallelAxes();
    coordinateSystemSet();
}

void BodyAdjustmentDialog::on_pushButton_due_to_room_clicked()
{
    if (!roomPoseUsable())
        return;
    canvas->set_due_to_room_cog();
    coordinateSystemSet();
}

void BodyAdjustmentDialog::on_pushButton_due_to_room_0_clicked()
{
    if (!roomPoseUsable())
        return;
    canvas->set_due_to_room_marker();
    coordinateSystemSet();
}

void BodyAdjustmentDialog::on_pushButton_due_to_body_clicked()
{
    canvas->set_due_to_body();
    coordinateSystemSet();
}

// ---- emission controls (their tab is removed; kept for the form's slots)

void BodyAdjustmentDialog::on_doubleSpinBox_alpha_valueChanged(double) { calcNormalizedUnitVector(); }
void BodyAdjustmentDialog::on_doubleSpinBox_ez_valueChanged(double) { calcNormalizedUnitVector(); }
void BodyAdjustmentDialog::on_doubleSpinBox_ey_valueChanged(double) { calcNormalizedUnitVector(); }
void BodyAdjustmentDialog::on_doubleSpinBox_ex_valueChanged(double) { calcNormalizedUnitVector(); }

// Example: ex 3, ey 0, ez 4 show as 0.600, 0.000 and 0.800; nothing happens while the view does
// not exist yet.
void BodyAdjustmentDialog::calcNormalizedUnitVector()
{
    if (!canvas)
        return;
    bsVector e(ui.doubleSpinBox_ex->value(), ui.doubleSpinBox_ey->value(), ui.doubleSpinBox_ez->value());
    e.normalize();
    ui.label_ex->setText(QString::number(e.x, 'f', 3));
    ui.label_ey->setText(QString::number(e.y, 'f', 3));
    ui.label_ez->setText(QString::number(e.z, 'f', 3));
    canvas->setMarkerEmission(e.x, e.y, e.z, ui.doubleSpinBox_alpha->value());
}

// Does nothing.
void BodyAdjustmentDialog::enableEmissionTab(bool) {}

// ---- opening (body list)

void BodyAdjustmentDialog::onReceiveOpenBodyAdjustmentDialog(QString src, QString msg)
{
    // A request while the dialog is open would reset the run and lose what
    // Cancel has to undo: ignored.
    if (isVisible())
        return;
    // requested_body is matched as a prefix of the entries' data, for example "navrod|2".
    requester = src;
    requested_body = msg;
    update_and_exec();
}

void BodyAdjustmentDialog::rebuildPerBodyLists()
{
    // Slot i belongs to combo entry i: 50 slots if the standard count query works and 20 more if
    // the navrod one does; the counts themselves are not used, only whether the query succeeded.
    applied_transforms.clear();
    body_changed.clear();
    int count = 0;
    if (io_manager->get_par_i(&count, "body number_of_bodies standard") == 0)
        for (int i = 0; i < 50; ++i) {
            applied_transforms.append(bsMatrix::getIdentityMatrix());
            body_changed.append(false);
        }
    if (io_manager->get_par_i(&count, "body number_of_bodies navrod") == 0)
        for (int i = 0; i < 20; ++i) {
            applied_transforms.append(bsMatrix::getIdentityMatrix());
            body_changed.append(false);
        }
}

int BodyAdjustmentDialog::update_and_exec()
{
    ensureView();
    // A locked configuration disables every tab page and the view controls for the whole run.
    config_locked = is_config_locked();
    if (config_locked) {
        setWindowIcon(lock_icon);
        lock_dialog(true, true);
    } else {
        if (main_window)
            setWindowIcon(main_window->windowIcon());
        lock_dialog(false, true);
    }
    tracking_available = is_tracking_available();
    if (tracking_available) {
        enable_dialog(true);
        // The plain label clears any earlier "not calibrated" or cylinder warning.
        ui.loadBody->setText(tr("Bod&y"));
        ui.body_icon->clear();
    } else {
        enable_dialog(false);
    }

    // Undo state is cleared for each run, so an undo never reaches into an earlier opening.
    undo_marker_positions.clear();
    undo_marker_emissions.clear();
    undo_kind.clear();
    undo_number = 0;
    deleted_marker = -1;
    marker_deleted = false;
    rebuildPerBodyLists();

    // Multi-user is switched off before the list is filled, so fill_comb_box lists navrods unless
    // switching off failed.
    deactivateIfMultiUserIsActive();
    fill_comb_box();
    // Every listed body has its slot, whatever the count queries said.
    while (body_changed.size() < ui.body_name->count()) {
        applied_transforms.append(bsMatrix::getIdentityMatrix());
        body_changed.append(false);
    }

    // With a requester the body is fixed: the list is disabled and editing unlocked; otherwise
    // editing stays locked until the user picks a body.
    if (!requester.isEmpty()) {
        adjust_comboBox_body();
        ui.body_name->setEnabled(false);
        default_button_setting(false, false);
    } else {
        ui.body_name->setEnabled(true);
        ui.body_name->setFocus();
        default_button_setting(true, false);
    }

    multi_user_with_head = is_multi_user_with_head();
    tracker.setMultiUserWithHead(multi_user_with_head);
    active_online_checkbox();
    // Every opening starts offline, whatever the last run left.
    online = false;
    ui.online_checkbox->setChecked(false);
    canvas->setOnline(false);
    ui.pushButton_due_to_room->setEnabled(false);
    ui.pushButton_due_to_room_0->setEnabled(false);
    // Blocks until accept or reject and returns their result.
    return exec();
}

void BodyAdjustmentDialog::fill_comb_box()
{
    ui.body_name->clear();
    // If multi-user is still on with navrods present, navrod bodies are left out and a warning
    // shown.
    const bool standardOnly = is_multi_user_active() && get_number_of_navrod() != 0;
    if (standardOnly) {
        ui.error_label->setText(tr("<b><font color=red>Multi user should be disabled!</font></b>"));
        ui.error_label->show();
    } else {
        ui.error_label->setText(QString());
        ui.error_label->hide();
    }
    int types = 0;
    if (io_manager->get_par_i(&types, "body number_of_types") != 0) {
        report("Error: Unable to get number of types for body");
        return;
    }
    // Every reply is read into a buffer sized by IOManager.
    char value[IOManager::kReplySize];
    for (int t = 1; t <= types; ++t) {
        // Types are numbered from 1, formatted with two digits, such as t01.
        if (io_manager->get_par(value, "body type t%2.2d", t) != 0) {
            report("Error: Unable to check body type");
            return;
        }
        const QString type = controllerText(value).trimmed();
        const QString lower = type.toLower();
        // Keeps standard, and navrod unless standardOnly; the match ignores case.
        if (lower != QLatin1String("standard") && (standardOnly || lower != QLatin1String("navrod")))
            continue;
        // The type word names bodies in later commands: one plain word only.
        const QByteArray word = controllerBytes(type);
        int bodies = 0;
        if (io_manager->get_par_i(&bodies, "body number_of_bodies %s", word.constData()) != 0) {
            report("Error: Unable to check number of bodies for body");
            return;
        }
        for (int b = 1; b <= bodies; ++b) {
            // The type description is the same for every body of a type but is queried again for
            // each one.
            if (io_manager->get_par(value, "body type_desc %s", word.constData()) != 0) {
                report("Error: Unable to check body type description");
                return;
            }
            const QString typeDesc = controllerText(value).remove(QLatin1Char('"'));
            // Data as "type|number|calibration|target", for example
            // "standard|3|calibrated|tt_std"; get_combobox_data decodes it and
            // adjust_comboBox_body matches its front.
            QString data = type + QLatin1Char('|') + QString::number(b) + QLatin1Char('|');
            data += is_body_calibrated(type, b) ? QStringLiteral("calibrated|") : QStringLiteral("uncalibrated|");
            // Before protocol 1.12 no target type is asked and every body counts as tt_std.
            if (protocolAtLeast(1, 12)) {
                if (io_manager->get_par(value, "body target_type %s b%02d", word.constData(), b) != 0) {
                    report("Error: Unable to check body target_type");
                    return;
                }
                data += controllerText(value).remove(QLatin1Char('\'')).trimmed();
            } else {
                data += QStringLiteral("tt_std");
            }
            if (io_manager->get_par(value, "body desc %s b%2.2d", word.constData(), b) != 0) {
                report("Error: Unable to check body description");
                return;
            }
            const QString desc = controllerText(value).remove(QLatin1Char('"'));
            const QString number = QString::number(b).rightJustified(2, QLatin1Char('0'));
            // Example: desc "Pointer", type description "Body" and b 3 give "Pointer (Body 03)";
            // an empty desc gives "Body 03".
            const QString text = desc.isEmpty() ? typeDesc + QLatin1Char(' ') + number
                                                : desc + QStringLiteral(" (") + typeDesc + QLatin1Char(' ') + number
                                                      + QLatin1Char(')');
            ui.body_name->addItem(QIcon(), text, data);
        }
    }
    // Filling leaves nothing chosen, so no body loads until one is picked or requested.
    ui.body_name->setCurrentIndex(-1);
}

void BodyAdjustmentDialog::adjust_comboBox_body()
{
    // The trailing '|' keeps "standard|1" from matching "standard|12"; with no match nothing is
    // chosen.
    const QString prefix = requested_body + QLatin1Char('|');
    for (int i = 0; i < ui.body_name->count(); ++i) {
        if (ui.body_name->itemData(i).toString().startsWith(prefix)) {
            ui.body_name->setCurrentIndex(i);
            return;
        }
    }
    ui.body_name->setCurrentIndex(-1);
}

bool BodyAdjustmentDialog::get_combobox_data(QString &type, int &number, bool &calibrated, QString &target, int index)
{
    // -1 means the current entry; an index out of range passes empty data to decodeBodyEntry.
    if (index == -1)
        index = ui.body_name->currentIndex();
    const QString data = index >= 0 && index < ui.body_name->count() ? ui.body_name->itemData(index).toString()
                                                                       : QString();
    BodyEntry entry;
    // entry.target starts as the caller's target, so whatever decodeBodyEntry leaves there comes
    // back unchanged.
    entry.target = target.toStdString();
    const bool ok = decodeBodyEntry(data.toStdString(), entry);
    type = QString::fromStdString(entry.type);
    number = entry.number;
    calibrated = entry.calibrated;
    target = QString::fromStdString(entry.target);
    return ok;
}

// ---- choosing and applying

void BodyAdjustmentDialog::update_current_body(int index)
{
    // Asks before dropping unapplied changes.
    update_current_body(index, true);
}

void BodyAdjustmentDialog::keepViewAndUnload()
{
    canvas->setOnline(false);
    // Online the view frame is kept, offline the body transformation; this must happen before
    // unloadBody, and reloadView restores it.
    last_view = online ? canvas->get_view() : canvas->get_body_transformation();
    canvas->unloadBody();
}

void BodyAdjustmentDialog::reloadView()
{
    if (canvas->isBodyLoaded())
        keepViewAndUnload();
    // If loading fails the view is neither restored nor put online.
    if (canvas->loadBody(marker_positions, marker_emissions)) {
        canvas->set_view(bsFrame(last_view));
        if (ui.online_checkbox->isChecked())
            canvas->setOnline(true);
    }
}

void BodyAdjustmentDialog::unloadFromView()
{
    body_table->clear_tables();
    if (canvas->isBodyLoaded()) {
        canvas->setOnline(false);
        canvas->unloadBody();
    }
}

// The timer is stopped and the tracker detached first so that no tick sees a half-switched body;
// each return path starts the timer again.
void BodyAdjustmentDialog::update_current_body(int index, bool show_msg)
{
    track_timer->stop();
    tracker.setBody(BodyTracking::None, -1);
    tracker.resetQuality();

    if (index == -1) {
        unloadFromView();
        ui.loadBody->setText(tr("Bod&y"));
        ui.body_icon->clear();
        track_timer->start();
        return;
    }

    // send_command uses body_kind, body_index and current_entry of the previous body, so the
    // question must come before they are overwritten.
    if (canvas->isBodyLoaded() && canvas->isBodyModified() && show_msg) {
        const auto answer = QMessageBox::warning(this, tr("Body Adjustment"), tr("Apply the changes?"),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            send_command();
        }
    }

    QString kind, target;
    int number = 0;
    bool calibrated = false;
    if (!get_combobox_data(kind, number, calibrated, target, index)) {
        body_kind.clear();
        body_index = 0;
        body_calibrated = false;
        target_type = QStringLiteral("tt_std");
        // Nothing of the body shown before may be sent for this entry.
        unloadFromView();
        default_button_setting(true, true);
        track_timer->start();
        return;
    }
    body_kind = kind;
    // The combo entry numbers bodies from 1; body_index counts from 0 and Controller commands send
    // body_index + 1.
    body_index = number - 1;
    current_entry = index;
    body_calibrated = calibrated;
    target_type = target;

    if (calibrated) {
        // A "_cyl" target gets a warning label here and locked editing further down.
        ui.loadBody->setText(target_type.endsWith(QLatin1String("_cyl"))
                                 ? tr("<b><font color=gray>Bod&y has cylinder marker!</font></b>")
                                 : tr("Bod&y"));
        connect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this, &BodyAdjustmentDialog::update_room_buttons,
                Qt::UniqueConnection);
        // On failure marker_positions keeps the previous body's markers, which is why the view is
        // unloaded instead of reloaded.
        if (!get_body_marker_info(&marker_positions, &marker_emissions, body_kind, body_index + 1)) {
            // The markers of this body are unknown: show nothing rather than
            // the body before, whose changes must never go to this one.
            unloadFromView();
            default_button_setting(true, true);
            track_timer->start();
            return;
        }
        body_table->update_table_widgets(body_index + 1, &marker_positions, &marker_emissions);
        reloadView();
        lock_dialog(config_locked || target_type.endsWith(QLatin1String("_cyl")), false);
        // Only standard and navrod bodies are tracked; any other kind sets None.
        tracker.setBody(body_kind == QLatin1String("standard") ? BodyTracking::Standard
                        : body_kind == QLatin1String("navrod") ? BodyTracking::Navrod
                                                                : BodyTracking::None,
                        body_index);
    } else {
        ui.loadBody->setText(tr("<b><font color=red>Bod&y not calibrated!</font></b>"));
        disconnect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this,
                   &BodyAdjustmentDialog::update_room_buttons);
        ui.body_icon->setPixmap(icon_grey);
        body_table->clear_tables();
        // The view of the previous body is kept for the next load while its body is unloaded.
        if (canvas->isBodyLoaded())
            keepViewAndUnload();
        default_button_setting(true, true);
    }

    {
        // Already handled here: a highlighted entry becomes the current one.
        const QSignalBlocker blocker(ui.body_name);
        // Without the blocker this would call update_current_body again through the
        // currentIndexChanged connection.
        ui.body_name->setCurrentIndex(index);
    }
    active_online_checkbox();
    track_timer->start();
}

void BodyAdjustmentDialog::on_apply_button_clicked()
{
    if (canvas->isBodyLoaded() && canvas->isBodyModified()) {
        char reply[IOManager::kReplySize] = "";
        // Tracking is stopped around the transform command and restarted after it, only when
        // tracking is available.
        if (tracking_available)
            io_manager->execute_cmd(reply, "orvena2 tracking stop");
        send_command();
        if (tracking_available)
            io_manager->execute_cmd(reply, "orvena2 tracking start");
        // Reads back the markers the Controller now holds, so view and tables show the applied
        // body.
        update_after_apply(ui.body_name->currentIndex());
    }
    ui.apply_button->setEnabled(false);
}

void BodyAdjustmentDialog::update_after_apply(int index)
{
    track_timer->stop();
    tracker.setBody(BodyTracking::None, -1);
    tracker.resetQuality();
    // Returns only when the view has no body and no modification.
    if (!canvas->isBodyLoaded() && !canvas->isBodyModified()) {
        track_timer->start();
        return;
    }
    QString kind, target;
    int number = 0;
    bool calibrated = false;
    if (!get_combobox_data(kind, number, calibrated, target, index)) {
        body_kind.clear();
        body_index = 0;
        body_calibrated = false;
        target_type = QStringLiteral("tt_std");
        unloadFromView();
        track_timer->start();
        return;
    }
    body_kind = kind;
    body_index = number - 1;
    body_calibrated = calibrated;
    target_type = target;
    current_entry = index;
    if (!get_body_marker_info(&marker_positions, &marker_emissions, body_kind, body_index + 1)) {
        unloadFromView();
        default_button_setting(true, true);
        track_timer->start();
        return;
    }
    body_table->update_table_widgets(body_index + 1, &marker_positions, &marker_emissions);
    reloadView();
    // After an apply the editing controls are unlocked again, subject to target type and lock
    // state.
    default_button_setting(false, false);
    active_online_checkbox();
    tracker.setBody(body_kind == QLatin1String("standard") ? BodyTracking::Standard
                    : body_kind == QLatin1String("navrod") ? BodyTracking::Navrod
                                                            : BodyTracking::None,
                    body_index);
    track_timer->start();
}

void BodyAdjustmentDialog::deleteMarker()
{
    // The same conditions as onCanDeleteMarker, checked again because the Delete key bypasses the
    // button.
    if (!canvas || !protocolAtLeast(1, 17) || body_index < 0 || body_kind.isEmpty() || canvas->getBodyNumMarker() <= 4)
        return;
    const int selected = canvas->getSelectedMarker();
    if (selected < 0)
        return;
    const auto answer = QMessageBox::question(this, tr("Orvena2"), tr("Delete selected marker?"),
                                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // The markers are copied for undo before the Controller deletes one.
    saveBodyFileForUndo();
    // Zero-based; the Controller is sent marker + 1.
    deleted_marker = selected;
    doDeleteMarker(deleted_marker);
    // Reloads the body from the Controller, which now lacks the marker; with unapplied view
    // changes this asks first.
    update_current_body(current_entry, true);
    ui.undo_button->setEnabled(true);
    marker_deleted = true;
}

void BodyAdjustmentDialog::on_pushButton_deleteMarker_clicked()
{
    deleteMarker();
}

void BodyAdjustmentDialog::on_redo_button_clicked()
{
    // After a marker undo, redo deletes the same index again; otherwise the view's own redo runs.
    if (deleted_marker >= 0) {
        doDeleteMarker(deleted_marker);
        deleted_marker = -1;
        update_current_body(current_entry, true);
        ui.redo_button->setEnabled(false);
        marker_deleted = true;
    } else {
        canvas->redo();
    }
}

void BodyAdjustmentDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        deleteMarker();
        return;
    }
    if (event->key() == Qt::Key_Y) {
        // Y presses are always consumed; focus moves to the body list only for this one native
        // modifier value.
        if (event->nativeModifiers() == 529)
            ui.body_name->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- live tracking

bool BodyAdjustmentDialog::get_navrod_old_format()
{
    // Before protocol 0.6 the newer navrod format is assumed; the old one is chosen only for this
    // exact reply.
    if (!protocolAtLeast(0, 6))
        return false;
    char reply[IOManager::kReplySize] = "";
    if (io_manager->execute_cmd(reply, "orvena2 get navrod output_6df") != 0)
        return false;
    return qstrcmp(reply, "orvena2 set navrod output_6df yes") == 0;
}

// Registers "6d" and the navrod key matching the format; keys_registered tells hideEvent and the
// destructor to unregister them.
void BodyAdjustmentDialog::showEvent(QShowEvent *)
{
    io_manager->register_request("6d", this);
    navrod_old_format = get_navrod_old_format();
    const char *navKey = navrod_old_format ? "6df" : "6df2";
    io_manager->register_request(navKey, this);
    keys_registered = true;
    // Turns output on for the chosen navrod key on "chmon".
    io_manager->set_par("output active %s %s yes", "chmon", navKey);
    char reply[IOManager::kReplySize] = "";
    if (tracking_available)
        io_manager->execute_cmd(reply, "orvena2 tracking start");
    char value[IOManager::kReplySize] = "";
    if (io_manager->get_par(value, "status active") != 0)
        report("Error: Unable to check mea status");
    else if (qstrcmp(value, "mea") == 0)
        measuring = true;
    active_online_checkbox();
    track_timer->start();
}

void BodyAdjustmentDialog::hideEvent(QHideEvent *)
{
    if (track_timer->isActive())
        track_timer->stop();
    char value[IOManager::kReplySize] = "";
    // Tracking is stopped only while the status reads "mea".
    if (io_manager->get_par(value, "status active") == 0 && qstrcmp(value, "mea") == 0) {
        char reply[IOManager::kReplySize] = "";
        if (tracking_available)
            io_manager->execute_cmd(reply, "orvena2 tracking stop");
        measuring = false;
    }
    active_online_checkbox();
    if (keys_registered) {
        io_manager->unregister_request("6d", this);
        io_manager->unregister_request(navrod_old_format ? "6df" : "6df2", this);
        keys_registered = false;
    }
}

// Any exception from the parser is caught and 0 returned, so none leaves this call.
int BodyAdjustmentDialog::set_ascii_data(const char *key, const char *line)
{
    try {
        return tracker.set_ascii_data(key, line);
    } catch (...) {
        return 0;
    }
}

// The timer is paused while the state changes, the same as unchecking the box.
void BodyAdjustmentDialog::goOffline()
{
    track_timer->stop();
    ui.online_checkbox->setChecked(false);
    online = false;
    canvas->setOnline(false);
    ui.pushButton_due_to_room->setEnabled(false);
    ui.pushButton_due_to_room_0->setEnabled(false);
    ui.adjust_axes_to_room_button->setEnabled(false);
    track_timer->start();
}

void BodyAdjustmentDialog::update_track()
{
    // going_offline blocks re-entry while the message box runs its own event loop, in which the
    // timer keeps firing.
    if (!canvas || !online || going_offline)
        return;
    bool seen = false;
    bsVector pos;
    bsMatrix rot;
    if (body_kind == QLatin1String("standard")) {
        const standard_body_type b = tracker.standardBody();
        // Seen only at quality exactly 1.0 and with the chosen body's id; otherwise the view is
        // told it is unseen and keeps the last pose.
        seen = b.quality == 1.0f && b.id == body_index;
        pos = b.pos;
        rot = b.rot;
    } else if (body_kind == QLatin1String("navrod")) {
        const navrod_type n = tracker.navrod();
        seen = n.quality == 1.0f && n.id == body_index;
        pos = n.pos;
        rot = n.rot;
    } else {
        // Offline first, so that the timer cannot stack a box per tick.
        going_offline = true;
        goOffline();
        QMessageBox::information(this, tr("[Orvenalib] Error"), tr("Unknown body type.\nGoing offline..."),
                                 QMessageBox::Ok);
        going_offline = false;
        return;
    }
    canvas->setTrackedBodySeen(seen);
    if (seen) {
        canvas->setTrackedBodyOrientation(rot);
        canvas->setTrackedBodyPosition(pos);
    }
}

void BodyAdjustmentDialog::active_online_checkbox()
{
    // Enabled only while measuring and only for a decodable calibrated entry; if decoding fails
    // the state is left as it was.
    if (measuring && ui.body_name->currentIndex() >= 0) {
        QString kind, target;
        int number = 0;
        bool calibrated = false;
        if (get_combobox_data(kind, number, calibrated, target, -1))
            ui.online_checkbox->setEnabled(calibrated);
    } else {
        ui.online_checkbox->setEnabled(false);
    }
}

void BodyAdjustmentDialog::on_online_checkbox_clicked()
{
    // The timer is paused so that no tick runs between the view and the online flag changing.
    track_timer->stop();
    if (ui.online_checkbox->isChecked()) {
        canvas->setOnline(true);
        online = true;
    } else {
        online = false;
        canvas->setOnline(false);
        ui.pushButton_due_to_room->setEnabled(false);
        ui.pushButton_due_to_room_0->setEnabled(false);
        ui.adjust_axes_to_room_button->setEnabled(false);
    }
    track_timer->start();
}

// ---- Controller exchange

bool BodyAdjustmentDialog::get_body_marker_info(std::vector<bsVector> *positions, std::vector<Emission> *emissions,
                                                QString kind, int number)
{
    // Fails for a count above kMaxMarkers, a failed query or a count of zero or less (this last
    // case without a report); the outputs are written only after every marker is read, so a
    // failure leaves them as they were.
    const QByteArray word = controllerBytes(kind);
    int count = 0;
    // More markers than a body can have would be written back cut short.
    if (io_manager->get_par_i(&count, "body number_of_marker %s b%2.2d", word.constData(), number) != 0
        || count > kMaxMarkers) {
        report("Error: Unable to check body marker info");
        return false;
    }
    if (count <= 0)
        return false;
    std::vector<bsVector> p;
    std::vector<Emission> e;
    for (int m = 1; m <= count; ++m) {
        double xyz[3];
        // Markers are numbered from 1 with two digits, such as m01.
        if (io_manager->get_par_dd(xyz, 3, "body marker %s b%2.2d m%2.2d", word.constData(), number, m) != 0) {
            report("Error: Unable to check body marker info");
            return false;
        }
        double em[4];
        if (io_manager->get_par_dd(em, 4, "body marker_emission %s b%2.2d m%2.2d", word.constData(), number, m)
            != 0) {
            report("Error: Unable to check body marker emission info");
            return false;
        }
        p.emplace_back(xyz[0], xyz[1], xyz[2]);
        e.emplace_back(em[0], em[1], em[2], em[3]);
    }
    *positions = p;
    *emissions = e;
    return true;
}

// True if any emission has a nonzero component; a null or all-zero list gives false, so no
// emission commands are sent.
bool BodyAdjustmentDialog::haveEmissions(std::vector<Emission> *emissions)
{
    if (!emissions)
        return false;
    for (const Emission &e : *emissions)
        if (e.ex != 0.0 || e.ey != 0.0 || e.ez != 0.0 || e.alpha != 0.0)
            return true;
    return false;
}

// The count goes first, then each marker; a failed marker command is reported and the loop goes
// on. Emissions are written only from protocol 1.12 and only for indices the emission list has.
void BodyAdjustmentDialog::writeMarkers(const QString &kind, int number, std::vector<bsVector> *positions,
                                        std::vector<Emission> *emissions)
{
    const QByteArray word = controllerBytes(kind);
    const int count = int(positions->size());
    if (io_manager->set_par("body number_of_marker %s b%2.2d %d", word.constData(), number, count) != 0) {
        report("Error: Unable to set body target_type");
        return;
    }
    const bool withEmissions = protocolAtLeast(1, 12) && haveEmissions(emissions);
    for (int i = 0; i < count; ++i) {
        const bsVector &p = (*positions)[size_t(i)];
        if (io_manager->set_par("body marker %s b%2.2d m%2.2d %.3f %.3f %.3f", word.constData(), number, i + 1, p.x,
                                p.y, p.z)
            != 0)
            report("Error: Unable to set body marker values");
        if (withEmissions && size_t(i) < emissions->size()) {
            const Emission &e = (*emissions)[size_t(i)];
            if (io_manager->set_par("body marker_emission %s b%2.2d m%2.2d %.3f %.3f %.3f %.3f", word.constData(),
                                    number, i + 1, e.ex, e.ey, e.ez, e.alpha)
                != 0)
                report("Error: Unable to set body marker emission");
        }
    }
}

void BodyAdjustmentDialog::saveBodyToBackend(std::vector<bsVector> *positions, std::vector<Emission> *emissions)
{
    writeMarkers(body_kind, body_index + 1, positions, emissions);
}

bool BodyAdjustmentDialog::sendTransform(const QString &kind, int number, const bsMatrix &m, bool *ok)
{
    // Rotation from the frame's unit quaternion, translation as given.
    const bsFrame frame(m);
    bsMatrix r = frame.orientation.toMatrix();
    const QByteArray word = controllerBytes(kind);
    char reply[IOManager::kReplySize] = "";
    const int result = io_manager->execute_cmd(
        reply, "orvena2 body transform %s b%02d %.3f %.3f %.3f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f",
        word.constData(), number, frame.position.x, frame.position.y, frame.position.z, r.data(0, 0), r.data(1, 0),
        r.data(2, 0), r.data(0, 1), r.data(1, 1), r.data(2, 1), r.data(0, 2), r.data(1, 2), r.data(2, 2));
    *ok = result == 0 && qstrcmp(reply, "orvena2 ok") == 0;
    // The return is true when the command went through even if the reply was not "orvena2 ok"; *ok
    // alone tells whether the Controller made the change.
    if (result != 0 || !*ok)
        report("Error: Unable to set body transformation");
    return result == 0;
}

void BodyAdjustmentDialog::send_command()
{
    // The rebuilt matrix is stored, not the view's, so the inverse sent on Cancel undoes exactly
    // what was sent.
    const bsMatrix m = canvas->give_body_transformation();
    // The matrix as sent (rotation from its quaternion), for the accumulation.
    const bsFrame frame(m);
    bsMatrix sent = frame.orientation.toMatrix();
    sent.data(0, 3) = frame.position.x;
    sent.data(1, 3) = frame.position.y;
    sent.data(2, 3) = frame.position.z;
    bool ok = false;
    sendTransform(body_kind, body_index + 1, m, &ok);
    // Only a change the Controller made counts; it acts on the markers as
    // they are, so it goes in front of those applied before.
    const int slot = current_entry;
    // Example: applying A and then B leaves B * A in the slot, and Cancel sends its inverse; the
    // slot is current_entry, so it must still be the entry of the body sent.
    if (ok && slot >= 0 && slot < applied_transforms.size()) {
        applied_transforms[slot] = sent * applied_transforms.at(slot);
        body_changed[slot] = true;
    }
}

void BodyAdjustmentDialog::doDeleteMarker(int marker)
{
    const QByteArray word = controllerBytes(body_kind);
    char reply[IOManager::kReplySize] = "";
    // Nothing changes locally; the caller reloads the body from the Controller.
    if (io_manager->execute_cmd(reply, "orvena2 body delete_marker %s b%02d m%02d", word.constData(), body_index + 1,
                                marker + 1)
        != 0) {
        report("Error: Unable to delete marker of body");
        return;
    }
    if (qstrcmp(reply, "orvena2 ok") != 0)
        report("Error: Unable to delete marker of body");
}

// Keeps the markers together with the kind and number they belong to, so undo cannot write them to
// another body.
void BodyAdjustmentDialog::saveBodyFileForUndo()
{
    undo_marker_positions = marker_positions;
    undo_marker_emissions = marker_emissions;
    undo_kind = body_kind;
    undo_number = body_index + 1;
}

void BodyAdjustmentDialog::reloadOldMarkerValues()
{
    marker_positions = undo_marker_positions;
    marker_emissions = undo_marker_emissions;
}

void BodyAdjustmentDialog::on_undo_button_clicked()
{
    // A marker undo applies only to the same body; otherwise the view's own undo runs.
    const bool sameBody = undo_kind == body_kind && undo_number == body_index + 1;
    if (!undo_marker_positions.empty() && sameBody) {
        reloadOldMarkerValues();
        // The old markers are written back to the Controller, then view and tables, and redo
        // becomes possible.
        saveBodyToBackend(&marker_positions, &marker_emissions);
        canvas->loadBody(marker_positions, marker_emissions);
        body_table->update_table_widgets(body_index + 1, &marker_positions, &marker_emissions);
        ui.undo_button->setEnabled(false);
        ui.redo_button->setEnabled(true);
        marker_deleted = false;
    } else {
        canvas->undo();
    }
}

// A failed query gives false, as "no" does.
bool BodyAdjustmentDialog::is_body_calibrated(QString kind, int number)
{
    char value[IOManager::kReplySize] = "";
    const QByteArray word = controllerBytes(kind);
    if (io_manager->get_par(value, "body calibrated %s b%2.2d", word.constData(), number) != 0) {
        report("Error: Unable to check body cali info");
        return false;
    }
    return yes(value);
}

int BodyAdjustmentDialog::get_number_of_navrod()
{
    int count = 0;
    if (io_manager->get_par_i(&count, "navrod number_of_devices") != 0) {
        report("Error: Unable to get number of navrods");
        return 0;
    }
    return count;
}

// Both availability and state must read "yes"; a failed query counts as off.
bool BodyAdjustmentDialog::is_multi_user_active()
{
    char value[IOManager::kReplySize] = "";
    if (io_manager->get_par(value, "navrod multiuser_available") != 0 || !yes(value))
        return false;
    return io_manager->get_par(value, "navrod multiuser") == 0 && yes(value);
}

bool BodyAdjustmentDialog::is_multi_user_with_head()
{
    char value[IOManager::kReplySize] = "";
    if (io_manager->get_par(value, "navrod multiuser_with_head_available") != 0 || !yes(value))
        return false;
    return io_manager->get_par(value, "navrod multiuser_with_head") == 0 && yes(value);
}

// Remembers both states so resetIfMultiUserWasActive can restore them; head mode is switched off
// before multi-user itself.
void BodyAdjustmentDialog::deactivateIfMultiUserIsActive()
{
    multi_user_was_active = is_multi_user_active();
    multi_user_head_was_active = is_multi_user_with_head();
    if (!multi_user_was_active)
        return;
    if (multi_user_head_was_active && io_manager->set_par("navrod multiuser_with_head no") != 0)
        report("Error: Unable to deactivate multi user Navrod with head");
    if (io_manager->set_par("navrod multiuser no") != 0)
        report("Error: Unable to deactivate multi user Navrod");
}

// Restores in the opposite order, multi-user before head mode; the flags are cleared, so a second
// call does nothing.
void BodyAdjustmentDialog::resetIfMultiUserWasActive()
{
    if (multi_user_was_active) {
        if (io_manager->set_par("navrod multiuser yes") != 0)
            report("Error: Unable to activate multi user Navrod");
        if (multi_user_head_was_active && io_manager->set_par("navrod multiuser_with_head yes") != 0)
            report("Error: Unable to activate multi user Navrod with head");
    }
    multi_user_was_active = multi_user_head_was_active = false;
}

bool BodyAdjustmentDialog::is_config_locked()
{
    // Before protocol 1.9 the configuration is never locked.
    if (!protocolAtLeast(1, 9))
        return false;
    return io_manager->get_par_is_no("config is_changeable");
}

bool BodyAdjustmentDialog::is_tracking_available()
{
    // Before protocol 0.17 tracking is assumed available.
    if (!protocolAtLeast(0, 17))
        return true;
    return !io_manager->get_par_is_no("tracking available");
}

// A pending change is sent before accepting; the requester gets "reopen" and is forgotten.
void BodyAdjustmentDialog::on_ok_button_clicked()
{
    if (canvas->isBodyLoaded() && canvas->isBodyModified()) {
        send_command();
        keepViewAndUnload();
    }
    resetIfMultiUserWasActive();
    accept();
    if (!requester.isEmpty()) {
        const QByteArray name = requester.toLatin1();
        io_manager->transmit_message(name.constData(), kReceiverName, 1, "reopen");
        requester.clear();
    }
    requested_body.clear();
}

void BodyAdjustmentDialog::reject()
{
    // A deleted marker is written back from the undo copy to the body it was taken from.
    if (marker_deleted && !undo_marker_positions.empty()) {
        writeMarkers(undo_kind, undo_number, &undo_marker_positions, &undo_marker_emissions);
        marker_deleted = false;
    }
    bool anyChanged = false;
    for (bool changed : body_changed)
        anyChanged = anyChanged || changed;
    // Answering No returns early and leaves the dialog open.
    if (anyChanged || (canvas->isBodyLoaded() && canvas->isBodyModified())) {
        const auto answer = QMessageBox::warning(this, tr("Body Adjustment"), tr("Discard the changes for all bodies?"),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        set_all_body_to_old_value();
        if (canvas->isBodyLoaded())
            keepViewAndUnload();
    }
    resetIfMultiUserWasActive();
    QDialog::reject();
    // The requester gets "reopen" as on OK.
    if (!requester.isEmpty()) {
        const QByteArray name = requester.toLatin1();
        io_manager->transmit_message(name.constData(), kReceiverName, 1, "reopen");
    }
    requester.clear();
    requested_body.clear();
}

// Sends the inverse of each changed entry's accumulated transform and resets that slot; a failed
// send stops the loop, and entries that do not decode are skipped and stay marked.
void BodyAdjustmentDialog::set_all_body_to_old_value()
{
    for (int i = 0; i < body_changed.size(); ++i) {
        if (!body_changed.at(i))
            continue;
        QString kind, target;
        int number = 0;
        bool calibrated = false;
        if (!get_combobox_data(kind, number, calibrated, target, i))
            continue;
        // A body number below 1 stops the whole discard.
        if (number < 1) {
            report("Error: Wrong body ID. Cannot discard changes");
            return;
        }
        bsMatrix inverse;
        applied_transforms.at(i).fastInvert(inverse);
        bool ok = false;
        if (!sendTransform(kind, number, inverse, &ok))
            return;
        body_changed[i] = false;
        applied_transforms[i] = bsMatrix::getIdentityMatrix();
    }
}
