#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "MessageBoxProvider.h"

class AboutDlg2g;
class AppStatusBar;
struct BackendVersions;
class CamStatusBar;
class EventDisplay;
class FreqStatusBar;
class IOManager;
class IpDialog;
class MainAppMessageReceiver;
class ModuleInterface;
class QAction;
class QCloseEvent;
class QDockWidget;
class QDomDocument;
class QDomElement;
class QDomNode;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class RadioStatusBar;
class TrackingStatusBar;
struct ap_socket;

// Thrown when the start-up cannot go on (no Controller, no access, help
// window closed): the program then ends with the exit code it carries. The
// entry point catches it, so the process ends in an orderly way.
struct StartupAborted
{
    int exitCode;
};

// What a command line asks for.
struct CmdLineOptions
{
    bool directstart = false;
    bool host = false;
    bool measure = false;
    bool wakeup = false;
    bool help = false;      // one of the help options: show the help and end
    QString hostName;
    QString mac;
};

// The main window: start-up (connecting, preparing the Controller, loading
// the plug-ins), menus, the status poll with measurement start and stop,
// preferences and layout, the bus receiver and the orderly shutdown.
class MainWindow : public QMainWindow, public MessageBoxProvider
{
    Q_OBJECT
public:
    explicit MainWindow(QString cmdline, QWidget *parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    void openMessageBox(int severance, QString title, QString msg) override;
    QMenu *createPopupMenu() override;

    // The directory the program's shipped files and plug-ins are taken from;
    // empty means the directory of the executable.
    static void setApplicationDirOverride(const QString &dir);
    static QString applicationDirectory();
    // Called with the link as soon as it is connected, before the first
    // command (tests subscribe their bus recorders there).
    static void setLinkCreatedHook(std::function<void(IOManager *)> hook);

    // Command line (options cleared before parsing).
    void parseCmdParameters(const QString &cmdline);
    static CmdLineOptions parseCmdLine(const QString &cmdline);
    static void sortCmdParameters(QStringList &words);
    static bool isIp(const QString &text);
    static bool isMAC(const QString &text);
    static bool isHelpOption(const QString &word);

    bool isDirAccessable(QString dir);
    void checkMacAdressAndAdjust(QString &mac);

    // Preferences and layout.
    void loadXMLSettings();
    void writeXMLSettings();
    bool getCascadeInfo();

    bool is_module_available(QString name);
    static bool sortDockWidgetsLessThan(const QDockWidget *a, const QDockWidget *b);
    static QAction *find_insert_location(QMenu *menu, int key);
    static void add_separator_for_menu(QMenu *menu, int step);

    // The exit code with which the event loop was ended by this window
    // (0 or 42), or -1 while it was not.
    int requestedExitCode() const { return m_requestedExitCode; }

    // Read access for the program's own checks and its tests.
    IOManager *link() const { return commandManager; }
    BackendVersions *versions() const { return backendVersions; }
    IpDialog *connectDialogObject() const { return connectDialog; }
    QAction *measurementActionObject() const { return measurementAction; }
    const QList<ModuleInterface *> &modules() const { return moduleList; }
    const QList<QAction *> &meaInactiveActionList() const { return meaInactiveActions; }
    QMenu *menuByName(const QString &title) const { return menusByName.value(title); }
    QTimer *statusTimerObject() const { return statusTimer; }
    QPushButton *reconnectButtonObject() const { return reconnectButton; }
    QString configDirectory() const { return configDir; }
    QString preferencesFile() const { return prefsFile; }
    QString layoutFile() const;
    QString shippedLayoutFile() const;
    QString appLogDirectory() const { return appLogDir; }
    QString userLogDirectory() const { return userLogDir; }
    QString lastTrackboxIpText() const { return lastTrackboxIp; }
    QString lastTrackboxHostnameText() const { return lastTrackboxHostname; }
    QString lastTrackboxMacText() const { return lastTrackboxMac; }
    int externalCommandTimeout() const { return externalCmdTimeout; }
    unsigned short dataPort() const { return udpPort; }

    // Consecutive failed "status active" polls and whether the waiting notice
    // went to the event display: kept for the whole process, so that they
    // carry over into the window of a reconnect.
    static int status_active_err_counter;
    static bool bIsWaiting;

    // Command-line options as parsed.
    bool opt_directstart = false;
    bool opt_host = false;
    bool opt_measure = false;
    bool opt_wakeup = false;
    QString opt_host_name;
    QString opt_mac;

signals:
    void sendOpenMessageBox(int severance, QString title, QString msg);

public slots:
    void displayMessageBox(int severance, QString title, QString msg);

    // Status poll and measurement.
    void update_status();
    void toggleMeasurement();
    void startMeasurement();
    void cleanupMeaInactiveAction();
    void setOnlyDisplay(bool enable);
    void handleStatusActiveError();
    void testReconnectPossible();

    // Menus.
    void onMenuAboutToShow_update();
    void apply_search_hardware();
    void apply_default_layout();
    void saveLayout();
    void loadLayout(bool bDefault);
    void loadLayout();

    // Bus.
    void onReceiveConfigurationChanged();
    void onReceiveAppReadyToShutdown();
    void onReceiveMonitor2dTabChanged(QString msg);
    void onReceiveMonitor2dMostActiveChanged(QString msg);
    void onReceiveOpenBodyCalDialog(QString msg);
    void onReceiveOpenBodyAdjustmentDialog(QString msg);
    void onReceiveOpenHybridBodyCalibrationDialog(QString msg);
    void onReceiveCloseHybridBodyCalibrationDialog();
    void onReceiveCloseBodyCalDialog();
    void onReceiveCloseBodyAdjustmentDialog();
    void checkForOldFrontend();
    void notify_body_admin();

    // Shutdown.
    void onSystemShutdown();
    void apply_obx_reboot();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Start-up.
    void initOrvena2();
    void initOrvena2_2();
    bool directStartWithLastTrackbox();
    void initIoWorkSpace();
    void executeExternalCommands();
    void createLink();
    void checkFullAccess();
    void fillBackendVersions();
    void update_trackbox_hostname();
    void update_trackbox_ip();
    void get_last_trackbox_mac();
    void setMainWindowTitle();
    [[noreturn]] void abortStartup(int exitCode);

    // Menus, tool bars and docks.
    void setupMenuBar();
    void populate_menu();
    void loadPlugins();
    QAction *addMenuAction(QMenu *menu, int key, const QString &text);
    void registerMenu(QMenu *menu, int order, int step);
    void setMeaInactiveEnabled(bool enabled);

    // Bus.
    void sendMessagesToModules();
    void initMessageReceiver();
    void relay(const char *receiver, const QString &msg);

    // Preferences.
    void readXmlLevel1(const QDomNode &node);
    void readXmlLevel2(const QDomNode &node, QString parentName);
    QString getXmlNodeText(QString name, const QDomNode &node);
    void createTextEntry(QString name, QString value, QDomElement &parent, QDomDocument *doc);
    void createXmlTree(QDomDocument *doc);
    void writeXmlTreeToFile(QDomDocument *doc);
    void preferencesWarning(const QString &text);

    // Shutdown.
    void doShutdownAndCleanup(QString cmd);
    void about_to_exit();
    void endEventLoop(int exitCode);

    // The widgets of the other parts of the main window, all created and
    // driven from MainWindowWidgets.cpp.
    QWidget *createEventDisplay();
    void eventDisplayStopPolling();
    void unregisterEventDisplay();
    void createAppStatusBar();
    void appStatusBarUpdate();
    void appStatusBarMessage(const QString &text, int ms);
    QList<QToolBar *> createStatusToolBars();
    void statusToolBarsUpdate(const char *status);
    void statusToolBarsAboutToExit();
    void createAboutBox();
    void aboutSetModules();
    void aboutExec();

    // Paths and settings.
    QString appDir;
    QString configDir;
    QString prefsFile;
    QString layoutDir;
    QString userLogDir;
    QString appLogDir;

    IOManager *commandManager = nullptr;
    IpDialog *connectDialog = nullptr;
    int externalCmdTimeout = 2000000;
    QString lastTrackboxIp;
    QString lastTrackboxHostname;
    QString lastTrackboxMac;
    QString fixHostnameOrIp;
    QString fixSubnet;
    int trackboxSelection = 0;
    unsigned short udpPort = 0;
    bool showService = false;
    bool cascadedSystem = false;
    bool notifyOldFrontendOrBackend = true;
    bool showDynReflexSuppr = false;
    bool observerMode = false;
    bool logFileEnabled = false;
    QString logFileName;
    QString logResponsePrefix;
    QDateTime lastFrontendUpdate;
    BackendVersions *backendVersions = nullptr;
    QTimer *statusTimer = nullptr;

    // Plug-ins and menus.
    QString pluginDir;
    QList<ModuleInterface *> moduleList;
    QMap<QString, QMenu *> menusByName;
    QMultiMap<int, QMenu *> menusByOrder;
    QList<QAction *> meaInactiveActions;
    QAction *measurementAction = nullptr;
    QToolBar *mainToolBar = nullptr;

    // Parts of the window built by other classes.
    EventDisplay *eventDisplay = nullptr;
    QWidget *eventDisplayWidget = nullptr;
    QDockWidget *eventDock = nullptr;
    AppStatusBar *appStatusBar = nullptr;
    CamStatusBar *camStatusBar = nullptr;
    FreqStatusBar *freqStatusBar = nullptr;
    TrackingStatusBar *trackingStatusBar = nullptr;
    RadioStatusBar *radioStatusBar = nullptr;
    AboutDlg2g *aboutDlg = nullptr;

    MainAppMessageReceiver *messageReceiver = nullptr;

    // Lost connection.
    QPushButton *reconnectButton = nullptr;
    ap_socket *reconnectSocket = nullptr;
    unsigned int reconnectIp = 0;
    int reconnectWindowSeconds = 30;
    QElapsedTimer reconnectClock;

    struct PendingBox
    {
        int severance = 0;
        QString title;
        QString text;
    };
    QList<PendingBox> m_pendingBoxes;
    bool m_boxShowing = false;
    PendingBox m_shownBox;    // valid while m_boxShowing

    int m_requestedExitCode = -1;
    bool m_readPrefsOnHostPath = false;

    // The docks the modules open themselves at start (the 2-D monitor's
    // first tab), where they put them: "&Set to default" opens them again.
    QByteArray m_moduleDocksAtStart;
};

#endif
