// Where the main window creates and drives the parts of its window that have
// classes of their own: the event display, the status bar and the status
// tool bars, the About box and the search for new hardware.

#include "MainWindow.h"

#include <QStatusBar>
#include <QToolBar>

#include "AboutDlg2g.h"
#include "AppStatusBar.h"
#include "BackendVersions.h"
#include "CamStatusBar.h"
#include "EventDisplay.h"
#include "FreqStatusBar.h"
#include "IOManager.h"
#include "RadioStatusBar.h"
#include "SearchHardwareDlg.h"
#include "TrackingStatusBar.h"

// The display is registered for "standard" messages. unregisterEventDisplay removes it under the
// same name, and eventDisplayWidget points to the same object.
QWidget *MainWindow::createEventDisplay()
{
    eventDisplay = new EventDisplay(commandManager, userLogDir, appLogDir, lastTrackboxHostname);
    commandManager->register_message_receiver("standard", eventDisplay);
    eventDisplayWidget = eventDisplay;
    return eventDisplayWidget;
}

void MainWindow::eventDisplayStopPolling()
{
    // The null checks let these helpers run at shutdown even when no event display was created.
    if (eventDisplay)
        eventDisplay->stop_polling();
}

void MainWindow::unregisterEventDisplay()
{
    if (eventDisplay)
        commandManager->unregister_message_receiver("standard", eventDisplay);
}

void MainWindow::createAppStatusBar()
{
    appStatusBar = new AppStatusBar(commandManager, this);
    // setStatusBar hands ownership to the window and replaces any status bar set before.
    setStatusBar(appStatusBar);
}

void MainWindow::appStatusBarUpdate()
{
    if (appStatusBar)
        appStatusBar->update_status();
}

void MainWindow::appStatusBarMessage(const QString &text, int ms)
{
    // Goes through QMainWindow::statusBar, so the message lands on the AppStatusBar once
    // createAppStatusBar has run. ms is how long the message stays.
    statusBar()->showMessage(text, ms);
}

QList<QToolBar *> MainWindow::createStatusToolBars()
{
    QList<QToolBar *> bars;
    camStatusBar = new CamStatusBar(commandManager, this);
    freqStatusBar = new FreqStatusBar(commandManager, this, backendVersions);
    trackingStatusBar = new TrackingStatusBar(commandManager, this);
    radioStatusBar = new RadioStatusBar(commandManager, this, backendVersions);
    // The object names are applied by index in append order, so names[i] has to stay aligned with
    // bars when a bar is added.
    bars << camStatusBar << freqStatusBar << trackingStatusBar << radioStatusBar;
    const char *names[] = {"QuickStatusToolBar", "FrequencyStatusToolBar", "TrackingStatusToolBar",
                           "RadioStatusToolBar"};
    for (int i = 0; i < bars.size(); ++i) {
        bars.at(i)->setObjectName(QString::fromLatin1(names[i]));
        bars.at(i)->setMinimumHeight(25);
    }
    return bars;
}

void MainWindow::statusToolBarsUpdate(const char *status)
{
    // Called with the raw "status active" text on each status poll tick.
    camStatusBar->update_status(status);
    trackingStatusBar->update_status(status);
    freqStatusBar->update_status(status);
}

void MainWindow::statusToolBarsAboutToExit()
{
    // Each bar is told about the exit only if it exists.
    if (camStatusBar)
        camStatusBar->about_to_exit();
    if (freqStatusBar)
        freqStatusBar->about_to_exit();
    if (trackingStatusBar)
        trackingStatusBar->about_to_exit();
}

void MainWindow::createAboutBox()
{
    aboutDlg = new AboutDlg2g(commandManager, this, backendVersions);
}

void MainWindow::aboutSetModules()
{
    if (aboutDlg)
        aboutDlg->setModules(moduleList);
}

void MainWindow::aboutExec()
{
    if (aboutDlg)
        aboutDlg->update_and_exec();
}

void MainWindow::apply_search_hardware()
{
    // The dialog does its own search and announcing, using the window as parent and the command
    // manager for the link.
    SearchHardwareDlg::searchAndAnnounce(this, commandManager);
}
