// The body adjustment's "6d" parser on the dispatch thread with 1, 10 and 50
// bodies (the edited one last), and the allocations it makes.
#include "BodyTracking.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "../AllocationCounter.h"

namespace {

std::string line6d(int bodies)
{
    std::string line = "6d " + std::to_string(bodies);
    char block[256];
    for (int i = 0; i < bodies; ++i) {
        std::snprintf(block, sizeof(block),
                      " [%d 1.000][%.3f -412.530 1187.204 12.345 -3.210 87.650][0.862852 0.038902 -0.503957 "
                      "-0.024871 0.999094 0.034539 0.504844 -0.017268 0.863038]",
                      i, 100.0 + i);
        line += block;
    }
    return line;
}

void BM_parse6d(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    BodyTracking t;
    long seen = 0;
    // Counts the calls made with true. The lambda holds seen by reference, so it must not outlive
    // this function.
    t.set_chosen_body_tracked = [&](bool on) { seen += on; };
    // Chooses index bodies - 1, the last block line6d writes: with 50 bodies that is body 49,
    // after 49 others in the line.
    t.setBody(BodyTracking::Standard, bodies - 1);
    const std::string line = line6d(bodies);
    // One parse before the loop, so allocations made by the first parse stay outside the count
    // taken from before.
    t.set_ascii_data("6d", line.c_str());
    const long before = allocations;
    long lines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.set_ascii_data("6d", line.c_str()));
        ++lines;
    }
    // Allocations per timed line, with lines kept at least 1: 30 allocations over 10 lines give 3.
    state.counters["allocs/line"] = double(allocations - before) / double(lines ? lines : 1);
    state.counters["bytes"] = double(line.size());
}
BENCHMARK(BM_parse6d)->Arg(1)->Arg(10)->Arg(50)->ArgName("bodies")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
