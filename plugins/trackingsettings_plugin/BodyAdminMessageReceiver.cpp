/*
 * Turns bus texts into Qt signals: an exact "reopen", prefixes announcing calibration or
 * adjustment availability, and a configuration change that counts only when it comes from
 * ConfigurationModule.
 */
#include "BodyAdminMessageReceiver.h"

BodyAdminMessageReceiver::BodyAdminMessageReceiver(QObject *parent, IOManager *) : BusReceiver(parent) {}

int BodyAdminMessageReceiver::transmit_message(int, const char *sender, const char *text)
{
    if (is(text, "reopen"))
        emit dialogReopen();
    else if (startsWith(text, "bodycalibration available"))
        emit BodyCalAvailable();
    else if (startsWith(text, "bodyadjustment available"))
        emit BodyAdjustmentAvailable();
    else if (is(text, "ActiveConfigurationChanged") && is(sender, "ConfigurationModule"))
        emit activeConfigurationChanged();
    // Returns 0 whatever the text.
    return 0;
}
