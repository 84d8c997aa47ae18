// What the operator needs of the dispatch thread, with 10-body "6d" frames
// sent from another process on loopback at a steady rate:
//  - at 1 000 datagrams/s (above the Controller's fastest output) every
//    datagram reaches the Requester, none merged, at under 5 % of one core
//    for the dispatch thread;
//  - under overload (30 000/s offered) the link merges by design (it takes
//    the newest of the datagrams that queued up), and the newest reaches
//    set_ascii_data within 1 ms at the 99th percentile.
// Each frame carries its send time (monotonic clock, shared by the two
// processes) as its frame number, so the receiver measures the delay.
#include "BenchResponder.h"
#include "IOManagerUdpTcp.h"
#include "Requester.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include <mutex>

namespace {

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Counter : Requester {
    std::atomic<long> datagrams{0};
    std::atomic<bool> haveClock{false};
    clockid_t threadClock{};
    std::mutex delaysLock;
    std::vector<long long> delays; // ns from send to delivery
    char copy[4096];
    int set_ascii_data(const char *key, const char *line) override
    {
        // What a module does: copy the line for its own parser.
        std::snprintf(copy, sizeof copy, "%s", line);
        if (key[0] == 'f') {
            const long long now = nowNs();
            if (!haveClock) {
                pthread_getcpuclockid(pthread_self(), &threadClock);
                haveClock = true;
            }
            const char *number = std::strchr(line, ' ');
            const long long sent = number ? std::atoll(number + 1) : 0;
            if (sent > 0) {
                std::lock_guard<std::mutex> hold(delaysLock);
                if (delays.size() < 1000000)
                    delays.push_back(now - sent);
            }
            ++datagrams;
        }
        return 0;
    }
    void set_mea_started() override {}
    void set_mea_stopped() override {}
    // CPU time of the dispatch thread so far, in seconds.
    double threadCpu() const
    {
        timespec ts{};
        if (!haveClock || clock_gettime(threadClock, &ts) != 0)
            return 0;
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    }
};

// The bodies of a frame; the frame line before them carries the send time.
std::string bodies()
{
    std::string out = "6d 10";
    char body[256];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(body, sizeof body,
                      " [%d 1.000][%.3f %.3f %.3f 0.000 0.000 %.3f]"
                      "[%.6f %.6f 0.000000 %.6f %.6f 0.000000 0.000000 0.000000 1.000000]",
                      i, -600.0 + 100 * i, 250.5, 1200.25, 12.5, 0.5, 0.866025, -0.866025, 0.5);
        out += body;
    }
    return out + "\r\n";
}

// Forked before any thread exists. Commands on its socket: the data port
// first, then 'r' + rate (datagrams/s, 0 = as fast as it can), 'c' (report
// the count sent so far), 'q' (report and quit).
pid_t g_sender = -1;
int g_control = -1;

void senderProcess(int control)
{
    unsigned short port = 0;
    if (::read(control, &port, sizeof port) != sizeof port)
        _exit(1);
    const std::string body = bodies();
    std::string data;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    long sent = 0;
    int rate = 0;
    auto lastSend = std::chrono::steady_clock::now();
    for (;;) {
        const int burst = rate == 0 ? 256 : 1;
        for (int i = 0; i < burst; ++i) {
            lastSend = std::chrono::steady_clock::now();
            data = "fr " + std::to_string(nowNs()) + "\r\n" + body;
            if (::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) > 0)
                ++sent;
        }
        if (rate > 0) {
            // Keep to the rate: the next datagram one interval after the last
            // one. A sender held up by the scheduler does not catch up with a
            // burst, which would offer more than the rate for a moment.
            const auto due = lastSend + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(1.0 / rate));
            while (std::chrono::steady_clock::now() < due) {
            }
        }
        char command = 0;
        if (::recv(control, &command, 1, MSG_DONTWAIT) != 1)
            continue;
        if (command == 'r') {
            if (::read(control, &rate, sizeof rate) != sizeof rate)
                _exit(1);
            continue;
        }
        if (::write(control, &sent, sizeof sent) != sizeof sent || command == 'q')
            _exit(0);
    }
}

long askSent(char command)
{
    long sent = 0;
    if (::write(g_control, &command, 1) != 1 || ::read(g_control, &sent, sizeof sent) != sizeof sent)
        return -1;
    return sent;
}

void setRate(int rate)
{
    const char command = 'r';
    if (::write(g_control, &command, 1) != 1 || ::write(g_control, &rate, sizeof rate) != sizeof rate)
        std::perror("sender");
}

struct Figure {
    double sent = 0;       // per second
    double dispatched = 0; // per second
    long merged = 0;       // datagrams sent but never delivered
    double cpuPercent = 0; // of one core, dispatch thread
    double p50us = 0, p99us = 0;
};
std::map<int, Figure> g_figures; // by sending rate

// One link for all runs of the benchmark: the sender knows only its port.
struct Setup {
    BenchResponder responder{{{"status active", "mea"}, {"system version", "v0.0.1"}}};
    IOManagerUdpTcp link{nullptr};
    Counter counter;
    bool ok = false;

    Setup()
    {
        unsigned short udp = 0;
        if (link.init("127.0.0.1", responder.port(), &udp) != 0)
            return;
        link.register_request("fr", &counter);
        link.register_request("6d", &counter);
        char value[IOManager::kReplySize];
        link.get_par(value, "status active"); // the poll sees a measurement: dispatch starts
        ok = ::write(g_control, &udp, sizeof udp) == sizeof udp;
    }
    ~Setup()
    {
        link.unregister_request("fr", &counter);
        link.unregister_request("6d", &counter);
    }
};
Setup *g_setup = nullptr;

double percentile(std::vector<long long> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]);
}

// Runs the sender at the rate for the benchmark's time, then lets the link
// drain, and compares what was sent with what was delivered.
void BM_Dispatch(benchmark::State &state)
{
    if (!g_setup->ok) {
        state.SkipWithError("no link or no sender");
        return;
    }
    const int rate = int(state.range(0));
    Counter &counter = g_setup->counter;
    setRate(rate);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settle
    {
        std::lock_guard<std::mutex> hold(counter.delaysLock);
        counter.delays.clear();
    }
    const long sentBefore = askSent('c');
    const long before = counter.datagrams;
    const double cpuBefore = counter.threadCpu();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    setRate(1); // nearly stop, then let the queue drain; both counts include the slow ones
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long sent = askSent('c') - sentBefore;
    const long dispatched = counter.datagrams - before;
    const double cpu = counter.threadCpu() - cpuBefore;
    std::vector<long long> delays;
    {
        std::lock_guard<std::mutex> hold(counter.delaysLock);
        delays = counter.delays;
    }
    Figure f;
    f.sent = sent / seconds;
    f.dispatched = dispatched / seconds;
    f.merged = sent - dispatched;
    f.cpuPercent = 100.0 * cpu / seconds;
    f.p50us = percentile(delays, 0.50) / 1000.0;
    f.p99us = percentile(delays, 0.99) / 1000.0;
    g_figures[rate] = f;
    state.SetItemsProcessed(dispatched);
    state.counters["sent"] = double(sent);
    state.counters["merged"] = double(f.merged);
    state.counters["cpu_percent"] = f.cpuPercent;
    state.counters["p99_us"] = f.p99us;
}

} // namespace

// The sender keeps to that many datagrams per second.
BENCHMARK(BM_Dispatch)->Arg(1000)->Arg(30000)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, channel) != 0)
        return 1;
    g_sender = ::fork();
    if (g_sender == 0) {
        ::close(channel[0]);
        senderProcess(channel[1]);
    }
    ::close(channel[1]);
    g_control = channel[0];

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto setup = std::make_unique<Setup>();
    g_setup = setup.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup.reset();
    askSent('q');
    ::waitpid(g_sender, nullptr, 0);
    for (const auto &f : g_figures) {
        const Figure &g = f.second;
        std::printf("dispatch: %d/s offered: %.0f/s sent, %.0f/s delivered, %ld merged, dispatch thread "
                    "%.2f %% of a core, delay p50 %.0f us, p99 %.0f us\n",
                    f.first, g.sent, g.dispatched, g.merged, g.cpuPercent, g.p50us, g.p99us);
    }
    std::printf("goals: at 1000/s none merged and under 5 %% of a core; at 30000/s p99 under 1000 us\n");
    return 0;
}
