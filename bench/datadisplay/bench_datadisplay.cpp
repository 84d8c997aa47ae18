// The tracking data display under load: one frame of "6di" with 100 bodies
// and "3d" with 300 markers through set_ascii_data (copy, parse, store under
// the lock) against OrvenaParser on the same lines; one view tick of both
// tables (100 body rows, 20 of them with gauges, 300 markers) with the
// offscreen repaint, of the changed cells as the program does it and of both
// whole viewports as the worst case; and the share of lines the try-lock drops while lines
// come at 300 Hz and the view ticks at 5 Hz.

#include "DataDisplay.h"
#include "MonitorTestSupport.h"
#include "OrvenaParser.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// 100 body rows; the first kHybrid of them are the ones with an inertial sensor in fillController.
const int kBodies = 100;
const int kHybrid = 20;
const int kMarkers = 300;

// For body i, a = 0.01 * frame + 0.3 * i sets both a small x shift and a rotation about z. Frame
// 0, body 1 gives a = 0.3, with matrix cos 0.3, sin 0.3, 0, -sin 0.3, cos 0.3, 0, 0, 0, 1.
QByteArray line6di(int frame)
{
    QByteArray out = "6di " + QByteArray::number(kBodies);
    char buf[256];
    for (int i = 0; i < kBodies; ++i) {
        const double a = 0.01 * frame + 0.3 * i;
        // The second field is 3 for the first kHybrid bodies and 2 for the rest.
        std::snprintf(buf, sizeof buf, " [%d %d 1.000][%.3f %.3f %.3f]", i, i < kHybrid ? 3 : 2,
                      326.848 + 11.5 * i + std::sin(a), -187.216 + 3.25 * i, 1079.302 - 7.75 * i);
        out += buf;
        std::snprintf(buf, sizeof buf, "[%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f]", std::cos(a), std::sin(a), 0.0,
                      -std::sin(a), std::cos(a), 0.0, 0.0, 0.0, 1.0);
        out += buf;
    }
    return out;
}

// Marker ids start at 1, and x moves by 0.01 per frame, so consecutive frames differ: marker 0 in
// frame 1 has x -512.115.
QByteArray line3d(int frame)
{
    QByteArray out = "3d " + QByteArray::number(kMarkers);
    char buf[128];
    for (int k = 0; k < kMarkers; ++k) {
        std::snprintf(buf, sizeof buf, " [%d 1.000][%.3f %.3f %.3f]", k + 1, -512.125 + 3.5 * k + 0.01 * frame,
                      871.25 - 1.75 * k, 1204.5 + 0.125 * k);
        out += buf;
    }
    return out;
}

// Pads to two digits without cutting: 7 gives "b07", 100 gives "b100".
QByteArray bodyName(int n)
{
    return 'b' + QByteArray::number(n).rightJustified(2, '0');
}

// A Controller with 100 calibrated standard bodies, the first 20 with a present sensor.
void fillController(MapLink &link)
{
    link.setParam("standard fixed_angle_present", "no");
    for (const char *key : {"6di", "6d", "3d"}) {
        link.setParam(QByteArray("output available ") + key, "yes");
        link.setParam(QByteArray("output active chmon ") + key, "yes");
    }
    link.setParam("standard number_of_bodies", QByteArray::number(kBodies));
    link.setParam("navrod multiuser_available", "no");
    link.setParam("inertial available", "yes");
    link.setParam("inertial number_of_sensors", QByteArray::number(kHybrid));
    for (int n = 1; n <= kBodies; ++n) {
        link.setParam("body calibrated standard " + bodyName(n), "yes");
        link.setParam("body desc standard " + bodyName(n), "\"Body " + QByteArray::number(n) + '"');
        // Odd-numbered bodies have the filter enabled, even ones disabled.
        link.setParam("body filter6d_enabled standard " + bodyName(n), n % 2 ? "yes" : "no");
        QByteArray sensor = "none";
        if (n <= kHybrid) {
            // A name such as "xs MTw '1005'" for body 5; the same name keys the sensor's body,
            // presence, battery and temperature.
            sensor = "xs MTw '" + QByteArray::number(1000 + n) + '\'';
            link.setParam("inertial sensor d" + QByteArray::number(n).rightJustified(2, '0'), sensor);
            link.setParam("inertial body_of_sensor " + sensor, "standard " + bodyName(n));
            link.setParam("inertial sensor_present " + sensor, "yes");
            link.setParam("inertial sensor_battery " + sensor, "0.75");
            link.setParam("inertial sensor_temperature " + sensor, "36.5 0.98");
        }
        // Bodies past kHybrid get "none" here.
        link.setParam("body inertial_sensor standard " + bodyName(n), sensor);
    }
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returns false, so the paint event still reaches the viewport.
        return false;
    }
};

// Declaration order matters: versions and link are declared before display, so they are destroyed
// after the display that holds pointers to them.
struct Rig {
    QTemporaryDir home;
    MapLink link;
    BackendVersions versions = protocolVersions(1, 12);
    std::unique_ptr<DataDisplay> display;

    Rig()
    {
        // Points HOME at the temporary directory before the display is built, so anything it reads
        // or writes under HOME stays there.
        qputenv("HOME", home.path().toLocal8Bit());
        fillController(link);
        display = std::make_unique<DataDisplay>(&link, nullptr, &versions, QStringLiteral("v2.2.2"));
        display->resize(1200, 800);
    }
};

// Feeds the same two lines on every iteration. Afterwards, the record counts must match, or the
// run is marked as an error.
void BM_dataPathDisplay(benchmark::State &state)
{
    Rig rig;
    const QByteArray bodies = line6di(1);
    const QByteArray markers = line3d(1);
    for (auto _ : state) {
        rig.display->set_ascii_data("6di", bodies.constData());
        rig.display->set_ascii_data("3d", markers.constData());
    }
    if (rig.display->bodyRecords().size() != size_t(kBodies) || rig.display->markerRecords().size() != size_t(kMarkers))
        state.SkipWithError("records not filled");
    // kIsRate divides the iteration count by elapsed time, giving frames per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_dataPathDisplay)->Unit(benchmark::kMicrosecond);

// The shared parser on the same two lines, each copied first as the link hands them over.
void BM_dataPathOrvenaParser(benchmark::State &state)
{
    OrvenaParser parser;
    const QByteArray bodies = line6di(1);
    const QByteArray markers = line3d(1);
    // memcpy below copies size + 1 bytes, so the trailing NUL comes along.
    std::vector<char> buffer(kLineBufferSize);
    for (auto _ : state) {
        for (const QByteArray *line : {&bodies, &markers}) {
            std::memcpy(buffer.data(), line->constData(), size_t(line->size()) + 1);
            // Reset for each line, because parseLine takes the pointer by address.
            char *p = buffer.data();
            benchmark::DoNotOptimize(parser.parseLine(&p));
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_dataPathOrvenaParser)->Unit(benchmark::kMicrosecond);

void BM_viewTick(benchmark::State &state)
{
    Rig rig;
    rig.display->show();
    QApplication::processEvents();
    rig.display->set_mea_started();
    // DirectConnection runs the slot at once on this thread, by name, through the meta-object
    // system.
    QMetaObject::invokeMethod(rig.display.get(), "timerUpdateInertialSensorInfo", Qt::DirectConnection);   // the bars of the 20 hybrid bodies shown
    int frame = 0;
    const QByteArray bodies = line6di(frame);
    const QByteArray markers = line3d(frame);
    rig.display->set_ascii_data("6di", bodies.constData());
    rig.display->set_ascii_data("3d", markers.constData());
    auto *table6d = rig.display->findChild<QTableWidget *>(QStringLiteral("tableWidget6d"));
    auto *table3d = rig.display->findChild<QTableWidget *>(QStringLiteral("tableWidget3d"));
    if (table6d->rowCount() != kBodies) {
        state.SkipWithError("body rows not set up");
        return;
    }
    // The first layout and paint happen here, before the counter is installed, so body paints/tick
    // counts only the paints that come later.
    QApplication::processEvents();
    PaintCounter counter;
    table6d->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        // Building and parsing the next frame is left out of the timing. Because frame grows each
        // tick, cell values change and the update has work to do.
        state.PauseTiming();
        const QByteArray b = line6di(++frame);
        const QByteArray m = line3d(frame);
        rig.display->set_ascii_data("6di", b.constData());
        rig.display->set_ascii_data("3d", m.constData());
        state.ResumeTiming();
        QMetaObject::invokeMethod(rig.display.get(), "updateView6d", Qt::DirectConnection);
        QMetaObject::invokeMethod(rig.display.get(), "updateView3d", Qt::DirectConnection);
        // range(0) is the fullRepaint argument registered below, 0 or 1.
        if (state.range(0) == 1) {
            // Worst case: both viewports painted whole, the gauges included.
            table6d->viewport()->repaint();
            table3d->viewport()->repaint();
        } else {
            // What the program does: Qt paints the cells that changed.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    state.counters["rows3d"] = table3d->rowCount();
    // std::max keeps the divisor at least 1.
    state.counters["body paints/tick"] = double(counter.paints) / double(std::max<int64_t>(1, state.iterations()));
    // Share of one core at the display's 5 ticks a second.
    state.counters["core at 5 Hz"] =
        benchmark::Counter(double(state.iterations()) / 5.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    rig.display->set_mea_stopped();
}
// Two runs: fullRepaint 0 lets Qt paint the changed cells; 1 forces both whole viewports.
BENCHMARK(BM_viewTick)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("fullRepaint")->Arg(0)->Arg(1);

// Lines at 300 Hz from a second thread while the GUI thread ticks the view
// every 200 ms; reports the share of lines dropped at the held lock.
void BM_dropShareAt300Hz(benchmark::State &state)
{
    Rig rig;
    rig.display->show();
    QApplication::processEvents();
    rig.display->set_mea_started();
    QMetaObject::invokeMethod(rig.display.get(), "timerUpdateInertialSensorInfo", Qt::DirectConnection);
    double share = 0.0;
    for (auto _ : state) {
        // Taken per iteration, so only drops from this iteration count.
        const unsigned droppedBefore = rig.display->droppedLines();
        std::atomic<bool> stop{false};
        std::atomic<unsigned> sent{0};
        std::thread dispatch([&] {
            const QByteArray bodies = line6di(7);
            const QByteArray markers = line3d(7);
            auto next = std::chrono::steady_clock::now();
            while (!stop) {
                rig.display->set_ascii_data("6di", bodies.constData());
                rig.display->set_ascii_data("3d", markers.constData());
                // Two lines per period.
                sent += 2;
                // sleep_until on an advancing deadline keeps the period at 3333 us, so call time
                // does not add up: about 300 pairs, or 600 lines, a second.
                next += std::chrono::microseconds(3333);
                std::this_thread::sleep_until(next);
            }
        });
        // Three seconds of 200 ms ticks, about 15 ticks.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            QMetaObject::invokeMethod(rig.display.get(), "updateView6d", Qt::DirectConnection);
            QMetaObject::invokeMethod(rig.display.get(), "updateView3d", Qt::DirectConnection);
            rig.display->repaint();
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        stop = true;
        // Joined before sent is read, so the count is final.
        dispatch.join();
        // For example, 45 drops out of 1800 lines (3 s at 600 a second) give a share of 0.025,
        // which is reported as 2.5.
        share = double(rig.display->droppedLines() - droppedBefore) / double(std::max(1u, sent.load()));
    }
    state.counters["dropped %"] = 100.0 * share;
    rig.display->set_mea_stopped();
}
// One iteration, because each one already runs for three seconds.
BENCHMARK(BM_dropShareAt300Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // A platform given in the environment is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line flags end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
