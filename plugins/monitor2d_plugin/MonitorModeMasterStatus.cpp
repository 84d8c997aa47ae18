// Camera status, measurement start and stop, system events and shutdown.

#include "MonitorModeMaster.h"

#include "CameraNode.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "MonitorModeMessageReceiver.h"
#include "MonitorModeWidget.h"
#include "MonitorModeWindow.h"
#include "SkipAreaHelper.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

// A piece of the aggregated status as a number; anything else reads as 0.
int piece_int(const QString &piece)
{
    bool ok = false;
    const int v = piece.toInt(&ok, 10);
    return ok ? v : 0;
}

// Same rule for decimal pieces: "0.75" gives 0.75, anything unparsable gives 0.0.
double piece_double(const QString &piece)
{
    bool ok = false;
    const double v = piece.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

// cam_index is 0-based while controller numbers start at 1. Before protocol 1.11, three separate
// queries are made, each leaving its field unchanged when it fails, and the aggregated fields are
// set to -1 to mark them unknown.
void MonitorModeMaster::updateCameraStatus(Camera_status_data *status)
{
    if (!status || status->cam_index < 0 || !io)
        return;
    const int c = status->cam_index + 1;
    if (!has_protocol_1_11) {
        int i = 0;
        if (io->get_par_i(&i, "status number_of_rays c%02d", c) == 0)
            status->num_rays = i;
        if (io->get_par_i(&i, "status number_of_used_rays c%02d", c) == 0)
            status->num_used_rays = i;
        double d = 0.0;
        if (io->get_par_d(&d, "status rays_max_intensity c%02d", c) == 0)
            status->max_intensity = d;
        status->aggregated_code = -1;
        status->aggregated_value = -1.0;
        return;
    }
    // has_room defaults to true; only from protocol 1.18 is it queried, and it turns false only on
    // a successful "no".
    status->has_room = true;
    if (protocol_at_least(1, 18)) {
        bool room = true;
        if (io->get_par_yn(&room, "tracking has_room c%02d", c) == 0 && !room)
            status->has_room = false;
    }
    char value[IOManager::kReplySize] = "";
    const int result = io->get_par(value, "status camera_aggregated_status c%02d", c);
    const QStringList pieces = controllerText(value).split(QLatin1Char(' '));
    // The reply must split into exactly five pieces: "120 80 0.75 2 1.5" gives 120 rays, 80 used,
    // maximum 0.75, code 2 and value 1.5. A failed query or any other piece count sets zeros and
    // -1.
    if (result == 0 && pieces.size() == 5) {
        status->num_rays = piece_int(pieces.at(0));
        status->num_used_rays = piece_int(pieces.at(1));
        status->max_intensity = piece_double(pieces.at(2));
        status->aggregated_code = piece_int(pieces.at(3));
        status->aggregated_value = piece_double(pieces.at(4));
    } else {
        status->num_rays = 0;
        status->num_used_rays = 0;
        status->max_intensity = 0.0;
        status->aggregated_code = -1;
        status->aggregated_value = -1.0;
    }
}

// Builds one "rays/used;" entry per camera, for example "120/80;95/60;" for two cameras, and sends
// it to CamStatusBar. Cameras whose tab node is missing are skipped, and a pending command aborts
// the whole update without sending anything.
void MonitorModeMaster::updateAllCameraStatus()
{
    if (!io)
        return;
    // At most 1023 characters: cameras that would not fit are left out.
    char text[1024];
    int length = 0;
    text[0] = '\0';
    bool full = false;
    for (int i = 0; i < status_list.size(); ++i) {
        if (i < tab_nodes.size() && tab_nodes.at(i)->get_node_type() == CAMERA_NODE_MISSING)
            continue;
        if (io->isCmdPending())
            return;
        updateCameraStatus(status_list.at(i));
        // Once the buffer is full, statuses are still refreshed but no more text is added.
        if (full)
            continue;
        const int room = int(sizeof text) - length;
        const int n = std::snprintf(text + length, size_t(room), "%d/%d;", status_list.at(i)->num_rays,
                                    status_list.at(i)->num_used_rays);
        // snprintf returns the length it would have written, so n >= room means the entry was cut;
        // terminating at the old length keeps only whole entries.
        if (n < 0 || n >= room) {
            text[length] = '\0';
            full = true;
        } else {
            length += n;
        }
    }
    io->transmit_message("CamStatusBar", "Monitor2dModule", 1, text);
}

// The monitor is rebuilt when the camera or missing-camera count has changed, and a locked
// configuration disables four actions. Each node's reflex and orientation queries are then called
// with their results discarded, before the window tags are sent and both timers start.
void MonitorModeMaster::set_mea_started()
{
    if (num_cameras() != num_cams || getNumberOfMissingCams() != num_missing_cams)
        updateMonitor();
    config_locked = is_config_locked();
    if (config_locked) {
        act_upside_down->setEnabled(false);
        act_active->setEnabled(false);
        act_scan->setEnabled(false);
        act_edit->setEnabled(false);
    }
    const unsigned generation = rebuild_count;
    const QList<QList<CameraNode *>> lists = {tab_nodes, most_active_nodes};
    for (const QList<CameraNode *> &nodes : lists) {
        for (CameraNode *node : nodes) {
            // A query cannot rebuild the monitor, but stay safe if one ever did.
            if (generation != rebuild_count)
                break;
            node->hasStaticReflex();
            node->isStaticReflexActive();
            node->isDynamicReflexActive();
            node->isUpsideDown();
        }
    }
    send_window_tag_info();
    status_timer->start();
    ranking_timer->start();
}

// Both timers stop first. In edit mode, unless an edit switch is pending, the user is asked
// whether to save when reflex areas changed (otherwise changes are rejected), and every tab window
// leaves edit mode. The pending flag is cleared on every call.
void MonitorModeMaster::set_mea_stopped()
{
    status_timer->stop();
    ranking_timer->stop();
    if (edit_mode && !edit_switch_pending) {
        if (is_camera_reflex_area_change()) {
            const QMessageBox::StandardButton answer =
                QMessageBox::warning(this, tr("Orvena2"), tr("Static reflex suppression is changed. \nSave changes?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (answer == QMessageBox::Yes)
                save_change_leave_edit_mode();
            else
                reject_change_leave_edit_mode();
        } else {
            reject_change_leave_edit_mode();
        }
        act_edit->setChecked(false);
        act_help->setVisible(false);
        edit_mode = false;
        for (MonitorModeWindow *w : qAsConst(tab_windows))
            w->toggleEditMode(false);
    }
    edit_switch_pending = false;
    if (scan_widget)
        scan_widget->getMenuAction()->setEnabled(scan_action_enabled);
    stopBlinkingAllCameras();
}

// Only "mea" or "cal" count as tracking; a failed query counts as not tracking.
bool MonitorModeMaster::is_tracking()
{
    if (!io)
        return false;
    char value[IOManager::kReplySize] = "";
    if (io->get_par(value, "status active") != 0)
        return false;
    return qstrcmp(value, "mea") == 0 || qstrcmp(value, "cal") == 0;
}

// Each of these two helpers sends its command only when the state differs, writing the reply into
// the shared reply_buffer.
void MonitorModeMaster::try_stop_tracking()
{
    if (is_tracking())
        io->execute_cmd(reply_buffer, "orvena2 tracking stop");
}

void MonitorModeMaster::try_start_tracking()
{
    if (io && !is_tracking())
        io->execute_cmd(reply_buffer, "orvena2 tracking start");
}

// Only in edit mode: tracking is stopped around the edit cleanup in set_mea_stopped, then started
// again.
void MonitorModeMaster::set_mea_stopped_on_exit()
{
    if (!edit_mode)
        return;
    try_stop_tracking();
    set_mea_stopped();
    try_start_tracking();
}

void MonitorModeMaster::about_to_exit()
{
    // The layout is saved before the windows shut down.
    saveLayout();
    if (most_active_window)
        most_active_window->about_to_exit();
    for (MonitorModeWindow *w : qAsConst(tab_windows))
        w->about_to_exit();
    stopBlinkingAllCameras();
}

void MonitorModeMaster::reset()
{
    {
        // cam_data is changed here and in onResetCamData only while data_lock is held.
        QMutexLocker lock(&data_lock);
        cam_data.clear();
    }
    for (MonitorModeWindow *w : qAsConst(tab_windows))
        w->remove_all_camera_node();
    if (most_active_window)
        most_active_window->remove_all_camera_node();
    clicked_node = nullptr;
    // Bumping rebuild_count stops loops that compare a saved generation, such as the one in
    // set_mea_started. The purge is queued with a zero delay, so it runs after the current event
    // handling returns.
    ++rebuild_count;
    retire_nodes();
    QTimer::singleShot(0, this, &MonitorModeMaster::purge_retired_nodes);
}

void MonitorModeMaster::updateMonitor()
{
    // Order matters: reset first, then data, nodes and windows; the skip area helper is handed to
    // the nodes only after setup_camera_node_vector has built them.
    reset();
    num_missing_cams = getNumberOfMissingCams();
    setup_cam_data_vector();
    setup_camera_node_vector();
    check_veloqube_static_reflex_enabled();
    setup_window_vector();
    update_window_vector(calculate_window_num(true));
    update_most_active_window(cams_per_tab);
    area_helper->onUpdateAll();
    setSkipAreaHelperToCameraNodes();
}

void MonitorModeMaster::onResetCamData()
{
    QMutexLocker lock(&data_lock);
    // Keeps the records and only zeroes their counters.
    for (orvena2_cam_type &record : cam_data) {
        record.num_reflexes = 0;
        record.intensity_level = 0;
    }
}

void MonitorModeMaster::onConfigurationChanged()
{
    area_helper->onUpdateAll();
}

void MonitorModeMaster::initMessageReceiver()
{
    receiver = new MonitorModeMessageReceiver(this, io);
    receiver->subscribe(io, {"GlobalEvent"});
    // DirectConnection runs each slot immediately in whichever thread calls transmit_message.
    connect(receiver, &MonitorModeMessageReceiver::configurationChanged, this,
            &MonitorModeMaster::onConfigurationChanged, Qt::DirectConnection);
    connect(receiver, &MonitorModeMessageReceiver::doResetCamData, this, &MonitorModeMaster::onResetCamData,
            Qt::DirectConnection);
    connect(receiver, &MonitorModeMessageReceiver::doUpdateMonitor, this, &MonitorModeMaster::updateMonitor,
            Qt::DirectConnection);
}

void MonitorModeMaster::setSkipAreaHelperToCameraNodes()
{
    for (CameraNode *node : qAsConst(tab_nodes))
        node->setSkipAreaHelper(area_helper);
    for (CameraNode *node : qAsConst(most_active_nodes))
        node->setSkipAreaHelper(area_helper);
}

bool MonitorModeMaster::status_timer_active() const
{
    // Both timer checks return false while the timer does not exist.
    return status_timer && status_timer->isActive();
}

bool MonitorModeMaster::ranking_timer_active() const
{
    return ranking_timer && ranking_timer->isActive();
}
