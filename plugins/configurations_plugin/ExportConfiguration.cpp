#include "ExportConfiguration.h"

#include <QDir>
#include <QWidget>

#include "ConfigurationsMessagereceiver.h"
#include "IOManager.h"

ExportConfiguration::ExportConfiguration(IOManager *ioManager, QWidget *parent, BackendVersions *versions)
    : QObject(parent),
      ioManager(ioManager),
      backendVersions(versions),
      parentWidget(parent),
      messageReceiver(nullptr),
      reportPath(QDir::homePath() + QStringLiteral("/configuration.txt"))
{
    initMessageReceiver();
}

void ExportConfiguration::initMessageReceiver()
{
    messageReceiver = new ConfigurationsMessagereceiver(this, ioManager);
    if (ioManager)
        ioManager->register_message_receiver("ConfigurationsModule", messageReceiver);
    connect(messageReceiver, &ConfigurationsMessagereceiver::sendModuleParentVersion, this,
            &ExportConfiguration::onSendModulParentVersion);
    connect(messageReceiver, &ConfigurationsMessagereceiver::receiveLastFeUpdateDate, this,
            &ExportConfiguration::onreceiveLastFeUpdateDate);
}

void ExportConfiguration::about_to_exit()
{
    if (ioManager && messageReceiver)
        ioManager->unregister_message_receiver("ConfigurationsModule", messageReceiver);
}

void ExportConfiguration::onSendModulParentVersion(QString text)
{
    moduleParentVersion = text;
}

void ExportConfiguration::onreceiveLastFeUpdateDate(QString text)
{
    lastFeUpdateDate = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
}
