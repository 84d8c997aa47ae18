#include "ObxUpdateMessageReceiver.h"

ObxUpdateMessageReceiver::ObxUpdateMessageReceiver(QObject *parent, IOManager *io) : BusReceiver(parent)
{
    Q_UNUSED(io);
}

int ObxUpdateMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(type);
    Q_UNUSED(sender);
    // The main window delivers these on the GUI thread before its event loop
    // runs, so the signals reach their slots directly.
    if (is(text, "CheckForOldFrontendOrBackend"))
        emit sendCheckForOldFrontendOrBackend(true);
    else if (is(text, "NotCheckForOldFrontendOrBackend"))
        emit sendCheckForOldFrontendOrBackend(false);
    else
        emit sendModuleParentVersion(textOf(text));
    return 0;
}
