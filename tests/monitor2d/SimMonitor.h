// The monitor module in-process against orvena2-sim: a link to a fresh sim
// on the suites' own seed, bus spies on the receivers the monitor talks to,
// a main window to dock into and a temporary home for the preferences.
#pragma once

#include "CameraNode.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "ModuleTypes.h"
#include "Monitor2dModule.h"
#include "MonitorModeMaster.h"
#include "MonitorModeWidget.h"
#include "MonitorModeWindow.h"
#include "MonitorTestSupport.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPair>
#include <QTest>

#include <memory>

class SimMonitor
{
public:
    TempHome home;
    SimFixture sim;
    BoxSpy boxes;
    BusSpy standard;
    BusSpy camStatus;
    BusSpy mainWindow;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QMainWindow *window = nullptr;
    Monitor2dModule *module = nullptr;
    QString error;

    SimMonitor() = default;
    SimMonitor(const SimMonitor &) = delete;
    SimMonitor &operator=(const SimMonitor &) = delete;
    ~SimMonitor()
    {
        shutdown();
        delete window;
        io.reset();
    }

    // Starts the sim with the given parameters set before the module exists,
    // then the module as the main window would load it.
    bool start(int protocolMinor = 12, const QList<QPair<QString, QString>> &params = {}, bool observer = false)
    {
        if (!sim.start({QStringLiteral("--seed"), QStringLiteral(MONITOR_SEED)})) {
            error = sim.lastError();
            return false;
        }
        sim.setParam(QStringLiteral("system protocol_version"), QStringLiteral("v1.%1").arg(protocolMinor));
        for (const auto &p : params)
            sim.setParam(p.first, p.second);
        if (!connectLink())
            return false;
        versions.protocol_version = VersionInfo(1, protocolMinor, 0);
        versions.system_version = VersionInfo(2, 14, 1);
        window = new QMainWindow;
        window->resize(1200, 900);
        window->setCentralWidget(new QWidget);
        return loadModule(observer);
    }

    bool connectLink()
    {
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0) {
            error = QStringLiteral("no link");
            return false;
        }
        io->register_message_receiver("standard", &standard);
        io->register_message_receiver("CamStatusBar", &camStatus);
        io->register_message_receiver("Main_Window", &mainWindow);
        return io->set_par("output net %s udp my_ip %hu", "chmon", localPort) == 0
               && io->set_par("output active %s 2dmon yes", "chmon") == 0;
    }

    bool loadModule(bool observer = false)
    {
        registerModuleTypes();
        module = new Monitor2dModule;
        module->set_param(QStringLiteral("CommandManager"), QVariant::fromValue<IOManager *>(io.get()));
        module->set_param(QStringLiteral("ModuleParent"), QVariant::fromValue<QWidget *>(window));
        module->set_param(QStringLiteral("BackendVersions"), QVariant::fromValue<BackendVersions *>(&versions));
        module->set_param(QStringLiteral("ObserverMode"), QVariant(observer));
        return !module->get_gui_elements().isEmpty();
    }

    // What the main window does at program end.
    void shutdown()
    {
        if (!module)
            return;
        module->about_to_exit_module();
        module->exit_module();
        delete module;
        module = nullptr;
    }

    MonitorModeMaster *master() const { return module ? module->get_master() : nullptr; }

    bool command(const char *line)
    {
        char reply[IOManager::kReplySize] = "";
        return io->execute_cmd(reply, "%s", line) == 0 && qstrcmp(reply, "orvena2 ok") == 0;
    }
    bool startMeasurement() { return command("orvena2 tracking start"); }
    bool stopMeasurement() { return command("orvena2 tracking stop"); }

    MonitorModeWindow *tab(int t) const { return master()->get_tab_windows().value(t); }
    QList<int> camerasOf(MonitorModeWindow *w) const
    {
        QList<int> out;
        for (CameraNode *n : w->get_view()->get_nodes())
            out << n->get_cam_index();
        return out;
    }
    // Lines the sim received over TCP that start with `prefix`.
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    QStringList busTexts(const BusSpy &spy, const QString &prefix = QString()) const
    {
        QStringList out;
        for (const QString &t : spy.texts())
            if (t.startsWith(prefix))
                out << t;
        return out;
    }
};

// Processes events until `condition` holds or `ms` have passed (a guard for
// a slow machine).
template <typename F>
bool waitFor(F condition, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}
