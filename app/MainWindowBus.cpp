// The main window on the message bus: boxes for the link, the receiver of
// "GlobalEvent" and "Main_Window" with its relays, and the start-up messages.

#include "MainWindow.h"

#include <QMessageBox>

#include <algorithm>
#include <cstring>

#include "BackendVersions.h"
#include "BusText.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MainAppMessageReceiver.h"
#include "ModuleInterface.h"
#include "Orvena2Version.h"

namespace {
// Builds the "v" plus the three version numbers with dots between them, e.g. major 2, minor 1,
// patch 7 give "v2.1.7"; sendMessagesToModules sends this text to the service and update modules.
QString frontendVersionText()
{
    return QStringLiteral("v%1.%2.%3")
        .arg(Orvena2Version::major)
        .arg(Orvena2Version::minor)
        .arg(Orvena2Version::patch);
}
}

void MainWindow::openMessageBox(int severance, QString title, QString msg)
{
    // Always queued, also from the GUI thread: the box comes after the
    // current event, whichever thread asked.
    emit sendOpenMessageBox(severance, title, msg);
}

// A nested call from inside box.exec() only queues its request, and the outer call's loop shows it
// later; only the outermost call runs the loop.
void MainWindow::displayMessageBox(int severance, QString title, QString msg)
{
    // One box at a time, in the order they were asked for: a request that
    // arrives while a box is open (its event loop delivers further queued
    // requests) waits for it to close instead of covering it. A poll that
    // fails every tick asks for the same box again and again; one shown or
    // waiting is enough, or the boxes would never end.
    const auto same = [&](const PendingBox &b) { return b.title == title && b.text == msg; };
    // Duplicates are judged by title and text alone, so a request that differs only in severance
    // is dropped as well.
    if ((m_boxShowing && same(m_shownBox))
        || std::any_of(m_pendingBoxes.cbegin(), m_pendingBoxes.cend(), same))
        return;
    m_pendingBoxes.append({severance, title, msg});
    // A nested call stops here; the loop of the outer call picks its box up after the current one
    // closes.
    if (m_boxShowing)
        return;
    m_boxShowing = true;
    // Example: box A is open and B, then A again, arrive; B is queued and the second A is dropped;
    // when A closes, the loop takes B and ends once the list is empty.
    while (!m_pendingBoxes.isEmpty()) {
        // Taken out of the list before exec(), because nested calls append to m_pendingBoxes while
        // the box is open.
        const PendingBox next = m_pendingBoxes.takeFirst();
        m_shownBox = next;
        // Severance 1 shows a warning and 2 a critical icon; 0 and any other value show the
        // information icon.
        QMessageBox::Icon icon = QMessageBox::Information;
        if (next.severance == 1)
            icon = QMessageBox::Warning;
        else if (next.severance == 2)
            icon = QMessageBox::Critical;
        QMessageBox box(icon, next.title, next.text, QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    }
    // Cleared only after the list is empty, so a later call starts a fresh loop instead of leaving
    // requests stranded.
    m_boxShowing = false;
}

// Needs commandManager to exist already, since the receiver is built on it and subscribes through
// it to the "GlobalEvent" and "Main_Window" receivers; each receiver signal is then routed to one
// slot of this window.
void MainWindow::initMessageReceiver()
{
    messageReceiver = new MainAppMessageReceiver(this, commandManager);
    messageReceiver->subscribe(commandManager, {"GlobalEvent", "Main_Window"});

    MainAppMessageReceiver *r = messageReceiver;
    // The lambda drops the message text, because onReceiveConfigurationChanged takes no argument.
    connect(r, &MainAppMessageReceiver::receiveConfigurationChanged, this,
            [this](QString) { onReceiveConfigurationChanged(); });
    connect(r, &MainAppMessageReceiver::receiveAppReadyToShutdown, this,
            &MainWindow::onReceiveAppReadyToShutdown);
    connect(r, &MainAppMessageReceiver::receiveMonitor2dTabChanged, this,
            &MainWindow::onReceiveMonitor2dTabChanged);
    connect(r, &MainAppMessageReceiver::receiveMonitor2dMostActiveChanged, this,
            &MainWindow::onReceiveMonitor2dMostActiveChanged);
    connect(r, &MainAppMessageReceiver::receiveOpenBodyCalDialog, this,
            &MainWindow::onReceiveOpenBodyCalDialog);
    connect(r, &MainAppMessageReceiver::receiveOpenBodyAdjustmentDialog, this,
            &MainWindow::onReceiveOpenBodyAdjustmentDialog);
    connect(r, &MainAppMessageReceiver::receiveOpenHybridBodyCalDialog, this,
            &MainWindow::onReceiveOpenHybridBodyCalibrationDialog);
    connect(r, &MainAppMessageReceiver::receiveCloseHybridBodyCalDialog, this,
            &MainWindow::onReceiveCloseHybridBodyCalibrationDialog);
    connect(r, &MainAppMessageReceiver::receiveCloseBodyCalDialog, this,
            &MainWindow::onReceiveCloseBodyCalDialog);
    connect(r, &MainAppMessageReceiver::receiveCloseBodyAdjustmentDialog, this,
            &MainWindow::onReceiveCloseBodyAdjustmentDialog);
    connect(r, &MainAppMessageReceiver::receiveSetOnlyDisplay, this, &MainWindow::setOnlyDisplay);
}

// Converts the text with busBytes and sends it to the named receiver with "Orvena2" as the sender;
// every relay and forwarding slot below goes through here.
void MainWindow::relay(const char *receiver, const QString &msg)
{
    const QByteArray text = busBytes(msg);
    commandManager->transmit_message(receiver, "Orvena2", 1, text.constData());
}

// Refreshes the status bar first, then the trackbox host name and IP.
void MainWindow::onReceiveConfigurationChanged()
{
    appStatusBarUpdate();
    update_trackbox_hostname();
    update_trackbox_ip();
}

// Both 2-D monitor notices go unchanged to RoomCalModule.
void MainWindow::onReceiveMonitor2dTabChanged(QString msg)
{
    relay("RoomCalModule", msg);
}

void MainWindow::onReceiveMonitor2dMostActiveChanged(QString msg)
{
    relay("RoomCalModule", msg);
}

void MainWindow::onReceiveOpenBodyCalDialog(QString msg)
{
    relay("BodyCalModule", msg);
}

void MainWindow::onReceiveOpenBodyAdjustmentDialog(QString msg)
{
    relay("BodyAdjustmentModule", msg);
}

void MainWindow::onReceiveOpenHybridBodyCalibrationDialog(QString msg)
{
    relay("HybridBodyCalibration", msg);
}

void MainWindow::onReceiveCloseHybridBodyCalibrationDialog()
{
    relay("HybridBodyCalibration", QStringLiteral("close dialog"));
}

// Closing body calibration and closing body adjustment both send the same "close dialog" text to
// BodyAdministrationModule.
void MainWindow::onReceiveCloseBodyCalDialog()
{
    relay("BodyAdministrationModule", QStringLiteral("close dialog"));
}

void MainWindow::onReceiveCloseBodyAdjustmentDialog()
{
    relay("BodyAdministrationModule", QStringLiteral("close dialog"));
}

// The messages go out in a fixed order: the version to the service and update modules, the module
// list and last update time to ConfigurationsModule, then the two display and check flags.
void MainWindow::sendMessagesToModules()
{
    const QString version = frontendVersionText();
    relay("ServiceModule", version);
    relay("UpdateModule", version);

    // The fourth placeholder is filled with an empty string, so the text is the version, a blank
    // and the build date, e.g. "v2.1.7" followed by the date.
    QString modules = QStringLiteral("v%1.%2.%3%4 %5")
                          .arg(Orvena2Version::major)
                          .arg(Orvena2Version::minor)
                          .arg(Orvena2Version::patch)
                          .arg(QString())
                          .arg(QString::fromLatin1(Orvena2Version::buildDate));
    // Each loaded module adds "|name;version" in moduleList order; with no modules only the
    // version and build date are sent.
    for (ModuleInterface *m : moduleList) {
        modules += QLatin1Char('|');
        modules += QStringLiteral("%1;%2").arg(m->get_module_name(), m->get_module_version());
    }
    relay("ConfigurationsModule", modules);

    // An invalid, never-set time sends an empty text; otherwise the local time without zone, e.g.
    // "2020-01-02T03:04:05" in form.
    const QString lastUpdate = lastFrontendUpdate.isValid()
                                   ? lastFrontendUpdate.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))
                                   : QString();
    const QByteArray lastUpdateText = busBytes(lastUpdate);
    commandManager->transmit_message("ConfigurationsModule", "LAST_FRONTEND_UPDATE", 1,
                                     lastUpdateText.constData());

    // Each flag is sent as one of two fixed words, so the receiver always gets a value, whether
    // the flag is set or not.
    relay("CameraSettingsModule", showDynReflexSuppr ? QStringLiteral("ShowDynReflexSuppr")
                                                     : QStringLiteral("HideDynReflexSuppr"));
    relay("UpdateModule", notifyOldFrontendOrBackend
                              ? QStringLiteral("CheckForOldFrontendOrBackend")
                              : QStringLiteral("NotCheckForOldFrontendOrBackend"));
}

// Nothing happens unless the notice is enabled, the protocol version passes the check and the
// Controller answers "system version"; every parse failure below ends silently.
void MainWindow::checkForOldFrontend()
{
    if (!notifyOldFrontendOrBackend)
        return;
    // Written as a negated >= so that only that operator of VersionInfo is used.
    if (!(backendVersions->protocol_version >= VersionInfo(0, 8, -1)))
        return;
    char value[IOManager::kReplySize];
    // A non-zero result from get_par means no usable reply, and the check is skipped.
    if (commandManager->get_par(value, "system version") != 0)
        return;

    // Example: the reply "V2.3.1 build" lowers to "v2.3.1 build", letters become blanks, trimming
    // gives "2.3.1", and the first word splits into 2, 3 and 1; the notice shows "V2.3.1".
    const QString reply = controllerText(value);
    const QString shown = reply.section(QLatin1Char(' '), 0, 0);
    QString digits = reply.toLower();
    for (QChar &c : digits) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QLatin1Char(' ');
    }
    digits = digits.trimmed().section(QLatin1Char(' '), 0, 0);
    const QStringList parts = digits.split(QLatin1Char('.'));
    // A reply with fewer than three parts, e.g. "2.3", is ignored; parts beyond the third are not
    // read.
    if (parts.size() < 3)
        return;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int major = parts.at(0).toInt(&ok1, 10);
    const int minor = parts.at(1).toInt(&ok2, 10);
    // A part with trailing non-letters such as "1-" fails the conversion and ends the check.
    const int patch = parts.at(2).toInt(&ok3, 10);
    if (!ok1 || !ok2 || !ok3)
        return;

    // Compares major, then minor, then patch; an equal or older Controller version shows nothing.
    const bool newer = major > Orvena2Version::major
                       || (major == Orvena2Version::major && minor > Orvena2Version::minor)
                       || (major == Orvena2Version::major && minor == Orvena2Version::minor
                           && patch > Orvena2Version::patch);
    if (!newer)
        return;

    const QString sentence =
        tr("The version of Orvena2 (v%1.%2.%3%4) is older than the Controller version (%5)!")
            .arg(Orvena2Version::major)
            .arg(Orvena2Version::minor)
            .arg(Orvena2Version::patch)
            .arg(QString())
            .arg(shown);
    // The same sentence goes to the event display as one line and to a modal warning box split
    // over two lines.
    sendEventLine(commandManager, sentence + QLatin1Char(' ') + QStringLiteral("Please update Orvena2."));
    QMessageBox::warning(this, tr("Orvena2"),
                         sentence + QLatin1Char('\n') + tr("Please update Orvena2."),
                         QMessageBox::Ok);
}

// Exact, case-sensitive match on the module name; false when no module is loaded.
bool MainWindow::is_module_available(QString name)
{
    for (ModuleInterface *m : moduleList) {
        if (m->get_module_name() == name)
            return true;
    }
    return false;
}

// Each of the two modules is announced separately; if neither is loaded, nothing is sent.
void MainWindow::notify_body_admin()
{
    if (is_module_available(QStringLiteral("GUI Body Calibration")))
        relay("BodyAdministrationModule", QStringLiteral("bodycalibration available"));
    if (is_module_available(QStringLiteral("GUI Body Adjustment")))
        relay("BodyAdministrationModule", QStringLiteral("bodyadjustment available"));
}
