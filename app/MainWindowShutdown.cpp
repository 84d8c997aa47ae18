// Orderly end of the main window: closing, Controller standby and reboot,
// the shutdown path the update module can ask for, and the destructor.

#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstring>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "MainAppMessageReceiver.h"
#include "ModuleInterface.h"
#include "ap_socket.h"

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString cmd;
    char value[IOManager::kReplySize];
    // Only a successful query reporting mea asks the question. No, or a failed query, sends no
    // stop command, yet the window still closes.
    if (commandManager->get_par(value, "status active") == 0 && std::strcmp(value, "mea") == 0) {
        QMessageBox box(QMessageBox::Question, tr("Quit Orvena2"),
                        tr("Measurement is active. Stop measurement? "),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(static_cast<QPushButton *>(nullptr));
        if (box.exec() == QMessageBox::Yes)
            cmd = QStringLiteral("orvena2 tracking stop");
    }
    doShutdownAndCleanup(cmd);
    event->accept();
}

void MainWindow::onSystemShutdown()
{
    // Default is No; anything but Yes leaves everything running.
    if (QMessageBox::question(this, tr("Orvena2"), QStringLiteral("Shut down the Controller?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    doShutdownAndCleanup(QStringLiteral("orvena2 system shutdown"));
    endEventLoop(0);
}

void MainWindow::apply_obx_reboot()
{
    if (QMessageBox::question(
            this, tr("Orvena2"),
            QStringLiteral("Reboot the Controller?\nOrvena2 will be closed and reopen is required.\n"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    doShutdownAndCleanup(QStringLiteral("orvena2 system reboot"));
    endEventLoop(0);
}

void MainWindow::doShutdownAndCleanup(QString cmd)
{
    // Settings, layout and module notices come first; the Controller command goes last, and its
    // reply is not checked.
    onReceiveConfigurationChanged();
    onReceiveAppReadyToShutdown();
    if (!cmd.isEmpty()) {
        char reply[IOManager::kReplySize];
        const QByteArray line = controllerBytes(cmd);
        commandManager->execute_cmd(reply, "%s", line.constData());
    }
}

void MainWindow::onReceiveAppReadyToShutdown()
{
    // Asked fresh, so the saved CASCADED_SYSTEM matches the connected Controller. Settings and
    // layout are saved before the modules are told to exit.
    cascadedSystem = getCascadeInfo();
    writeXMLSettings();
    saveLayout();
    about_to_exit();
    for (ModuleInterface *m : moduleList)
        m->about_to_exit_module();
}

void MainWindow::about_to_exit()
{
    eventDisplayStopPolling();
    // Emptying the list keeps later enable or disable calls away from the actions of modules that
    // are about to exit.
    meaInactiveActions.clear();
    if (statusTimer)
        statusTimer->stop();
    statusToolBarsAboutToExit();
}

MainWindow::~MainWindow()
{
    if (reconnectSocket) {
        ap_udp_exit(reconnectSocket);
        reconnectSocket = nullptr;
    }
    if (commandManager) {
        unregisterEventDisplay();
        if (messageReceiver)
            messageReceiver->unsubscribe();
    }
    // Every module is told to exit before any of them is deleted.
    for (ModuleInterface *m : moduleList)
        m->exit_module();
    for (ModuleInterface *m : moduleList)
        delete m;
    moduleList.clear();

    // Deleted only after the modules, which were handed this object in loadPlugins.
    delete commandManager;
    commandManager = nullptr;
    delete backendVersions;
    backendVersions = nullptr;
}
