/*
 * Reads one controller's host name and versions over the Controller link, and points update
 * commands at it. For a slave, each query carries a "_slave <address>" suffix so the master
 * answers for that slave. The constructor reads the versions at once, and updateVersions can be
 * called again to refresh them.
 */
#include "ObxController.h"

#include <QRegExp>
#include <QStringList>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "ObxVersion.h"

ObxController::ObxController(IOManager *io, BackendVersions *versions, QString address, bool slave)
    : QObject(nullptr),
      ioManager(io),
      backendVersions(versions),
      slaveAddress(address),
      isSlave(slave),
      needsUpdate(true)
{
    updateVersions();
}

static QString firstWord(const char *text)
{
    // Keeps the first run of non-blank characters, so "v3.2.1 build" gives "v3.2.1".
    return controllerText(text).split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
}

void ObxController::updateVersions()
{
    const QByteArray suffix = isSlave ? controllerBytes(QStringLiteral("_slave %1").arg(slaveAddress)) : QByteArray();
    char buffer[200];
    // Cleared first, so a failed query leaves the host name empty.
    hostname.clear();
    if (ioManager && ioManager->get_par(buffer, "system hostname%s", suffix.constData()) == 0)
        hostname = controllerText(buffer);

    if (!ioManager || ioManager->get_par(buffer, "system controller_version%s", suffix.constData()) != 0)
        qstrncpy(buffer, "v0.0.0", sizeof buffer);
    controllerVersionText = firstWord(buffer);
    controllerVersion = VersionInfo::fromString(controllerVersionText);

    if (!ioManager || ioManager->get_par(buffer, "system version%s", suffix.constData()) != 0)
        qstrncpy(buffer, "v0.0.0", sizeof buffer);
    const QString word = firstWord(buffer);
    systemVersion = VersionInfo::fromString(word);
    systemVersionText = systemVersion.toString();
    // The appendix is the first word with the normalised version text removed. If toString gives
    // "3.2.1" for the word "3.2.1rc1", the appendix is "rc1".
    preReleaseAppendix = word;
    if (!systemVersionText.isEmpty())
        preReleaseAppendix.remove(systemVersionText, Qt::CaseSensitive);
}

bool ObxController::setupRedirection()
{
    // With unknown versions or a protocol older than 1.7, nothing is sent and the call counts as
    // success.
    if (!backendVersions || obxLess(backendVersions->protocol_version, VersionInfo(1, 7, -1)))
        return true;
    if (!ioManager)
        return false;
    int result;
    if (isSlave)
        result = ioManager->set_par("system redirect_update %s", controllerBytes(slaveAddress).constData());
    else
        result = ioManager->set_par("system redirect_update none");
    return result == 0;
}
