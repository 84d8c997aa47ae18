/*
 * Shows in a tool bar whether the Controller offers inertial tracking, and lets the operator start
 * and stop the sensors' warm-up. A one-second status timer, started in the constructor, polls
 * availability and the warm-up state. A five-second progress timer runs only while a warm-up is
 * shown and reads its progress into the bar. Whether the progress timer is active marks a running
 * warm-up: the button click, the status poll and the progress poll all test or change it, and
 * about_to_exit stops both timers.
 */
#include "InertialStatusBar.h"

#include "EventLine.h"
#include "InertialCommon.h"
#include "TemperatureBar.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace {
// Bar text while a warm-up runs; every other state sets an empty format.
const char *const kRunningFormat = "Warmup is running %p%...";
}

InertialStatusBar::InertialStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QToolBar(QStringLiteral("BEX InertialSensor Status"), parent), m_io(link), m_versions(versions),
      m_icon(QStringLiteral(":/images/icons/inertial_en.png"))
{
    setObjectName(QStringLiteral("InertialStatusBar"));
    setWhatsThis(QStringLiteral("Displays whether BEX InertialSensor is available and the warming up status"));

    pushButton_startWarmup = new QToolButton(this);
    pushButton_startWarmup->setObjectName(QStringLiteral("pushButton_startWarmup"));
    pushButton_startWarmup->setEnabled(false);
    pushButton_startWarmup->setText(QStringLiteral("Warmup start"));
    pushButton_startWarmup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pushButton_startWarmup->setMaximumHeight(22);
    pushButton_startWarmup->setIcon(m_icon);
    m_progressBar = new TemperatureBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setMaximumHeight(22);
    m_progressBar->setMaximumWidth(200);
    m_progressBar->setFormat(QString());
    addWidget(pushButton_startWarmup);
    m_progressAction = addWidget(m_progressBar);
    // Hidden, with the button disabled, until the Controller is found to offer inertial tracking.
    m_progressAction->setVisible(false);
    show();

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(5000);
    connect(m_progressTimer, &QTimer::timeout, this, &InertialStatusBar::update_progress);
    connect(pushButton_startWarmup, &QToolButton::clicked, this, &InertialStatusBar::on_pushButton_startWarmup_clicked);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);
    connect(m_statusTimer, &QTimer::timeout, this, &InertialStatusBar::update_status);
    m_statusTimer->start();

    if (is_inertial_available()) {
        m_progressAction->setVisible(true);
        pushButton_startWarmup->setEnabled(true);
        if (is_warmup_active()) {
            startShowingRun();
            m_progressBar->setFormat(QString::fromLatin1(kRunningFormat));
        }
    }
}

// Reads progress at once rather than after the first 5 s interval, then starts the timer whose
// activity marks the run as shown.
void InertialStatusBar::startShowingRun()
{
    update_progress();
    m_progressTimer->start();
    pushButton_startWarmup->setText(QStringLiteral("Warmup stop"));
}

void InertialStatusBar::about_to_exit()
{
    // Shutting down: no more polls, whatever the Controller offers.
    m_progressTimer->stop();
    m_statusTimer->stop();
}

// Needs a link and a passing protocol check. Only a successful answer other than "yes" to
// "available" rules it out; if that query fails, the sensor count decides. The result is false
// when the count query fails or replies "0", and true for any other reply.
bool InertialStatusBar::is_inertial_available()
{
    if (!m_io || !inertialProtocolAtLeast(m_versions, 1, 12))
        return false;
    char value[IOManager::kReplySize] = {0};
    if (m_io->get_par(value, "inertial available") == 0 && std::strcmp(value, "yes") != 0)
        return false;
    char count[IOManager::kReplySize] = {0};
    if (m_io->get_par(count, "inertial number_of_sensors") != 0)
        return false;
    return std::strcmp(count, "0") != 0;
}

bool InertialStatusBar::is_warmup_active()
{
    char value[IOManager::kReplySize] = {0};
    if (!m_io || m_io->get_par(value, "inertial warmup") != 0) {
        sendEventLine(m_io, QStringLiteral("Could not get warmup status"));
        return false;
    }
    return std::strcmp(value, "yes") == 0;
}

// Skipped while a command is pending. Picks up warm-ups started or ended outside this bar: an
// inactive warm-up stops a running progress display, and an active one starts it.
void InertialStatusBar::update_status()
{
    if (!m_io || m_io->isCmdPending())
        return;
    // The progress timer is not stopped here; its own poll stops it once inertial tracking is
    // gone.
    if (!is_inertial_available()) {
        pushButton_startWarmup->setEnabled(false);
        m_progressAction->setVisible(false);
        m_progressBar->setFormat(QString());
        return;
    }
    m_progressAction->setVisible(true);
    setVisible(true);
    pushButton_startWarmup->setEnabled(true);
    if (!is_warmup_active()) {
        m_progressBar->setFormat(QString());
        if (m_progressTimer->isActive()) {
            m_progressTimer->stop();
            pushButton_startWarmup->setText(QStringLiteral("Warmup start"));
            m_progressBar->setValue(0);
        }
        return;
    }
    m_progressBar->setFormat(QString::fromLatin1(kRunningFormat));
    if (!m_progressTimer->isActive())
        startShowingRun();
}

void InertialStatusBar::update_progress()
{
    // Another module's command waits for its reply on this thread: a query
    // now would wait in the link for that command to end, and never return.
    if (!m_io || m_io->isCmdPending())
        return;
    if (is_inertial_available()) {
        // A fraction of 0.457 becomes floor(45.7) = 45.
        double fraction = 0.0;
        // A failed read keeps the timer running, so the next tick tries again.
        if (m_io->get_par_d(&fraction, "inertial warmup_status") != 0) {
            sendEventLine(m_io, QStringLiteral("Error: Unable to get warmup status"));
            return;
        }
        // The real-valued setter bounds NaN and huge values before they become an int.
        m_progressBar->setValue(std::floor(100.0 * fraction));
        return;
    }
    m_progressTimer->stop();
    pushButton_startWarmup->setText(QStringLiteral("Warmup start"));
    m_progressBar->setValue(0);
    pushButton_startWarmup->setEnabled(false);
    m_progressAction->setVisible(false);
    m_progressBar->setFormat(QString());
}

// Starts or stops warm-up depending on whether the progress timer runs. A failed command is logged
// and changes nothing here. After a stop, the bar's format is left for the next status poll to
// clear.
void InertialStatusBar::on_pushButton_startWarmup_clicked()
{
    if (!m_io)
        return;
    if (!m_progressTimer->isActive()) {
        m_io->configure_next_cmd(false, 10000, true);
        if (m_io->set_par("inertial warmup yes") != 0) {
            sendEventLine(m_io, QStringLiteral("Could not start warmup of sensors"));
            return;
        }
        startShowingRun();
        return;
    }
    m_io->configure_next_cmd(false, 10000, true);
    if (m_io->set_par("inertial warmup no") != 0) {
        sendEventLine(m_io, QStringLiteral("Could not stop warmup of sensors"));
        return;
    }
    m_progressTimer->stop();
    pushButton_startWarmup->setText(QStringLiteral("Warmup start"));
    m_progressBar->setValue(0);
}
