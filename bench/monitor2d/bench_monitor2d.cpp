// The camera monitor's hot paths: parsing a 16-camera frame of "2dmon"
// lines with 200 reflexes each, and repainting a view of 16 cameras with
// 200 reflexes each (offscreen), as the 39 ms repaint tick does.

#include "CameraNode.h"
#include "MonitorModeMaster.h"
#include "MonitorModeWidget.h"
#include "MonitorModeWindow.h"
#include "MonitorTestSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kCameras = 16;
constexpr int kReflexes = 200;

// One frame: a line per camera, reflexes spread over the image with every grade.
std::vector<QByteArray> frameLines(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> position(0, 999);
    std::uniform_int_distribution<int> size(2, 12);
    std::uniform_int_distribution<int> grade(0, 10);
    std::vector<QByteArray> lines;
    for (int c = 0; c < kCameras; ++c) {
        QVector<TestReflex> reflexes;
        for (int k = 0; k < kReflexes; ++k)
            reflexes.append({k, position(random), position(random), size(random), grade(random)});
        lines.push_back(line2dmon(c, reflexes, 5, "1.333333", int(seed)));
    }
    return lines;
}

void BM_parse2dmon(benchmark::State &state)
{
    const std::vector<QByteArray> lines = frameLines(1);
    std::vector<QByteArray> work = lines;
    static orvena2_cam_type record;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < work.size(); ++i) {
            // The parser works in a copy, as the master's line buffer is one.
            std::memcpy(work[i].data(), lines[i].constData(), size_t(lines[i].size()));
            if (parse2dmon_line(work[i].data(), &record) != 0)
                state.SkipWithError("line rejected");
            bytes += lines[i].size();
        }
        benchmark::DoNotOptimize(record.num_reflexes);
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCameras * kReflexes);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_parse2dmon);

// The same frame through the master's data path (copy, parse, store under the lock).
void BM_storeFrame(benchmark::State &state)
{
    MapLink link;
    link.setParam("camera number_of_cameras", QByteArray::number(kCameras));
    BackendVersions versions = protocolVersions(1, 12);
    QMainWindow window;
    MonitorModeMaster master(&link, &window, &versions, nullptr, QStringLiteral("v0.0.0-bench"));
    const std::vector<QByteArray> lines = frameLines(2);
    for (auto _ : state) {
        for (const QByteArray &line : lines) {
            if (master.set_ascii_data("2dmon", line.constData()) != 0)
                state.SkipWithError("line dropped");
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_storeFrame);

// One repaint tick of a 16-camera tab: records copied into the nodes, every
// node repainted into the view's viewport. The counter "core at 60 Hz" is
// the share of one core that 60 such frames a second take.
void BM_repaint16Cameras(benchmark::State &state)
{
    MapLink link;
    link.setParam("camera number_of_cameras", QByteArray::number(kCameras));
    for (int c = 1; c <= kCameras; ++c) {
        const QByteArray cam = QByteArray("c") + QByteArray::number(c).rightJustified(2, '0');
        link.setParam("camera camera " + cam, QByteArray("0901 ") + QByteArray::number(10000 + c));
        link.setParam("camera has_static_reflex_skip " + cam, QByteArray("no"));
    }
    BackendVersions versions = protocolVersions(1, 12);
    QMainWindow window;
    window.resize(1600, 1000);
    MonitorModeMaster master(&link, &window, &versions, nullptr, QStringLiteral("v0.0.0-bench"));
    master.updateMonitor();
    MonitorModeWindow *tab = master.get_tab_windows().value(0);
    if (!tab || tab->get_view()->get_nodes().size() != kCameras) {
        state.SkipWithError("no tab of 16 cameras");
        return;
    }
    QDockWidget *dock = qobject_cast<QDockWidget *>(tab->parentWidget());
    window.setCentralWidget(nullptr);
    window.removeDockWidget(dock);
    window.setCentralWidget(dock);
    dock->show();
    window.show();
    QApplication::processEvents();
    MonitorModeWidget *view = tab->get_view();
    view->set_mea_started();
    for (const std::vector<QByteArray> &frame : {frameLines(3), frameLines(4)}) {
        for (const QByteArray &line : frame)
            master.set_ascii_data("2dmon", line.constData());
    }
    for (int c = 0; c < kCameras; ++c) {
        if (master.get_cam_data(c).num_reflexes != kReflexes) {
            state.SkipWithError("records not filled");
            return;
        }
    }
    for (auto _ : state) {
        view->updateView();
        view->viewport()->repaint();
    }
    state.counters["width"] = view->viewport()->width();
    state.counters["height"] = view->viewport()->height();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds of work per second at 60 frames a second: 60 × time per frame.
    state.counters["core at 60 Hz"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    view->set_mea_stopped();
}
BENCHMARK(BM_repaint16Cameras)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
