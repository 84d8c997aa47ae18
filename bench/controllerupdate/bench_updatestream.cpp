// Streams a 20 000-packet controller block and a 20 000-packet camera image
// (120-byte and 100-byte packets) to the sim over loopback. Counters: packets/s (the
// estimate assumes 2750/s for controllers, 1900/s for cameras) and the share
// of a run taken by the read-through before sending.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "MessageBoxProvider.h"
#include "ObxData.h"
#include "ObxImageBuilder.h"
#include "ObxWizardPage.h"
#include "SimFixture.h"

namespace {

// Used both as the packet count of each image and as the numerator of packets_per_s.
const int kPackets = 20000;

// openMessageBox does nothing, so no message box is shown while the benchmark runs.
class NoBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override {}
};

class Page : public ObxWizardPage
{
public:
    // Sets blocksToUpdate to 1, matching the single block written into the controller image.
    Page(IOManager *io, BackendVersions *v) : ObxWizardPage(io, nullptr, QString(), v) { blocksToUpdate = 1; }
    // Differs from send only in the last argument; the benchmarks time the false call and then the
    // true call.
    int readThrough(ObxData *d) { return streamControllerBlock(d, 0, 0, false); }
    int send(ObxData *d) { return streamControllerBlock(d, 0, 0, true); }
};

struct Setup
{
    Setup()
    {
        versions.protocol_version = VersionInfo(1, 12, -1);
        // ok is chained through every later step, so one failure leaves it false and both
        // benchmarks skip.
        ok = sim.start() && sim.setClockScale(1000);
        io.reset(new IOManagerUdpTcp(&boxes));
        unsigned short port = 0;
        // init reports its own port through the last argument; only a return of 0 counts as
        // success.
        ok = ok && io->init(sim.address().toLatin1().constData(), sim.port(), &port) == 0;
        TestControllerImage img;
        img.newSystem = {2, 15, 0};
        TestImageBlock b;
        b.from = {2, 0, 0};
        b.to = {2, 15, 0};
        // One block from version 2.0.0 to 2.15.0, carrying kPackets packets of 120 bytes each.
        b.packets = testPackets(kPackets, 120);
        img.blocks << b;
        controllerPath = dir.filePath("c.ov2img");
        TestCameraImage cam;
        cam.models = {0x12ab};
        // A camera line carries camera, count and number besides the text:
        // 120-byte packets would pass 200 characters from packet 1000 on.
        TestCameraBlock cb;
        cb.packets = testPackets(kPackets, 100);
        cam.blocks << cb;
        cameraPath = dir.filePath("c.ov2obimg");
        // Both images go into the temporary directory, which lives as long as this Setup.
        ok = ok && writeTestFile(controllerPath, img.build()) && writeTestFile(cameraPath, cam.build());
    }
    SimFixture sim;
    NoBoxes boxes;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QTemporaryDir dir;
    QString controllerPath;
    QString cameraPath;
    bool ok = false;
};

// A function-local static, so the simulator, link and files are built on first call and then
// shared by both benchmarks.
Setup *setup()
{
    static Setup s;
    return &s;
}

void BM_ControllerBlock(benchmark::State &state)
{
    Setup *s = setup();
    if (!s->ok) {
        state.SkipWithError("no sim");
        return;
    }
    // Opened once and reused by every iteration.
    ObxData data(s->controllerPath);
    Page page(s->io.get(), &s->versions);
    double scanMs = 0, sendMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        page.readThrough(&data);
        scanMs += t.nsecsElapsed() / 1e6;
        t.restart();
        if (page.send(&data) != 0)
            state.SkipWithError("stream failed");
        sendMs += t.nsecsElapsed() / 1e6;
    }
    // Counts send time only: 2 iterations of 20 000 packets with 4000 ms sending give 40 000 / 4 s
    // = 10 000 packets/s.
    state.counters["packets_per_s"] = benchmark::Counter(double(kPackets) * state.iterations() / (sendMs / 1000.0));
    // Read-through time as a share of both: 1000 ms scanning and 3000 ms sending give 25.
    state.counters["readthrough_share_pct"] = 100.0 * scanMs / (scanMs + sendMs);
}
// Exactly two iterations, each timed by hand with QElapsedTimer.
BENCHMARK(BM_ControllerBlock)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraImage(benchmark::State &state)
{
    Setup *s = setup();
    if (!s->ok) {
        state.SkipWithError("no sim");
        return;
    }
    Page page(s->io.get(), &s->versions);
    double scanMs = 0, sendMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The false call times the read-through; the true call below sends.
        page.readCamFileInfo(false, 0, s->cameraPath);
        scanMs += t.nsecsElapsed() / 1e6;
        t.restart();
        const int r = page.readCamFileInfo(true, 0, s->cameraPath);
        if (r != 0)
            state.SkipWithError(QByteArray("stream failed: " + QByteArray::number(r)).constData());
        sendMs += t.nsecsElapsed() / 1e6;
    }
    state.counters["packets_per_s"] = benchmark::Counter(double(kPackets) * state.iterations() / (sendMs / 1000.0));
    state.counters["readthrough_share_pct"] = 100.0 * scanMs / (scanMs + sendMs);
}
BENCHMARK(BM_CameraImage)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
