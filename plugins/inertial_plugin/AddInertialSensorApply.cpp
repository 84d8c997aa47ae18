// Apply of the add-sensor dialog: adds the accepted sensors to the Controller
// and ties each to a free standard body, raising the body count when needed.
#include "AddInertialSensorDlg.h"

#include "ControllerText.h"
#include "IOManager.h"
#include "InertialCommon.h"
#include "InertialSettingsOwner.h"

#include <QMessageBox>

#include <cstring>

namespace {
// Body numbers and counts come from the Controller; a bound keeps a wrong
// answer from running the loops below for ever.
const int kMaxBodies = 999;
}

// 1: uncalibrated and without sensor; 0: taken; -1: a query failed (reported).
int AddInertialSensorDlg::judgeBody(int body)
{
    // A body counts as free only when both replies match exactly: "no" for calibrated and "none"
    // for the sensor. Any other text, such as a calibrated body or one holding a sensor, counts as
    // taken.
    char calibrated[IOManager::kReplySize] = {0};
    if (m_io->get_par(calibrated, "body calibrated standard b%.2d", body) != 0) {
        report(QStringLiteral("Error: Unable to get calibration of body"));
        return -1;
    }
    char sensor[IOManager::kReplySize] = {0};
    if (m_io->get_par(sensor, "body inertial_sensor standard b%.2d", body) != 0) {
        report(QStringLiteral("Error: Unable to get inertial information of body"));
        return -1;
    }
    return std::strcmp(calibrated, "no") == 0 && std::strcmp(sensor, "none") == 0 ? 1 : 0;
}

bool AddInertialSensorDlg::tieToBody(const Sensor &sensor, int row, int maximum, bool &changed,
                                     QList<Sensor> &notAdded)
{
    // Returns false only when a query or set fails, which makes Apply stop at this row. True
    // covers a tied sensor, a sensor without storage, and a sensor put on notAdded.
    const QByteArray id = controllerBytes(sensor.identification());
    int present = 0;
    if (m_io->get_par_i(&present, "standard number_of_bodies") != 0) {
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return false;
    }
    // Also keeps a negative answer from reaching the loop below, which then does not run.
    present = qBound(0, present, kMaxBodies);
    bool storage = true;
    // The storage query is made only from protocol 1.21 on. Below that version, or when the query
    // fails, the sensor is treated as having storage and goes on to the body search.
    if (inertialProtocolAtLeast(m_versions, 1, 21)
        && m_io->get_par_yn(&storage, "inertial sensor_has_storage %s", id.constData()) != 0) {
        report(QStringLiteral("Error: Unable to get whether sensor has storage"));
        storage = true;
    }
    // A sensor without storage is added but tied to no body; closing its row keeps a later Apply
    // from adding it again.
    if (!storage) {
        closeRow(row);
        changed = true;
        return true;
    }
    // Existing bodies are searched first, from body 1 upward, and the sensor takes the first one
    // judgeBody finds free.
    for (int b = 1; b <= present; ++b) {
        const int judged = judgeBody(b);
        if (judged < 0)
            return false;
        if (judged == 0)
            continue;
        m_io->configure_next_cmd(false, 10000, false);
        if (m_io->set_par("body inertial_sensor standard b%.2d %s", b, id.constData()) != 0) {
            report(QStringLiteral("Error: Unable to set inertial sensor to body"));
            return false;
        }
        closeRow(row);
        changed = true;
        return true;
    }
    // Then the body count is raised one at a time up to maximum, and each new body is judged. For
    // example, with 4 present and a maximum of 6, the count becomes 5 and body 5 is judged; if it
    // is taken, the count becomes 6. The raised count stays even when no free body is found.
    for (int b = present + 1; b <= maximum; ++b) {
        if (m_io->set_par("standard number_of_bodies %d", b) != 0) {
            report(QStringLiteral("Error: Unable to set number of bodies"));
            return false;
        }
        const int judged = judgeBody(b);
        if (judged < 0)
            return false;
        if (judged == 0)
            continue;
        m_io->configure_next_cmd(false, 10000, true);
        if (m_io->set_par("body inertial_sensor standard b%.2d %s", b, id.constData()) != 0) {
            report(QStringLiteral("Error: Unable to set inertial sensor to body"));
            return false;
        }
        closeRow(row);
        changed = true;
        return true;
    }
    // No free body up to maximum: changed is still set, since the body count may have grown.
    notAdded << sensor;
    changed = true;
    return true;
}

void AddInertialSensorDlg::on_pushButton_apply_clicked()
{
    setCursor(Qt::WaitCursor);
    // Every early return goes through stop, which puts the cursor back and reports only non-empty
    // text.
    auto stop = [this](const QString &text) {
        if (!text.isEmpty())
            report(text);
        setCursor(Qt::ArrowCursor);
    };
    int maximum = 0;
    if (m_io->get_par_i(&maximum, "standard max_number_of_bodies") != 0) {
        stop(QStringLiteral("Error: Unable to get max number of bodies"));
        return;
    }
    // With a bounded maximum at or below the present count, only existing bodies can take a
    // sensor.
    maximum = qBound(0, maximum, kMaxBodies);
    bool changed = false;
    QList<Sensor> notAdded;
    // Only rows whose Accept item is checked and still open are added; rows closed by earlier
    // Apply clicks or marked as already in the system are skipped.
    for (int row = 0; row < ui.tableWidget->rowCount() && row < m_found.size(); ++row) {
        const QTableWidgetItem *accept = ui.tableWidget->item(row, 4);
        if (!accept || accept->checkState() != Qt::Checked || !rowIsOpen(row))
            continue;
        const Sensor sensor = m_found.at(row);
        // The add command takes the identification and the channel as one argument, for example
        // "<identification> 35".
        const QByteArray addText = controllerBytes(sensor.identification() + ' ' + QString::number(sensor.channel));
        char reply[IOManager::kReplySize] = {0};
        if (m_io->execute_cmd(reply, "orvena2 inertial add_sensor %s", addText.constData()) != 0) {
            stop(QStringLiteral("Error: Unable to add sensor"));
            return;
        }
        // Any reply other than "orvena2 ok" stops Apply at this row; sensors from earlier rows
        // stay added and tied.
        if (std::strcmp(reply, "orvena2 ok") != 0) {
            stop(QString());
            QMessageBox::information(this, QStringLiteral("Information"),
                                     QStringLiteral("Could not add sensor ") + QString(sensor.serial).remove('\''),
                                     QMessageBox::Ok);
            return;
        }
        if (!tieToBody(sensor, row, maximum, changed, notAdded)) {
            stop(QString());
            return;
        }
    }
    if (changed) {
        // The settings table is refreshed only when the parent dialog is an InertialSettingsOwner.
        if (auto *owner = dynamic_cast<InertialSettingsOwner *>(m_settings))
            owner->update_table();
    }
    setCursor(Qt::ArrowCursor);
    if (notAdded.isEmpty())
        return;
    QString text = QStringLiteral("Following sensors are not added:\n");
    // Each sensor that found no body is deleted again from the Controller with its vendor, model
    // and serial; the reply of the delete is not read.
    for (const Sensor &s : qAsConst(notAdded)) {
        text += QLatin1Char('\n') + s.serial;
        const QByteArray v = controllerBytes(s.vendorId), m = controllerBytes(s.modelId), ser = controllerBytes(s.serial);
        char reply[IOManager::kReplySize] = {0};
        m_io->execute_cmd(reply, "orvena2 inertial delete_sensor %s %s %s", v.constData(), m.constData(),
                          ser.constData());
    }
    text += QStringLiteral("\n\n because the maximum number of bodies is reached.");
    QMessageBox::warning(this, QStringLiteral("Sensor adding failed"), text, QMessageBox::Ok);
}
