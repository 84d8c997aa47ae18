/*
 * Declares ObxController, whose public fields hold a controller's host name, read versions and
 * planned versions; the assistant's pages read and set them directly.
 */
#ifndef OBXCONTROLLER_H
#define OBXCONTROLLER_H

#include <QObject>
#include <QString>

#include "VersionInfo.h"

class IOManager;
struct BackendVersions;

// One controller of the system: the master, or a slave asked about through it.
class ObxController : public QObject
{
    Q_OBJECT
public:
    ObxController(IOManager *io, BackendVersions *versions, QString slaveAddress, bool isSlave);

    void updateVersions();
    // True when the first word of the system version carries text beyond the version itself.
    bool isPreRelease() const { return !preReleaseAppendix.isEmpty(); }
    bool setupRedirection();

    VersionInfo plannedControllerVersion;
    VersionInfo plannedSystemVersion;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QString hostname;
    QString slaveAddress;
    bool isSlave;
    QString controllerVersionText;
    QString systemVersionText;
    VersionInfo controllerVersion;
    VersionInfo systemVersion;
    QString preReleaseAppendix;
    bool needsUpdate;
};

#endif
