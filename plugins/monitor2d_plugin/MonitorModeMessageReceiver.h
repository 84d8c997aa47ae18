#ifndef MONITORMODEMESSAGERECEIVER_H
#define MONITORMODEMESSAGERECEIVER_H

#include "MessageReceiver.h"

#include <QObject>

class IOManager;

// The monitor's subscription to "GlobalEvent": a changed configuration or new
// hardware re-reads the areas; type 1 clears the camera data, type 2 rebuilds.
class MonitorModeMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    MonitorModeMessageReceiver(QObject *parent, IOManager *io);
    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void configurationChanged();
    void doResetCamData();
    void doUpdateMonitor();

private:
    IOManager *io;
};

#endif
