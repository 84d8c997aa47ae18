/*
 * Listens on the bus and turns two kinds of 2-D monitor message into Qt signals that carry the
 * rest of the text. Every other message is dropped.
 */
#include "RoomCalMessageReceiver.h"

RoomCalMessageReceiver::RoomCalMessageReceiver(QObject *parent, IOManager *io) : BusReceiver(parent)
{
    Q_UNUSED(io);
}

namespace {

// The text after the first blank; empty when there is none.
QString afterFirstWord(const char *text)
{
    const QString s = BusReceiver::textOf(text);
    const int blank = s.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : s.mid(blank + 1);
}

} // namespace

// The match is on the text's start alone, and the message type and sender are not checked. The
// function returns 0 for every message.
int RoomCalMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(type);
    Q_UNUSED(sender);
    if (startsWith(text, "Monitor2dTabChanged"))
        emit CameraTabChanges(afterFirstWord(text));
    else if (startsWith(text, "Monitor2dMostActive"))
        emit MostActiveChanges(afterFirstWord(text));
    return 0;
}
