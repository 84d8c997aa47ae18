/*
 * Turns bus messages from the "Orvena2" and "LAST_FRONTEND_UPDATE" senders into signals carrying
 * their text; other senders are ignored, and every call returns 0.
 */
#include "ConfigurationsMessagereceiver.h"

ConfigurationsMessagereceiver::ConfigurationsMessagereceiver(QObject *parent, IOManager *)
    : BusReceiver(parent)
{
}

int ConfigurationsMessagereceiver::transmit_message(int, const char *sender, const char *text)
{
    if (is(sender, "Orvena2"))
        emit sendModuleParentVersion(textOf(text));
    else if (is(sender, "LAST_FRONTEND_UPDATE"))
        emit receiveLastFeUpdateDate(textOf(text));
    return 0;
}
