/*
 * Shows whether the radio is available, and on which channel, by polling the link every 3 s on the
 * bar's own timer. The timer exists only for protocol 1.5 or later, and a first poll runs after
 * 150 ms. Each poll reads "bexwpan available"; on "yes" it reads "bexwpan radio" and takes the
 * first word as the channel. The labels change only when availability or channel differ from the
 * values last shown.
 */
#include "RadioStatusBar.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cstring>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"

namespace {
// A get_par result equal to this stops the poll timer for good.
const int kLinkBroken = -222;
}

RadioStatusBar::RadioStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QToolBar(parent),
      link(link),
      pollTimer(nullptr),
      iconLabel(nullptr),
      channelLabel(nullptr),
      shownAvailable(false),
      shownChannel(0)
{
    setWindowTitle(tr("BEX Radio Status"));
    setMinimumWidth(60);
    setWhatsThis(tr("Displays whether BEX Radio is available and the channel number"));

    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setFixedHeight(16);
    iconLabel->setMinimumWidth(25);
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_dis.png")));
    iconLabel->setEnabled(false);
    addWidget(iconLabel);

    channelLabel = new QLabel(QStringLiteral("-"), this);
    channelLabel->setObjectName(QStringLiteral("channelLabel"));
    channelLabel->setMinimumWidth(22);
    addWidget(channelLabel);

    if (versions != nullptr && versions->protocol_version >= VersionInfo(1, 5, -1)) {
        pollTimer = new QTimer(this);
        pollTimer->setObjectName(QStringLiteral("pollTimer"));
        // The first poll runs after 150 ms instead of waiting for the first 3 s tick.
        QTimer::singleShot(150, this, &RadioStatusBar::update_status);
        pollTimer->setInterval(3000);
        connect(pollTimer, &QTimer::timeout, this, &RadioStatusBar::update_status);
        pollTimer->start();
    }
}

// pollTimer is null when the protocol was too old or the versions were null.
RadioStatusBar::~RadioStatusBar()
{
    if (pollTimer != nullptr)
        pollTimer->stop();
}

void RadioStatusBar::update_status()
{
    // Skipped while a command is pending; the next tick retries.
    if (link->isCmdPending())
        return;

    char value[256];
    value[0] = '\0';
    const int result = link->get_par(value, "bexwpan available");
    if (result == kLinkBroken) {
        if (pollTimer != nullptr)
            pollTimer->stop();
        return;
    }
    // Forces termination, so the strcmp below stays within the buffer.
    value[sizeof(value) - 1] = '\0';

    bool available = false;
    int channel = 0;
    if (result == 0 && std::strcmp(value, "yes") == 0) {
        char radio[256];
        radio[0] = '\0';
        if (link->get_par(radio, "bexwpan radio") == 0) {
            radio[sizeof(radio) - 1] = '\0';
            // A reply starting "7 ..." gives channel 7; a first word that is not a number leaves
            // the radio unavailable.
            const QStringList words = controllerText(radio).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool isNumber = false;
            const int number = words.isEmpty() ? 0 : words.first().toInt(&isNumber, 10);
            if (isNumber) {
                available = true;
                channel = number;
            }
        }
    }

    // The initial false/0 matches the greyed look set in the constructor, so a poll that finds
    // nothing changes no widget.
    if (available == shownAvailable && channel == shownChannel)
        return;
    // Availability with channel 0 or below is shown greyed, as if unavailable.
    if (available && channel > 0) {
        iconLabel->setEnabled(true);
        iconLabel->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_en.png")));
        channelLabel->setText(QString::number(channel));
    } else {
        // Greyed again, so the look matches the state it had before the radio
        // was first seen.
        iconLabel->setEnabled(false);
        iconLabel->setPixmap(QPixmap(QStringLiteral(":/images/icons/radio_dis.png")));
        channelLabel->setText(QStringLiteral("-"));
    }
    shownAvailable = available;
    shownChannel = channel;
}
