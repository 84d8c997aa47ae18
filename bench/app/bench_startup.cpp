// Start-up: the program from its start to an idle connected window with
// every plug-in of the build loaded (build/bin/plugins), against the stand-in
// Controller, beside a bare Qt main window started the same way in the same
// run. Both are child processes of this program (itself, with --child), timed
// from their launch to the line each prints once its event loop is idle.
// Goal: the ratio at most 1.5.
//
// The launches are interleaved (program, bare window, program without
// plug-ins, one after the other in every round), so that a change of machine
// load between rounds falls on all of them alike, and the figures are medians.
// Besides the whole, each plug-in alone is measured (BM_PluginCost/<file>: its
// median less the median without plug-ins of the same rounds), so that a
// plug-in that makes start-up expensive shows up. Each child also reports the
// processor time it used until idle, which a loaded machine disturbs less than
// the wall time; the per-plug-in figures give both.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "Orvena2Main.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

const int kRounds = 15;
const int kPluginRounds = 11;

// Prints "idle" and the processor time used so far once the event loop has
// nothing left to do, then quits.
void reportIdle()
{
    QTimer::singleShot(0, [] {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("idle %.3f\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

int childBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    w.addToolBar(QStringLiteral("Main"))->addAction(QStringLiteral("Start"));
    w.setCentralWidget(new QLabel(QStringLiteral("bare")));
    w.statusBar()->showMessage(QStringLiteral("ready"));
    w.resize(1024, 768);
    w.show();
    reportIdle();
    return app.exec();
}

// argv: --child=orvena <address> [<application folder>]
int childOrvena(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc >= 4)
        MainWindow::setApplicationDirOverride(QString::fromLocal8Bit(argv[3]));
    Orvena2Main::installTranslations();
    return Orvena2Main::run(QStringLiteral("-host ") + QString::fromLatin1(argv[2]),
                            [](MainWindow *) { reportIdle(); });
}

struct Context {
    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimFixture> sim;
    QString self;
    QString binDir;
    QTemporaryDir scratch;
    QStringList plugins; // file names in bin/plugins
};
Context *g_context = nullptr;
std::map<std::string, std::vector<double>> g_ms;  // wall times by child
std::map<std::string, std::vector<double>> g_cpu; // processor times by child

// An application folder like bin/ (every entry linked) whose plugins/ holds
// only the given plug-in files.
QString appFolderWith(const QString &name, const QStringList &plugins)
{
    const QString dir = g_context->scratch.path() + QLatin1Char('/') + name;
    if (QFileInfo::exists(dir))
        return dir;
    QDir().mkpath(dir + QStringLiteral("/plugins"));
    const QDir bin(g_context->binDir);
    for (const QString &entry : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("plugins"))
            QFile::link(bin.absoluteFilePath(entry), dir + QLatin1Char('/') + entry);
    }
    for (const QString &p : plugins)
        QFile::link(bin.absoluteFilePath(QStringLiteral("plugins/") + p),
                    dir + QStringLiteral("/plugins/") + p);
    return dir;
}

struct Times {
    double wall = -1; // from launch to the "idle" line
    double cpu = -1;  // processor time the child used until then
};

// The child's times to an idle window; wall -1 on failure.
Times launch(const QStringList &args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), g_context->home->path());
    env.insert(QStringLiteral("ORVENA2_NET_INTERFACES"), QString());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(g_context->self, args);
    Times t;
    QByteArray out;
    while (child.waitForReadyRead(30000)) {
        out += child.readAllStandardOutput();
        const int at = out.indexOf("idle ");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            t.wall = clock.nsecsElapsed() / 1e6;
            t.cpu = out.mid(at + 5, out.indexOf('\n', at) - at - 5).toDouble();
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return t;
}

QStringList bareArgs()
{
    return {QStringLiteral("--child=bare")};
}

QStringList orvenaArgs(const QString &appFolder = QString())
{
    QStringList args{QStringLiteral("--child=orvena"), g_context->sim->address()};
    if (!appFolder.isEmpty())
        args << appFolder;
    return args;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round launches each of the named children once, in this order; the
// benchmark's time is that of the first.
bool runRounds(benchmark::State &state,
               const std::vector<std::pair<std::string, QStringList>> &children)
{
    for (auto _ : state) {
        double first = -1;
        for (const auto &c : children) {
            const Times t = launch(c.second);
            if (t.wall < 0) {
                state.SkipWithError("a child did not reach an idle window");
                return false;
            }
            g_ms[c.first].push_back(t.wall);
            g_cpu[c.first].push_back(t.cpu);
            if (first < 0)
                first = t.wall;
        }
        state.SetIterationTime(first / 1000.0);
    }
    return true;
}

void BM_StartOrvena2(benchmark::State &state)
{
    const QString none = appFolderWith(QStringLiteral("none"), {});
    if (!runRounds(state, {{"orvena", orvenaArgs()},
                           {"bare", bareArgs()},
                           {"none", orvenaArgs(none)}}))
        return;
    const double bare = median(g_ms["bare"]);
    state.counters["bare_ms"] = bare;
    state.counters["no_plugins_ms"] = median(g_ms["none"]);
    state.counters["ratio"] = bare > 0 ? median(g_ms["orvena"]) / bare : 0;
}

void BM_PluginCost(benchmark::State &state, const QString &plugin)
{
    const QString none = appFolderWith(QStringLiteral("none"), {});
    const QString only = appFolderWith(QStringLiteral("only-") + plugin, {plugin});
    const std::string key = "plugin " + plugin.toStdString();
    const std::string base = "none for " + plugin.toStdString();
    if (!runRounds(state, {{key, orvenaArgs(only)}, {base, orvenaArgs(none)}}))
        return;
    state.counters["cost_ms"] = median(g_ms[key]) - median(g_ms[base]);
    state.counters["cost_cpu_ms"] = median(g_cpu[key]) - median(g_cpu[base]);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child=bare") == 0)
        return childBare(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--child=orvena") == 0)
        return childOrvena(argc, argv);

    QCoreApplication app(argc, argv);
    Context context;
    context.self = QCoreApplication::applicationFilePath();
    context.binDir = QCoreApplication::applicationDirPath();
    context.plugins = QDir(context.binDir + QStringLiteral("/plugins"))
                          .entryList(QStringList{QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    context.home = std::make_unique<TempHome>();
    context.sim = std::make_unique<SimFixture>();
    if (!context.scratch.isValid() || !context.sim->start()) {
        std::fprintf(stderr, "bench_startup: the stand-in Controller did not start\n");
        return 1;
    }
    g_context = &context;

    benchmark::RegisterBenchmark("BM_StartOrvena2", BM_StartOrvena2)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const QString &p : context.plugins) {
        benchmark::RegisterBenchmark(("BM_PluginCost/" + p.toStdString()).c_str(), BM_PluginCost, p)
            ->Iterations(kPluginRounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = median(g_ms["bare"]);
    const double orvena = median(g_ms["orvena"]);
    const double none = median(g_ms["none"]);
    if (bare > 0 && orvena > 0) {
        const double bareCpu = median(g_cpu["bare"]);
        std::printf("startup: processor time to the idle window: Orvena2 %.0f ms, without plug-ins %.0f ms, "
                    "bare %.0f ms (medians): ratio %.2f, without plug-ins %.2f\n",
                    median(g_cpu["orvena"]), median(g_cpu["none"]), bareCpu,
                    bareCpu > 0 ? median(g_cpu["orvena"]) / bareCpu : 0.0,
                    bareCpu > 0 ? median(g_cpu["none"]) / bareCpu : 0.0);
        std::printf("startup: Orvena2 with %d plug-in files %.0f ms, without plug-ins %.0f ms, bare Qt main "
                    "window %.0f ms (medians of %zu interleaved rounds): ratio %.2f, without plug-ins %.2f "
                    "(goal <= 1.5)\n",
                    int(context.plugins.size()), orvena, none, bare, g_ms["bare"].size(), orvena / bare,
                    none / bare);
    }
    for (const QString &p : context.plugins) {
        const std::string key = "plugin " + p.toStdString();
        if (g_ms.count(key))
            std::printf("startup: %-32s %+6.1f ms wall, %+6.1f ms processor\n", p.toLocal8Bit().constData(),
                        median(g_ms[key]) - median(g_ms["none for " + p.toStdString()]),
                        median(g_cpu[key]) - median(g_cpu["none for " + p.toStdString()]));
    }
    return 0;
}
