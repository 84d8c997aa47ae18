// OrvenaParser over one realistic tracking frame (frame counter, time stamp,
// 10 bodies, a measurement tool, 20 markers) against a plain sscanf parse of
// the same lines into the same records. Reports lines per second.

#include "OrvenaParser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace OrvenaSDK_Datatypes;

namespace {

// Builds six lines: frame counter, time stamp, calibration count, one line with 10 bodies, one
// tool line and one line with 20 markers. Body i is rotated about z by 0.3*i radians, so body 1
// carries cos 0.3 ≈ 0.955336 and sin 0.3 ≈ 0.295520 in its matrix.
std::vector<std::string> makeFrame()
{
    std::vector<std::string> lines;
    // Holds one formatted body, rotation or marker item at a time; each is appended to the growing
    // line before the next is formatted.
    char buf[256];
    lines.push_back("fr 215430");
    lines.push_back("ts 43612.125000");
    lines.push_back("6dcal 11");

    std::string body = "6d 10";
    for (int i = 0; i < 10; ++i) {
        const double a = 0.3 * i;
        std::snprintf(buf, sizeof(buf), " [%d 1.000][%.3f %.3f %.3f %.4f %.4f %.4f]", i, 326.848 + 11.5 * i,
                      -187.216 + 3.25 * i, 1079.302 - 7.75 * i, -16.1119 + i, -3.1110, -166.1920 + 2 * i);
        body += buf;
        std::snprintf(buf, sizeof(buf), "[%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f]", std::cos(a), std::sin(a), 0.0,
                      -std::sin(a), std::cos(a), 0.0, 0.0, 0.0, 1.0);
        body += buf;
    }
    lines.push_back(body);

    lines.push_back("6dmt 1 [0 1.000 1][410.227 -95.880 1103.517][-0.957268 0.244601 -0.154289 -0.240836 "
                    "-0.969640 -0.042445 -0.159990 -0.003570 0.987113]");

    std::string markers = "3d 20";
    for (int i = 0; i < 20; ++i) {
        std::snprintf(buf, sizeof(buf), " [%d 1.000][%.3f %.3f %.3f]", i + 1, -512.125 + 53.5 * i, 871.25 - 17.75 * i,
                      1204.5 + 9.125 * i);
        markers += buf;
    }
    lines.push_back(markers);
    return lines;
}

// The reference: what a straightforward sscanf reader does, one call per item.
struct SscanfParser
{
    unsigned frame = 0;
    double ts = -1;
    int cal = -1;
    // Sized to the frame's counts; parse fills at most 10 bodies, 1 tool and 20 markers, whatever
    // count a line announces.
    std::vector<Orvena_Body_Type_d> bodies = std::vector<Orvena_Body_Type_d>(10);
    std::vector<Orvena_MeaTool_Type_d> tools = std::vector<Orvena_MeaTool_Type_d>(1);
    std::vector<Orvena_Marker_Type_d> markers = std::vector<Orvena_Marker_Type_d>(20);

    // Tries each line prefix in turn; the first whose leading number converts decides the line,
    // and a line matching none is accepted as true without storing anything.
    bool parse(const char* s)
    {
        int n = 0, used = 0;
        if (std::sscanf(s, "fr %u", &frame) == 1)
            return true;
        if (std::sscanf(s, "ts %lf", &ts) == 1)
            return true;
        if (std::sscanf(s, "6dcal %d", &cal) == 1)
            return true;
        // %n records how many characters were consumed without counting as a conversion, so the
        // result is still 1 and s moves to the first item.
        if (std::sscanf(s, "6d %d%n", &n, &used) == 1) {
            s += used;
            for (int i = 0; i < n && i < 10; ++i) {
                Orvena_Body_Type_d& b = bodies[i];
                double angles[3];
                double* r = b.rotation;
                // 17 conversions: id, quality, three position values, three angles that are read
                // and discarded, and nine rotation values; one short item rejects the whole line.
                if (std::sscanf(s, " [%d %lf][%lf %lf %lf %lf %lf %lf][%lf %lf %lf %lf %lf %lf %lf %lf %lf]%n", &b.id,
                                &b.quality, &b.position[0], &b.position[1], &b.position[2], &angles[0], &angles[1],
                                &angles[2], &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &used)
                    != 17)
                    return false;
                s += used;
            }
            return true;
        }
        if (std::sscanf(s, "6dmt %d%n", &n, &used) == 1) {
            s += used;
            for (int i = 0; i < n && i < 1; ++i) {
                Orvena_MeaTool_Type_d& t = tools[i];
                int word = 0;
                double* r = t.rotation;
                // 15 conversions; the third number of the first bracket is a bit word decoded into
                // buttons below.
                if (std::sscanf(s, " [%d %lf %d][%lf %lf %lf][%lf %lf %lf %lf %lf %lf %lf %lf %lf]%n", &t.id, &t.quality,
                                &word, &t.position[0], &t.position[1], &t.position[2], &r[0], &r[1], &r[2], &r[3],
                                &r[4], &r[5], &r[6], &r[7], &r[8], &used)
                    != 15)
                    return false;
                // Bits 0 to 3 become four button flags: a word of 5 gives 1, 0, 1, 0.
                for (int k = 0; k < 4; ++k)
                    t.button[k] = (word >> k) & 1;
                s += used;
            }
            return true;
        }
        if (std::sscanf(s, "3d %d%n", &n, &used) == 1) {
            s += used;
            for (int i = 0; i < n && i < 20; ++i) {
                Orvena_Marker_Type_d& m = markers[i];
                if (std::sscanf(s, " [%d %lf][%lf %lf %lf]%n", &m.id, &m.quality, &m.position[0], &m.position[1],
                                &m.position[2], &used)
                    != 5)
                    return false;
                s += used;
            }
            return true;
        }
        return true;
    }
};

// Built on first call and shared by checkAgreement and both benchmarks, so every run parses
// identical text.
const std::vector<std::string>& frame()
{
    static const std::vector<std::string> lines = makeFrame();
    return lines;
}

// Sum of line lengths without terminators, recomputed on every call.
size_t frameBytes()
{
    size_t n = 0;
    for (const std::string& l : frame())
        n += l.size();
    return n;
}

// Both readers must agree before their speed means anything.
void checkAgreement()
{
    OrvenaParser p;
    SscanfParser s;
    // 4096 bytes holds the longest line, the 10-body one, together with its terminator.
    std::vector<char> buffer(4096);
    p.startFrame();
    for (const std::string& l : frame()) {
        std::memcpy(buffer.data(), l.c_str(), l.size() + 1);
        char* pos = buffer.data();
        // The parser receives a writable copy through a pointer to its position, while the sscanf
        // reader parses the original string.
        if (!p.parseLine(&pos) || !s.parse(l.c_str())) {
            std::fprintf(stderr, "frame line rejected\n");
            std::exit(1);
        }
    }
    p.endFrame();
    // memcmp compares exact bit patterns, so both readers must produce the identical double from
    // the same text; apart from its count, the tool is not compared.
    bool same = p.getNumBody() == 10 && p.getNumMarker() == 20 && p.getNumMeaTool() == 1
        && p.getFrameCounter() == s.frame && p.getTimeStamp() == s.ts;
    for (int i = 0; same && i < 10; ++i)
        same = std::memcmp(p.getBody(i)->rotation, s.bodies[i].rotation, sizeof(double) * 9) == 0
            && std::memcmp(p.getBody(i)->position, s.bodies[i].position, sizeof(double) * 3) == 0;
    for (int i = 0; same && i < 20; ++i)
        same = std::memcmp(p.getMarker(i)->position, s.markers[i].position, sizeof(double) * 3) == 0;
    if (!same) {
        std::fprintf(stderr, "OrvenaParser and sscanf disagree\n");
        std::exit(1);
    }
}

void reportRates(benchmark::State& state)
{
    // Six lines per iteration; kIsRate divides by elapsed time, giving lines per second.
    const double lines = static_cast<double>(state.iterations()) * static_cast<double>(frame().size());
    state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frameBytes()));
}

void BM_OrvenaParser(benchmark::State& state)
{
    OrvenaParser parser;
    std::vector<char> buffer(4096);
    const std::vector<std::string>& lines = frame();
    for (auto _ : state) {
        parser.startFrame();
        for (const std::string& l : lines) {
            // As a module does: copy the line into its own writable buffer.
            std::memcpy(buffer.data(), l.c_str(), l.size() + 1);
            char* pos = buffer.data();
            // The copy above is inside the timed loop, so its cost counts toward the parser's
            // time.
            benchmark::DoNotOptimize(parser.parseLine(&pos));
        }
        parser.endFrame();
        // Makes the records written by this frame count as observed, so the parse is not dropped
        // as unused.
        benchmark::ClobberMemory();
    }
    reportRates(state);
}
BENCHMARK(BM_OrvenaParser);

void BM_Sscanf(benchmark::State& state)
{
    // One set of records is overwritten on every frame; this reader needs no start or end calls.
    SscanfParser parser;
    const std::vector<std::string>& lines = frame();
    for (auto _ : state) {
        for (const std::string& l : lines)
            benchmark::DoNotOptimize(parser.parse(l.c_str()));
        benchmark::ClobberMemory();
    }
    reportRates(state);
}
BENCHMARK(BM_Sscanf);

} // namespace

int main(int argc, char** argv)
{
    // Runs before benchmark::Initialize, so a rejected line or a disagreement exits with status 1
    // before any timing.
    checkAgreement();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
