// Camera order, tab dock windows and the most-active window.

#include "MonitorModeMaster.h"

#include "CameraNode.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "MonitorModeDockWidget.h"
#include "MonitorModeWidget.h"
#include "MonitorModeWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTimeLine>

#include <map>

// Yields 0 when the protocol is older than 1.18, when there is no io, or when the query fails.
// Otherwise the reply is clamped to the range 0 to kMaxCameras, so a negative reply gives 0 and
// one above kMaxCameras gives kMaxCameras.
int MonitorModeMaster::getNumberOfMissingCams()
{
    if (!protocol_at_least(1, 18) || !io)
        return 0;
    int n = 0;
    if (io->get_par_i(&n, "tracking number_of_missing_cameras") != 0)
        return 0;
    return qBound(0, n, kMaxCameras);
}

// Each present camera gets one status record, shared by two nodes: one shown in the tabs and one
// for the most-active window. Position i in status_list, tab_nodes and most_active_nodes therefore
// always refers to camera i.
void MonitorModeMaster::setup_camera_node_vector()
{
    for (int i = 0; i < num_cams; ++i) {
        auto *status = new Camera_status_data;
        status->cam_index = i;
        status_list.append(status);
    }
    for (int i = 0; i < num_cams; ++i) {
        tab_nodes.append(new CameraNode(this, io, versions, status_list.at(i), menu, time_line, 500, 500,
                                        CAMERA_NODE_PRESENT, QString(), QString()));
        most_active_nodes.append(new CameraNode(this, io, versions, status_list.at(i), menu, time_line, 500, 500,
                                                CAMERA_NODE_PRESENT, QString(), QString()));
    }
    // Missing cameras are appended after the present ones, and only to tab_nodes, so
    // most_active_nodes holds present cameras only.
    addMissingCams();
}

// Queries the missing cameras c01 to cNN in turn, where NN is num_missing_cams, and stops at the
// first failed query. The reply is split at spaces: word 0 is the type code and word 1 is the
// serial, and a missing word becomes an empty string.
void MonitorModeMaster::addMissingCams()
{
    if (!protocol_at_least(1, 18) || !io)
        return;
    for (int k = 1; k <= num_missing_cams; ++k) {
        char value[IOManager::kReplySize] = "";
        if (io->get_par(value, "tracking missing_camera c%02d", k) != 0)
            break;
        const QStringList words = controllerText(value).split(QLatin1Char(' '));
        const QString type_code = words.value(0);
        const QString serial = words.value(1);
        auto *status = new Camera_status_data;
        // Indices continue after the present cameras: with 4 present cameras, the first missing
        // one gets index 4.
        status->cam_index = status_list.size();
        status_list.append(status);
        tab_nodes.append(new CameraNode(this, io, versions, status, menu, time_line, 500, 500, CAMERA_NODE_MISSING,
                                        serial, type_code));
    }
}

// Keeps cam_order only if its size equals the camera total and every entry lies in 0..total-1.
// Otherwise it becomes the identity order. For example, with 3 cameras the order {2,0} fails on
// size and becomes {0,1,2}.
void MonitorModeMaster::checkCameraOrderVector()
{
    const int total = getTotalNumberOfCams();
    bool valid = cam_order.size() == total;
    for (int v : qAsConst(cam_order)) {
        // An entry below 0 is as unusable as one too large.
        if (v < 0 || v >= total)
            valid = false;
    }
    if (valid)
        return;
    cam_order.resize(total);
    for (int p = 0; p < total; ++p)
        cam_order[p] = p;
}

// Any failed query, a key_exists reply other than "yes", or an unparsable value returns fallback.
// Quotes are stripped before the decimal parse, and the result is capped at fallback: a stored 6
// with a fallback of 4 gives 4.
int MonitorModeMaster::get_default_num_cam(int fallback)
{
    if (!has_protocol_1_11 || !io)
        return fallback;
    char value[IOManager::kReplySize] = "";
    if (io->get_par(value, "remotestore key_exists \"%s\"", "num_cam_per_tab") != 0 || qstrcmp(value, "yes") != 0)
        return fallback;
    // Clears the buffer left over from the key_exists reply before it is reused.
    value[0] = '\0';
    if (io->get_par(value, "remotestore value \"%s\"", "num_cam_per_tab") != 0)
        return fallback;
    QString text = controllerText(value);
    text.remove(QLatin1Char('"'));
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok)
        return fallback;
    return qMin(n, fallback);
}

void MonitorModeMaster::store_default_num_cam(int n)
{
    if (!has_protocol_1_11 || !io)
        return;
    // Refreshes the cached config_locked flag as a side effect, which set_clicked_camera and
    // check_upsidedown_available read later.
    config_locked = is_config_locked();
    if (config_locked)
        return;
    if (io->set_par("remotestore value \"%s\" \"%d\"", "num_cam_per_tab", n) != 0)
        send_to_event_display(QStringLiteral("Error: Unable to store number of cameras per tab"));
}

// With read_default, cams_per_tab is replaced by the stored value, capped at the camera total.
int MonitorModeMaster::calculate_window_num(bool read_default)
{
    const int total = getTotalNumberOfCams();
    if (read_default)
        cams_per_tab = get_default_num_cam(total);
    // Fewer than two per tab would ask for more tabs than exist (and 0 for a
    // division by zero): the slider's own minimum holds for stored values too.
    if (cams_per_tab < 2)
        cams_per_tab = 2;
    // Ceiling division: 7 cameras at 3 per tab gives (7+2)/3 = 3 tabs.
    return (total + cams_per_tab - 1) / cams_per_tab;
}

// Creates docks up to the count needed at the minimum of two cameras per tab, so any tab count
// from calculate_window_num already has a dock. For 7 cameras, (7+1)/2 = 4 docks. Existing docks
// are kept and only new ones are appended, hidden and not yet in the main window or the menu;
// update_window_vector attaches them.
int MonitorModeMaster::setup_window_vector()
{
    const int total = getTotalNumberOfCams();
    const int needed = (total + 1) / 2;
    for (int t = tab_docks.size(); t < needed; ++t) {
        // Zero-padded to two digits, so tab index 0 is labelled "01".
        const QString number = QStringLiteral("%1").arg(t + 1, 2, 10, QLatin1Char('0'));
        auto *dock = new MonitorModeDockWidget(tr("Monitor 2DOF tab %1").arg(number), this);
        QAction *toggle = dock->toggleViewAction();
        toggle->setText(tr("tab %1").arg(number));
        // Tab actions carry 5201 and up, next to the 5200 of the most-active action.
        toggle->setData(5201 + t);
        toggle->setStatusTip(tr("Show 2DOF camera images"));
        toggle->setWhatsThis(tr("Show 2DOF camera images"));
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                          | QDockWidget::DockWidgetFloatable);
        dock->setObjectName(tr("&Display") + toggle->text());
        auto *window = new MonitorModeWindow(io, dock, versions, t, this, total, opengl_setting, time_line);
        window->setWhatsThis(tr("This window shows visible markers for each camera."));
        dock->setWidget(window);
        dock->hide();
        tab_docks.append(dock);
        tab_windows.append(window);
        tab_window_connected.append(false);
    }
    return needed;
}

// Qt::UniqueConnection makes repeated calls for the same window harmless. A slider change in one
// window reaches on_receive_slider_release, and the master's set_slider_value then reaches every
// connected window.
void MonitorModeMaster::connect_window(MonitorModeWindow *window)
{
    connect(window, &MonitorModeWindow::slider_value_changed, this, &MonitorModeMaster::on_receive_slider_release,
            Qt::UniqueConnection);
    connect(this, &MonitorModeMaster::set_slider_value, window, &MonitorModeWindow::receive_set_slider_value,
            Qt::UniqueConnection);
    connect(window, &MonitorModeWindow::tab_control_visibility_changed, this,
            &MonitorModeMaster::On_tab_control_visibility_changed, Qt::UniqueConnection);
    connect(this, &MonitorModeMaster::set_tab_control_visibility, window,
            &MonitorModeWindow::receive_set_tab_control_visibility, Qt::UniqueConnection);
}

// The dock's parent is the main window when there is one, otherwise the master. It joins the first
// tab's group only if that tab dock already sits in the main window.
void MonitorModeMaster::create_most_active_dockwidget()
{
    most_active_dock = new MonitorModeDockWidget(tr("Monitor 2DOF most active"),
                                                 main_window ? static_cast<QWidget *>(main_window) : this);
    most_active_dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                  | QDockWidget::DockWidgetFloatable);
    most_active_dock->setObjectName(tr("&Display") + tr("Most active"));
    QAction *toggle = most_active_dock->toggleViewAction();
    toggle->setText(tr("most active"));
    toggle->setData(5200);
    toggle->setStatusTip(tr("Show 2DOF camera images"));
    toggle->setWhatsThis(tr("Show 2DOF camera images"));
    sub_menu->addAction(toggle);
    if (main_window) {
        main_window->addDockWidget(Qt::RightDockWidgetArea, most_active_dock);
        if (!tab_docks.isEmpty() && tab_docks.first()->parentWidget() == main_window)
            main_window->tabifyDockWidget(tab_docks.first(), most_active_dock);
    }
}

// Dereferences most_active_dock, so create_most_active_dockwidget must run first. It passes
// num_cams, the present cameras only, because missing cameras have no most-active node.
void MonitorModeMaster::setup_most_active()
{
    most_active_window = new MonitorModeWindow(io, most_active_dock, versions, kMostActiveWindow, this, num_cams,
                                               opengl_setting, time_line);
    most_active_window->setWhatsThis(tr("This window shows visible markers for most active cameras."));
    connect_window(most_active_window);
    most_active_dock->setWidget(most_active_window);
}

// Records the old tab count and empties every tab window. Docks from n up to the old count are
// detached from the menu and main window, reparented to the master and hidden, so they stay
// available for reuse. Docks from the old count up to n-1 are attached. Each shown tab t is then
// refilled from cam_order positions t*cams_per_tab onward: with 3 per tab and order {4,0,1,2,3},
// tab 0 shows 4,0,1 and tab 1 shows 2,3.
void MonitorModeMaster::update_window_vector(int n)
{
    const int old = num_tabs;
    num_tabs = n;
    previous_num_tabs = old;
    for (MonitorModeWindow *w : qAsConst(tab_windows))
        w->remove_all_camera_node();

    for (int t = n; t < old; ++t) {
        if (t >= tab_docks.size())
            break;
        MonitorModeDockWidget *dock = tab_docks.at(t);
        sub_menu->removeAction(dock->toggleViewAction());
        if (main_window)
            main_window->removeDockWidget(dock);
        // Reparenting to the master keeps the dock alive once the main window no longer holds it.
        dock->setParent(this);
        dock->hide();
    }
    for (int t = old; t < n; ++t) {
        if (t >= tab_docks.size())
            break;
        MonitorModeDockWidget *dock = tab_docks.at(t);
        // Connected once: a tab that returns keeps its earlier connections.
        if (!tab_window_connected.at(t)) {
            connect_window(tab_windows.at(t));
            tab_window_connected[t] = true;
        }
        if (main_window)
            main_window->addDockWidget(Qt::RightDockWidgetArea, dock);
        sub_menu->addAction(dock->toggleViewAction());
        // Tabs are stacked onto the first dock only when tabs existed before. On the first build,
        // the new docks are added to the right area without tabifying.
        if (old > 0 && main_window && t > 0)
            main_window->tabifyDockWidget(tab_docks.first(), dock);
        dock->show();
    }
    // On the first build of tabs, a hidden most-active dock joins the first tab's group.
    if (old == 0 && n > 0 && most_active_dock && most_active_dock->isHidden() && main_window && !tab_docks.isEmpty())
        main_window->tabifyDockWidget(tab_docks.first(), most_active_dock);

    // Validates the order before it is used to index tab_nodes below.
    checkCameraOrderVector();
    for (int t = 0; t < n && t < tab_windows.size(); ++t) {
        MonitorModeWindow *w = tab_windows.at(t);
        w->adjust_slider_range(getTotalNumberOfCams());
        w->set_cam_order(&cam_order, cams_per_tab);
        const int first = t * cams_per_tab;
        for (int p = first; p < cam_order.size() && p < first + cams_per_tab; ++p) {
            const int c = cam_order.at(p);
            // Entries outside tab_nodes are skipped, so that window simply shows fewer cameras.
            if (c >= 0 && c < tab_nodes.size())
                w->add_camera(tab_nodes.at(c));
        }
        w->get_view()->arrangeNodes();
    }
    if (most_active_window)
        most_active_window->adjust_slider_range(num_cams);
    // Re-sends the current visibility so that newly attached windows match the others.
    On_tab_control_visibility_changed(tab_control_visible);
    send_bus("Main_Window", "Monitor2dModule", 1, QStringLiteral("Monitor2dWindowChanged"));
}

// Ranks the most-active nodes by descending activeness, using negated values as multimap keys, and
// shows the first m of them, where m is n clamped to 0..node count. With activeness {5,9,5}, the
// order is camera 1, then 2, then 0, and n=2 yields {1,2}.
void MonitorModeMaster::update_most_active_window(int n)
{
    if (!most_active_window)
        return;
    most_active_window->remove_all_camera_node();
    // Equal values: the node inserted later goes first, so the higher index ranks first.
    std::multimap<qint64, CameraNode *> ranking;
    for (CameraNode *node : qAsConst(most_active_nodes))
        ranking.emplace_hint(ranking.lower_bound(-node->get_activeness_value()), -node->get_activeness_value(), node);
    const int m = qMax(0, qMin(n, int(ranking.size())));
    most_active_order.clear();
    auto it = ranking.begin();
    for (int i = 0; i < m; ++i, ++it)
        most_active_order.append(it->second->get_cam_index());
    most_active_window->set_cam_order(&most_active_order, m);
    most_active_window->adjust_slider_range(num_cams);
    // Position c in most_active_nodes is camera c, as set up in setup_camera_node_vector, so the
    // ranked indices can be used directly.
    for (int c : qAsConst(most_active_order)) {
        if (c >= 0 && c < most_active_nodes.size())
            most_active_window->add_camera(most_active_nodes.at(c));
    }
    most_active_window->get_view()->arrangeNodes();
}

// The ranking and its bus message are refreshed only while the dock is visible, and the window
// holds up to cams_per_tab cameras.
void MonitorModeMaster::update_active_window()
{
    if (most_active_dock && most_active_dock->isVisible()) {
        update_most_active_window(cams_per_tab);
        send_most_active_info();
    }
}

// Also caches the joined text in cam_order_text. The order {2,0,1} gives "2,0,1", and an empty
// order gives an empty string.
QString MonitorModeMaster::get_cam_order_string()
{
    QStringList parts;
    for (int v : qAsConst(cam_order))
        parts << QString::number(v);
    cam_order_text = parts.join(QLatin1Char(','));
    return cam_order_text;
}

QString MonitorModeMaster::get_cam_order_string_most_active() const
{
    QStringList parts;
    for (int v : most_active_order)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

void MonitorModeMaster::send_window_tag_info()
{
    send_bus("Main_Window", "Monitor2dModule", 1,
             QStringLiteral("Monitor2dTabChanged %1 %2").arg(cams_per_tab).arg(get_cam_order_string()));
}

void MonitorModeMaster::send_most_active_info()
{
    send_bus("Main_Window", "Monitor2dModule", 1,
             QStringLiteral("Monitor2dMostActive %1").arg(get_cam_order_string_most_active()));
}

// The value is echoed to every window before the comparison, so the other sliders follow even when
// nothing changes. On a change, docks are ensured first, then the tabs are rebuilt with
// read_default false so that the new value (raised to at least 2) is kept. After that, the
// most-active window is refreshed, the value is stored and the new layout is broadcast.
void MonitorModeMaster::on_receive_slider_release(int window_id, int value)
{
    emit set_slider_value(window_id, value);
    if (value == cams_per_tab)
        return;
    cams_per_tab = value;
    setup_window_vector();
    update_window_vector(calculate_window_num(false));
    update_most_active_window(cams_per_tab);
    store_default_num_cam(cams_per_tab);
    send_window_tag_info();
}

void MonitorModeMaster::On_tab_control_visibility_changed(bool visible)
{
    tab_control_visible = visible;
    emit set_tab_control_visibility(visible);
}

void MonitorModeMaster::set_space_widget_visible(int window_index, bool visible)
{
    if (MonitorModeWindow *w = window_by_index(window_index))
        w->set_space_widget_visible(visible);
}

// kMostActiveWindow selects the most-active window. Tab indices count only while below num_tabs,
// so windows in detached docks yield nullptr.
MonitorModeWindow *MonitorModeMaster::window_by_index(int window_index) const
{
    if (window_index == kMostActiveWindow)
        return most_active_window;
    if (window_index >= 0 && window_index < num_tabs && window_index < tab_windows.size())
        return tab_windows.at(window_index);
    return nullptr;
}

void MonitorModeMaster::create_time_line()
{
    // A 500 ms run updated every 40 ms over frames 0..500. Each finish clears the tab nodes'
    // animation.
    time_line = new QTimeLine(500, this);
    time_line->setUpdateInterval(40);
    time_line->setFrameRange(0, 500);
    connect(time_line, &QTimeLine::finished, this, &MonitorModeMaster::clear_animation);
}

void MonitorModeMaster::clear_animation()
{
    // Only tab_nodes are reset; most_active_nodes are left as they are.
    for (CameraNode *node : qAsConst(tab_nodes))
        node->clear_animation();
}
