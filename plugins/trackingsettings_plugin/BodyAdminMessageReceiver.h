#ifndef BODYADMINMESSAGERECEIVER_H
#define BODYADMINMESSAGERECEIVER_H

#include "BusReceiver.h"

#include <QObject>

class IOManager;

// The body administration's bus entry under "BodyAdministrationModule" and
// "GlobalEvent": reopen requests, the presence of the calibration and
// adjustment plug-ins, and changes of the active configuration.
class BodyAdminMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    BodyAdminMessageReceiver(QObject *parent, IOManager *iom);
    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void dialogReopen();
    void BodyCalAvailable();
    void BodyAdjustmentAvailable();
    void activeConfigurationChanged();
};

#endif
