/*
 * Emits dialogReopen when is() matches the text against "reopen". Every message returns 0,
 * whatever its type or sender.
 */
#include "IneritalMessageReceiver.h"

IneritalMessageReceiver::IneritalMessageReceiver(QObject *parent, IOManager *link) : BusReceiver(parent)
{
    Q_UNUSED(link);
}

int IneritalMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(type);
    Q_UNUSED(sender);
    if (is(text, "reopen"))
        emit dialogReopen();
    return 0;
}
