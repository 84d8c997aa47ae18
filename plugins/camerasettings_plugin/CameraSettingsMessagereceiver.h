#ifndef CAMERASETTINGSMESSAGERECEIVER_H
#define CAMERASETTINGSMESSAGERECEIVER_H

#include "MessageReceiver.h"

#include <QObject>

class IOManager;

// Bus receiver "CameraSettingsModule": the main window tells the dialog at
// start-up whether to offer dynamic reflex suppression.
class CameraSettingsMessagereceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    CameraSettingsMessagereceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void sendShowDynReflexSuppr(bool show);
};

#endif
