/*
 * Turns bus messages addressed to this receiver into a Qt signal; only texts recognised as
 * OpenBodyCalDialog produce it.
 */
#include "BodyCalMessageReceiver.h"

BodyCalMessageReceiver::BodyCalMessageReceiver(QObject *parent, IOManager *io) : BusReceiver(parent)
{
    Q_UNUSED(io);
}

int BodyCalMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(type);
    if (startsWith(text, "OpenBodyCalDialog"))
        emit OpenBodyCalDialog(textOf(sender), splitText(text).mid(1).join(QLatin1Char(' ')));
    return 0;
}
