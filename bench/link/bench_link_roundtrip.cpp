// One get_par through IOManagerUdpTcp against a minimal responder, compared
// with a raw TCP ping-pong of the same bytes against the same responder.
#include "BenchResponder.h"
#include "IOManagerUdpTcp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Created in main before any benchmark runs and reset after all have finished, so every Link and
// Raw connects to the same live port.
std::unique_ptr<BenchResponder> g_responder;
// Mean nanoseconds per exchange, written only by BM_RoundtripRatio; main prints its summary only
// when this and g_rawNs are both above zero.
double g_linkNs = 0;
double g_rawNs = 0;

// sizeof counts the terminating zero byte, so the raw channel sends that byte too.
const char kLine[] = "orvena2 get bench value";

struct Link {
    IOManagerUdpTcp link{nullptr};
    bool ok = false;
    Link()
    {
        unsigned short udp = 0;
        // Success is a zero return from init; the local UDP port it reports is not used
        // afterwards.
        ok = link.init("127.0.0.1", g_responder->port(), &udp) == 0;
    }
    bool exchange()
    {
        char value[IOManager::kReplySize];
        // Counts as success only when get_par returns 0 and the reply's first character is '1'.
        return link.get_par(value, "bench value") == 0 && value[0] == '1';
    }
};

struct Raw {
    // The socket is opened in the member initializer, before the constructor body connects it to
    // the responder's port on loopback.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    bool ok = false;
    Raw()
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(g_responder->port());
        ok = ::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
    }
    ~Raw() { ::close(fd); }
    bool exchange()
    {
        char reply[200];
        // A single recv is taken as the whole reply: any positive byte count passes, and one byte
        // of the buffer is kept free.
        return ::send(fd, kLine, sizeof kLine, MSG_NOSIGNAL) == ssize_t(sizeof kLine)
               && ::recv(fd, reply, sizeof reply - 1, 0) > 0;
    }
};

// Works with Link or Raw: each must set ok in its default constructor and offer exchange()
// returning success.
template <typename Channel>
void BM_Roundtrip(benchmark::State &state)
{
    Channel channel;
    if (!channel.ok) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        // A failed exchange stops the loop and marks the run as an error instead of timing a
        // broken connection.
        if (!channel.exchange()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}

// Both channels in turns, so that a changing machine load hits both alike:
// the ratio comes from here.
void BM_RoundtripRatio(benchmark::State &state)
{
    Link link;
    Raw raw;
    if (!link.ok || !raw.ok) {
        state.SkipWithError("no connection");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration linkTime{}, rawTime{};
    long turns = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        link.exchange();
        // b ends the link interval and starts the raw one, so each turn times both channels back
        // to back under the same load.
        const auto b = Clock::now();
        raw.exchange();
        linkTime += b - a;
        rawTime += Clock::now() - b;
        ++turns;
    }
    // Mean per exchange: for example, 30 ms of link time over 1000 turns gives 30000 ns.
    g_linkNs = std::chrono::duration<double, std::nano>(linkTime).count() / double(turns);
    g_rawNs = std::chrono::duration<double, std::nano>(rawTime).count() / double(turns);
    // A ratio above 1 means get_par takes longer than the raw exchange.
    state.counters["ratio"] = g_linkNs / g_rawNs;
}

} // namespace

BENCHMARK_TEMPLATE(BM_Roundtrip, Link)->Name("BM_LinkGetPar")->UseRealTime()->MinTime(1.0);
BENCHMARK_TEMPLATE(BM_Roundtrip, Raw)->Name("BM_RawPingPong")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RoundtripRatio)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    g_responder = std::make_unique<BenchResponder>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_linkNs > 0 && g_rawNs > 0)
        std::printf("link_roundtrip: get_par %.1f us, raw ping-pong %.1f us, ratio %.2f (goal <= 1.3)\n",
                    g_linkNs / 1000, g_rawNs / 1000, g_linkNs / g_rawNs);
    g_responder.reset();
    return 0;
}
