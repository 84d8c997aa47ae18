// The system information file's two costs on the workstation: copying a
// 10 MB event log with one open-append-close per line, and writing a whole
// report against a link stub that answers every query at once (so that the
// writer, not the Controller, sets the pace).

#include "BackendVersions.h"
#include "ExportConfiguration.h"
#include "ExportSystemInformation.h"
#include "IOManager.h"
#include "IOManagerUdpTcp.h"
#include "MessageBoxProvider.h"
#include "SimFixture.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Answers "orvena2 get <param>" from the report seed, everything else "orvena2 ok".
class StubLink : public IOManager
{
public:
    // Reads the seed file, skipping blank, "#" and "[" lines, dropping a leading "!" and splitting
    // at the first " = ". For example, "!camera foo = 3" stores key "camera foo" with value "3". A
    // later duplicate key replaces an earlier one. If the file cannot be opened, values stays
    // empty and every get receives the unknown-parameter answer.
    StubLink() : IOManager(nullptr)
    {
        QFile seed(QStringLiteral(REPORT_SEED));
        if (!seed.open(QIODevice::ReadOnly))
            return;
        for (QByteArray line : seed.readAll().split('\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#') || line.startsWith('['))
                continue;
            if (line.startsWith('!'))
                line = line.mid(1);
            const int at = line.indexOf(" = ");
            // at > 0 skips a line that begins with " = " and so has an empty key.
            if (at > 0)
                values.insert(line.left(at), line.mid(at + 3));
        }
    }
    // Registrations are accepted with no effect, since this stub never sends anything unasked.
    int register_request(const char *, Requester *) override { return 0; }
    int unregister_request(const char *, Requester *) override { return 0; }
    int execute_command(char *reply, const char *line) override
    {
        // Every command counts, get or not, so "queries" reports all traffic of one report.
        ++queries;
        QByteArray text(line);
        QByteArray answer = "orvena2 ok";
        if (text.startsWith("orvena2 get ")) {
            // 12 is the length of the get prefix including its trailing space, leaving only the
            // parameter name.
            const QByteArray param = text.mid(12);
            auto it = values.constFind(param);
            answer = it == values.constEnd() ? QByteArray("orvena2 err -2 \"unknown parameter\"")
                                             : "orvena2 set " + param + ' ' + *it;
        }
        // Truncates the answer to kReplySize bytes including the terminator.
        qstrncpy(reply, answer.constData(), kReplySize);
        return 0;
    }
    QHash<QByteArray, QByteArray> values;
    long queries = 0;
};

void BM_copyLog10MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString log = dir.path() + "/events.log";
    {
        QFile f(log);
        f.open(QIODevice::WriteOnly);
        QByteArray line = "2026-01-01 10:00:00 Camera c01: reflex scan finished, 12 fixed reflexes kept";
        // Padded with dots to 99 characters plus a newline, 100 bytes per line; 10*1024*1024/100 =
        // 104857 lines make 10485700 bytes.
        line = line.leftJustified(99, '.') + '\n';
        for (int i = 0; i < 10 * 1024 * 1024 / 100; ++i)
            f.write(line);
    }
    ExportSystemInformation dialog(nullptr, nullptr, nullptr);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString out = dir.path() + "/out.txt";
        // Removed before each iteration so every copy starts without the previous iteration's
        // output.
        QFile::remove(out);
        dialog.copyfileToResult(out, log, QStringLiteral("v2.14.1"), true, false);
        // Throughput is counted from the source log's size, not from the size of the output.
        bytes += QFileInfo(log).size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_copyLog10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_wholeReport(benchmark::State &state)
{
    QTemporaryDir dir;
    StubLink link;
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 22, 0);
    ExportConfiguration writer(&link, nullptr, &versions);
    long lines = 0;
    for (auto _ : state) {
        const QString out = dir.path() + "/report.txt";
        writer.exportConfigurations(out, false, true);
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        // Newlines summed over all iterations feed the lines per second rate.
        lines += f.readAll().count('\n');
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    // Average number of link commands for one whole report.
    state.counters["queries"] = double(link.queries) / double(state.iterations());
}
BENCHMARK(BM_wholeReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report seed at 1.22 on the stand-in Controller: what the operator
// waits for, since the GUI does not react while the report is written.
void BM_reportAgainstSim(benchmark::State &state)
{
    // Swallows every message box so that no dialog can block the timed loop.
    struct NoBoxes : MessageBoxProvider {
        void openMessageBox(int, QString, QString) override {}
    } boxes;
    SimFixture sim;
    if (!sim.start({"--seed", QStringLiteral(REPORT_SEED)})) {
        state.SkipWithError("the stand-in Controller did not start");
        return;
    }
    IOManagerUdpTcp link(&boxes);
    unsigned short localPort = 0;
    if (link.init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0) {
        state.SkipWithError("no link to the stand-in Controller");
        return;
    }
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 22, 0);
    ExportConfiguration writer(&link, nullptr, &versions);
    QTemporaryDir dir;
    double queries = 0;
    for (auto _ : state) {
        // Cleared on each iteration so the count after the loop holds only the last report's
        // queries.
        sim.clearLog();
        writer.exportConfigurations(dir.path() + "/report.txt", false, true);
        queries = sim.receivedLines().size();
    }
    state.counters["queries"] = queries;
}
BENCHMARK(BM_reportAgainstSim)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Runs headless unless a platform is already chosen in the environment.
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
