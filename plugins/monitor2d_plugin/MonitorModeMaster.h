/*
 * Declares the monitor's central widget and the status record it polls. set_ascii_data runs on the
 * link's dispatch thread: it parses each line into parse_record and copies it into cam_data under
 * data_lock. GUI code reads records back through get_cam_data and cam_data_size under the same
 * lock, while last_aspect is atomic, so get_cam_aspect_ratio needs no lock. The constructor sizes
 * the data with setup_cam_data_vector before it builds nodes, windows and the most-active view,
 * because num_cams sizes those. Layout rebuilds move old nodes into the retired lists, and
 * purge_retired_nodes deletes them later.
 */
#ifndef MONITORMODEMASTER_H
#define MONITORMODEMASTER_H

#include "Monitor2dData.h"
#include "Requester.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <vector>

class BackendVersions;
class CameraNode;
class IOManager;
class MonitorModeDockWidget;
class MonitorModeMessageReceiver;
class MonitorModeWindow;
class QAction;
class QDockWidget;
class QDomElement;
class QLabel;
class QMainWindow;
class QMenu;
class QTimeLine;
class QTimer;
class QWidgetAction;
class ReflexScanResultDlg;
class SkipAreaHelper;
class StartReflexScanWidget;

// One camera's status as the monitor polls it.
struct Camera_status_data
{
    // All fields start at these values until a status poll fills them.
    int cam_index = 0;
    int num_rays = 0;
    int num_used_rays = 0;
    int aggregated_code = -1;
    double max_intensity = -1.0;
    double aggregated_value = -1.0;
    bool has_room = true;
};

// The centre of the two-dimensional camera monitor: keeps the latest record
// of every camera (written by the link's dispatch thread), the camera nodes,
// the tab dock windows and the most-active window, polls the cameras' status
// while measuring, and runs area editing and the static reflex scan.
class MonitorModeMaster : public QWidget, public Requester
{
    Q_OBJECT
public:
    static constexpr int kMostActiveWindow = 100;
    // Period of status_timer, whose timeout calls updateAllCameraStatus.
    static constexpr int kStatusIntervalMs = 100;
    // Period of ranking_timer, which calls update_active_window every 4 s.
    static constexpr int kRankingIntervalMs = 4000;
    // Bound on the camera counts the Controller may report.
    static constexpr int kMaxCameras = 1000;

    MonitorModeMaster(IOManager *io, QWidget *main_window, BackendVersions *versions,
                      StartReflexScanWidget *scan_widget, QString module_version);
    // Stops both timers and unregisters from the link first. It takes the nodes out of every view
    // before deleting them, and removes the docks from the main window before deleting them.
    ~MonitorModeMaster() override;

    // ---- data path (dispatch thread: set_ascii_data only)
    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;
    // Forwards to parse2dmon_line: 0 on success, -1 on a bad line. The line's bytes are modified
    // during the call.
    static int parse2dmon(char *line, orvena2_cam_type *out);
    // Returns a copy taken under data_lock. Only the header and the first num_reflexes entries are
    // copied, so later entries of the copy are left unset. An index outside cam_data gives
    // cam_index 0, aspect 4/3 and no reflexes.
    orvena2_cam_type get_cam_data(int camera);
    // The aspect of the last line parsed, from any camera, stored even when that line failed to
    // parse.
    float get_cam_aspect_ratio() const;
    // Value of "camera number_of_cameras", or 0 without io or when the query fails. It is not
    // bounded here; setup_cam_data_vector bounds it.
    int num_cameras();
    // Resizes cam_order to the total count, keeps its first min(old num_cams, total) entries and
    // fills the rest with their own positions. For example, with old 3 and total 5, positions 3
    // and 4 get 3 and 4. It then replaces every cam_data entry with a fresh record whose cam_index
    // is -1.
    void setup_cam_data_vector();
    QAction *getMenuAction() const { return menu_action; }
    QDockWidget *getDockWidgetMostActive() const;

    // ---- camera order, tabs, most active
    int getNumberOfMissingCams();
    void setup_camera_node_vector();
    void addMissingCams();
    void checkCameraOrderVector();
    int get_default_num_cam(int fallback);
    void store_default_num_cam(int n);
    int calculate_window_num(bool read_default);
    int setup_window_vector();
    void update_window_vector(int n);
    void create_most_active_dockwidget();
    void setup_most_active();
    void update_most_active_window(int n);
    QString get_cam_order_string();
    QString get_cam_order_string_most_active() const;
    void send_window_tag_info();
    void send_most_active_info();
    void set_space_widget_visible(int window_index, bool visible);
    void create_time_line();
    int get_num_tabs() const { return num_tabs; }
    int get_cam_per_window() const { return cams_per_tab; }
    // Present plus missing cameras; this is the length of cam_order.
    int getTotalNumberOfCams() const { return num_cams + num_missing_cams; }

    // ---- status, measurement, events
    void updateCameraStatus(Camera_status_data *status);
    bool is_tracking();
    void try_start_tracking();
    void try_stop_tracking();
    void set_mea_stopped_on_exit();
    void about_to_exit();
    void reset();
    void initMessageReceiver();
    void setSkipAreaHelperToCameraNodes();

    // ---- context menu and display commands
    void create_context_menu();
    void set_clicked_camera(CameraNode *node, int window_index);
    void check_upsidedown_available();
    void setBlinkingCam(int camera, bool on);
    bool isCamBlinking(int camera) const;
    void stopBlinkingAllCameras();
    bool is_config_locked();
    void set_menu_title(const QString &text);

    // ---- edit mode and area deletion
    void change_edit_mode();
    bool check_manual_reflex_edit_available();
    bool is_camera_reflex_area_change();
    void save_change_leave_edit_mode();
    void reject_change_leave_edit_mode();
    void toggle_edit_menu_status();
    void delete_all_areas_for_one_cam_in_edit_mode();
    void delete_all_areas_for_one_cam_in_normal_mode();
    void delete_all_areas_for_all_enabled_cams_in_edit_mode();
    void delete_all_areas_for_all_enabled_cams_in_normal_mode();
    void check_veloqube_static_reflex_enabled();

    // ---- reflex scan
    void checkStaticScanAvailable();

    // ---- preferences
    void loadXMLSettings();
    void readXMLSettings(const QDomElement &element);
    void saveLayout();
    QString settings_folder() const { return settings_dir; }
    QString preferences_path() const;
    bool opengl_enabled() const { return opengl_setting; }

    // ---- state, for the views, the module and the tests
    QMenu *context_menu() const { return menu; }
    QAction *menu_entry(const QString &text) const;
    QLabel *menu_title_label() const { return title_label; }
    // A non-const reference, so callers can reorder cameras in place.
    QVector<int> &camera_order() { return cam_order; }
    const QVector<int> &get_most_active_order() const { return most_active_order; }
    const QList<CameraNode *> &get_tab_nodes() const { return tab_nodes; }
    const QList<CameraNode *> &get_most_active_nodes() const { return most_active_nodes; }
    const QList<Camera_status_data *> &get_status_list() const { return status_list; }
    const QList<MonitorModeWindow *> &get_tab_windows() const { return tab_windows; }
    const QList<MonitorModeDockWidget *> &get_tab_docks() const { return tab_docks; }
    MonitorModeWindow *get_most_active_window() const { return most_active_window; }
    SkipAreaHelper *skip_area_helper() const { return area_helper; }
    CameraNode *get_clicked_node() const { return clicked_node; }
    int get_num_cams() const { return num_cams; }
    int get_num_missing_cams() const { return num_missing_cams; }
    // Takes data_lock, because the dispatch thread can be reading cam_data's size.
    int cam_data_size();
    bool get_edit_mode() const { return edit_mode; }
    bool get_config_locked() const { return config_locked; }
    bool get_grid_shown() const { return grid_shown; }
    bool get_cross_shown() const { return cross_shown; }
    bool status_timer_active() const;
    bool ranking_timer_active() const;
    QTimeLine *get_time_line() const { return time_line; }
    ReflexScanResultDlg *get_scan_result_dialog() const { return scan_result_dialog; }
    bool get_tab_control_visible() const { return tab_control_visible; }

public slots:
    void updateAllCameraStatus();
    void updateMonitor();
    void onResetCamData();
    void onConfigurationChanged();
    void update_active_window();
    void on_receive_slider_release(int window_id, int value);
    void On_tab_control_visibility_changed(bool visible);
    void clear_animation();
    void change_grid();
    void change_cross();
    void toggle_grid();
    void toggle_cross();
    void toggle_fullscreen();
    void toggle_one_camera();
    void toggleUpsideDown();
    void toggleBlinking();
    void toggleStaticReflexSuppression();
    void showHelpDialog();
    void toggle_edit_mode();
    void delete_all_areas_for_one_cam();
    void delete_all_areas_for_all_enabled_cams();
    void acceptReflexScan();
    void rejectReflexScan();
    bool isStaticReflexScanActive() const { return scan_running; }
    void startReflexScan();

signals:
    void set_slider_value(int window_id, int value);
    void set_tab_control_visibility(bool visible);

private slots:
    void onStartReflexScan();
    void finishReflexScan(bool accepted);
    // Deletes the retired nodes and status records. The destructor calls it directly after
    // retire_nodes.
    void purge_retired_nodes();

private:
    bool protocol_at_least(int major, int minor) const;
    void send_to_event_display(const QString &text);
    void send_bus(const char *receiver, const char *sender, int type, const QString &text);
    bool measuring_now();
    bool send_tracking(bool start);
    MonitorModeWindow *window_by_index(int window_index) const;
    void connect_window(MonitorModeWindow *window);
    // Moves every node and status pointer into the retired lists, empties the live lists and takes
    // the retired nodes out of their scenes. Nothing is deleted here.
    void retire_nodes();
    // The first min(num_cams, tab_nodes.size()) tab nodes. Edit-mode code works only on these.
    QList<CameraNode *> present_tab_nodes() const;

    IOManager *io;
    BackendVersions *versions;
    QMainWindow *main_window;
    StartReflexScanWidget *scan_widget;
    QString module_version;
    QString settings_dir;

    // Records, shared with the dispatch thread under data_lock.
    QMutex data_lock;
    // One record per present camera, indexed by cam_index. set_ascii_data rejects a line whose
    // index falls outside.
    std::vector<orvena2_cam_type> cam_data;
    // Holds a copy of the incoming line, with its NUL, because the parser modifies it. Only the
    // dispatch thread uses it.
    char line_buffer[kLineBufferSize];
    char reply_buffer[1024];
    // Written by the dispatch thread without the lock. Only the copy into cam_data happens under
    // data_lock.
    orvena2_cam_type parse_record;
    // Starts at 4/3 and is then overwritten by every parsed line.
    std::atomic<float> last_aspect{4.0f / 3.0f};
    // Bounded to 0..kMaxCameras by setup_cam_data_vector.
    int num_cams = 0;
    int num_missing_cams = 0;
    // Set once in the constructor; false when no backend versions were given.
    bool has_protocol_1_11 = false;

    // Layout.
    QList<Camera_status_data *> status_list;
    QList<CameraNode *> tab_nodes;
    QList<CameraNode *> most_active_nodes;
    // Filled by retire_nodes and emptied by purge_retired_nodes, so old nodes outlive a rebuild
    // started from inside one of them.
    QList<CameraNode *> retired_nodes;
    QList<Camera_status_data *> retired_status;
    QVector<int> cam_order;
    QVector<int> most_active_order;
    QString cam_order_text;
    int num_tabs = 0;
    int previous_num_tabs = 0;
    // The constructor passes this count to update_most_active_window.
    int cams_per_tab = 2;
    QList<MonitorModeDockWidget *> tab_docks;
    QList<MonitorModeWindow *> tab_windows;
    QList<bool> tab_window_connected;
    MonitorModeDockWidget *most_active_dock = nullptr;
    MonitorModeWindow *most_active_window = nullptr;
    bool tab_control_visible = true;
    QTimeLine *time_line = nullptr;
    QAction *menu_action = nullptr;
    QMenu *sub_menu = nullptr;
    bool opengl_setting = false;

    // Timers and events.
    QTimer *status_timer = nullptr;
    QTimer *ranking_timer = nullptr;
    MonitorModeMessageReceiver *receiver = nullptr;
    SkipAreaHelper *area_helper = nullptr;

    // Context menu.
    QMenu *menu = nullptr;
    QLabel *title_label = nullptr;
    QLabel *sr_label = nullptr;
    QWidgetAction *sr_label_action = nullptr;
    QAction *act_grid = nullptr;
    QAction *act_cross = nullptr;
    QAction *act_fullscreen = nullptr;
    QAction *act_one_camera = nullptr;
    QAction *act_upside_down = nullptr;
    QAction *act_blinking = nullptr;
    QAction *act_active = nullptr;
    QAction *act_delete_one = nullptr;
    QAction *act_scan = nullptr;
    QAction *act_edit = nullptr;
    QAction *act_help = nullptr;
    QAction *act_delete_all = nullptr;
    // Set through set_clicked_camera. The area-deletion commands act only when it is a
    // present-camera node, and the destructor clears it before retiring nodes.
    CameraNode *clicked_node = nullptr;
    bool grid_shown = false;
    bool cross_shown = false;
    QVector<bool> blinking;
    // While set, the edit action stays disabled and change_edit_mode does not toggle.
    bool config_locked = false;
    // Counts rebuilds, so that a command whose measurement start rebuilt the
    // monitor does not go on with a node of the old layout.
    unsigned rebuild_count = 0;

    // Edit mode.
    bool edit_mode = false;
    // toggle_edit_mode sets it on entry and clears it when the leave question is cancelled.
    bool edit_switch_pending = false;
    // The scan action's enabled state, saved when edit mode is entered and restored when
    // toggle_edit_mode runs to leave.
    bool scan_action_enabled = true;
    QString model_text;

    // Reflex scan.
    bool scan_running = false;
    bool scan_stopped_tracking = false;
    QVector<bool> scan_suppressed_cams;
    ReflexScanResultDlg *scan_result_dialog = nullptr;
};

#endif
