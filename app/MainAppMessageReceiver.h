#ifndef MAINAPPMESSAGERECEIVER_H
#define MAINAPPMESSAGERECEIVER_H

#include <QString>

#include "BusReceiver.h"

// The main window's bus receiver, subscribed under "GlobalEvent" and
// "Main_Window". It tells messages apart by sender and text and turns them
// into signals; it answers 0 to every message.
class MainAppMessageReceiver : public BusReceiver
{
    Q_OBJECT
public:
    MainAppMessageReceiver(QObject *parent, IOManager *link);

    int transmit_message(int type, const char *sender, const char *text) override;

signals:
    void receiveConfigurationChanged(QString text);
    void receiveAppReadyToShutdown();
    void receiveMonitor2dWindowChanged();
    void receiveMonitor2dTabChanged(QString text);
    void receiveMonitor2dMostActiveChanged(QString text);
    void receiveOpenBodyCalDialog(QString text);
    void receiveOpenBodyAdjustmentDialog(QString text);
    void receiveOpenHybridBodyCalDialog(QString text);
    void receiveCloseHybridBodyCalDialog();
    void receiveCloseBodyCalDialog();
    void receiveCloseBodyAdjustmentDialog();
    void receiveSetOnlyDisplay(bool enable);
};

#endif
