// Edit mode of the static reflex suppression areas and deleting areas.

#include "MonitorModeMaster.h"

#include "CameraNode.h"
#include "IOManager.h"
#include "MonitorModeWindow.h"
#include "SkipAreaHelper.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidgetAction>

namespace {

// Zero-pads to two digits to match the %02d camera names: 3 gives "03", 12 stays "12", and 100
// stays "100".
QString two_digits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Checks all tab nodes, present or missing, for a cached static reflex. If any has one, the label
// is enabled and the function returns true even under config lock. In that case only the edit
// action stays disabled.
bool MonitorModeMaster::check_manual_reflex_edit_available()
{
    bool any = false;
    for (CameraNode *node : qAsConst(tab_nodes)) {
        if (node->has_static_reflex_cached()) {
            any = true;
            break;
        }
    }
    if (any) {
        sr_label->setEnabled(true);
        sr_label_action->setEnabled(true);
        if (!config_locked)
            act_edit->setEnabled(true);
        return true;
    }
    sr_label->setEnabled(false);
    sr_label_action->setEnabled(false);
    act_edit->setEnabled(false);
    return false;
}

void MonitorModeMaster::change_edit_mode()
{
    // The availability check runs first, so the menu state is refreshed even when config_locked
    // stops the toggle.
    if (check_manual_reflex_edit_available() && !config_locked)
        toggle_edit_mode();
}

bool MonitorModeMaster::is_camera_reflex_area_change()
{
    // Only present cameras' nodes count as changed.
    for (CameraNode *node : present_tab_nodes()) {
        if (node->has_reflex_changes())
            return true;
    }
    return false;
}

// Each present node submits its selected areas and leaves edit mode. edit_mode and the windows are
// not changed here.
void MonitorModeMaster::save_change_leave_edit_mode()
{
    for (CameraNode *node : present_tab_nodes()) {
        node->submit_select_skip_area();
        node->set_edit_mode(false);
    }
}

// Each present node returns to its stored status and leaves edit mode, without touching edit_mode.
void MonitorModeMaster::reject_change_leave_edit_mode()
{
    for (CameraNode *node : present_tab_nodes()) {
        node->set_back_rs_status();
        node->set_edit_mode(false);
    }
}

void MonitorModeMaster::toggle_edit_menu_status()
{
    act_edit->setChecked(edit_mode);
    act_help->setVisible(edit_mode);
}

// A switch in either direction happens only when measuring_now is true and stopping tracking
// succeeds. Otherwise edit_mode keeps its value, and the windows and menu are just synchronised to
// it at the end.
void MonitorModeMaster::toggle_edit_mode()
{
    edit_switch_pending = true;
    if (edit_mode) {
        if (is_camera_reflex_area_change()) {
            const QMessageBox::StandardButton answer = QMessageBox::question(
                this, tr("Orvena2"), tr("Static reflex suppression: \nAccept changes?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
            // Cancel, or any answer other than Yes or No, keeps edit mode and re-checks the action
            // that the click unchecked.
            if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
                act_edit->setChecked(true);
                edit_switch_pending = false;
                return;
            }
            if (measuring_now()) {
                if (!send_tracking(false)) {
                    send_to_event_display(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
                } else {
                    // Yes submits the edited areas and No restores each node's earlier status.
                    // Either way the node leaves edit mode while tracking is stopped.
                    const bool save = answer == QMessageBox::Yes;
                    for (CameraNode *node : present_tab_nodes()) {
                        if (save)
                            node->submit_select_skip_area();
                        else
                            node->set_back_rs_status();
                        node->set_edit_mode(false);
                    }
                    // The helper is refreshed only after areas were submitted.
                    if (save)
                        area_helper->onUpdateAll();
                    edit_mode = false;
                    send_tracking(true);
                }
            }
        } else if (measuring_now()) {
            if (!send_tracking(false)) {
                send_to_event_display(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
            } else {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                for (CameraNode *node : present_tab_nodes()) {
                    node->set_back_rs_status();
                    node->set_edit_mode(false);
                }
                QApplication::restoreOverrideCursor();
                edit_mode = false;
                send_tracking(true);
            }
        }
        // Restores the scan action state saved when edit mode was entered.
        if (scan_widget)
            scan_widget->getMenuAction()->setEnabled(scan_action_enabled);
    } else {
        // Saved before entering, so leaving can restore it.
        if (scan_widget)
            scan_action_enabled = scan_widget->getMenuAction()->isEnabled();
        if (measuring_now()) {
            if (!send_tracking(false)) {
                send_to_event_display(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
            } else {
                // Each present node stores its current areas and enters edit mode while tracking
                // is stopped.
                for (CameraNode *node : present_tab_nodes()) {
                    node->store_old_and_disable_reflex_area();
                    node->set_edit_mode(true);
                }
                edit_mode = true;
                send_tracking(true);
            }
        }
    }
    // Every tab window follows the final edit_mode, including after a failed or cancelled switch.
    for (MonitorModeWindow *w : qAsConst(tab_windows))
        w->toggleEditMode(edit_mode);
    toggle_edit_menu_status();
}

void MonitorModeMaster::delete_all_areas_for_one_cam()
{
    if (edit_mode)
        delete_all_areas_for_one_cam_in_edit_mode();
    else
        delete_all_areas_for_one_cam_in_normal_mode();
}

void MonitorModeMaster::delete_all_areas_for_one_cam_in_edit_mode()
{
    CameraNode *node = clicked_node;
    if (!node || node->get_node_type() != CAMERA_NODE_PRESENT)
        return;
    // The node is looked up again in tab_nodes by its camera index. An index outside the list
    // shows the warning instead.
    const int c = node->get_cam_index();
    if (c >= 0 && c < tab_nodes.size()) {
        // Only the local node changes here. Nothing reaches the Controller until edit mode is left
        // with Yes.
        tab_nodes.at(c)->clear_area();
        tab_nodes.at(c)->set_reflex_changes(true);
    } else {
        QMessageBox::warning(this, tr("Error deleting reflex suppression areas"),
                             tr("Wrong camera is selected. Procedure cannot be executed"), QMessageBox::Ok);
    }
}

void MonitorModeMaster::delete_all_areas_for_one_cam_in_normal_mode()
{
    CameraNode *node = clicked_node;
    if (!node || node->get_node_type() != CAMERA_NODE_PRESENT || !io)
        return;
    // The Controller numbers cameras from 1: camera index 0 becomes c = 1, named "c01".
    const int c = node->get_cam_index() + 1;
    const QString cc = two_digits(c);
    const QString not_active =
        tr("Static reflex suppression is not active.\nPlease activate it before running this procedure");
    bool has = false;
    // A failing query is reported as suppression not active.
    if (io->get_par_yn(&has, "camera has_static_reflex_skip c%02d", c) != 0) {
        QMessageBox::information(this, tr("Static Reflex Suppression"), not_active, QMessageBox::Ok);
        return;
    }
    bool on = true;
    // on stays true when the query fails, so only an explicit "no" stops the command here.
    if (io->get_par_yn(&on, "camera static_reflex_skip c%02d", c) == 0 && !on) {
        QMessageBox::information(this, tr("Static Reflex Suppression"), not_active, QMessageBox::Ok);
        return;
    }
    int areas = 0;
    // A failed count is logged and treated as 0, which leads to "nothing to delete" below.
    if (io->get_par_i(&areas, "camera number_of_areas c%02d", c) != 0) {
        send_to_event_display(
            QStringLiteral("Error: Unable to get info about number of reflex suppression areas of cam c%1").arg(cc));
        areas = 0;
    }
    if (areas < 1) {
        QMessageBox::information(this, tr("Static Reflex Suppression"),
                                 tr("No areas defined for camera c%1. Nothing to delete").arg(cc), QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(this, tr("Warning"), tr("Delete all reflex suppression areas of camera c%1?").arg(cc),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Set even when the stop fails, so a restart is tried whenever measurement was running.
    bool stopped = false;
    if (measuring_now()) {
        stopped = true;
        if (!send_tracking(false))
            send_to_event_display(
                QStringLiteral("Error: Unable to stop measurement before deleting all reflex suppression areas."));
    }
    // Setting the area count to 0 removes all of this camera's areas. The helper is refreshed even
    // if that fails.
    if (io->set_par("camera number_of_areas c%02d 0", c) != 0)
        send_to_event_display(QStringLiteral("Error: Unable to delete reflex suppression areas of camera c%1").arg(cc));
    area_helper->onUpdateAll();
    if (stopped && !send_tracking(true))
        send_to_event_display(
            QStringLiteral("Error: Unable to start measurement after deleting all reflex suppression areas."));
}

void MonitorModeMaster::delete_all_areas_for_all_enabled_cams()
{
    if (edit_mode)
        delete_all_areas_for_all_enabled_cams_in_edit_mode();
    else
        delete_all_areas_for_all_enabled_cams_in_normal_mode();
}

void MonitorModeMaster::delete_all_areas_for_all_enabled_cams_in_edit_mode()
{
    // The Controller's count may exceed the nodes there are (cameras added
    // since the last rebuild): only existing present-camera nodes are touched.
    const int n = qMin(num_cameras(), qMin(num_cams, tab_nodes.size()));
    // For example, with a Controller count of 6, num_cams 4 and 5 nodes, nodes 0 to 3 are cleared.
    for (int i = 0; i < n; ++i) {
        tab_nodes.at(i)->clear_area();
        tab_nodes.at(i)->set_reflex_changes(true);
    }
}

void MonitorModeMaster::delete_all_areas_for_all_enabled_cams_in_normal_mode()
{
    if (!io)
        return;
    // Bounded like num_cams; cameras are then numbered 1 to n.
    const int n = qBound(0, num_cameras(), kMaxCameras);
    QVector<int> enabled;
    // A camera is collected unless its has-skip query fails or static_reflex_skip explicitly reads
    // "no".
    for (int k = 1; k <= n; ++k) {
        bool has = false;
        if (io->get_par_yn(&has, "camera has_static_reflex_skip c%02d", k) != 0)
            continue;
        bool on = true;
        if (io->get_par_yn(&on, "camera static_reflex_skip c%02d", k) == 0 && !on)
            continue;
        enabled.append(k);
    }
    if (enabled.isEmpty()) {
        QMessageBox::information(
            this, tr("Static Reflex Suppression"),
            tr("No camera has static reflex suppression activated.\nPlease activate it before running this procedure"),
            QMessageBox::Ok);
        return;
    }
    // A failed count adds nothing. For example, counts 0 and 3 with one failed query give 3, so
    // the deletion goes on.
    qint64 sum = 0;
    for (int k : qAsConst(enabled)) {
        int areas = 0;
        if (io->get_par_i(&areas, "camera number_of_areas c%02d", k) == 0)
            sum += areas;
    }
    if (sum < 1) {
        QMessageBox::information(this, tr("Static Reflex Suppression"),
                                 tr("No reflex suppression areas defined.\nNothing to delete"), QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(this, tr("Warning"), tr("Delete all reflex suppression areas of all cameras?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    bool stopped = false;
    if (measuring_now()) {
        stopped = true;
        if (!send_tracking(false))
            send_to_event_display(
                QStringLiteral("Error: Unable to stop measurement before deleting all reflex suppression areas."));
    }
    // Each collected camera is set to zero areas. A failure is logged and the loop moves on to the
    // next camera.
    for (int k : qAsConst(enabled)) {
        if (io->set_par("camera number_of_areas c%02d 0", k) != 0)
            send_to_event_display(
                QStringLiteral("Error: Unable to delete reflex suppression areas of camera c%1").arg(two_digits(k)));
    }
    area_helper->onUpdateAll();
    if (stopped && !send_tracking(true))
        send_to_event_display(
            QStringLiteral("Error: Unable to start measurement after deleting all reflex suppression areas."));
}

void MonitorModeMaster::check_veloqube_static_reflex_enabled()
{
    // Nothing fills the model text, so this never switches anything on.
    if (model_text != QLatin1String("VELOQUBE") || !io)
        return;
    // Only present cameras whose query succeeds and reads "no" are switched. Tracking is stopped
    // around the change when measuring.
    for (int i = 0; i < num_cams; ++i) {
        bool on = false;
        if (io->get_par_yn(&on, "camera static_reflex_skip c%02d", i + 1) != 0 || on)
            continue;
        if (measuring_now()) {
            send_tracking(false);
            io->set_par("camera static_reflex_skip c%02d yes", i + 1);
            send_tracking(true);
        } else {
            io->set_par("camera static_reflex_skip c%02d yes", i + 1);
        }
    }
}
