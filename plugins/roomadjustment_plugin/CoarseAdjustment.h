// The "&Coarse" tab of the room adjustment: the cameras' positions and a
// picture of the room with its axes; two combo boxes turn the room by whole
// quarter turns, which reach the fine tab's angles through the dialog.
#pragma once

#include "CoordinateCalculator.h"
#include "RoomAdjustmentData.h"
#include "ui_CoarseAdjustment.h"

#include <QWidget>

class IOManager;
struct BackendVersions;
class QStandardItemModel;
class RenderArea;
class RoomAdjustmentDlg2g;

// A QWidget filled from the Designer form in ui; its on_<object>_<signal> slots follow the names
// that setupUi's auto-connection matches.
class CoarseAdjustment : public QWidget
{
    Q_OBJECT
public:
    CoarseAdjustment(IOManager *io, BackendVersions *versions, RoomAdjustmentData *data, QWidget *parent);
    ~CoarseAdjustment() override;

    // model stays null until this is called.
    void setModel(QStandardItemModel *model);
    void do_update();
    void update_from_data();
    void getAngleValues(double &ax, double &ay, double &az);
    void getCooTransAngleValues(double &rx, double &ry, double &rz);
    void setCooTransAngleValues(double const &rx, double const &ry, double const &rz);
    void setForwarding(bool on) { forwarding = on; }
    bool isForwarding() const { return forwarding; }
    RenderArea *renderArea() const { return area; }
    int caliType() const { return caliTypeValue; }

signals:
    void do_btn_apply_enable(bool);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_comboBox_top_currentIndexChanged(int index);
    void on_comboBox_right_currentIndexChanged(int index);
    void on_pushButton_reset_clicked();

private:
    int get_roomcal_coord_type();
    void reset_roomcal_coord_type();
    void enable_two_combobox(bool enable);
    void update_comboBox_top();
    void update_comboBox_right();
    bool check_coarse_valid();
    void update_coarse_tab(bool valid);
    void show_coord_axis_desc(CoordinateAxix desc);
    CoordinateAxix get_current_axis_des() const;
    void update_label_bottom_left(int out);
    void forwardAngles();
    void updateTableViewColumnWidth();

    Ui_CoarseAdjustmentClass ui;
    IOManager *io;
    BackendVersions *versions;
    RoomAdjustmentDlg2g *dialog;
    QStandardItemModel *model = nullptr;
    // Starts at 0, which CoordinateCalculator treats as the z-up type with its own angle table;
    // caliType() returns it.
    int caliTypeValue = 0;
    // Maps the two combo boxes' axis choices to quarter-turn angles and completes the third axis.
    CoordinateCalculator *calculator;
    RenderArea *area;
    RoomAdjustmentData *data;
    // Off by default and changed only through setForwarding.
    bool forwarding = false;
};
