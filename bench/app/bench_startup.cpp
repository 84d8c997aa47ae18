// Start-up: the program from its start to an idle connected window with
// every plug-in of the build loaded (build/bin/plugins), against the stand-in
// Controller, beside a bare Qt main window started the same way in the same
// run. Both are child processes of this program (itself, with --child), timed
// from their launch to the line each prints once its event loop is idle.
// Goal: the ratio at most 1.5.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "MainWindow.h"
#include "Orvena2Main.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

// Prints "idle" once the event loop has nothing left to do, then quits.
void reportIdle()
{
    QTimer::singleShot(0, [] {
        std::printf("idle\n");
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

int childOrvena(int argc, char **argv, const char *address)
{
    QApplication app(argc, argv);
    Orvena2Main::installTranslations();
    const int plugins = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"))
                            .entryList(QStringList{QStringLiteral("*.so")}, QDir::Files)
                            .size();
    std::fprintf(stderr, "plug-ins in the build: %d\n", plugins);
    return Orvena2Main::run(QStringLiteral("-host ") + QString::fromLatin1(address),
                            [](MainWindow *) { reportIdle(); });
}

struct Context {
    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimFixture> sim;
    QString self;
};
Context *g_context = nullptr;
std::map<std::string, std::vector<double>> g_ms;

// Milliseconds from launching the child to its "idle" line; -1 on failure.
double launch(const QStringList &args)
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
    double ms = -1;
    QByteArray out;
    while (child.waitForReadyRead(30000)) {
        out += child.readAllStandardOutput();
        if (out.contains("idle\n")) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return ms;
}

void run(benchmark::State &state, const QStringList &args, const char *name)
{
    for (auto _ : state) {
        const double ms = launch(args);
        if (ms < 0) {
            state.SkipWithError("the child did not reach an idle window");
            return;
        }
        g_ms[name].push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_StartBareMainWindow(benchmark::State &state)
{
    run(state, {QStringLiteral("--child=bare")}, "bare");
}

void BM_StartOrvena2(benchmark::State &state)
{
    run(state, {QStringLiteral("--child=orvena"), g_context->sim->address()}, "orvena");
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

BENCHMARK(BM_StartBareMainWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartOrvena2)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child=bare") == 0)
        return childBare(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--child=orvena") == 0)
        return childOrvena(argc, argv, argv[2]);

    QCoreApplication app(argc, argv);
    Context context;
    context.self = QCoreApplication::applicationFilePath();
    context.home = std::make_unique<TempHome>();
    context.sim = std::make_unique<SimFixture>();
    if (!context.sim->start()) {
        std::fprintf(stderr, "bench_startup: the stand-in Controller did not start\n");
        return 1;
    }
    g_context = &context;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = median(g_ms["bare"]);
    const double orvena = median(g_ms["orvena"]);
    if (bare > 0 && orvena > 0)
        std::printf("startup: Orvena2 %.0f ms, bare Qt main window %.0f ms (medians): ratio %.2f (goal <= 1.5)\n",
                    orvena, bare, orvena / bare);
    return 0;
}
