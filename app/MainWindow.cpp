// Start-up of the main window: directories, connecting, preparing the
// Controller, the Controller's versions and the start-up command file.

#include "MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstring>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManagerUdpTcp.h"
#include "IpDialog.h"
#include "MainAppMessageReceiver.h"
#include "ModuleInterface.h"
#include "Orvena2Version.h"
#include "ScreenFit.h"
#include "ap_socket.h"
#include "ap_time.h"

namespace {
// When not empty, this replaces the executable's directory in applicationDirectory, which appDir
// and the command file path are based on.
QString g_appDirOverride;
// Called with each link that createLink sets up, and only after its init has succeeded.
std::function<void(IOManager *)> g_linkCreatedHook;

const unsigned short kControllerPort = 50105;

QString versionDirName()
{
    // Example: version 2.1.3 gives "v2.1.3". The suffix is left out, so builds with the same
    // numbers share their config and log directories.
    return QStringLiteral("v%1.%2.%3")
        .arg(Orvena2Version::major)
        .arg(Orvena2Version::minor)
        .arg(Orvena2Version::patch);
}

// The first blank-separated section of a reply (the whole text without blank).
QString firstSection(const char *text)
{
    return controllerText(text).section(QLatin1Char(' '), 0, 0);
}
}

int MainWindow::status_active_err_counter = 0;
bool MainWindow::bIsWaiting = false;

void MainWindow::setApplicationDirOverride(const QString &dir)
{
    g_appDirOverride = dir;
}

void MainWindow::setLinkCreatedHook(std::function<void(IOManager *)> hook)
{
    g_linkCreatedHook = std::move(hook);
}

QString MainWindow::applicationDirectory()
{
    if (!g_appDirOverride.isEmpty())
        return g_appDirOverride;
    return QCoreApplication::applicationDirPath();
}

// The order matters. Both init paths leave commandManager set or throw through abortStartup, and
// every call after them uses commandManager or backendVersions. fillBackendVersions must run
// before get_last_trackbox_mac, which reads protocol_version.
MainWindow::MainWindow(QString cmdline, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    setObjectName(QStringLiteral("MainWindow"));
    commandManager = nullptr;
    // Whatever docks open, the window stays within a small screen.
    ScreenFit::keepOnScreen(this);

    // The queued connection makes displayMessageBox run later from the event loop, not inside the
    // emit.
    connect(this, &MainWindow::sendOpenMessageBox, this, &MainWindow::displayMessageBox,
            Qt::QueuedConnection);

    externalCmdTimeout = 2000000;
    setWindowIcon(QIcon(QStringLiteral(":/images/icons/orvena_16x16.png")));

    appDir = applicationDirectory();
    // For example: home directory, then /.BEX/Orvena2/v2.1.3/config. Preferences and layout live
    // there, and user logs live next to it in /logs.
    configDir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/") + versionDirName()
                + QStringLiteral("/config");
    prefsFile = configDir + QStringLiteral("/current-preferences.xml");
    layoutDir = configDir;
    userLogDir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/") + versionDirName()
                 + QStringLiteral("/logs");
    appLogDir = appDir + QStringLiteral("/logs");
    // The application's log directory is used only if writing a probe file there works; otherwise
    // it stays empty.
    if (!isDirAccessable(appLogDir))
        appLogDir.clear();

    // A host name given on the command line chooses the silent path, initOrvena2_2. Without it,
    // the connect dialog is used.
    parseCmdParameters(cmdline);

    if (!opt_host_name.isEmpty())
        initOrvena2_2();
    else
        initOrvena2();

    commandManager->set_external_cmd_timeout(externalCmdTimeout);
    fillBackendVersions();
    setupMenuBar();
    loadPlugins();
    aboutSetModules();
    get_last_trackbox_mac();

    statusTimer = new QTimer(this);
    statusTimer->setInterval(200);
    connect(statusTimer, &QTimer::timeout, this, &MainWindow::update_status);
    statusTimer->start();

    populate_menu();

    sendMessagesToModules();
    initMessageReceiver();
    checkForOldFrontend();
    notify_body_admin();

    // With the measure option, measuring starts 100 ms after set-up, without user action.
    if (opt_measure) {
        QThread::msleep(100);
        startMeasurement();
    }
}

// Never returns. The exception carries the exit code out of the constructor.
void MainWindow::abortStartup(int exitCode)
{
    // The window is never shown half-initialised: drop the link here, as the
    // destructor does not run for a constructor that gives up.
    delete commandManager;
    commandManager = nullptr;
    throw StartupAborted{exitCode};
}

// Creates a missing directory together with its parents. It then proves write access by creating a
// probe file, writing 3 bytes to it and removing it. A probe file left from before is removed
// first, and if that removal fails the result is false. The result is true only if the final
// removal succeeds.
bool MainWindow::isDirAccessable(QString dir)
{
    QDir d(dir);
    if (!d.exists() && !QDir().mkpath(dir))
        return false;
    const QString probe = dir + QStringLiteral("/dummy82362.txt");
    if (QFile::exists(probe) && !QFile::remove(probe))
        return false;
    QFile f(probe);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Text))
        return false;
    if (f.write("123", 3) != 3) {
        f.close();
        QFile::remove(probe);
        return false;
    }
    f.close();
    return QFile::remove(probe);
}

// The stored settings fill the dialog with the last Controller, and one of three start modes picks
// the address. createLink then uses the dialog's address. The settings are written back after a
// successful link, and also when the link fails, before the abort.
void MainWindow::initOrvena2()
{
    fixHostnameOrIp.clear();
    fixSubnet.clear();
    trackboxSelection = 0;
    loadXMLSettings();

    connectDialog = new IpDialog(this, Qt::FramelessWindowHint);
    QPalette pal = connectDialog->palette();
    const QBrush background(QPixmap(QStringLiteral(":/images/bex_menue_intro.png")));
    pal.setBrush(QPalette::Active, QPalette::Window, background);
    pal.setBrush(QPalette::Inactive, QPalette::Window, background);
    pal.setBrush(QPalette::Disabled, QPalette::Window, background);
    connectDialog->setPalette(pal);
    connectDialog->set_last_trackbox_hostname(lastTrackboxHostname, kControllerPort);
    connectDialog->set_last_trackbox_ip(lastTrackboxIp, kControllerPort);
    connectDialog->set_last_trackbox_mac(lastTrackboxMac, kControllerPort);
    connectDialog->setFixHostname(fixHostnameOrIp);
    connectDialog->setFixSubnet(fixSubnet);
    connectDialog->setTrackboxSelection(trackboxSelection);
    connectDialog->setIsCascade(cascadedSystem);

    // When the stored address answered the probe, try_connect runs without showing the dialog. Its
    // result is not checked; createLink and checkFullAccess decide what happens next.
    if (directStartWithLastTrackbox()) {
        connectDialog->try_connect();
    } else if (opt_wakeup) {
        // 1 means try_connect has shown a failure. Wake-on-LAN then retries through try_connect_2.
        if (connectDialog->try_connect() == 1)
            connectDialog->doWakeOnLan();
    } else if (connectDialog->start_and_exec() != 1) {
        abortStartup(0);
    }

    createLink();
    if (!commandManager) {
        QMessageBox::critical(this, tr("Error"),
                              tr("Cannot connect to Controller %1:\nCheck cabling and network "
                                 "settings")
                                  .arg(connectDialog->get_hostname()),
                              QMessageBox::Ok);
        writeXMLSettings();
        abortStartup(0);
    }

    // The cast holds because createLink only ever stores an IOManagerUdpTcp.
    static_cast<IOManagerUdpTcp *>(commandManager)
        ->setLogFileParameters(logFileEnabled, logFileName, logResponsePrefix);
    // The dialog's final Controller and selection settings are saved, so the next start begins
    // with them.
    lastTrackboxHostname = connectDialog->get_hostname();
    lastTrackboxIp = connectDialog->get_ip_str(0);
    lastTrackboxMac = connectDialog->get_mac();
    fixHostnameOrIp = connectDialog->fixHostname();
    fixSubnet = connectDialog->fixSubnet();
    trackboxSelection = connectDialog->getTrackboxSelection();
    writeXMLSettings();

    checkFullAccess();
    initIoWorkSpace();
    executeExternalCommands();
}

void MainWindow::initOrvena2_2()
{
    // The stored preferences are read on this path too, so that the save at
    // shutdown keeps them; the Controller of the command line replaces the
    // stored one.
    m_readPrefsOnHostPath = true;
    loadXMLSettings();
    m_readPrefsOnHostPath = false;
    lastTrackboxIp.clear();
    lastTrackboxHostname.clear();
    lastTrackboxMac.clear();

    connectDialog = new IpDialog(this, Qt::FramelessWindowHint);

    // An address is used as it is. A name is kept as the host name and also resolved to dotted
    // text for the dialog.
    if (isIp(opt_host_name)) {
        lastTrackboxIp = opt_host_name;
    } else {
        lastTrackboxHostname = opt_host_name;
        if (lastTrackboxIp.isEmpty()) {
            const uint32_t ip = ap_ip_name2ip(opt_host_name.toLatin1().constData());
            if (ip != 0) {
                lastTrackboxIp = QStringLiteral("%1.%2.%3.%4")
                                     .arg((ip >> 24) & 0xff)
                                     .arg((ip >> 16) & 0xff)
                                     .arg((ip >> 8) & 0xff)
                                     .arg(ip & 0xff);
            }
        }
    }
    // The MAC matters only for waking. Dashes become colons when the result passes isMAC.
    if (opt_wakeup && !opt_mac.isEmpty()) {
        QString mac = opt_mac;
        checkMacAdressAndAdjust(mac);
        lastTrackboxMac = mac;
    }

    connectDialog->set_last_trackbox_hostname(lastTrackboxHostname, kControllerPort);
    connectDialog->set_last_trackbox_ip(lastTrackboxIp, kControllerPort);
    connectDialog->set_last_trackbox_mac(lastTrackboxMac, kControllerPort);

    if (!opt_wakeup) {
        const int r = connectDialog->try_connect_2();
        // Negative codes get a message box here. Positive codes, 1 or 2, abort without another
        // box.
        if (r < 0) {
            QMessageBox::critical(this, tr("Error"),
                                  tr("No connection to Controller %1").arg(opt_host_name),
                                  QMessageBox::Ok);
            abortStartup(0);
        } else if (r != 0) {
            abortStartup(0);
        }
    } else if (connectDialog->try_connect_2() == 1) {
        connectDialog->doWakeOnLan();
    }

    createLink();
    if (!commandManager) {
        QMessageBox::critical(this, tr("Error"),
                              tr("Cannot connect to Controller %1:\nCheck cabling and network "
                                 "settings")
                                  .arg(connectDialog->get_hostname()),
                              QMessageBox::Ok);
        abortStartup(0);
    }

    checkFullAccess();
    initIoWorkSpace();
    // The record of the last Controller gets the Controller's own name (the
    // event display keeps the command line's view): a reconnect after a lost
    // connection checks the Controller by that name.
    update_trackbox_hostname();
}

// init also fills udpPort, which initIoWorkSpace later gives to the Controller. On failure
// commandManager stays null and the caller shows the error.
void MainWindow::createLink()
{
    IOManagerUdpTcp *link = new IOManagerUdpTcp(this);
    const QByteArray address = connectDialog->get_ip_str(0).toLatin1();
    if (link->init(address.constData(), connectDialog->get_port(), &udpPort) < 0) {
        delete link;
        commandManager = nullptr;
        return;
    }
    commandManager = link;
    if (g_linkCreatedHook)
        g_linkCreatedHook(commandManager);
}

// A failed query, or any value other than "full", aborts start-up.
void MainWindow::checkFullAccess()
{
    char value[IOManager::kReplySize] = {0};
    if (commandManager->get_par(value, "system access") == 0
        && std::strcmp(value, "full") == 0)
        return;
    QMessageBox::critical(this, tr("Orvena2 error"),
                          tr("Cannot get full access to %1. Init unsuccessful").arg(lastTrackboxIp),
                          QMessageBox::Ok);
    abortStartup(0);
}

// Direct start needs the option and a stored address that resolves. One version probe is sent with
// sizeof, which includes the NUL. Any datagram received within the wait counts as an answer; the
// sender is not checked, unlike in receiveTrackboxParam.
bool MainWindow::directStartWithLastTrackbox()
{
    if (!opt_directstart || lastTrackboxIp.isEmpty())
        return false;
    const uint32_t ip = ap_ip_name2ip(lastTrackboxIp.toLatin1().constData());
    if (ip == 0)
        return false;
    ap_socket *sock = nullptr;
    if (ap_udp_init(&sock, 0, AP_OPEN_EPHEMERAL) != 0 || !sock)
        return false;
    static const char probe[] = "orvena2 get system version";
    bool answered = false;
    if (ap_udp_send(sock, probe, sizeof probe, ip, kControllerPort, 100000) == 0) {
        char reply[300];
        answered = ap_udp_receive(sock, reply, sizeof reply, 500000, 0) >= 0;
    }
    ap_udp_exit(sock);
    return answered;
}

void MainWindow::initIoWorkSpace()
{
    // "orvena2 init" runs first. After that, the output "chmon" is pointed at this program's
    // udpPort and its streams are switched on.
    char reply[IOManager::kReplySize] = {0};
    commandManager->configure_next_cmd(false, 10000, false);
    commandManager->execute_cmd(reply, "orvena2 init");

    createEventDisplay();
    createAppStatusBar();

    commandManager->set_par("output net %s udp my_ip %hu", "chmon", udpPort);
    commandManager->execute_cmd(reply, "orvena2 get output net %s", "chmon");
    commandManager->set_par("output active %s ts yes", "chmon");
    commandManager->set_par("output active %s 3d yes", "chmon");
    commandManager->set_par("output active %s 6d yes", "chmon");
    commandManager->set_par("output active %s 2dmon yes", "chmon");

    appStatusBarMessage(tr("Initialization complete."), 2000);
}

// Only lines that begin with "orvena2 " are run; other lines are skipped without a message. The
// event line shows the command through maskSecrets. If no line matched, one closing message says
// so.
void MainWindow::executeExternalCommands()
{
    const QString path = appDir + QStringLiteral("/") + QStringLiteral("orvena2cmd.txt");
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        sendEventLine(commandManager, QStringLiteral("Cannot open file %1").arg(path));
        return;
    }
    sendEventLine(commandManager, QStringLiteral("Executing command file %1").arg(path));

    bool found = false;
    QTextStream in(&file);
    char reply[IOManager::kReplySize];
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.startsWith(QLatin1String("orvena2 ")))
            continue;
        found = true;
        sendEventLine(commandManager, QStringLiteral("Executing command '%1'").arg(maskSecrets(line)));
        // The line is data: it goes out verbatim, a '%' in it is no format.
        const QByteArray bytes = controllerBytes(line);
        reply[0] = '\0';
        commandManager->execute_cmd(reply, "%s", bytes.constData());
    }
    if (!found)
        sendEventLine(commandManager, QStringLiteral("No orvena2 command found to execute"));
}

// Each query is asked only when the earlier versions allow it. A failed query falls back to a zero
// version, so the checks after it fail. Example: system version 0.1.3 is below 0.1.4, so only
// system_version is filled and the object is stored at once.
void MainWindow::fillBackendVersions()
{
    char value[IOManager::kReplySize];
    BackendVersions *bv = new BackendVersions;

    if (commandManager->get_par(value, "system version") != 0)
        qstrncpy(value, "v0.0.0", sizeof value);
    bv->system_version = VersionInfo::fromString(firstSection(value));
    if (!(bv->system_version >= VersionInfo(0, 1, 4))) {
        backendVersions = bv;
        return;
    }

    if (commandManager->get_par(value, "system protocol_version") != 0)
        qstrncpy(value, "v0.0", sizeof value);
    bv->protocol_version = VersionInfo::fromString(firstSection(value));
    if (!(bv->protocol_version >= VersionInfo(0, 12, -1))) {
        backendVersions = bv;
        return;
    }

    if (commandManager->get_par(value, "system controller_version") != 0)
        qstrncpy(value, "v0.0", sizeof value);
    bv->controller_version = VersionInfo::fromString(firstSection(value));

    if (bv->protocol_version >= VersionInfo(1, 9, -1)) {
        if (commandManager->get_par(value, "system model") != 0)
            qstrncpy(value, "0", sizeof value);
        bv->model = controllerText(value);
        // A model reply of "20" is stored by name instead of by number.
        if (bv->model == QLatin1String("20"))
            bv->model = QStringLiteral("VELOQUBE");
    }
    backendVersions = bv;
}

void MainWindow::update_trackbox_hostname()
{
    char value[IOManager::kReplySize];
    if (commandManager->get_par(value, "system hostname") == 0)
        lastTrackboxHostname = controllerText(value);
}

// The second blank-separated word of the "system net" reply becomes the stored address. A failed
// query, or fewer than two words, leaves it unchanged.
void MainWindow::update_trackbox_ip()
{
    char value[IOManager::kReplySize];
    if (commandManager->get_par(value, "system net") != 0)
        return;
    const QStringList words =
        controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2)
        lastTrackboxIp = words.at(1);
}

// Needs protocol version 1.1 or later. A failed query clears the stored MAC and writes an event
// line.
void MainWindow::get_last_trackbox_mac()
{
    if (!(backendVersions->protocol_version >= VersionInfo(1, 1, -1)))
        return;
    char value[IOManager::kReplySize];
    if (commandManager->get_par(value, "system ethernet_mac") == 0) {
        lastTrackboxMac = controllerText(value);
    } else {
        sendEventLine(commandManager, QStringLiteral("Error: Unable to get MAC address of controller"));
        lastTrackboxMac.clear();
    }
}

// Example: "00-11-22-33-44-55" becomes "00:11:22:33:44:55" if isMAC accepts the colon form.
// Otherwise, or without a dash, the MAC is left as it is.
void MainWindow::checkMacAdressAndAdjust(QString &mac)
{
    if (!mac.contains(QLatin1Char('-')))
        return;
    QString copy = mac;
    copy.replace(QLatin1Char('-'), QLatin1Char(':'));
    if (isMAC(copy))
        mac = copy;
}

// From protocol 0.17 on, the Controller's full name is used with its quotes removed. An older
// protocol or a failed query keeps "Orvena2 basic".
void MainWindow::setMainWindowTitle()
{
    QString title = QStringLiteral("Orvena2 basic");
    if (backendVersions->protocol_version >= VersionInfo(0, 17, -1)) {
        char value[IOManager::kReplySize];
        if (commandManager->get_par(value, "system full_name") == 0) {
            title = controllerText(value);
            title.remove(QLatin1Char('"'));
        }
    }
    setWindowTitle(title);
}
