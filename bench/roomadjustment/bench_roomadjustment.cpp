// The reference-point matching: the fit over every assignment (order not
// preserved) and with the order given, for 4 to 9 noisy points; and the
// analysis of one frame's "ts" and "6dmt2" lines (4 tools) on the dispatch
// thread, with the allocations it makes.
#include "MatchingEvaluation.h"
#include "TipMeasurement.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include "../AllocationCounter.h"

namespace {

void points(int n, std::vector<bsVector> &ref, std::vector<bsVector> &measured)
{
    std::mt19937 gen(4711);
    std::uniform_real_distribution<double> u(-400.0, 400.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    const double c = std::cos(0.4), s = std::sin(0.4);
    ref.clear();
    measured.clear();
    for (int i = 0; i < n; ++i) {
        const bsVector p(u(gen), u(gen), u(gen));
        ref.push_back(p);
        measured.emplace_back(c * p.x - s * p.y + 120.0 + noise(gen), s * p.x + c * p.y - 40.0 + noise(gen),
                              p.z + 900.0 + noise(gen));
    }
    // Measured in another order: the last one first.
    std::rotate(measured.begin(), measured.end() - 1, measured.end());
}

void BM_checkTrafo(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool preserve = state.range(1) != 0;
    std::vector<bsVector> ref, measured;
    points(n, ref, measured);
    if (preserve)
        std::rotate(measured.begin(), measured.begin() + 1, measured.end());
    for (auto _ : state) {
        MatchingResult r = evaluateMatching(ref, measured, preserve);
        if (!r.valid)
            state.SkipWithError("no fit");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_checkTrafo)
    ->ArgsProduct({{4, 5, 6, 7, 8, 9}, {0, 1}})
    ->ArgNames({"points", "preserve"})
    ->Unit(benchmark::kMillisecond);

struct Quiet : TipMeasurementListener
{
    long events = 0;
    void tipStartRequested() override { ++events; }
    void tipProgress(double) override { ++events; }
    void tipMeasured(const bsVector &) override { ++events; }
    void tipMoved(double, double) override { ++events; }
    void tipTooShort() override { ++events; }
};

void BM_tipLines(benchmark::State &state)
{
    const bool measuring = state.range(0) != 0;
    Quiet listener;
    TipMeasurement m(&listener);
    m.setToolCount(4);
    m.setSelectedTool(2);
    m.setDuration(1e9);   // a measurement that runs for the whole benchmark
    m.setActive(true);
    char line[2048];
    int len = std::snprintf(line, sizeof(line), "6dmt2 4 4");
    for (int k = 0; k < 4; ++k)
        len += std::snprintf(line + len, sizeof(line) - size_t(len),
                             " [%d 1.000 2 1.500][%.3f -231.118 884.503][0.862852 0.038902 -0.503957 -0.024871 "
                             "0.999094 0.034539 0.504844 -0.017268 0.863038][%d][0.010000 0.001000 -0.000500 "
                             "0.012000 0.000800 0.025000]",
                             k, 406.879 + k, measuring ? 1 : 0);
    char ts[64];
    double t = 1.0;
    // Warm up: the parser sizes its records once.
    m.set_ascii_data("ts", "ts 0.5");
    m.set_ascii_data("6dmt2", line);
    const long before = allocations;
    long frames = 0;
    for (auto _ : state) {
        std::snprintf(ts, sizeof(ts), "ts %.6f", t);
        t += 0.01;
        m.set_ascii_data("ts", ts);
        m.set_ascii_data("6dmt2", line);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations - before) / double(frames ? frames : 1);
    state.counters["line bytes"] = double(len);
}
// Idle (tool tracked, no measurement) and measuring (a sample per frame, taken
// into fixed sums: no allocation however long the button is held).
BENCHMARK(BM_tipLines)->Arg(0)->Arg(1)->ArgName("measuring")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
