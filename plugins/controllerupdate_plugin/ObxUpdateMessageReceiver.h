/*
 * Bus receiver that turns the two fixed start-up texts into sendCheckForOldFrontendOrBackend(true
 * or false) and forwards any other text as sendModuleParentVersion.
 */
#ifndef OBXUPDATEMESSAGERECEIVER_H
#define OBXUPDATEMESSAGERECEIVER_H

#include "BusReceiver.h"

// "UpdateModule": the main window's start-up messages as signals.
class ObxUpdateMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    ObxUpdateMessageReceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void sendCheckForOldFrontendOrBackend(bool check);
    void sendModuleParentVersion(QString version);
};

#endif
