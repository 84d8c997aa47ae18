/*
 * Shows one sensor's finished hand-eye calibration and lets the operator take it over. The
 * constructor fills the labels from its arguments. update_and_execute reads the new result from
 * the Controller into a three-by-three table, folds the table away and runs the dialog modally. OK
 * sends the accept command and ends with 1 on an "orvena2 ok" reply and -1 otherwise; Cancel ends
 * with 0.
 */
#include "HybridBodyResultCalibrationDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "InertialCommon.h"

#include <QHeaderView>

#include <cstring>

HybridBodyResultCalibrationDlg::HybridBodyResultCalibrationDlg(IOManager *link, QWidget *parent, QStringList sensor,
                                                               QString const &name, QString const &vendor,
                                                               QString const &model, double residual,
                                                               double sensorDelay)
    : QDialog(parent), m_io(link), m_parent(parent), m_sensor(sensor), m_name(name), m_residual(residual),
      m_sensorDelay(sensorDelay)
{
    ui.setupUi(this);
    ui.label_vendor_1->hide();
    ui.label_vendor->hide();
    // Pads the sensor words to vendor, model and serial, so every at(0) to at(2) here, in
    // update_table and in the OK handler stays in range even for a short list.
    while (m_sensor.size() < 3)
        m_sensor << QString();
    ui.label_name->setText(m_name);
    ui.label_vendor->setText(vendor);
    ui.label_model->setText(model);
    // The serial is shown without its quotes: 'A12' shows as A12.
    ui.label_deviceId->setText(QString(m_sensor.at(2)).remove(QLatin1Char('\'')));
    ui.label_residual->setText(QString::number(m_residual, 'f', 2));
    ui.label_sensorDelay->setText(QString::number(m_sensorDelay, 'f', 2));
    setup_table();
}

HybridBodyResultCalibrationDlg::~HybridBodyResultCalibrationDlg() = default;

void HybridBodyResultCalibrationDlg::setup_table()
{
    QTableWidget *t = ui.tableWidget;
    t->clearContents();
    t->clear();
    t->setRowCount(0);
    t->setColumnCount(3);
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->setSectionsClickable(false);
    t->resizeColumnsToContents();
    for (int c = 0; c < 3; ++c)
        t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    t->setSelectionMode(QAbstractItemView::NoSelection);
}

void HybridBodyResultCalibrationDlg::update_table()
{
    const QByteArray v = controllerBytes(m_sensor.at(0)), m = controllerBytes(m_sensor.at(1)), s = controllerBytes(m_sensor.at(2));
    double values[12] = {0};
    // Twelve doubles come back in one query, and the serial is quoted again as the Controller
    // writes it. On failure the table keeps the zero rows from setup_table, yet the dialog still
    // opens.
    if (m_io->get_par_dd(values, 12, "inertial new_sensor_handeye %s %s '%s'", v.constData(), m.constData(),
                         s.constData()) != 0) {
        sendEventLine(m_io, QStringLiteral("Error: Unable to get sensor hybrid calibration result"));
        return;
    }
    QTableWidget *t = ui.tableWidget;
    t->setRowCount(3);
    // The first three values are not shown; the matrix follows column by column.
    for (int i = 3; i < 12; ++i) {
        auto *item = new QTableWidgetItem(QString::number(values[i], 'f', 4));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Value i goes to row (i-3)%3 and column (i-3)/3. For example, i=3,4,5 fill column 0 from
        // top to bottom, and i=6 starts column 1.
        t->setItem((i - 3) % 3, (i - 3) / 3, item);
    }
    t->resizeRowsToContents();
}

int HybridBodyResultCalibrationDlg::update_and_execute()
{
    update_table();
    // The matrix starts folded away; on_pushButton_showDetails_clicked shows it, and adjustSize
    // then fits the dialog to either state.
    ui.label_rotationMatrix->hide();
    ui.tableWidget->hide();
    adjustSize();
    return exec();
}

void HybridBodyResultCalibrationDlg::on_pushButton_showDetails_clicked()
{
    if (ui.tableWidget->isVisible()) {
        ui.tableWidget->hide();
        ui.label_rotationMatrix->hide();
        ui.pushButton_showDetails->setText(QStringLiteral("Show &details"));
    } else {
        ui.tableWidget->show();
        ui.label_rotationMatrix->show();
        ui.pushButton_showDetails->setText(QStringLiteral("Hide &details"));
    }
    adjustSize();
}

void HybridBodyResultCalibrationDlg::on_pushButton_ok_clicked()
{
    const QByteArray v = controllerBytes(m_sensor.at(0)), m = controllerBytes(m_sensor.at(1)), s = controllerBytes(m_sensor.at(2));
    char reply[IOManager::kReplySize] = {0};
    const int result = m_io->execute_cmd(reply, "orvena2 inertial accept_new_sensor_handeye %s %s '%s'",
                                         v.constData(), m.constData(), s.constData());
    // A sent command with any other reply also gives -1, so the caller can tell a refusal from
    // Cancel's 0.
    done(result == 0 && std::strcmp(reply, "orvena2 ok") == 0 ? 1 : -1);
}

void HybridBodyResultCalibrationDlg::on_pushButton_cancel_clicked()
{
    done(0);
}
