#ifndef CONFIGURATIONSMESSAGERECEIVER_H
#define CONFIGURATIONSMESSAGERECEIVER_H

#include <QObject>
#include <QString>

#include "MessageReceiver.h"

class IOManager;

// Bus receiver "ConfigurationsModule": passes the main window's start-up
// messages on to the system report as signals.
class ConfigurationsMessagereceiver : public QObject, public MessageReceiver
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
