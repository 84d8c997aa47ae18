// The operations of the administration tabs that change bodies on the Controller.
#include "BodyTypeAdministrationTab.h"

#include "CommandText.h"
#include "ControllerText.h"
#include "IOManager.h"

#include <QMessageBox>

#include <cstring>

namespace {
// Size of the zero-filled reply and value buffers passed to the IOManager.
constexpr int kBuf = 256;

bool isOk(const char *reply)
{
    // Only an exact match of the whole reply counts as success.
    return qstrcmp(reply, "orvena2 ok") == 0;
}
} // namespace

void BodyTypeAdministrationTab::setBodyActive(QString type, int index, bool active)
{
    // Out-of-range and uncalibrated bodies are left unchanged. The local flag is set before the
    // send and stays set whatever the send returns.
    if (!inRange(type, index) || !typeRecord(type)->bodies.at(index).calibrated)
        return;
    typeRecord(type)->bodies[index].active = active;
    orvena2_setBodyActive(type, index, active);
}

void BodyTypeAdministrationTab::orvena2_setBodyActive(QString type, int index, bool active)
{
    // Below protocol 1.11 nothing is sent and nothing is reported.
    if (!atLeast(1, 11))
        return;
    // The local index is 0-based, while the parameter uses 1-based two digits: index 0 is sent as
    // b01.
    if (ioManager->set_par("body active %s b%02d %s", controllerBytes(type).constData(), index + 1, active ? "yes" : "no")
        != 0)
        reportError(QStringLiteral("Error: Unable to set activeness of body %1 b%2")
                        .arg(type)
                        .arg(index + 1, 2, 10, QLatin1Char('0')));
}

void BodyTypeAdministrationTab::setBodyDescription(QString type, int index, QString text)
{
    if (!inRange(type, index))
        return;
    // An unusable name is refused before it is stored or sent.
    QByteArray quoted;
    QString error;
    // quote gets the byte length of the command text in front of the description, "body desc
    // <type> bNN".
    const QByteArray prefix = controllerBytes(QStringLiteral("body desc %1 b%2").arg(type).arg(index + 1, 2, 10, QLatin1Char('0')));
    if (!CommandText::quote(text, prefix.size(), quoted, error)) {
        warn(error);
        return;
    }
    // Only the raw text is stored; orvena2_setBodyDescription quotes it again with the same
    // prefix.
    typeRecord(type)->bodies[index].description = text;
    orvena2_setBodyDescription(type, index, text);
}

void BodyTypeAdministrationTab::orvena2_setBodyDescription(QString type, int index, QString text)
{
    // Below protocol 0.16 the description stays local and is not reported.
    if (!atLeast(0, 16))
        return;
    const QByteArray t = controllerBytes(type);
    QByteArray quoted;
    QString error;
    const QByteArray prefix = controllerBytes(QStringLiteral("body desc %1 b%2").arg(type).arg(index + 1, 2, 10, QLatin1Char('0')));
    // A quoting failure and a send failure produce the same error text.
    if (!CommandText::quote(text, prefix.size(), quoted, error)
        || ioManager->set_par("body desc %s b%02d %s", t.constData(), index + 1, quoted.constData()) != 0)
        reportError(QStringLiteral("Error: Unable to set description of body %1 b%2")
                        .arg(type)
                        .arg(index + 1, 2, 10, QLatin1Char('0')));
}

bool BodyTypeAdministrationTab::switchBody(QString type, int first, int second)
{
    // Without protocol 1.11 the call returns false without reporting anything.
    if (!inRange(type, first) || !inRange(type, second) || !atLeast(1, 11))
        return false;
    // Zero-filled, so the buffer is a terminated string even if nothing is written into it.
    char reply[kBuf] = {0};
    const QByteArray t = controllerBytes(type);
    // Only an "ok" of the Controller means that the bodies were exchanged.
    if (ioManager->execute_cmd(reply, "orvena2 body switch %s b%2.2d %s b%2.2d", t.constData(), first + 1,
                               t.constData(), second + 1)
            != 0
        || !isOk(reply)) {
        reportError(QStringLiteral("Error: Unable to switch bodies"));
        warn(QStringLiteral("Switching %1 %2 and %3 failed!").arg(getBodyTypeDescription(type)).arg(first + 1).arg(second + 1));
        return false;
    }
    // Both positions are reread, because each now holds the other's data.
    updateBodyInfo(type, first);
    updateBodyInfo(type, second);
    updateTableWidget(type);
    updateView();
    return true;
}

bool BodyTypeAdministrationTab::deleteBody(QString type, int index)
{
    if (!inRange(type, index))
        return false;
    // A copy taken before any change, so the later steps see the calibrated flag and sensor as
    // they were before the delete.
    const AdminBody body = typeRecord(type)->bodies.at(index);
    const QString device = deviceWord(body.inertialSensor);
    const QString desc = getBodyTypeDescription(type);
    const int n = index + 1;
    // Without a device word only the geometry is mentioned; with one, the sensor assignment is
    // mentioned too.
    const QString question = device.isEmpty()
                                 ? QStringLiteral("Delete geometry of %1 %2?").arg(desc).arg(n)
                                 : QStringLiteral("Delete assignment of sensor %1 and \ndelete geometry of %2 %3?")
                                       .arg(device, desc)
                                       .arg(n);
    if (!askYesNo(question))
        return false;
    const QByteArray t = controllerBytes(type);
    QString failure;
    // The steps run in order: filter preset, then sensor assignment, then markers and description.
    // The first step that fails skips the rest, and its message is later filled with desc and n.
    if (atLeast(1, 12) && typeRecord(type)->filter6dAvailable) {
        bool restore = true;
        // From protocol 1.21 the preset is reset only when the default preset is reported as
        // available. A failed query is reported and skips the reset without failing the delete.
        if (atLeast(1, 21)) {
            bool available = false;
            if (ioManager->get_par_yn(&available, "body filter6d_preset_available %s b%.2d preset6d_default",
                                      t.constData(), n)
                != 0) {
                reportError(QStringLiteral("Error: Unable to get info preset available"));
                restore = false;
            } else {
                restore = available;
            }
        }
        if (restore && ioManager->set_par("body filter6d_preset %s b%.2d preset6d_default", t.constData(), n) != 0)
            failure = QStringLiteral("Unable to reset filter6d of %1 %2");
    }
    // The sensor assignment is cleared only when the body has a device word.
    if (failure.isEmpty() && atLeast(1, 12) && !device.isEmpty()
        && ioManager->set_par("body inertial_sensor %s b%.2d none", t.constData(), n) != 0)
        failure = QStringLiteral("Unable to reset sensor of %1 %2");
    // Only calibrated bodies have their marker count set to 0 and their description emptied.
    if (failure.isEmpty() && body.calibrated) {
        if (ioManager->set_par("body number_of_marker %s b%.2d 0", t.constData(), n) != 0)
            failure = QStringLiteral("Unable to reset markers of %1 %2");
        else if (ioManager->set_par("body desc %s b%.2d \"\"", t.constData(), n) != 0)
            failure = QStringLiteral("Unable to reset description of %1 %2");
    }
    if (!failure.isEmpty()) {
        reportError(failure.arg(desc).arg(n));
        warn(QStringLiteral("Delete %1 %2 failed").arg(desc).arg(n));
        return false;
    }
    // The local record is reread only after every step has succeeded.
    updateBodyInfo(type, index);
    updateTableWidget(type);
    updateView();
    return true;
}

bool BodyTypeAdministrationTab::resetBody(QString type, int index)
{
    if (!inRange(type, index))
        return false;
    const AdminBody body = typeRecord(type)->bodies.at(index);
    const QString desc = getBodyTypeDescription(type);
    const int n = index + 1;
    const QByteArray t = controllerBytes(type);
    char reply[kBuf] = {0};
    // A body with a target library name is reset to that geometry, and the sensor path below is
    // not used.
    if (!body.targetlibName.isEmpty()) {
        if (!askYesNo(QStringLiteral("Reset %1 %2\nto Target-Library geometry?").arg(desc).arg(n)))
            return false;
        const QByteArray name = controllerBytes(body.targetlibName);
        // The name goes into the command unquoted as one word, so it must pass isSafeWord and
        // contain no space.
        if (!CommandText::isSafeWord(name) || name.contains(' ')
            || ioManager->execute_cmd(reply, "orvena2 body calibrate_from_targetlib %s b%2.2d %s", t.constData(), n,
                                      name.constData())
                   != 0
            || !isOk(reply)) {
            reportError(QStringLiteral("Error: Unable to reset body from target library"));
            warn(QStringLiteral("Reset of %1 %2 failed!").arg(desc).arg(n));
            return false;
        }
        updateBodyInfo(type, index);
        updateTableWidget(type);
        updateView();
        return true;
    }
    // With neither a target library name nor a sensor, the only result is a warning and false.
    if (body.inertialSensor.isEmpty()) {
        warn(QStringLiteral("Unknown reset of %1 %2!").arg(desc).arg(n));
        return false;
    }
    const QByteArray sensor = controllerBytes(body.inertialSensor);
    if (!CommandText::isSafeWord(sensor)) {
        reportError(QStringLiteral("Error: Unable to reset body to sensor stored values"));
        warn(QStringLiteral("Reset of %1 %2 failed!").arg(desc).arg(n));
        return false;
    }
    // Storage is assumed; from protocol 1.21 the sensor is asked, and a failed query keeps the
    // assumption.
    bool storage = true;
    if (atLeast(1, 21)) {
        bool has = true;
        if (ioManager->get_par_yn(&has, "inertial sensor_has_storage %s", sensor.constData()) != 0)
            reportError(QStringLiteral("Unable to get storage info from sensor"));
        else
            storage = has;
    }
    bool handEye = false;
    QString question;
    if (storage) {
        question = QStringLiteral("Reset %1 %2\nto sensor stored values?");
    } else {
        char value[kBuf] = {0};
        if (ioManager->get_par(value, "inertial sensor_handeye %s", sensor.constData()) != 0) {
            reportError(QStringLiteral("Unable to get info about hand eye calibration from sensor"));
            // A failed hand-eye query is treated as "none": no hand-eye warning is shown and no
            // hand-eye reset is sent.
            qstrncpy(value, "none", sizeof value);
        }
        handEye = qstrcmp(value, "none") != 0;
        question = handEye ? QStringLiteral("Reset %1 %2?\nHand eye calibration will be deleted!")
                           : QStringLiteral("Reset %1 %2?");
    }
    if (!askYesNo(question.arg(desc).arg(n)))
        return false;
    // A running warmup is stopped for the reset and started again afterwards, even when the reset
    // failed.
    bool warmup = false;
    {
        char value[kBuf] = {0};
        if (ioManager->get_par(value, "inertial warmup") != 0) {
            reportError(QStringLiteral("Could not get warmup status"));
        } else if (qstrcmp(value, "yes") == 0) {
            warmup = true;
            if (ioManager->set_par("inertial warmup no") != 0)
                reportError(QStringLiteral("Could not stop warmup of sensors"));
        }
    }
    bool ok = true;
    // Only the storage path can set ok to false. A failed hand-eye reset is only reported, and
    // without storage or hand-eye nothing but the warmup commands is sent.
    if (storage) {
        ok = ioManager->execute_cmd(reply, "orvena2 set inertial sensor_default %s", sensor.constData()) == 0
             && isOk(reply);
    } else if (handEye && ioManager->set_par("inertial sensor_handeye %s none", sensor.constData()) != 0) {
        reportError(QStringLiteral("Unable to reset sensor hand eye calibration"));
    }
    if (warmup && ioManager->set_par("inertial warmup yes") != 0)
        reportError(QStringLiteral("Could not start warmup of sensors"));
    if (!ok) {
        reportError(QStringLiteral("Error: Unable to reset body to sensor stored values"));
        warn(QStringLiteral("Reset of %1 %2 failed!").arg(desc).arg(n));
        return false;
    }
    updateBodyInfo(type, index);
    updateTableWidget(type);
    updateView();
    return true;
}

void BodyTypeAdministrationTab::setNumberOfBodies(QString type, int count)
{
    AdminBodyType *t = typeRecord(type);
    // A null type record, a negative count or an unchanged count does nothing.
    if (!t || count < 0 || count == t->bodies.size())
        return;
    const int old = t->bodies.size();
    // Trims or pads the local list first; new entries are default AdminBody values.
    while (t->bodies.size() > count)
        t->bodies.removeLast();
    while (t->bodies.size() < count)
        t->bodies.append(AdminBody());
    orvena2_setNumberOfBodies(type, count);
    // Only the added indices are reread: going from 2 to 4 bodies reads 2 and 3.
    if (count > old) {
        updateBodyTypeSpinBox(type, false);
        for (int i = old; i < count; ++i)
            updateBodyInfo(type, i);
    } else if (currentBodyIndex >= count) {
        // Clamps the selection: with count 1, index 2 becomes 0; with count 0 it becomes -1.
        currentBodyIndex = count - 1;
    }
    // Sends the possibly clamped selection to listeners such as the dialog's button updates.
    emit selection_changed(currentBodyType, currentBodyIndex);
    updateNumberOfInertialSensors(type);
    updateTableWidget(type);
    updateView();
}
