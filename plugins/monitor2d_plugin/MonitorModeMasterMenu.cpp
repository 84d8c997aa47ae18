// The cameras' shared context menu and the display commands.

#include "MonitorModeMaster.h"

#include "CameraNode.h"
#include "HelpDialog.h"
#include "IOManager.h"
#include "MonitorModeWidget.h"
#include "MonitorModeWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace {

// The QLabel is wrapped in a QWidgetAction owned by the menu. The action is returned so that the
// caller can keep it for lookups such as menu_entry.
QWidgetAction *label_entry(QMenu *menu, QLabel *label)
{
    auto *entry = new QWidgetAction(menu);
    entry->setDefaultWidget(label);
    menu->addAction(entry);
    return entry;
}

} // namespace

// A single menu serves every camera node. Its title label is rewritten per click through
// set_menu_title, and each action's slot works on clicked_node. Blinking is offered only from
// protocol 1.15, and the Help entry is hidden. The F shortcut works application-wide, while G, C
// and E use the default context.
void MonitorModeMaster::create_context_menu()
{
    menu = new QMenu(this);
    title_label = new QLabel(QStringLiteral("Camera 1"));
    title_label->setMargin(4);
    label_entry(menu, title_label);

    act_grid = menu->addAction(tr("Grid"), this, &MonitorModeMaster::change_grid);
    act_grid->setCheckable(true);
    act_grid->setShortcut(QKeySequence(tr("G")));
    act_cross = menu->addAction(tr("Cross"), this, &MonitorModeMaster::change_cross);
    act_cross->setCheckable(true);
    act_cross->setShortcut(QKeySequence(tr("C")));
    menu->addSeparator();
    act_fullscreen = menu->addAction(tr("Fullscreen"), this, &MonitorModeMaster::toggle_fullscreen);
    act_fullscreen->setCheckable(true);
    act_fullscreen->setShortcut(QKeySequence(tr("F")));
    act_fullscreen->setShortcutContext(Qt::ApplicationShortcut);
    act_one_camera = menu->addAction(tr("One camera"), this, &MonitorModeMaster::toggle_one_camera);
    act_one_camera->setCheckable(true);
    menu->addSeparator();
    act_upside_down = menu->addAction(tr("Display upside down"), this, &MonitorModeMaster::toggleUpsideDown);
    act_upside_down->setCheckable(true);
    act_blinking = menu->addAction(tr("Display blinking"), this, &MonitorModeMaster::toggleBlinking);
    act_blinking->setCheckable(true);
    act_blinking->setVisible(protocol_at_least(1, 15));
    menu->addSeparator();
    sr_label = new QLabel(QStringLiteral("Static reflex suppression"));
    sr_label->setMargin(4);
    sr_label_action = label_entry(menu, sr_label);
    act_active = menu->addAction(tr("Active"), this, &MonitorModeMaster::toggleStaticReflexSuppression);
    act_active->setCheckable(true);
    act_delete_one = menu->addAction(tr("Delete all reflex suppression areas"), this,
                                     &MonitorModeMaster::delete_all_areas_for_one_cam);
    menu->addSeparator();
    act_scan = menu->addAction(tr("Start scan for all enabled cameras"), this, &MonitorModeMaster::startReflexScan);
    act_edit = menu->addAction(tr("Edit reflex suppression areas"), this, &MonitorModeMaster::toggle_edit_mode);
    act_edit->setCheckable(true);
    act_edit->setShortcut(QKeySequence(tr("E")));
    act_help = menu->addAction(tr("Help"), this, &MonitorModeMaster::showHelpDialog);
    act_help->setVisible(false);
    act_delete_all = menu->addAction(tr("Delete all reflex suppression areas for all enabled cameras"), this,
                                     &MonitorModeMaster::delete_all_areas_for_all_enabled_cams);
}

// Matches actions by their visible text. The reflex-suppression label entry has no action text of
// its own, so its name is matched separately. An unknown text gives nullptr.
QAction *MonitorModeMaster::menu_entry(const QString &text) const
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    if (text == QLatin1String("Static reflex suppression"))
        return sr_label_action;
    return nullptr;
}

void MonitorModeMaster::set_menu_title(const QString &text)
{
    title_label->setText(text);
}

// An invalid window index leaves everything untouched, including clicked_node. Otherwise the index
// is stored in the fullscreen and one-camera actions for their slots to read later. A null node
// clears clicked_node but keeps the previous check states.
void MonitorModeMaster::set_clicked_camera(CameraNode *node, int window_index)
{
    if (window_index != kMostActiveWindow && (window_index < 0 || window_index >= num_tabs))
        return;
    act_fullscreen->setData(window_index);
    clicked_node = node;
    if (!node)
        return;
    const bool has_static = node->hasStaticReflex();
    const bool active = node->isStaticReflexActive();
    // Checked while suppression is active, or while areas exist during edit mode. Disabled without
    // areas or in edit mode. Re-enabled only when the configuration is unlocked, so a locked
    // configuration keeps the earlier enabled state.
    act_active->setChecked(active || (has_static && edit_mode));
    if (!has_static || edit_mode)
        act_active->setEnabled(false);
    else if (!config_locked)
        act_active->setEnabled(true);
    act_upside_down->setChecked(node->isUpsideDown());
    act_blinking->setChecked(isCamBlinking(node->get_cam_index()));
    MonitorModeWindow *w = window_by_index(window_index);
    act_fullscreen->setChecked(w && w->is_fullscreen());
    act_grid->setChecked(node->get_show_grid());
    act_cross->setChecked(node->get_show_cross());
    act_one_camera->setChecked(w && w->is_one_cam());
    act_one_camera->setData(window_index);
}

// The same rule as for the suppression action: disabled in edit mode, and re-enabled only while
// the configuration is unlocked.
void MonitorModeMaster::check_upsidedown_available()
{
    if (edit_mode)
        act_upside_down->setEnabled(false);
    else if (!config_locked)
        act_upside_down->setEnabled(true);
}

void MonitorModeMaster::toggle_grid()
{
    for (CameraNode *node : qAsConst(tab_nodes))
        node->set_show_grid(!node->get_show_grid());
}

void MonitorModeMaster::toggle_cross()
{
    for (CameraNode *node : qAsConst(tab_nodes))
        node->set_show_cross(!node->get_show_cross());
}

// Grid and cross exclude each other. Switching the grid on while the cross is shown also toggles
// the cross off. Each node's own flag is flipped, so nodes that differ stay different.
void MonitorModeMaster::change_grid()
{
    const bool was_on = grid_shown;
    toggle_grid();
    grid_shown = !grid_shown;
    if (!was_on && cross_shown) {
        toggle_cross();
        cross_shown = false;
    }
}

void MonitorModeMaster::change_cross()
{
    const bool was_on = cross_shown;
    toggle_cross();
    cross_shown = !cross_shown;
    if (!was_on && grid_shown) {
        toggle_grid();
        grid_shown = false;
    }
}

// Animation data is reset on every tab node even when the stored window index turns out invalid.
void MonitorModeMaster::toggle_fullscreen()
{
    for (CameraNode *node : qAsConst(tab_nodes))
        node->resetAnimData();
    bool ok = false;
    const int index = act_fullscreen->data().toInt(&ok);
    if (!ok)
        return;
    if (MonitorModeWindow *w = window_by_index(index))
        w->toggle_fullscreen();
}

// Only windows among the current tabs qualify; any other stored index does nothing.
void MonitorModeMaster::toggle_one_camera()
{
    if (!clicked_node)
        return;
    bool ok = false;
    const int index = act_one_camera->data().toInt(&ok);
    if (!ok || index < 0 || index >= num_tabs || index >= tab_windows.size())
        return;
    tab_windows.at(index)->toggle_one_camera(clicked_node);
}

// Reuses the member reply_buffer. The result is true only when the controller's active state is
// exactly "mea".
bool MonitorModeMaster::measuring_now()
{
    reply_buffer[0] = '\0';
    if (!io || io->get_par(reply_buffer, "status active") != 0)
        return false;
    return qstrcmp(reply_buffer, "mea") == 0;
}

// Succeeds only when the command call returns 0 and the reply is exactly "orvena2 ok".
bool MonitorModeMaster::send_tracking(bool start)
{
    if (!io)
        return false;
    // A local reply buffer: the start may rebuild the monitor inside the call.
    char reply[IOManager::kReplySize] = "";
    const int result = io->execute_cmd(reply, start ? "orvena2 tracking start" : "orvena2 tracking stop");
    return result == 0 && qstrcmp(reply, "orvena2 ok") == 0;
}

// Acts on present cameras only, and only while measuring. It reads the skip areas, stops tracking,
// flips the camera's display_upside_down parameter and restarts tracking. Camera index 0 is
// addressed as c01.
void MonitorModeMaster::toggleUpsideDown()
{
    CameraNode *node = clicked_node;
    if (!node || node->get_node_type() != CAMERA_NODE_PRESENT || !io)
        return;
    const int c = node->get_cam_index() + 1;
    node->getSkipAreas();
    if (!measuring_now())
        return;
    send_tracking(false);
    char value[IOManager::kReplySize] = "";
    char reply[IOManager::kReplySize] = "";
    // The stop's result and this query's result are not checked. Any value other than "yes",
    // including an empty buffer, switches the parameter to yes.
    io->get_par(value, "camera display_upside_down c%02d", c);
    if (qstrcmp(value, "yes") == 0)
        io->execute_cmd(reply, "orvena2 set camera display_upside_down c%02d no", c);
    else
        io->execute_cmd(reply, "orvena2 set camera display_upside_down c%02d yes", c);
    // The node is not touched after the start: it may rebuild the monitor.
    send_tracking(true);
}

void MonitorModeMaster::toggleBlinking()
{
    if (!clicked_node || clicked_node->get_node_type() != CAMERA_NODE_PRESENT || !protocol_at_least(1, 15))
        return;
    const int c = clicked_node->get_cam_index();
    setBlinkingCam(c, !isCamBlinking(c));
}

// At most one camera is marked at a time: every current mark is cleared first, and then only the
// requested camera is set. With blinking {false,true}, setBlinkingCam(3, true) clears c02, grows
// the vector to 4 entries and marks c04. A camera outside 0..kMaxCameras-1 is ignored.
void MonitorModeMaster::setBlinkingCam(int camera, bool on)
{
    if (camera < 0 || camera >= kMaxCameras || !io)
        return;
    for (int i = 0; i < blinking.size(); ++i) {
        if (blinking.at(i)) {
            io->set_par("camera display_mark c%02d no", i + 1);
            blinking[i] = false;
        }
    }
    if (blinking.size() < camera + 1)
        blinking.resize(camera + 1);
    blinking[camera] = on;
    if (on)
        io->set_par("camera display_mark c%02d yes", camera + 1);
}

bool MonitorModeMaster::isCamBlinking(int camera) const
{
    if (camera < 0 || camera >= blinking.size())
        return false;
    return blinking.at(camera);
}

void MonitorModeMaster::stopBlinkingAllCameras()
{
    if (!protocol_at_least(1, 15) || !io)
        return;
    // One "all" command clears every mark; the vector keeps its size.
    io->set_par("camera display_mark all no");
    blinking.fill(false);
}

void MonitorModeMaster::toggleStaticReflexSuppression()
{
    // rebuild_count is compared before and after each controller call to detect a monitor rebuild
    // during that call.
    CameraNode *node = clicked_node;
    if (!node)
        return;
    const unsigned generation = rebuild_count;
    // Even the state query can report a measurement start that rebuilds.
    if (!measuring_now() || generation != rebuild_count)
        return;
    node->toggleStaticReflexSuppression();
    // The node's measurement start may have rebuilt the monitor: then the
    // node is gone from the layout, and the rebuild has read the areas anyway.
    if (generation == rebuild_count)
        node->getSkipAreas();
}

void MonitorModeMaster::showHelpDialog()
{
    HelpDialog dialog(this);
    dialog.exec();
}

// Reports locked only when the controller says the configuration is not changeable. Before
// protocol 1.9, or without io, it always reports unlocked.
bool MonitorModeMaster::is_config_locked()
{
    if (!protocol_at_least(1, 9) || !io)
        return false;
    return io->get_par_is_no("config is_changeable");
}
