/*
 * Runs the coarse room adjustment panel, where the room axes are set in quarter turns. Two combo
 * boxes choose the axes shown as right and up, the labels show their opposites and the remaining
 * pair, and a RenderArea draws the chosen frame. A CoordinateCalculator converts between this axis
 * description and x, y, z angles, which are held by the parent RoomAdjustmentDlg2g. do_update
 * refills everything from the controller's coordinate type and the stored angles with forwarding
 * off, so only the operator's later changes write angles back and enable Apply.
 */
#include "CoarseAdjustment.h"

#include "EventLine.h"
#include "IOManager.h"
#include "ProtocolVersion.h"
#include "RenderArea.h"
#include "RoomAdjustmentDlg2g.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <cmath>

CoarseAdjustment::CoarseAdjustment(IOManager *io_, BackendVersions *versions_, RoomAdjustmentData *data_,
                                   QWidget *parent)
    : QWidget(parent), io(io_), versions(versions_), dialog(qobject_cast<RoomAdjustmentDlg2g *>(parent)),
      data(data_)
{
    ui.setupUi(this);
    // Forwarding stays off until do_update has finished filling the panel.
    forwarding = false;
    ui.tableView->verticalHeader()->setDefaultSectionSize(22);
    ui.tableView->verticalHeader()->hide();
    ui.tableView->horizontalHeader()->setSectionsClickable(false);
    ui.tableView->setSelectionMode(QAbstractItemView::NoSelection);
    ui.tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    caliTypeValue = 0;
    calculator = new CoordinateCalculator(5);
    area = new RenderArea(ui.stackedWidget->width(), this);
    // The drawing starts with type -1 until do_update sets the real one.
    area->set_coord_type(-1);
    ui.stackedWidget->addWidget(area);
    ui.stackedWidget->setCurrentWidget(area);
}

CoarseAdjustment::~CoarseAdjustment()
{
    delete calculator;
}

void CoarseAdjustment::setModel(QStandardItemModel *m)
{
    model = m;
    ui.tableView->setModel(m);
}

void CoarseAdjustment::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTableViewColumnWidth();
}

void CoarseAdjustment::updateTableViewColumnWidth()
{
    // Four equal columns: a table 401 wide gives 99 each.
    const int width = ui.tableView->width() / 4 - 1;
    for (int c = 0; c < 4; ++c)
        ui.tableView->setColumnWidth(c, width);
}

int CoarseAdjustment::get_roomcal_coord_type()
{
    char value[IOManager::kReplySize] = "";
    // Backends from 1.9 on are asked for the last coordinate type; if that reads "none", the plain
    // coordinate type is asked instead.
    const char *param = atLeast(versions, 1, 9) ? "roomcal last_coordinate_type" : "roomcal coordinate_type";
    int rc = io->get_par(value, "%s", param);
    if (rc == 0 && qstrcmp(value, "none") == 0)
        rc = io->get_par(value, "roomcal coordinate_type");
    if (rc != 0) {
        sendEventLine(io, "Error: Cannot require room calibration coordinate type.");
        return -1;
    }
    // Returns 0 to 3 for these names in order, 5 for "none" and -1 for anything else or a failed
    // query.
    static const char *const names[] = {"normal", "powerwall", "powerwall_standing", "mid_camera"};
    for (int i = 0; i < 4; ++i)
        if (qstrcmp(value, names[i]) == 0)
            return i;
    return qstrcmp(value, "none") == 0 ? 5 : -1;
}

void CoarseAdjustment::reset_roomcal_coord_type()
{
    caliTypeValue = 5;
    calculator->set_cali_type(5);
    area->set_coord_type(5);
    area->set_current_axis(get_current_axis_des());
    // With the combo boxes disabled, their change handlers return at once.
    enable_two_combobox(false);
}

void CoarseAdjustment::enable_two_combobox(bool enable)
{
    ui.comboBox_top->setEnabled(enable);
    ui.comboBox_right->setEnabled(enable);
}

void CoarseAdjustment::update_comboBox_top()
{
    // Refilling fires currentIndexChanged; the handlers' checks ignore it, and forwarding is
    // already off during do_update.
    ui.comboBox_top->clear();
    for (int i = 0; i < 6; ++i)
        ui.comboBox_top->addItem(CoordinateCalculator::convert_int_to_desc(i));
}

void CoarseAdjustment::update_comboBox_right()
{
    ui.comboBox_right->clear();
    for (int i = 0; i < 6; ++i)
        ui.comboBox_right->addItem(CoordinateCalculator::convert_int_to_desc(i));
}

void CoarseAdjustment::do_update()
{
    forwarding = false;
    update_comboBox_top();
    update_comboBox_right();
    const int type = get_roomcal_coord_type();
    // A failed query (-1) and "none" (5) both lead to the reset state.
    if (type < 0 || type == 5) {
        reset_roomcal_coord_type();
    } else {
        caliTypeValue = type;
        calculator->set_cali_type(type);
        area->set_coord_type(type);
        area->set_current_axis(get_current_axis_des());
        enable_two_combobox(true);
    }
    // Runs before forwarding is turned on, so the combo changes made while showing the stored
    // angles write nothing back.
    update_from_data();
    forwarding = true;
}

bool CoarseAdjustment::check_coarse_valid()
{
    double rx = 0.0, ry = 0.0, rz = 0.0;
    getCooTransAngleValues(rx, ry, rz);
    // Each angle is rounded up and must be a multiple of 90: 89.2 becomes 90 and passes, 45 fails,
    // and -89.5 becomes -89 and fails.
    for (double a : {rx, ry, rz})
        if (int(std::ceil(a)) % 90 != 0)
            return false;
    return true;
}

void CoarseAdjustment::update_from_data()
{
    const bool valid = check_coarse_valid();
    update_coarse_tab(valid);
    // Angles that are not quarter turns show the standard axes and disable the frame.
    ui.frame->setEnabled(valid);
}

void CoarseAdjustment::update_coarse_tab(bool valid)
{
    CoordinateAxix desc = calculator->get_standard_axis();
    if (valid) {
        double rx = 0.0, ry = 0.0, rz = 0.0;
        getCooTransAngleValues(rx, ry, rz);
        // The standard description is turned by the rounded angles.
        desc = calculator->x_y_z_rotate(desc, int(std::ceil(rx)), int(std::ceil(ry)), int(std::ceil(rz)));
    }
    show_coord_axis_desc(desc);
}

void CoarseAdjustment::show_coord_axis_desc(CoordinateAxix desc)
{
    ui.label_left->setText(CoordinateCalculator::get_left_desc(desc));
    ui.comboBox_right->setCurrentIndex(desc.right);
    ui.comboBox_top->setCurrentIndex(desc.up);
    ui.label_bottom->setText(CoordinateCalculator::get_down_desc(desc));
    ui.label_top_right->setText(CoordinateCalculator::get_in_desc(desc));
    ui.label_bottom_left->setText(CoordinateCalculator::get_out_desc(desc));
    area->set_current_axis(get_current_axis_des());
}

CoordinateAxix CoarseAdjustment::get_current_axis_des() const
{
    CoordinateAxix d;
    // The description is read back from the displayed labels and combo indexes, so the labels must
    // show names that convert_desc_to_int knows. The combo index is used directly as the axis
    // number because the lists are filled in convert_int_to_desc order 0 to 5.
    d.left = CoordinateCalculator::convert_desc_to_int(ui.label_left->text());
    d.right = ui.comboBox_right->currentIndex();
    d.up = ui.comboBox_top->currentIndex();
    d.down = CoordinateCalculator::convert_desc_to_int(ui.label_bottom->text());
    d.out = CoordinateCalculator::convert_desc_to_int(ui.label_bottom_left->text());
    d.in = CoordinateCalculator::convert_desc_to_int(ui.label_top_right->text());
    return d;
}

namespace {

QString opposite(const QString &text)
{
    // Toggles a leading minus: "-a" becomes "a", and "a" becomes "-a".
    return text.startsWith(QLatin1Char('-')) ? QString(text).remove(QLatin1Char('-')) : QStringLiteral("-%1").arg(text);
}

} // namespace

void CoarseAdjustment::update_label_bottom_left(int out)
{
    const QString text = CoordinateCalculator::convert_int_to_desc(out);
    ui.label_bottom_left->setText(text);
    // The in label always shows the opposite of the out axis.
    ui.label_top_right->setText(opposite(text));
}

void CoarseAdjustment::forwardAngles()
{
    // The drawing is updated even when forwarding is off.
    area->set_current_axis(get_current_axis_des());
    if (!forwarding)
        return;
    double ax = 0.0, ay = 0.0, az = 0.0;
    getAngleValues(ax, ay, az);
    setCooTransAngleValues(ax, ay, az);
    emit do_btn_apply_enable(true);
}

void CoarseAdjustment::on_comboBox_right_currentIndexChanged(int index)
{
    // Ignored while the lists are refilled: do_update sets the whole panel afterwards.
    if (!ui.comboBox_right->isEnabled() || index < 0 || ui.comboBox_top->currentIndex() < 0)
        return;
    int right = index;
    int up = ui.comboBox_top->currentIndex();
    int out = -1;
    // The left label is always the opposite of the right axis.
    ui.label_left->setText(opposite(ui.comboBox_right->currentText()));
    // When the calculator returns false, the top combo moves to the up value it leaves, which
    // fires that combo's handler in turn.
    if (!calculator->adjust_coordinate_desc(right, up, out, true))
        ui.comboBox_top->setCurrentIndex(up);
    update_label_bottom_left(out);
    forwardAngles();
}

void CoarseAdjustment::on_comboBox_top_currentIndexChanged(int index)
{
    if (!ui.comboBox_top->isEnabled() || index < 0 || ui.comboBox_right->currentIndex() < 0)
        return;
    int right = ui.comboBox_right->currentIndex();
    int up = index;
    int out = -1;
    ui.label_bottom->setText(opposite(ui.comboBox_top->currentText()));
    // Mirrors the right-combo handler with the roles of right and up swapped.
    if (!calculator->adjust_coordinate_desc(right, up, out, false))
        ui.comboBox_right->setCurrentIndex(right);
    update_label_bottom_left(out);
    forwardAngles();
}

void CoarseAdjustment::getAngleValues(double &ax, double &ay, double &az)
{
    int x = 0, y = 0, z = 0;
    // The calculator gives whole-degree angles, which are handed on as doubles.
    calculator->get_angle_from_coord_desc(get_current_axis_des(), x, y, z);
    ax = x;
    ay = y;
    az = z;
}

void CoarseAdjustment::on_pushButton_reset_clicked()
{
    if (!ui.comboBox_top->isEnabled() || !ui.comboBox_right->isEnabled())
        return;
    // The combo changes made here forward the standard axis angles if forwarding is on.
    show_coord_axis_desc(calculator->get_standard_axis());
}

void CoarseAdjustment::getCooTransAngleValues(double &rx, double &ry, double &rz)
{
    rx = ry = rz = 0.0;
    if (dialog)
        dialog->getCooTransAngleValues(rx, ry, rz);
}

void CoarseAdjustment::setCooTransAngleValues(double const &rx, double const &ry, double const &rz)
{
    if (dialog)
        dialog->setCooTransAngleValues(rx, ry, rz);
}
