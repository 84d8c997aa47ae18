// The finger tracking display: one "gl" line of two hands, and the longest
// line of five-finger hands that the 20 000-byte buffer holds, through
// set_ascii_data (copy, parse, store under the lock); goal under 10 % of a
// 300 Hz frame (333 us). One view tick with 40 tracked hand rows against a
// link that answers at once; goal under 10 ms.

#include "BackendVersions.h"
#include "FakeLink.h"
#include "FingertrackingDataDisplay.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A hand block: id header, position, a fixed rotation, then five finger blocks, each with
// position, identity matrix and six values. t shifts the x of the hand and its fingers, so
// successive frames differ.
std::string hand(int id, double t)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, " [%d 1.000 0 5][%.3f %.3f %.3f][%.6f %.6f 0.000000 %.6f %.6f 0.000000 0.000000 0.000000 1.000000]",
                  id, 100.0 + id + t, -250.5 + 2 * id, 1100.25 - id, 0.995004, 0.099833, -0.099833, 0.995004);
    std::string s = buf;
    for (int f = 0; f < 5; ++f) {
        std::snprintf(buf, sizeof buf,
                      "[%.3f %.3f %.3f][1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 "
                      "1.000000][%.3f %.3f %.3f %.3f %.3f %.3f]",
                      20.0 * f + t, 85.5 - f, 3.25 * f, 40.0, 25.0, 20.5, 9.25, 8.5, 1.0);
        s += buf;
    }
    return s;
}

// Hands get ids 0 to hands - 1 after the "gl <count>" header.
std::string line(int hands, double t)
{
    std::string s = "gl " + std::to_string(hands);
    for (int h = 0; h < hands; ++h)
        s += hand(h, t);
    return s;
}

// The largest number of five-finger hands whose line fits the buffer.
int longestHands()
{
    // Starts at 1 and returns at least 1. The strict < keeps room for the terminating NUL in a
    // buffer of kGlLineBuffer bytes.
    int n = 1;
    while (line(n + 1, 0).size() < static_cast<size_t>(kGlLineBuffer))
        ++n;
    return n;
}

// A link whose Controller has 40 hands, each with a five-finger geometry.
struct BenchLink : FakeLink {
    BenchLink()
    {
        // Picks the value from the first matching substring, checked in this order; anything else
        // is "yes". "1 1 1 1 1" gives each of the five fingers one marker.
        hook = [](char *reply, const char *l) {
            const std::string q = l;
            std::string value = "yes";
            if (q.find("number_of_hands") != std::string::npos)
                value = "40";
            else if (q.find("hand_geometry_of_body") != std::string::npos)
                value = "g1";
            else if (q.find("hand_geometry_desc") != std::string::npos)
                value = "\"Bench hand\"";
            else if (q.find("number_of_finger_marker") != std::string::npos)
                value = "1 1 1 1 1";
            else if (q.find("simulate_5finger") != std::string::npos)
                value = "no";
            // rfind at position 0 is a prefix test. substr(12) drops the 12 characters of "orvena2
            // get ", so the reply echoes the parameter with its value.
            if (q.rfind("orvena2 get ", 0) == 0)
                copy(reply, QByteArray::fromStdString("orvena2 set " + q.substr(12) + " " + value));
            else
                copy(reply, "orvena2 ok");
            // Every query succeeds.
            return 0;
        };
    }
};

struct Fixture {
    QTemporaryDir home;
    BenchLink link;
    BackendVersions versions;
    std::unique_ptr<FingertrackingDataDisplay> display;
    Fixture()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        // Protocol version 1.21.0.
        versions.protocol_version = VersionInfo(1, 21, 0);
        display = std::make_unique<FingertrackingDataDisplay>(&link, nullptr, &versions, "v2.2.3");
        display->resize(900, 700);
        display->show();
        display->set_mea_started();
        // Spins the event loop until the display reports measuring, so benchmarks begin with a
        // measurement running.
        while (!display->measuring())
            QCoreApplication::processEvents();
    }
};

// A function-local static, built on first use and shared by all three benchmarks.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ParseTwoHands(benchmark::State &state)
{
    const std::string l = line(2, 0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture().display->set_ascii_data("gl", l.c_str()));
}
BENCHMARK(BM_ParseTwoHands)->Unit(benchmark::kMicrosecond);

void BM_ParseLongestLine(benchmark::State &state)
{
    const int hands = longestHands();
    const std::string l = line(hands, 0.5);
    // Reports how many hands fit and the resulting line length in bytes.
    state.counters["hands"] = hands;
    state.counters["bytes"] = static_cast<double>(l.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture().display->set_ascii_data("gl", l.c_str()));
}
BENCHMARK(BM_ParseLongestLine)->Unit(benchmark::kMicrosecond);

void BM_TickFortyHands(benchmark::State &state)
{
    Fixture &f = fixture();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // t advances by 0.01 per frame, so each tick sees new values. The line is built and parsed
        // outside the timing.
        const std::string l = line(40, 0.01 * frame++);
        f.display->set_ascii_data("gl", l.c_str());
        state.ResumeTiming();
        // Only the tick and the repaint are timed.
        f.display->tick();
        f.display->repaint();
    }
}
BENCHMARK(BM_TickFortyHands)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the display needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
