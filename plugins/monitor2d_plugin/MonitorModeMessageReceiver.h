#ifndef MONITORMODEMESSAGERECEIVER_H
#define MONITORMODEMESSAGERECEIVER_H

#include "BusReceiver.h"

// The monitor's subscription to "GlobalEvent": a changed configuration or new
// hardware re-reads the areas; type 1 clears the camera data, type 2 rebuilds.
class MonitorModeMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    MonitorModeMessageReceiver(QObject *parent, IOManager *io);
    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void configurationChanged();
    void doResetCamData();
    void doUpdateMonitor();
};

#endif
