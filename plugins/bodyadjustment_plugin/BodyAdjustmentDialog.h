// The body adjustment dialog: the operator picks a calibrated standard body
// or Navrod, sees its markers in the body view (or as tables), moves and
// turns the body coordinate system, and sends the result to the Controller as
// a body transformation; markers can be deleted and restored. Cancel returns
// every changed body to its coordinate system at opening. While shown it
// follows the edited body's tracked pose ("6d", "6df" or "6df2").
#pragma once

#include "BodyTracking.h"
#include "Emission.h"
#include "Requester.h"
#include "bsMatrix.h"
#include "bsQuaternion.h"
#include "bsVector.h"
#include "glUtils.h"
#include "ui_BodyAdjustmentDialog.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <vector>

// Only pointers to these types appear in the class, so their full definitions are needed only in
// the implementation.
class BodyAdjustmentMessageReceiver;
class BodyTable;
class GLCanvas;
class IOManager;
class QAction;
class QMenu;
class QTimer;
class SetAxisDialog;
struct BackendVersions;

// Takes part in the Controller exchange through Requester, whose set_ascii_data and measurement
// hooks it overrides.
class BodyAdjustmentDialog : public QDialog, public Requester
{
    Q_OBJECT
public:
    // The most markers a body may have; a body reported with more is unreadable.
    static constexpr int kMaxMarkers = 30;

    BodyAdjustmentDialog(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~BodyAdjustmentDialog() override;

    void about_to_exit();

    int set_ascii_data(const char *key, const char *line) override;
    // Measurement start and stop notifications are accepted and ignored.
    void set_mea_started() override {}
    void set_mea_stopped() override {}

    bool get_combobox_data(QString &type, int &number, bool &calibrated, QString &target, int index);
    bool get_navrod_old_format();
    void active_online_checkbox();
    void fill_comb_box();
    void adjust_comboBox_body();
    void lock_dialog(bool lock, bool view_off);
    void default_button_setting(bool lock, bool view_off);
    void enable_dialog(bool enable);
    void deleteMarker();

    // Controller exchange.
    bool get_body_marker_info(std::vector<bsVector> *positions, std::vector<Emission> *emissions, QString kind,
                              int number);
    void saveBodyToBackend(std::vector<bsVector> *positions, std::vector<Emission> *emissions);
    static bool haveEmissions(std::vector<Emission> *emissions);
    void send_command();
    void doDeleteMarker(int marker);
    void saveBodyFileForUndo();
    void reloadOldMarkerValues();
    bool is_body_calibrated(QString kind, int number);
    int get_number_of_navrod();
    bool is_multi_user_active();
    bool is_multi_user_with_head();
    void deactivateIfMultiUserIsActive();
    void resetIfMultiUserWasActive();
    bool is_config_locked();
    bool is_tracking_available();
    void set_all_body_to_old_value();

    // For the suites and the demo.
    Ui_BodyAdjustmentDialogClass ui;
    // These accessors hand out raw pointers and references to the dialog's own members; references
    // to the lists reflect later changes and must not outlive the dialog.
    GLCanvas *view() const { return canvas; }
    BodyTable *table() const { return body_table; }
    SetAxisDialog *setAxisDialog() const { return set_axis_dialog; }
    QMenu *viewMenu() const { return view_menu; }
    BodyTracking &tracking() { return tracker; }
    QTimer *trackTimer() const { return track_timer; }
    QString bodyKind() const { return body_kind; }
    int bodyIndex() const { return body_index; }
    bool isOnline() const { return online; }
    bool isMeasuring() const { return measuring; }
    bool navrodOldFormat() const { return navrod_old_format; }
    const QList<bsMatrix> &appliedTransforms() const { return applied_transforms; }
    const QList<bool> &bodyChanged() const { return body_changed; }
    const std::vector<bsVector> &markerPositions() const { return marker_positions; }
    const std::vector<Emission> &markerEmissions() const { return marker_emissions; }
    QString requesterName() const { return requester; }

signals:
    void set_chosen_body_tracked(bool status);

public slots:
    int update_and_exec();

private slots:
    void on_redo_button_clicked();
    void on_undo_button_clicked();
    void on_pushButton_deleteMarker_clicked();
    void on_doubleSpinBox_alpha_valueChanged(double);
    void on_doubleSpinBox_ez_valueChanged(double);
    void on_doubleSpinBox_ey_valueChanged(double);
    void on_doubleSpinBox_ex_valueChanged(double);
    void calcNormalizedUnitVector();
    void enableEmissionTab(bool b);
    // These are virtual QWidget event overrides; listing them under private slots does not change
    // how Qt delivers events to them.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void onReceiveOpenBodyAdjustmentDialog(QString src, QString msg);
    void on_online_checkbox_clicked();
    void on_reset_view_button_clicked();
    void on_help_button_clicked();
    void on_ok_button_clicked();
    void on_apply_button_clicked();
    // Qt calls reject not only from a Cancel button but also on Escape, unless keyPressEvent
    // consumes it, and when the window is closed.
    void reject() override;
    void can_set_origin_to_marker_slot(bool can_set);
    void set_origin_to_marker();
    void on_set_origin_cog_button_clicked();
    void can_set_axis_slot(bool can_set);
    void set_axis();
    void on_adjust_axes_to_room_button_clicked();
    void on_pushButton_due_to_body_clicked();
    void on_pushButton_due_to_room_clicked();
    void on_pushButton_due_to_room_0_clicked();
    // Because update_current_body is overloaded, a function-pointer connect must pick one with
    // qOverload.
    void update_current_body(int index, bool show_msg);
    void update_current_body(int index);
    void update_after_apply(int index);
    void update_track();
    void toggled_small_markers();
    void toggled_colored_markers();
    void toggled_long_axes();
    void toggled_show_COG();
    void toggled_show_XY();
    void toggled_show_YZ();
    void toggled_show_XZ();
    void toggled_show_room_ori();
    void toggled_switch_view();
    void toggled_marker_emissions();
    void table_body_change();
    // The default argument lets the slot be connected to signals without a bool or called bare to
    // enable Apply.
    void apply_button_enable(bool can_apply = true);
    void update_room_buttons(bool status);
    void enable_undo_disable_redo();
    void onCanDeleteMarker();

private:
    // Nine enumerators, the same count as view_options has flags; keep both counts equal when
    // adding an option.
    enum ViewOption { SmallMarkers, ColoredMarkers, LongAxes, ShowCog, ShowXY, ShowYZ, ShowXZ, RoomOri, Emissions };

    void setUpWidgets();
    void ensureView();
    void wire();
    void wireView();
    void applyDefaultViewOptions();
    void toggleOption(ViewOption option);
    void reloadView();
    void keepViewAndUnload();
    void refreshTablesFromView();
    void coordinateSystemSet();
    bool roomPoseUsable();
    void goOffline();
    void report(const QString &text);
    bool protocolAtLeast(int major, int minor) const;
    void rebuildPerBodyLists();
    // Sends "orvena2 body transform" for the body; false when the call failed.
    bool sendTransform(const QString &kind, int number, const bsMatrix &m, bool *ok);
    void writeMarkers(const QString &kind, int number, std::vector<bsVector> *positions,
                      std::vector<Emission> *emissions);
    void unloadFromView();

    IOManager *io_manager;
    BackendVersions *backend_versions;
    QWidget *main_window;
    BodyAdjustmentMessageReceiver *message_receiver = nullptr;
    QPixmap icon_red, icon_green, icon_grey;
    bool navrod_old_format = false;
    bool multi_user_with_head = false;
    bool config_locked = false;
    bool tracking_available = false;
    QIcon lock_icon;
    BodyTracking tracker;   // records, lock and line buffer of the live tracking
    QTimer *track_timer = nullptr;
    SetAxisDialog *set_axis_dialog = nullptr;
    QString body_kind;
    // Starts at -1, before any body has been chosen.
    int body_index = -1;
    bool body_calibrated = false;
    QString target_type;
    std::vector<bsVector> marker_positions;
    std::vector<Emission> marker_emissions;
    // Copies of the marker lists, paired with undo_kind and undo_number below.
    std::vector<bsVector> undo_marker_positions;
    std::vector<Emission> undo_marker_emissions;
    // The body the undo copy was taken from; it is written back to that body only.
    QString undo_kind;
    // Together with undo_kind, names the body the undo copy belongs to.
    int undo_number = 0;
    // Starts with no marker deleted: index -1 and the flag false.
    int deleted_marker = -1;
    bool marker_deleted = false;
    // Per entry of the body list (keyed by list position).
    QList<bsMatrix> applied_transforms;
    // Indexed by the same list position as applied_transforms, so both lists must keep the same
    // length.
    QList<bool> body_changed;
    // Starts at -1, before any list entry is current.
    int current_entry = -1;
    bool online = false;
    // Value-initialised, so every view option starts off.
    bool view_options[9] = {};
    BodyTable *body_table = nullptr;
    GLCanvas *canvas = nullptr;
    QMenu *view_menu = nullptr;
    QAction *room_ori_action = nullptr;
    bsFrame last_view;
    bool measuring = false;
    QString requester;
    QString requested_body;
    // These start false, meaning no multi-user state was recorded before the dialog changed
    // anything.
    bool multi_user_was_active = false;
    bool multi_user_head_was_active = false;
    bool keys_registered = false;
    bool going_offline = false;
};
