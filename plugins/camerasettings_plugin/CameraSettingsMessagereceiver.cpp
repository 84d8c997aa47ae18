#include "CameraSettingsMessagereceiver.h"

#include <cstring>

CameraSettingsMessagereceiver::CameraSettingsMessagereceiver(QObject *parent, IOManager *)
    : QObject(parent)
{
}

int CameraSettingsMessagereceiver::transmit_message(int, const char *, const char *text)
{
    emit sendShowDynReflexSuppr(text && std::strcmp(text, "ShowDynReflexSuppr") == 0);
    return 0;
}
