// The 200 ms status poll, measurement start and stop, the display-only mode
// and the lost connection with its reconnect probing.

#include "MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cstring>

#include "BackendVersions.h"
#include "EventLine.h"
#include "IOManager.h"
#include "IpDialog.h"
#include "ap_socket.h"

namespace {
// The wait notice is shown translated in the status bar but sent untranslated to the event line,
// so the logged text is the same in every language.
const char kWaitNotice[] = "measurement interrupted. Waiting for external synchronisation signal...";

// Exact comparison of a NUL-terminated reply against two state names. For example, "none" and
// "err" both count as inactive, and "mea" and "wait" both count as active.
bool isOneOf(const char *text, const char *a, const char *b)
{
    return std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0;
}
}

// meaInactiveActions are the actions usable only while no measurement runs. They are disabled on
// start and enabled again on stop, or when the poll sees the measurement end.
void MainWindow::setMeaInactiveEnabled(bool enabled)
{
    for (QAction *a : meaInactiveActions)
        a->setEnabled(enabled);
}

void MainWindow::update_status()
{
    // Skipping the tick while a command is pending keeps this poll's query from interleaving with
    // another command on the same link. The next tick tries again.
    if (commandManager->isCmdPending())
        return;

    char value[IOManager::kReplySize];
    value[0] = '\0';
    // A single failed query is tolerated. The second failure in a row (counter reaches 2) ends the
    // session through handleStatusActiveError, and any success resets the counter to 0.
    if (commandManager->get_par(value, "status active") != 0) {
        ++status_active_err_counter;
        if (status_active_err_counter > 1) {
            handleStatusActiveError();
            return;
        }
        // One failure: the tick goes on with an empty state, which matches no
        // state below.
        value[0] = '\0';
    } else {
        status_active_err_counter = 0;
    }

    statusToolBarsUpdate(value);

    // bIsWaiting makes the wait notice reach the event line only once per waiting period, while
    // the status bar message is refreshed on every tick.
    if (std::strcmp(value, "wait") == 0) {
        appStatusBarMessage(tr(kWaitNotice), 4000);
        measurementAction->setText(tr("Stop"));
        if (!bIsWaiting) {
            sendEventLine(commandManager, QString::fromLatin1(kWaitNotice));
            bIsWaiting = true;
        }
    } else {
        bIsWaiting = false;
    }

    // The caption read here decides both checks. A state of "mea" turns a "Start" or "&Start"
    // caption into "Stop" and disables the actions; "none" or "err" turns "Stop" back into "Start"
    // and enables them.
    const QString caption = measurementAction->text();
    if (caption == tr("Stop") && isOneOf(value, "none", "err")) {
        setMeaInactiveEnabled(true);
        measurementAction->setText(tr("Start"));
    }
    if ((caption == tr("Start") || caption == tr("&Start")) && std::strcmp(value, "mea") == 0) {
        measurementAction->setText(tr("Stop"));
        setMeaInactiveEnabled(false);
    }
}

// Starts the measurement when the Controller reports "none" or "err" and stops it when it reports
// "mea" or "wait". Any other state only refreshes the display.
void MainWindow::toggleMeasurement()
{
    char value[IOManager::kReplySize];
    if (commandManager->get_par(value, "status active") < 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("No contact to Controller"),
                              QMessageBox::Ok);
        return;
    }

    if (isOneOf(value, "none", "err")) {
        // From protocol 0.14 on, the Controller is first asked whether tracking is available. A
        // "no" ends the attempt with a message before any start command is sent.
        if (backendVersions->protocol_version >= VersionInfo(0, 14, -1)) {
            if (!commandManager->get_par_is_yes("tracking available")) {
                appStatusBarMessage(tr("measurement start unsuccessful!"), 4000);
                sendEventLine(commandManager, QStringLiteral("measurement start unsuccessful!"));
                return;
            }
        }
        char reply[IOManager::kReplySize];
        if (commandManager->execute_cmd(reply, "orvena2 tracking start") < 0) {
            appStatusBarMessage(tr("measurement start unsuccessful!"), 4000);
            return;
        }
        // The state is read again after the start command, because only a state other than
        // "none"/"err" shows the start took effect. A failed re-read returns without a message.
        if (commandManager->get_par(value, "status active") < 0)
            return;
        if (isOneOf(value, "none", "err")) {
            appStatusBarMessage(tr("measurement start unsuccessful!"), 4000);
            return;
        }
        measurementAction->setText(tr("Stop"));
        appStatusBarMessage(tr("measurement started"), 2000);
        sendEventLine(commandManager, QStringLiteral("measurement started"));
        setMeaInactiveEnabled(false);
        // Calling update_status right away brings the tool bars up to date without waiting for the
        // next poll tick.
        update_status();
    } else if (isOneOf(value, "mea", "wait")) {
        char reply[IOManager::kReplySize];
        // The reply is cleared so that a failed execute_cmd leaves it empty, which fails the
        // "orvena2 ok" test and reports the stop as unsuccessful.
        reply[0] = '\0';
        commandManager->execute_cmd(reply, "orvena2 tracking stop");
        if (std::strcmp(reply, "orvena2 ok") == 0) {
            measurementAction->setText(tr("Start"));
            appStatusBarMessage(tr("measurement stopped"), 2000);
            sendEventLine(commandManager, QStringLiteral("measurement stopped"));
            setMeaInactiveEnabled(true);
            update_status();
        } else {
            appStatusBarMessage(tr("measurement stop unsuccessful"), 2000);
        }
    } else {
        update_status();
    }
}

void MainWindow::startMeasurement()
{
    char value[IOManager::kReplySize];
    // Unlike the toggle, this only ever starts: an active measurement is left running, and any
    // nonzero return from the query counts as no contact.
    if (commandManager->get_par(value, "status active") != 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("No contact to Controller"),
                              QMessageBox::Ok);
        return;
    }
    if (isOneOf(value, "none", "err"))
        toggleMeasurement();
}

void MainWindow::cleanupMeaInactiveAction()
{
    // The sender is being destroyed: compare it as an object, its action part
    // is gone already.
    QObject *gone = sender();
    if (!gone)
        return;
    // Walking backwards lets removeAt drop every matching entry without skipping the element that
    // slides into the removed index.
    for (int i = meaInactiveActions.size() - 1; i >= 0; --i) {
        if (static_cast<QObject *>(meaInactiveActions.at(i)) == gone)
            meaInactiveActions.removeAt(i);
    }
}

// Every menu except the one titled with the translated "&Display", plus the start/stop action,
// follows enable. With false, only the display menu stays usable.
void MainWindow::setOnlyDisplay(bool enable)
{
    for (auto it = menusByName.constBegin(); it != menusByName.constEnd(); ++it) {
        if (it.key() != tr("&Display"))
            it.value()->setEnabled(enable);
    }
    measurementAction->setEnabled(enable);
}

void MainWindow::handleStatusActiveError()
{
    // Shutdown preparation runs before the box is shown, so it happens whichever button the user
    // then clicks.
    onReceiveAppReadyToShutdown();

    QMessageBox box(this);
    box.setWindowTitle(tr("Command Error"));
    box.setIcon(QMessageBox::Critical);
    box.setText(tr("Connection to Controller lost.\nOrvena2 will be closed."));
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);

    // Reconnect is offered only from protocol 1.12 on. The button starts disabled, with the
    // countdown in seconds in its caption, and testReconnectPossible enables it once the
    // Controller grants full access.
    const bool canReconnect = backendVersions->protocol_version >= VersionInfo(1, 12, -1);
    if (canReconnect) {
        reconnectButton = box.addButton(
            QStringLiteral("%1 (%2)").arg(tr("Reconnect")).arg(reconnectWindowSeconds),
            QMessageBox::ActionRole);
        reconnectButton->setEnabled(false);
    }
    box.resize(300, box.height());
    box.raise();

    // The probe socket is created once and kept for later losses. The target address is taken from
    // the first address entry of the connect dialog.
    if (!reconnectSocket)
        ap_udp_init(&reconnectSocket, 0, AP_OPEN_EPHEMERAL);
    reconnectIp = ap_ip_name2ip(connectDialog->get_ip_str(0).toLatin1().constData());

    if (canReconnect) {
        // The first probe runs 100 ms later, inside the event loop of box.exec. The clock started
        // here measures the reconnect window.
        QTimer::singleShot(100, this, &MainWindow::testReconnectPossible);
        reconnectClock.start();
    }

    box.exec();
    // Exit code 42 makes the restart loop in Orvena2Main::run build a fresh window; 0 ends the
    // application.
    const bool reconnect = reconnectButton && box.clickedButton() == reconnectButton;
    reconnectButton = nullptr; // belongs to the box, which is gone now
    endEventLoop(reconnect ? 42 : 0);
}

// Sends one access probe and re-arms itself until the Controller grants full access or
// reconnectWindowSeconds have passed. It stops as soon as reconnectButton is cleared after the box
// closes.
void MainWindow::testReconnectPossible()
{
    QPushButton *button = reconnectButton;
    if (!button)
        return;
    // The width is saved and reapplied as the minimum after each caption change, so the button
    // does not shrink as the countdown text gets shorter.
    const int width = button->width();

    int nextMs = 500;
    bool full = false;
    static const char probe[] = "orvena2 get system access";
    if (reconnectSocket
        && ap_udp_send(reconnectSocket, probe, sizeof probe, reconnectIp, 50105, 200) == 0) {
        char reply[300];
        std::memset(reply, 0, sizeof reply);
        uint32_t from = 0;
        const int got = ap_udp_receive_from(reconnectSocket, reply, sizeof reply, &from, nullptr,
                                            100000, 0);
        // A receive result of -1 stretches the gap before the next probe from 500 ms to 900 ms.
        if (got == -1) {
            nextMs = 900;
        } else if (got >= 0) {
            // Only the Controller's own answer counts, NUL included.
            static const char full_access[] = "orvena2 set system access full";
            // sizeof full_access counts the terminating NUL, so a reply that merely starts with
            // this text is rejected. Replies from any address other than reconnectIp are ignored.
            full = from == reconnectIp && got >= static_cast<int>(sizeof full_access)
                   && std::memcmp(reply, full_access, sizeof full_access) == 0;
        }
    }

    if (full) {
        button->setText(tr("&Reconnect"));
        button->setMinimumWidth(width);
        button->setEnabled(true);
        return;
    }

    // The countdown rounds up: with a 10 s window and 8200 ms elapsed, remaining is 1800 and the
    // caption shows 2. At 0 or below, probing stops and the button stays disabled without a
    // number.
    const qint64 remaining = qint64(reconnectWindowSeconds) * 1000 - reconnectClock.elapsed();
    if (remaining <= 0) {
        button->setText(tr("&Reconnect"));
    } else {
        button->setText(QStringLiteral("%1 (%2)")
                            .arg(tr("&Reconnect"))
                            .arg((remaining + 999) / 1000));
        QTimer::singleShot(nextMs, this, &MainWindow::testReconnectPossible);
    }
    button->setMinimumWidth(width);
}

void MainWindow::endEventLoop(int exitCode)
{
    // The code is kept in m_requestedExitCode and also passed to QCoreApplication::exit, which
    // makes the running exec return it.
    m_requestedExitCode = exitCode;
    QCoreApplication::exit(exitCode);
}
