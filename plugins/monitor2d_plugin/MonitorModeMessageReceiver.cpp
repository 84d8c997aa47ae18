#include "MonitorModeMessageReceiver.h"

#include <cstring>

MonitorModeMessageReceiver::MonitorModeMessageReceiver(QObject *parent, IOManager *io) : QObject(parent), io(io)
{
}

int MonitorModeMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(sender);
    if (text && (std::strncmp(text, "ActiveConfigurationChanged", 26) == 0 || std::strncmp(text, "New Hardware", 12) == 0))
        emit configurationChanged();
    if (type == 1)
        emit doResetCamData();
    else if (type == 2)
        emit doUpdateMonitor();
    return 0;
}
