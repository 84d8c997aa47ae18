#ifndef CAMERASETTINGSMESSAGERECEIVER_H
#define CAMERASETTINGSMESSAGERECEIVER_H

#include "BusReceiver.h"

// Bus receiver "CameraSettingsModule": the main window tells the dialog at
// start-up whether to offer dynamic reflex suppression.
class CameraSettingsMessagereceiver : public BusReceiver
{
    Q_OBJECT
public:
    CameraSettingsMessagereceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void sendShowDynReflexSuppr(bool show);
};

#endif
