/*
 * Builds a monitor window around one MonitorModeWidget, which it creates, puts in the form's
 * vertical layout and forwards camera calls to. The cameras-per-tab slider runs from 2 to
 * max_slider. Every value pushed in from outside is set with signals blocked, so only operator
 * changes and receive_set_slider_value emit slider_value_changed. Keys C, E and G go to the
 * master, F toggles fullscreen on the enclosing dock and Escape leaves it. Showing window 0 makes
 * the master send window tag info.
 */
#include "MonitorModeWindow.h"

#include "CameraNode.h"
#include "MonitorModeDockWidget.h"
#include "MonitorModeMaster.h"
#include "MonitorModeWidget.h"
#include "ui_MonitorModeWindow.h"

#include <QKeyEvent>

MonitorModeWindow::MonitorModeWindow(IOManager *io, QWidget *parent, BackendVersions *versions, int window_index,
                                     MonitorModeMaster *master, int max_slider, bool opengl, QTimeLine *time_line)
    : QWidget(parent),
      window_index(window_index),
      ui(new Ui_MonitorModeWindowClass),
      master(master),
      max_slider(max_slider),
      io(io),
      versions(versions)
{
    // Must run first: every ui member used below exists only after setupUi.
    ui->setupUi(this);
    // Parented to this window, so Qt deletes the view with it; the destructor frees only ui.
    view = new MonitorModeWidget(io, this, versions, master, window_index, opengl, time_line);
    view->setWhatsThis(tr("This window shows visible markers for each camera."));
    ui->verticalLayout->addWidget(view);
    ui->widget_space->hide();
    // Without a master the slider starts at 2, its lowest position.
    const int per_tab = master ? master->get_cam_per_window() : 2;
    // Blocked so the starting value does not reach the auto-connected valueChanged slot and emit
    // slider_value_changed during construction.
    ui->horizontalSlider_num_cam->blockSignals(true);
    // qMax keeps the range valid for small limits, e.g. max_slider 1 gives a range of 2 to 2.
    ui->horizontalSlider_num_cam->setRange(2, qMax(2, max_slider));
    ui->horizontalSlider_num_cam->setValue(per_tab);
    ui->horizontalSlider_num_cam->blockSignals(false);
    ui->label_num_min->setText(QStringLiteral("2"));
    ui->label_num_max->setText(QString::number(max_slider));
    ui->label_num->setText(QString::number(per_tab));
}

MonitorModeWindow::~MonitorModeWindow()
{
    delete ui;
}

void MonitorModeWindow::add_camera(CameraNode *node)
{
    view->add_camera(node);
}

void MonitorModeWindow::remove_all_camera_node()
{
    view->remove_camera_node();
}

void MonitorModeWindow::about_to_exit()
{
    view->about_to_exit();
}

void MonitorModeWindow::toggleEditMode(bool on)
{
    view->toggleEditMode(on);
}

bool MonitorModeWindow::is_one_cam() const
{
    return view->is_one_cam();
}

void MonitorModeWindow::set_cam_order(QVector<int> *order, int n)
{
    view->set_cam_order(order, n);
    // Blocked so a value pushed in from outside is not broadcast again as this window's own
    // change.
    ui->horizontalSlider_num_cam->blockSignals(true);
    ui->horizontalSlider_num_cam->setValue(n);
    ui->horizontalSlider_num_cam->blockSignals(false);
    ui->label_num->setText(QString::number(n));
}

// Stores the limit that receive_set_tab_control_visibility checks, then resets the value to the
// master's per-window count, which QSlider clamps into 2 to max(2, n).
void MonitorModeWindow::adjust_slider_range(int n)
{
    max_slider = n;
    const int per_tab = master ? master->get_cam_per_window() : 2;
    ui->horizontalSlider_num_cam->blockSignals(true);
    ui->horizontalSlider_num_cam->setRange(2, qMax(2, n));
    ui->horizontalSlider_num_cam->setValue(per_tab);
    ui->horizontalSlider_num_cam->blockSignals(false);
    ui->label_num_max->setText(QString::number(n));
    ui->label_num->setText(QString::number(per_tab));
}

void MonitorModeWindow::toggle_one_camera(CameraNode *node)
{
    view->showOneCameraFullscreen(node);
    // The label is set only if the view really entered single-camera mode; the camera number is
    // 1-based and zero-padded to two digits, e.g. index 4 shows c05.
    if (view->is_one_cam() && node)
        ui->label_info->setText(tr("showing only camera c%1").arg(node->get_cam_index() + 1, 2, 10, QLatin1Char('0')));
    else
        ui->label_info->setText(QString());
}

static MonitorModeDockWidget *dock_of(const QWidget *window)
{
    // Only a direct parent dock counts; qobject_cast gives null otherwise, and then is_fullscreen
    // is false and toggle_fullscreen does nothing.
    return qobject_cast<MonitorModeDockWidget *>(window->parentWidget());
}

bool MonitorModeWindow::is_fullscreen() const
{
    MonitorModeDockWidget *dock = dock_of(this);
    return dock && dock->isFullScreen();
}

void MonitorModeWindow::toggle_fullscreen()
{
    MonitorModeDockWidget *dock = dock_of(this);
    if (!dock)
        return;
    if (dock->isFullScreen())
        dock->showNormal();
    else
        dock->showFullscreen();
}

void MonitorModeWindow::set_space_widget_visible(bool visible)
{
    ui->widget_space->setVisible(visible);
}

void MonitorModeWindow::on_horizontalSlider_num_cam_valueChanged(int value)
{
    // Also runs for receive_set_slider_value, whose setValue is not blocked; clearing label_info
    // drops any single-camera text.
    emit slider_value_changed(window_index, value);
    ui->label_num->setText(QString::number(value));
    ui->label_info->setText(QString());
}

void MonitorModeWindow::on_horizontalSlider_num_cam_sliderMoved(int value)
{
    // Only the labels follow the drag here; the value is announced from valueChanged.
    ui->label_num->setText(QString::number(value));
    ui->label_info->setText(QString());
}

void MonitorModeWindow::on_btn_toggle_tab_control_clicked()
{
    // Only flips the flag and announces it; nothing is shown or hidden until
    // receive_set_tab_control_visibility gets the new value.
    tab_control_visible = !tab_control_visible;
    emit tab_control_visibility_changed(tab_control_visible);
}

void MonitorModeWindow::receive_set_slider_value(int window_id, int value)
{
    // Drops this window's own broadcast and values the slider already holds, so a value passed
    // between windows stops once every slider has it.
    if (window_id == window_index || value == ui->horizontalSlider_num_cam->value())
        return;
    // Runs the same handling as a value the operator set here.
    ui->horizontalSlider_num_cam->setValue(value);
    ui->label_num->setText(QString::number(value));
}

void MonitorModeWindow::receive_set_tab_control_visibility(bool visible)
{
    // With max_slider 2 or less the slider has a single position, so the row and its button stay
    // hidden whatever visible says, and the flag is forced false.
    if (max_slider <= 2) {
        ui->widget_tab_control->hide();
        ui->btn_toggle_tab_control->hide();
        ui->verticalLayout->setContentsMargins(9, 9, 9, 9);
        tab_control_visible = false;
    } else if (visible) {
        ui->widget_tab_control->show();
        ui->btn_toggle_tab_control->show();
        ui->verticalLayout->setContentsMargins(9, 9, 9, 9);
        tab_control_visible = true;
    } else {
        ui->widget_tab_control->hide();
        ui->btn_toggle_tab_control->show();
        // Only here is the top margin 0: the row is hidden but its button stays.
        ui->verticalLayout->setContentsMargins(9, 0, 9, 9);
        tab_control_visible = false;
    }
}

void MonitorModeWindow::keyPressEvent(QKeyEvent *event)
{
    // Without a master no shortcut works, not even F or Escape. Every key still goes on to
    // QWidget::keyPressEvent.
    if (master) {
        switch (event->key()) {
        case Qt::Key_C:
            master->change_cross();
            break;
        case Qt::Key_E:
            master->change_edit_mode();
            break;
        case Qt::Key_F:
            toggle_fullscreen();
            break;
        case Qt::Key_G:
            master->change_grid();
            break;
        case Qt::Key_Escape:
            if (is_fullscreen())
                toggle_fullscreen();
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void MonitorModeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    view->show();
    // Only window 0 triggers the tag info, once on each of its show events.
    if (window_index == 0 && master)
        master->send_window_tag_info();
}

void MonitorModeWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    view->hide();
}
