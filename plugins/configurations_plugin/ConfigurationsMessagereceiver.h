#ifndef CONFIGURATIONSMESSAGERECEIVER_H
#define CONFIGURATIONSMESSAGERECEIVER_H

#include <QString>

#include "BusReceiver.h"

// Bus receiver "ConfigurationsModule": passes the main window's start-up
// messages on to the system report as signals.
class ConfigurationsMessagereceiver : public BusReceiver
{
    Q_OBJECT

public:
    ConfigurationsMessagereceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void sendModuleParentVersion(QString text);
    void receiveLastFeUpdateDate(QString text);
};

#endif
