// Datagrams per second from a sender process on loopback through the
// dispatch thread to a registered Requester: 10-body "6d" frames sent at a
// steady rate. Of datagrams that queue up the link takes only the newest, so
// the figure is what the thread dispatches, beside what was sent. (A sender
// that floods the socket measures the kernel's loopback path more than the
// link: its figures swing by an order of magnitude from run to run.)
#include "BenchResponder.h"
#include "IOManagerUdpTcp.h"
#include "Requester.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Counter : Requester {
    std::atomic<long> datagrams{0};
    char copy[4096];
    int set_ascii_data(const char *key, const char *line) override
    {
        // What a module does: copy the line for its own parser.
        std::snprintf(copy, sizeof copy, "%s", line);
        if (key[0] == 'f')
            ++datagrams;
        return 0;
    }
    void set_mea_started() override {}
    void set_mea_stopped() override {}
};

std::string frame()
{
    std::string out = "fr 1\r\n6d 10";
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
    const std::string data = frame();
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    long sent = 0;
    int rate = 0;
    auto start = std::chrono::steady_clock::now();
    long sentAtStart = 0;
    for (;;) {
        const int burst = rate == 0 ? 256 : 1;
        for (int i = 0; i < burst; ++i)
            if (::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) > 0)
                ++sent;
        if (rate > 0) {
            // Keep to the rate: wait until the next datagram is due.
            const auto due = start + std::chrono::duration<double>(double(sent - sentAtStart) / rate);
            while (std::chrono::steady_clock::now() < due) {
            }
        }
        char command = 0;
        if (::recv(control, &command, 1, MSG_DONTWAIT) != 1)
            continue;
        if (command == 'r') {
            if (::read(control, &rate, sizeof rate) != sizeof rate)
                _exit(1);
            start = std::chrono::steady_clock::now();
            sentAtStart = sent;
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
    double dispatched = 0;
    double sent = 0;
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

void BM_DispatchThroughput(benchmark::State &state)
{
    if (!g_setup->ok) {
        state.SkipWithError("no link or no sender");
        return;
    }
    const int rate = int(state.range(0));
    setRate(rate);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Counter &counter = g_setup->counter;
    const long batch = 1000;
    const long sentBefore = askSent('c');
    const long before = counter.datagrams;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Sleep rather than spin: the dispatch thread needs the processor.
        const long target = counter.datagrams + batch;
        while (counter.datagrams < target)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long sent = askSent('c') - sentBefore;
    const long dispatched = counter.datagrams - before;
    state.SetItemsProcessed(dispatched);
    state.counters["sent_per_second"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
    g_figures[rate] = {dispatched / seconds, sent / seconds};
}

} // namespace

// The sender keeps to that many datagrams per second (0 would flood).
BENCHMARK(BM_DispatchThroughput)->Arg(30000)->Arg(60000)->Arg(100000)->UseRealTime()->MinTime(2.0);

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
    for (const auto &f : g_figures)
        std::printf("dispatch_throughput: sender %s: %.0f datagrams/s dispatched of %.0f/s sent "
                    "(goal >= 30000), %zu-byte frames\n",
                    f.first ? (std::to_string(f.first) + "/s").c_str() : "flooding",
                    f.second.dispatched, f.second.sent, frame().size());
    return 0;
}
