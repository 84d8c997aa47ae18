/*
 * Declares the camera view of one monitor window. It is a QGraphicsView that also overrides
 * Requester's set_ascii_data, measurement-start and measurement-stop callbacks. Its state covers
 * three things: the grid layout (view size, columns, rows); single-camera mode, with the enlarged
 * node's saved position and size; and the drag state used when cameras are reordered. The inline
 * accessors only read that state, and toggleEditMode only writes its flag.
 */
#ifndef MONITORMODEWIDGET_H
#define MONITORMODEWIDGET_H

#include "Requester.h"

#include <QGraphicsView>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector>

class BackendVersions;
class CameraNode;
class IOManager;
class MonitorModeMaster;
class QGraphicsScene;
class QTimeLine;
class QTimer;

// The camera view of one monitor window: the window's camera nodes laid out
// as a grid that fits the view, repainted every 39 ms while a measurement
// runs; cameras are reordered by dragging one onto another, and one camera
// can be enlarged to the whole view.
class MonitorModeWidget : public QGraphicsView, public Requester
{
    Q_OBJECT
public:
    static constexpr int kMostActiveWindow = 100;
    static constexpr int kRepaintIntervalMs = 39;

    // MonitorModeWindow builds this view with itself as parent and passes its own io, versions,
    // master, window_index, opengl and time_line through unchanged.
    MonitorModeWidget(IOManager *io, QWidget *parent, BackendVersions *versions, MonitorModeMaster *master,
                      int window_index, bool opengl, QTimeLine *time_line);
    ~MonitorModeWidget() override;

    void add_camera(CameraNode *node);
    void remove_camera_node();
    // MonitorModeWindow::set_cam_order calls this, then moves its slider to the same cams_per_tab
    // with signals blocked, so the value does not come back as slider_value_changed.
    void set_cam_order(QVector<int> *order, int cams_per_tab);
    void arrangeNodes();
    unsigned calculateRows() const;
    // MonitorModeWindow::toggle_one_camera reads is_one_cam() right after this call to choose its
    // information text, so the mode must be settled when this returns.
    void showOneCameraFullscreen(CameraNode *node);
    int from_cam_id_to_index(int cam_index) const;
    static bool isValidCameraNode(const CameraNode *node);
    // Only records the flag; nothing is arranged or repainted here.
    void toggleEditMode(bool on) { edit_mode = on; }
    void cancelDragOperation();
    void stopAnimation();
    void about_to_exit();

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    // State, for the windows, the master and the tests.
    int get_window_index() const { return window_index; }
    const QList<CameraNode *> &get_nodes() const { return nodes; }
    int get_cam_count() const { return cam_count; }
    bool is_one_cam() const { return one_cam; }
    bool is_measuring() const { return measuring; }
    bool is_dragging() const { return dragging; }
    bool is_edit_mode() const { return edit_mode; }
    bool areas_pending_flag() const { return areas_pending; }
    bool repaint_timer_active() const;
    unsigned get_columns() const { return columns; }
    unsigned get_rows() const { return rows; }
    QSize saved_grid_size() const { return one_cam_saved_size; }
    QString get_tool_tip() const { return tool_tip; }

public slots:
    void updateView();
    void animationFinished();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool mouse_ignored() const;
    // Returns the camera node under a view position, passing over except, which defaults to none.
    CameraNode *camera_at(const QPoint &view_pos, const CameraNode *except = nullptr) const;
    void swap_cameras(CameraNode *dragged, CameraNode *target);

    QWidget *parent_widget;
    QList<CameraNode *> nodes;
    unsigned view_width = 500;
    unsigned view_height = 500;
    unsigned columns = 1;
    unsigned rows = 1;
    bool measuring = false;
    QGraphicsScene *scene;
    QTimeLine *time_line;
    bool mid_pressed = false;
    bool right_pressed = false;
    bool one_cam = false;
    int one_cam_index = -1;
    QPointF one_cam_saved_pos;
    QSize one_cam_saved_size;
    QVector<int> *cam_order = nullptr;
    QMutex view_lock;
    IOManager *io;
    BackendVersions *versions;
    MonitorModeMaster *master;
    int window_index;
    int cam_count = 0;
    int cams_per_tab = 0;
    QTimer *repaint_timer;
    bool areas_pending = true;
    QString tool_tip;
    bool edit_mode = false;
    bool dragging = false;
    CameraNode *drag_item = nullptr;
    QPointF drag_item_start;
    int press_x = 0;
    int press_y = 0;
};

#endif
