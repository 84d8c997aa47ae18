/*
 * Turns every bus message, whatever its type or sender, into a sendShowDynReflexSuppr signal whose
 * flag is is(text, "ShowDynReflexSuppr").
 */
#include "CameraSettingsMessagereceiver.h"

CameraSettingsMessagereceiver::CameraSettingsMessagereceiver(QObject *parent, IOManager *)
    : BusReceiver(parent)
{
}

int CameraSettingsMessagereceiver::transmit_message(int, const char *, const char *text)
{
    emit sendShowDynReflexSuppr(is(text, "ShowDynReflexSuppr"));
    return 0;
}
