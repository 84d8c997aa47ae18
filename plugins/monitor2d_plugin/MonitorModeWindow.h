/*
 * Declares the monitor window widget and the two settings it shares with its peers.
 * slider_value_changed carries this window's index with a new cameras-per-tab value, and
 * tab_control_visibility_changed announces a toggle of the tab row; the receive_ slots take such
 * values in. The private on_ slots are found by Qt's name-based auto-connection to the form's
 * slider and button.
 */
#ifndef MONITORMODEWINDOW_H
#define MONITORMODEWINDOW_H

#include <QVector>
#include <QWidget>

class BackendVersions;
class CameraNode;
class IOManager;
class MonitorModeMaster;
class MonitorModeWidget;
class QTimeLine;
class Ui_MonitorModeWindowClass;

// The widget inside a monitor dock: the row of tab controls (cameras per tab
// slider, information label), the bar button that shows or hides that row,
// and the camera view.
class MonitorModeWindow : public QWidget
{
    Q_OBJECT
public:
    MonitorModeWindow(IOManager *io, QWidget *parent, BackendVersions *versions, int window_index,
                      MonitorModeMaster *master, int max_slider, bool opengl, QTimeLine *time_line);
    ~MonitorModeWindow() override;

    MonitorModeWidget *get_view() const { return view; }
    void add_camera(CameraNode *node);
    void remove_all_camera_node();
    void about_to_exit();
    void toggleEditMode(bool on);
    bool is_one_cam() const;
    void set_cam_order(QVector<int> *order, int n);
    void adjust_slider_range(int n);
    void toggle_one_camera(CameraNode *node);
    bool is_fullscreen() const;
    void toggle_fullscreen();
    void set_space_widget_visible(bool visible);
    int get_window_index() const { return window_index; }
    bool tab_controls_visible() const { return tab_control_visible; }
    // The form stays owned by this window, which deletes it in its destructor.
    Ui_MonitorModeWindowClass *form() const { return ui; }

signals:
    void slider_value_changed(int window_id, int value);
    void tab_control_visibility_changed(bool visible);

public slots:
    void receive_set_slider_value(int window_id, int value);
    void receive_set_tab_control_visibility(bool visible);

private slots:
    void on_horizontalSlider_num_cam_valueChanged(int value);
    void on_horizontalSlider_num_cam_sliderMoved(int value);
    void on_btn_toggle_tab_control_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int window_index;
    MonitorModeWidget *view;
    Ui_MonitorModeWindowClass *ui;
    MonitorModeMaster *master;
    // Upper end of the slider; 2 or less also keeps the tab controls hidden.
    int max_slider;
    IOManager *io;
    BackendVersions *versions;
    // Starts true, so the first click of the toggle button announces false.
    bool tab_control_visible = true;
};

#endif
