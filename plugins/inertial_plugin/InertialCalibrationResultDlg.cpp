/*
 * Shows a read-only, unselectable four-column table of the sensors whose calibration was taken
 * over. The constructor sets the table up once, then each appendSensor call adds one row with the
 * enabled-sensor icon beside the device ID, and the exit button accepts the dialog.
 */
#include "InertialCalibrationResultDlg.h"

#include <QHeaderView>

InertialCalibrationResultDlg::InertialCalibrationResultDlg(QWidget *parent)
    : QDialog(parent), sensor_icon(QStringLiteral(":/inertial_en.png"))
{
    ui.setupUi(this);
    setupTable();
}

InertialCalibrationResultDlg::~InertialCalibrationResultDlg() = default;

void InertialCalibrationResultDlg::setupTable()
{
    QTableWidget *t = ui.tableWidget;
    t->setColumnCount(4);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({QStringLiteral("Device ID"), QStringLiteral("Vendor"), QStringLiteral("Model"),
                                  QStringLiteral("Name")});
    // The vendor is stored in each row but its column is hidden.
    t->setColumnHidden(1, true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setMinimumSectionSize(20);
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void InertialCalibrationResultDlg::appendSensor(const QString &deviceId, const QString &vendor, const QString &model,
                                                const QString &name)
{
    QTableWidget *t = ui.tableWidget;
    const int row = t->rowCount();
    // The new row's index is the old row count, so the first call fills row 0 and the second row
    // 1.
    t->setRowCount(row + 1);
    t->setItem(row, 0, new QTableWidgetItem(sensor_icon, deviceId));
    t->setItem(row, 1, new QTableWidgetItem(vendor));
    t->setItem(row, 2, new QTableWidgetItem(model));
    t->setItem(row, 3, new QTableWidgetItem(name));
    t->setRowHeight(row, 20);
    // Widths are refitted after every append, so each column follows its longest text so far.
    for (int c = 0; c < 4; ++c)
        t->resizeColumnToContents(c);
}

void InertialCalibrationResultDlg::on_pushButton_exit_clicked()
{
    accept();
}
