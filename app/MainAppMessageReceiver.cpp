/*
 * Turns bus messages into Qt signals. transmit_message converts the text, picks one branch by the
 * first matching sender name, and emits the signal for a text that branch knows. Branches that
 * match by prefix pass the full text on to the slot. The message type matters only for the
 * monitor-mode sender.
 */
#include "MainAppMessageReceiver.h"

#include "BusText.h"

// The IOManager argument is not used.
MainAppMessageReceiver::MainAppMessageReceiver(QObject *parent, IOManager *)
    : BusReceiver(parent)
{
}

int MainAppMessageReceiver::transmit_message(int type, const char *sender, const char *text)
{
    // A message with a null sender or text is ignored, but still answered with 0.
    if (!sender || !text)
        return 0;
    const QString msg = busText(text);
    auto is = [sender](const char *name) { return BusReceiver::is(sender, name); };

    // The first matching sender decides; a text that fits none of its rows
    // is dropped.
    if (is("ControllerSettingsModule") || is("ConfigurationModule")) {
        if (msg == QLatin1String("ActiveConfigurationChanged"))
            emit receiveConfigurationChanged(QStringLiteral("ActiveConfigurationChanged"));
    } else if (is("ObxUpateModule")) {
        if (msg == QLatin1String("AppReadyToShutdown"))
            emit receiveAppReadyToShutdown();
    } else if (is("Monitor2dModule")) {
        if (msg == QLatin1String("Monitor2dWindowChanged"))
            emit receiveMonitor2dWindowChanged();
        else if (msg.startsWith(QLatin1String("Monitor2dTabChanged")))
            emit receiveMonitor2dTabChanged(msg);
        else if (msg.startsWith(QLatin1String("Monitor2dMostActive")))
            emit receiveMonitor2dMostActiveChanged(msg);
    } else if (is("BodyAdministrationModule")) {
        if (msg.startsWith(QLatin1String("OpenBodyCalDialog")))
            emit receiveOpenBodyCalDialog(msg);
        else if (msg.startsWith(QLatin1String("OpenBodyAdjustmentDialog")))
            emit receiveOpenBodyAdjustmentDialog(msg);
    } else if (is("HybridBodyCalibration")) {
        if (msg.startsWith(QLatin1String("OpenHybridBodyCalibration")))
            emit receiveOpenHybridBodyCalDialog(msg);
        else if (msg == QLatin1String("close dialog"))
            emit receiveCloseHybridBodyCalDialog();
    } else if (is("BodyCalModule")) {
        if (msg == QLatin1String("close dialog"))
            emit receiveCloseBodyCalDialog();
    } else if (is("BodyAdjustmentModule")) {
        if (msg == QLatin1String("close dialog"))
            emit receiveCloseBodyAdjustmentDialog();
    } else if (is("Orvena2MonitorModeMaster")) {
        // Any text from this sender counts. A nonzero type enables display-only mode and type 0
        // disables it.
        emit receiveSetOnlyDisplay(type != 0);
    }
    return 0;
}
