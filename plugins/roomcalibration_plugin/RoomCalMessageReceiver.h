#ifndef ROOMCALMESSAGERECEIVER_H
#define ROOMCALMESSAGERECEIVER_H

#include "BusReceiver.h"

#include <QString>

class IOManager;

// Bus receiver "RoomCalModule": the 2-D monitor's tab and most-active texts,
// relayed by the main window, as signals for the progress dialog. Only the
// part after the first word travels on.
class RoomCalMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    RoomCalMessageReceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void CameraTabChanges(QString text);
    void MostActiveChanges(QString text);
};

#endif
