#ifndef BODYCALMESSAGERECEIVER_H
#define BODYCALMESSAGERECEIVER_H

#include "BusReceiver.h"

#include <QString>

class IOManager;

// Bus receiver "BodyCalModule": another module's request to open the body
// calibration dialog for one body ("OpenBodyCalDialog <type> bNN"). It only
// emits; the dialog connects the signal queued, so that the sender's
// transmit_message returns before the modal dialog runs.
class BodyCalMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    BodyCalMessageReceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void OpenBodyCalDialog(QString src, QString target);
};

#endif
