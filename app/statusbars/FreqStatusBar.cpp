/*
 * Shows the output frequency while measuring, in a disabled field whose background colour follows
 * the number of lost frames. As a measurement listener, the bar starts a 1 s timer on start, plus
 * a one-shot call after 200 ms, and both call showFrequency. On stop it halts the timer and shows
 * " - ". update_status marks the "wait" state, which suppresses showFrequency, and recolours the
 * background. The protocol version decides whether the frequency and the frame losses are queried
 * at all; with null versions neither is queried.
 */
#include "FreqStatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstring>

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "IOManager.h"

FreqStatusBar::FreqStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QToolBar(parent),
      link(link),
      syncLabel(nullptr),
      valueField(nullptr),
      frequencyTimer(nullptr),
      waiting(false),
      frequencyAvailable(false),
      framesLostAvailable(false)
{
    setWindowTitle(tr("Sync Status"));
    link->register_request_mea(this);

    syncLabel = new QLabel(tr("  sync  "), this);
    syncLabel->setObjectName(QStringLiteral("syncLabel"));
    syncLabel->setWhatsThis(tr("Synccard frequency"));
    addWidget(syncLabel);

    valueField = new QLineEdit(this);
    valueField->setObjectName(QStringLiteral("valueField"));
    valueField->setFixedSize(80, 16);
    valueField->setAlignment(Qt::AlignHCenter);
    valueField->setEnabled(false);
    valueField->setText(tr(" - "));
    valueField->setWhatsThis(tr("Synccard frequency"));
    addWidget(valueField);

    if (versions != nullptr) {
        // The frequency needs protocol 0.17 or later, and frame losses need 1.8 or later;
        // otherwise showFrequency does nothing and the background keeps its default.
        frequencyAvailable = versions->protocol_version >= VersionInfo(0, 17, -1);
        framesLostAvailable = versions->protocol_version >= VersionInfo(1, 8, -1);
    }

    frequencyTimer = new QTimer(this);
    frequencyTimer->setObjectName(QStringLiteral("frequencyTimer"));
    frequencyTimer->setInterval(1000);
    connect(frequencyTimer, &QTimer::timeout, this, &FreqStatusBar::showFrequency);
}

int FreqStatusBar::set_ascii_data(const char *key, const char *line)
{
    Q_UNUSED(key);
    Q_UNUSED(line);
    return 0;
}

void FreqStatusBar::set_mea_started()
{
    frequencyTimer->start();
    // The one-shot call puts a first value in the field before the first 1 s tick.
    QTimer::singleShot(200, this, &FreqStatusBar::showFrequency);
}

void FreqStatusBar::set_mea_stopped()
{
    frequencyTimer->stop();
    valueField->setText(tr(" - "));
}

void FreqStatusBar::showFrequency()
{
    // Skipped while waiting, when the protocol is too old, or while a command is pending; the next
    // tick tries again.
    if (waiting || !frequencyAvailable || link->isCmdPending())
        return;
    double frequency = -1.0;
    const int result = link->get_par_d(&frequency, "status output_frequency");
    // Beyond any real frequency (or not a number): shown as unknown rather
    // than converted into a meaningless integer.
    if (result == 0 && frequency >= 0.0 && frequency < 1.0e9)
        valueField->setText(QStringLiteral("%1 Hz").arg(controllerInt(frequency + 0.55, 0, 1000000000, 0)));
    else
        valueField->setText(tr(" - "));
}

void FreqStatusBar::update_status(const char *status)
{
    // A hidden bar changes neither the waiting flag nor the colour.
    if (!isVisible())
        return;
    // Any status other than "wait" clears the flag, but the "waiting..." text stays until
    // showFrequency next writes the field.
    if (status != nullptr && std::strcmp(status, "wait") == 0) {
        valueField->setText(tr("waiting..."));
        waiting = true;
    } else {
        waiting = false;
    }
    updateBackGround();
}

void FreqStatusBar::updateBackGround()
{
    if (!framesLostAvailable) {
        valueField->setStyleSheet(QString());
        return;
    }
    // A failed read counts as 99, so the background turns red.
    int lost = 99;
    if (link->get_par_i(&lost, "status frames_lost") != 0)
        lost = 99;
    // For example, 5 lost frames give red, 3 orange, 2 khaki, and 0 or 1 the default style.
    if (lost > 3)
        valueField->setStyleSheet(QStringLiteral("QLineEdit { background-color: red; }"));
    else if (lost == 3)
        valueField->setStyleSheet(QStringLiteral("QLineEdit { background-color: orange; }"));
    else if (lost == 2)
        valueField->setStyleSheet(QStringLiteral("QLineEdit { background-color: khaki; }"));
    else
        valueField->setStyleSheet(QString());
}

void FreqStatusBar::about_to_exit()
{
    // The timer is stopped first so that showFrequency is not called again.
    frequencyTimer->stop();
    link->unregister_request_mea(this);
}
