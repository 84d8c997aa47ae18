/*
 * Passes on only texts beginning "OpenBodyAdjustmentDialog", emitting the sender and whatever
 * follows the first blank (empty when there is none); every delivery returns 0.
 */
#include "BodyAdjustmentMessageReceiver.h"

BodyAdjustmentMessageReceiver::BodyAdjustmentMessageReceiver(QObject *parent, IOManager *)
    : BusReceiver(parent)
{
}

int BodyAdjustmentMessageReceiver::transmit_message(int, const char *sender, const char *text)
{
    if (!startsWith(text, "OpenBodyAdjustmentDialog"))
        return 0;
    const QString whole = textOf(text);
    const int blank = whole.indexOf(QLatin1Char(' '));
    emit OpenBodyAdjustmentDialog(textOf(sender), blank < 0 ? QString() : whole.mid(blank + 1));
    return 0;
}
