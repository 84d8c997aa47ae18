#ifndef INERITALMESSAGERECEIVER_H
#define INERITALMESSAGERECEIVER_H

#include "BusReceiver.h"

class IOManager;

// Bus receiver "InertialModule": the module that took the operator over
// from the settings dialog answers "reopen" when its dialog closes; the
// settings dialog then runs again, from the event loop (queued), never
// inside the delivery. Subscribing it is the creator's task.
class IneritalMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    IneritalMessageReceiver(QObject *parent, IOManager *link);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void dialogReopen();
};

#endif
