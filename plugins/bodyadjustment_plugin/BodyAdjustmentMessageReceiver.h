// The bus receiver "BodyAdjustmentModule": a text beginning
// "OpenBodyAdjustmentDialog" asks to open the dialog for the body named
// after the first blank ("standard|3|calibrated"). Deliveries come on the
// sender's thread under the bus lock, so the request leaves as a signal the
// dialog receives queued.
#pragma once

#include "BusReceiver.h"

#include <QString>

class BodyAdjustmentMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    BodyAdjustmentMessageReceiver(QObject *parent, IOManager *io);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void OpenBodyAdjustmentDialog(QString src, QString msg);
};
