/*
 * Turns each GlobalEvent bus message into signals: text starting with "ActiveConfigurationChanged"
 * or "New Hardware" emits configurationChanged, and independently type 1 emits doResetCamData and
 * type 2 doUpdateMonitor, so one message can raise two signals; the reply is 0 in every case.
 */
#include "MonitorModeMessageReceiver.h"

MonitorModeMessageReceiver::MonitorModeMessageReceiver(QObject *parent, IOManager *) : BusReceiver(parent)
{
}

int MonitorModeMessageReceiver::transmit_message(int type, const char *, const char *text)
{
    if (startsWith(text, "ActiveConfigurationChanged") || startsWith(text, "New Hardware"))
        emit configurationChanged();
    if (type == 1)
        emit doResetCamData();
    else if (type == 2)
        emit doUpdateMonitor();
    return 0;
}
