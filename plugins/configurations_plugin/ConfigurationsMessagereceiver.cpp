#include "ConfigurationsMessagereceiver.h"

#include <cstring>

ConfigurationsMessagereceiver::ConfigurationsMessagereceiver(QObject *parent, IOManager *io)
    : QObject(parent)
{
    Q_UNUSED(io);
}

int ConfigurationsMessagereceiver::transmit_message(int type, const char *sender, const char *text)
{
    Q_UNUSED(type);
    if (!sender)
        return 0;
    if (std::strcmp(sender, "Orvena2") == 0)
        emit sendModuleParentVersion(QString::fromLatin1(text ? text : ""));
    else if (std::strcmp(sender, "LAST_FRONTEND_UPDATE") == 0)
        emit receiveLastFeUpdateDate(QString::fromLatin1(text ? text : ""));
    return 0;
}
