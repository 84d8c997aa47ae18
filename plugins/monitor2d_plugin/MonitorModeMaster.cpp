// The master's construction and destruction and the camera data path.

#include "MonitorModeMaster.h"

#include "BackendVersions.h"
#include "BusText.h"
#include "CameraNode.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MonitorModeDockWidget.h"
#include "MonitorModeMessageReceiver.h"
#include "MonitorModeWindow.h"
#include "ReflexScanResultDlg.h"
#include "SkipAreaHelper.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QDir>
#include <QGraphicsScene>
#include <QMainWindow>
#include <QMenu>
#include <QTimeLine>
#include <QTimer>

#include <cstring>

MonitorModeMaster::MonitorModeMaster(IOManager *io, QWidget *main_window, BackendVersions *versions,
                                     StartReflexScanWidget *scan_widget, QString module_version)
    : QWidget(main_window),
      io(io),
      versions(versions),
      main_window(qobject_cast<QMainWindow *>(main_window)),
      scan_widget(scan_widget),
      module_version(module_version)
{
    // A child of the main window that is never to be seen: only a parent for
    // boxes, dialogs and the docks that are not shown.
    hide();
    line_buffer[0] = '\0';
    reply_buffer[0] = '\0';
    init_cam_record(&parse_record, 0);

    settings_dir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/monitor2dof/") + module_version
                   + QStringLiteral("/config");
    has_protocol_1_11 = protocol_at_least(1, 11);

    menu_action = new QAction(tr("Monitor 2DOF"), this);
    menu_action->setStatusTip(tr("Show 2DOF camera images"));
    menu_action->setWhatsThis(tr("Show 2DOF camera images"));
    sub_menu = new QMenu(this);
    menu_action->setMenu(sub_menu);

    area_helper = new SkipAreaHelper(this, io);
    create_context_menu();
    create_time_line();

    num_missing_cams = getNumberOfMissingCams();
    setup_cam_data_vector();
    setup_camera_node_vector();
    check_veloqube_static_reflex_enabled();
    loadXMLSettings();
    setup_window_vector();
    create_most_active_dockwidget();
    setup_most_active();
    update_window_vector(calculate_window_num(true));
    update_most_active_window(cams_per_tab);

    if (scan_widget)
        connect(scan_widget, &StartReflexScanWidget::sigStartReflexScan, this, &MonitorModeMaster::onStartReflexScan);

    ranking_timer = new QTimer(this);
    ranking_timer->setInterval(kRankingIntervalMs);
    connect(ranking_timer, &QTimer::timeout, this, &MonitorModeMaster::update_active_window);

    if (io) {
        io->register_request_mea(this);
        io->register_request("2dmon", this);
    }
    initMessageReceiver();

    status_timer = new QTimer(this);
    status_timer->setInterval(kStatusIntervalMs);
    connect(status_timer, &QTimer::timeout, this, &MonitorModeMaster::updateAllCameraStatus);
}

MonitorModeMaster::~MonitorModeMaster()
{
    status_timer->stop();
    ranking_timer->stop();
    if (io) {
        receiver->unsubscribe();
        // After this no data line reaches the master any more.
        io->unregister_request("2dmon", this);
        io->unregister_request_mea(this);
    }
    delete scan_result_dialog;
    scan_result_dialog = nullptr;

    // The nodes belong to the master; take them out of every view first so
    // that no scene deletes them a second time.
    for (MonitorModeWindow *w : qAsConst(tab_windows))
        w->remove_all_camera_node();
    if (most_active_window)
        most_active_window->remove_all_camera_node();
    clicked_node = nullptr;
    retire_nodes();
    purge_retired_nodes();

    menu->setParent(this);
    delete menu;
    menu = nullptr;
    if (most_active_dock) {
        if (main_window)
            main_window->removeDockWidget(most_active_dock);
        most_active_dock->setParent(this);
        delete most_active_dock;
    }
    for (MonitorModeDockWidget *dock : qAsConst(tab_docks)) {
        if (main_window)
            main_window->removeDockWidget(dock);
        dock->setParent(this);
        delete dock;
    }
    tab_docks.clear();
    tab_windows.clear();
}

bool MonitorModeMaster::protocol_at_least(int major, int minor) const
{
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

void MonitorModeMaster::send_bus(const char *receiver_name, const char *sender, int type, const QString &text)
{
    if (!io)
        return;
    const QByteArray bytes = busBytes(text);
    io->transmit_message(receiver_name, sender, type, bytes.constData());
}

void MonitorModeMaster::send_to_event_display(const QString &text)
{
    sendEventLine(io, text);
}

// ---- data path

int MonitorModeMaster::parse2dmon(char *line, orvena2_cam_type *out)
{
    return parse2dmon_line(line, out);
}

int MonitorModeMaster::set_ascii_data(const char *key, const char *line)
{
    Q_UNUSED(key);
    if (!line)
        return -1;
    // Lines that do not fit the buffer are dropped whole rather than parsed cut.
    const size_t length = strnlen(line, kLineBufferSize);
    if (length >= size_t(kLineBufferSize))
        return -1;
    std::memcpy(line_buffer, line, length + 1);
    const int parsed = parse2dmon(line_buffer, &parse_record);
    last_aspect.store(parse_record.aspect_ratio, std::memory_order_relaxed);
    if (parsed != 0)
        return -1;
    // The GUI thread holds the lock only for short copies; a line that meets
    // it is dropped, the next frame follows within milliseconds.
    if (!data_lock.tryLock())
        return -1;
    const int index = parse_record.cam_index;
    int result = -1;
    if (index >= 0 && size_t(index) < cam_data.size()) {
        cam_data[size_t(index)] = parse_record;
        result = 0;
    }
    data_lock.unlock();
    return result;
}

orvena2_cam_type MonitorModeMaster::get_cam_data(int camera)
{
    orvena2_cam_type out;
    {
        QMutexLocker lock(&data_lock);
        if (camera >= 0 && size_t(camera) < cam_data.size()) {
            const orvena2_cam_type &src = cam_data[size_t(camera)];
            // Only the valid part of the record carries meaning: copy that.
            out.cam_index = src.cam_index;
            out.aspect_ratio = src.aspect_ratio;
            out.intensity_level = src.intensity_level;
            out.num_reflexes = src.num_reflexes;
            std::memcpy(out.reflexes, src.reflexes, sizeof(orvena2_reflex_type) * size_t(src.num_reflexes));
            return out;
        }
    }
    out.cam_index = 0;
    out.aspect_ratio = 4.0f / 3.0f;
    out.intensity_level = 0;
    out.num_reflexes = 0;
    return out;
}

int MonitorModeMaster::cam_data_size()
{
    QMutexLocker lock(&data_lock);
    return int(cam_data.size());
}

float MonitorModeMaster::get_cam_aspect_ratio() const
{
    return last_aspect.load(std::memory_order_relaxed);
}

int MonitorModeMaster::num_cameras()
{
    int n = 0;
    if (!io || io->get_par_i(&n, "camera number_of_cameras") != 0)
        return 0;
    return n;
}

void MonitorModeMaster::setup_cam_data_vector()
{
    const int old = num_cams;
    // Bounded before it sizes lists and windows.
    num_cams = qBound(0, num_cameras(), kMaxCameras);
    const int total = getTotalNumberOfCams();
    const int keep = qBound(0, old, total);
    cam_order.resize(total);
    for (int p = keep; p < total; ++p)
        cam_order[p] = p;

    orvena2_cam_type fresh;
    init_cam_record(&fresh);
    QMutexLocker lock(&data_lock);
    cam_data.clear();
    cam_data.resize(size_t(num_cams), fresh);
}

QDockWidget *MonitorModeMaster::getDockWidgetMostActive() const
{
    return most_active_dock;
}

// ---- nodes retired by a rebuild

void MonitorModeMaster::retire_nodes()
{
    for (int i = tab_nodes.size() - 1; i >= 0; --i)
        retired_nodes.append(tab_nodes.at(i));
    for (int i = most_active_nodes.size() - 1; i >= 0; --i)
        retired_nodes.append(most_active_nodes.at(i));
    for (int i = status_list.size() - 1; i >= 0; --i)
        retired_status.append(status_list.at(i));
    tab_nodes.clear();
    most_active_nodes.clear();
    status_list.clear();
    for (CameraNode *node : qAsConst(retired_nodes)) {
        if (node->scene())
            node->scene()->removeItem(node);
    }
}

// A rebuild can run inside a command that a node itself sent (its
// measurement start): the old nodes live on until control is back in the
// event loop, and nobody uses them after the rebuild.
void MonitorModeMaster::purge_retired_nodes()
{
    qDeleteAll(retired_nodes);
    retired_nodes.clear();
    qDeleteAll(retired_status);
    retired_status.clear();
}

QList<CameraNode *> MonitorModeMaster::present_tab_nodes() const
{
    return tab_nodes.mid(0, qMin(num_cams, tab_nodes.size()));
}
