// The inertial sensor columns of the body table (sensor ID, battery,
// temperature) and their poll with its back-off.

#include "DataDisplay.h"

#include "BatteryBar.h"
#include "BexTableWidget.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "TemperatureBar.h"
#include "ui_DataDisplayWidget.h"

#include <QMutexLocker>
#include <QTableWidgetItem>

#include <cmath>
#include <cstring>

namespace {

// The caller hands the new item to the table, which owns it from setItem on.
QTableWidgetItem *emptyCentredItem()
{
    auto *item = new QTableWidgetItem();
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// Builds the poll back-off schedule of 58 intervals: 30 of 2 s, 15 of 4 s, 8 of 8 s, 4 of 16 s,
// then one of 30 s. updateInertialSensorInfo moves one entry further on each poll.
void DataDisplay::initListTimeOuts()
{
    listTimeOuts.clear();
    const struct {
        int count;
        int ms;
    } steps[] = {{30, 2000}, {15, 4000}, {8, 8000}, {4, 16000}, {1, 30000}};
    for (const auto &s : steps) {
        for (int k = 0; k < s.count; ++k)
            listTimeOuts.append(s.ms);
    }
    // The next poll sets the first 2 s interval.
    timeOutIndex = 0;
}

bool DataDisplay::isInertialAvailable()
{
    // Inertial queries exist only from protocol 1.12 on; with an older backend or no link, this
    // answers false without asking.
    if (!protocolAtLeast(1, 12) || !iom)
        return false;
    return iom->get_par_is_yes("inertial available");
}

bool DataDisplay::is_hybrid_body_available()
{
    if (!iom)
        return false;
    // A failed count query counts as no sensors. Then each sensor's designation is asked for,
    // followed by the body it belongs to; the first sensor bound to anything but "none" answers
    // true.
    int sensors = 0;
    if (iom->get_par_i(&sensors, "inertial number_of_sensors") != 0)
        sensors = 0;
    // The bound keeps the %.2d designation to two digits and the loop to at most 99 queries.
    sensors = qBound(0, sensors, 99);
    for (int n = 1; n <= sensors; ++n) {
        char sensor[IOManager::kReplySize] = "";
        // A failed designation query ends the search with false, while a failed body query below
        // only counts as "none".
        if (iom->get_par(sensor, "inertial sensor d%.2d", n) != 0)
            return false;
        char body[IOManager::kReplySize] = "none";
        if (iom->get_par(body, "inertial body_of_sensor %s", sensor) != 0)
            std::strcpy(body, "none");
        if (std::strcmp(body, "none") != 0)
            return true;
    }
    return false;
}

// Rebuilds listHasInertialSensor with one entry per body row, counted from firstBodyRow(). Each
// row gets its sensor designation, kept in the sensor item's UserRole for the poll, plus hidden
// battery and temperature bars.
void DataDisplay::setupInertialSensorInfo()
{
    QTableWidget *t = ui->tableWidget6d;
    listHasInertialSensor.clear();
    for (int row = firstBodyRow(); row < t->rowCount(); ++row) {
        // Before 1.12, without a link, or on a failed query, the answer stays "none" and the row
        // gets no sensor.
        char answer[IOManager::kReplySize] = "none";
        if (!protocolAtLeast(1, 12) || !iom
            || iom->get_par(answer, "body inertial_sensor standard b%.2d", bodyNumberOfRow(row)) != 0)
            std::strcpy(answer, "none");
        const QString designation = controllerText(answer);
        QTableWidgetItem *sensorItem = emptyCentredItem();
        sensorItem->setData(Qt::UserRole, designation);
        t->setItem(row, 3, sensorItem);

        // Columns 10 and 11 each get an empty item under a cell widget; the bars start with value
        // -1 and show only once a poll reports data.
        t->setItem(row, 10, emptyCentredItem());
        auto *battery = new BatteryBar(t);
        battery->setValue(-1);
        t->setCellWidget(row, 10, battery);
        battery->hide();   // after placing it: the table shows what it places

        t->setItem(row, 11, emptyCentredItem());
        auto *temperature = new TemperatureBar(t);
        temperature->setValue(-1);
        temperature->setTemperature(0.0);
        t->setCellWidget(row, 11, temperature);
        temperature->hide();

        if (designation == QLatin1String("none")) {
            listHasInertialSensor.append(false);
        } else {
            listHasInertialSensor.append(true);
            // The visible text is the designation's third blank-separated word with its single
            // quotes removed.
            sensorItem->setText(designation.section(QLatin1Char(' '), 2, 2).remove(QLatin1Char('\'')));
        }
    }
}

void DataDisplay::startInertialPart()
{
    QTableWidget *t = ui->tableWidget6d;
    inertialAvailable = isInertialAvailable();
    // Without inertial tracking, nothing is changed: neither hybridBodyAvailable nor the column
    // visibility.
    if (!inertialAvailable)
        return;
    hybridBodyAvailable = is_hybrid_body_available();
    if (hybridBodyAvailable) {
        if (fixedAnglePresent)
            sendError(QStringLiteral("WARNING: Fixed angles are not compatible with inertial sensors! Mixed setups "
                                     "may cause wrong results!!"));
        timeOutIndex = 0;
        updateInertialSensorInfo(true);
        // start(1000) overrides the 2 s interval the first poll just set, so the first timed poll
        // comes after 1 s and continues with listTimeOuts[1].
        inertialTimerObj.start(1000);
        for (int c : {3, 10, 11})
            t->setColumnHidden(c, false);
    } else {
        for (int c : {3, 10, 11})
            t->setColumnHidden(c, true);
    }
}

void DataDisplay::timerUpdateInertialSensorInfo()
{
    updateInertialSensorInfo(false);
}

// Polls every row that has a sensor. A confirmed sensor gets a transparent background and fresh
// battery and temperature values. A sensor that is not "yes", or any sensor on the first call, is
// coloured red and has its row recorded as unconfirmed. The unconfirmed list is then handed to the
// "6di" reader under the data lock, and the timer moves one step along the back-off list.
void DataDisplay::updateInertialSensorInfo(bool first)
{
    QTableWidget *t = ui->tableWidget6d;
    std::vector<int> unconfirmed;
    for (int row = firstBodyRow(); row < t->rowCount(); ++row) {
        // value() returns false for rows beyond the list, such as rows added after
        // setupInertialSensorInfo.
        if (!listHasInertialSensor.value(row - firstBodyRow(), false))
            continue;
        QTableWidgetItem *sensorItem = t->item(row, 3);
        if (!sensorItem)
            continue;
        const QByteArray designation = controllerBytes(sensorItem->data(Qt::UserRole).toString());
        if (designation == "none")
            continue;
        char present[IOManager::kReplySize] = "";
        // A failed presence query colours the sensor red but, unlike an unconfirmed sensor, does
        // not put its row in the unconfirmed list.
        if (!iom || iom->get_par(present, "inertial sensor_present %s", designation.constData()) != 0) {
            sensorItem->setBackground(QBrush(Qt::red));
            continue;
        }
        double battery = 0.0;
        double temperature[2] = {-1.0, -1.0};
        // With first set, battery stays 0 and temperature stays -1, so both bars are hidden on the
        // first poll.
        if (std::strcmp(present, "yes") == 0 && !first) {
            sensorItem->setBackground(QBrush(Qt::transparent));
            if (iom->get_par_d(&battery, "inertial sensor_battery %s", designation.constData()) != 0)
                battery = 0.0;
            if (iom->get_par_dd(temperature, 2, "inertial sensor_temperature %s", designation.constData()) != 0) {
                temperature[0] = -1.0;
                temperature[1] = -1.0;
            }
        } else {
            sensorItem->setBackground(QBrush(Qt::red));
            unconfirmed.push_back(row);
        }
        if (auto *bar = qobject_cast<BatteryBar *>(t->cellWidget(row, 10))) {
            // Battery is read as a fraction: 0.85 gives 85 through controllerInt with the bounds 0
            // and 100. A zero or failed reading hides the bar.
            if (battery > 0.0) {
                if (bar->isHidden())
                    bar->show();
                bar->setValue(controllerInt(battery * 100.0, 0, 100, 0));
            } else {
                if (!bar->isHidden())
                    bar->hide();
                bar->setValue(-1);
            }
        }
        if (auto *bar = qobject_cast<TemperatureBar *>(t->cellWidget(row, 11))) {
            // The first temperature value is shown as the temperature and the second, times 100
            // and floored, as the bar value, so 0.456 gives 45. The -1 of a failed read hides the
            // bar.
            if (temperature[0] > 0.0) {
                if (bar->isHidden())
                    bar->show();
                bar->setTemperature(temperature[0]);
                bar->setValue(std::floor(temperature[1] * 100.0));
            } else {
                if (!bar->isHidden())
                    bar->hide();
                bar->setValue(-1);
                bar->setTemperature(0.0);
            }
        }
    }
    {
        // The "6di" reader looks at this list in the dispatch thread.
        QMutexLocker locker(&lock);
        // The swap keeps the locked section short; the old list is freed with the local vector
        // after the lock is released.
        listUnconfirmedSensorRows.swap(unconfirmed);
    }
    t->viewport()->update();

    // A pending restart request is taken and cleared in one step, and polling falls back to the 2
    // s start of the schedule.
    if (restartTimeOut.exchange(false))
        timeOutIndex = 0;
    // Past the last entry, at index 58, the interval is left as it is, which is 30 s.
    if (timeOutIndex >= 0 && timeOutIndex < listTimeOuts.size()) {
        inertialTimerObj.setInterval(listTimeOuts.at(timeOutIndex));
        ++timeOutIndex;
    }
}
