#ifndef EVENTLINE_H
#define EVENTLINE_H

#include <QByteArray>
#include <QString>

#include "BusText.h"
#include "IOManager.h"

// One line for the event display (bus receiver "standard", type 1), as every
// bus text (BusText.h): a Controller word quoted in the line is first made a
// QString with controllerText, and its "ä" shows as written. Header only: plug-ins reach
// the link through its virtual table alone. The bus result is not looked at.
inline void sendEventLine(IOManager *io, const char *sender, const QString &text)
{
    if (!io || !sender)
        return;
    const QByteArray bytes = busBytes(text);
    io->transmit_message("standard", sender, 1, bytes.constData());
}

// The modules' and the main window's lines, sent as "Orvena2".
inline void sendEventLine(IOManager *io, const QString &text)
{
    sendEventLine(io, "Orvena2", text);
}

#endif
