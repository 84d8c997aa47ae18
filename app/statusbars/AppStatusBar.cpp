/*
 * A status bar with two permanent labels. A stretching one mirrors each temporary message through
 * the messageChanged connection, and a plain-text one, filled by update_status from the link's
 * parameters, names the active configuration and Controller.
 */
#include "AppStatusBar.h"

#include <QLabel>

#include "ControllerText.h"
#include "IOManager.h"

AppStatusBar::AppStatusBar(IOManager *link, QWidget *parent)
    : QStatusBar(parent),
      link(link),
      messageLabel(nullptr),
      configurationLabel(nullptr)
{
    setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px solid black }; "));

    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setTextFormat(Qt::AutoText);
    addPermanentWidget(messageLabel, 1);

    configurationLabel = new QLabel(this);
    configurationLabel->setObjectName(QStringLiteral("configurationLabel"));
    configurationLabel->setTextFormat(Qt::PlainText);
    addPermanentWidget(configurationLabel, 0);

    update_status();
    connect(this, &QStatusBar::messageChanged, this, &AppStatusBar::newMessage);
}

void AppStatusBar::update_status()
{
    char host[256];
    char desc[256];
    host[0] = '\0';
    desc[0] = '\0';
    // Without an answer the label still names both parts.
    QString hostName = tr("unknown");
    QString description = tr("unknown");
    if (link->get_par(host, "system hostname") == 0) {
        host[sizeof(host) - 1] = '\0';
        hostName = controllerText(host);
    }
    if (link->get_par(desc, "config desc") == 0) {
        desc[sizeof(desc) - 1] = '\0';
        description = controllerText(desc);
        // Double quotes are removed from the description before it is shown.
        description.remove(QLatin1Char('"'));
    }
    configurationLabel->setText(tr("Configuration '%1' on Controller '%2'").arg(description, hostName));
}

void AppStatusBar::newMessage(const QString &message)
{
    // The empty message sent when a temporary message clears empties the label too.
    messageLabel->setText(message);
}
