/*
 * Links the front end to one Controller: commands and replies travel over TCP, and tracking data
 * arrives as UDP datagrams. execute_command serialises exchanges under the channel lock. It
 * brackets tracking and cal commands with status polls, logs each exchange and waits for the
 * reply. A send error, a closed connection or a time-out marks the link broken, and every later
 * command then returns -222 without sending. A status change seen in the polls, or in a direct
 * status query, notifies the measurement listeners and may start the dispatch thread. That thread
 * hands each data line of the Controller's datagrams to the Requesters registered for its key.
 */
#include "IOManagerUdpTcp.h"

#include "ControllerText.h"
#include "DataLines.h"
#include "EventLine.h"
#include "MessageBoxProvider.h"
#include "Requester.h"
#include "ap_socket.h"
#include "ap_thread.h"
#include "ap_time.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// These are the permits a running command lends to the listeners in notifyMeasurement and takes
// back afterwards.
constexpr int kCommandPermits = 5;
// Two seconds is the default reply wait. As the value of m_externalTimeout_us it also means no
// override in receive_command.
constexpr int kDefaultWait_us = 2000000;
constexpr int kLogLimitMiB = 10;
// The log size is checked only once every 3000 log writes, counted across all links.
constexpr int kLogCheckEvery = 3000;
constexpr const char *kBrokenReply = "orvena2 err command_exec";
// The status query, and the replies its answer is compared against in execute_command.
constexpr const char *kStatePoll = "orvena2 get status active";
constexpr const char *kStateNone = "orvena2 set status active none";
constexpr const char *kStateMea = "orvena2 set status active mea";
constexpr const char *kStateCal = "orvena2 set status active cal";
constexpr const char *kStateErr = "orvena2 set status active err";

// One counter for the whole program, whatever link writes.
std::atomic<int> g_logSizeChecks{0};

bool startsWith(const char *text, const char *prefix)
{
    // An empty prefix matches every text.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool equals(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

void copyReply(char *reply, const char *text)
{
    // Longer texts are cut to kReplySize - 1 characters plus the NUL.
    std::snprintf(reply, IOManager::kReplySize, "%s", text);
}

// Scoped hold of a recursive portability-layer mutex that can be let go early.
class Hold
{
public:
    explicit Hold(void *mutex) : m_mutex(mutex) { ap_mutex_lock(m_mutex); }
    ~Hold() { unlock(); }
    void unlock()
    {
        if (m_mutex) {
            ap_mutex_unlock(m_mutex);
            m_mutex = nullptr;
        }
    }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    void *m_mutex;
};

// Reads up to three dot-separated numbers, and any missing or non-numeric part becomes 0. For
// example, "v2.14.0 build 7" is cut at the 'b' to "v2.14.0 ", its letters are removed to give
// "2.14.0 ", and it is cut at the blank, giving 2, 14, 0. "v3" gives 3, 0, 0.
void versionNumbers(QString text, int numbers[3])
{
    text = text.toLower();
    // Letters after the numbers ("2.14.1b", "v2.14.0 build 7") end the version.
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) >= QLatin1Char('a') && text.at(i) <= QLatin1Char('z')) {
            text.truncate(i);
            break;
        }
    }
    static const QRegularExpression letters(QStringLiteral("[a-z]"));
    text.remove(letters);
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.truncate(blank);
    const int first = text.indexOf(QLatin1Char('.'));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char('.'), first + 1);
    const QString parts[3] = {
        first < 0 ? text : text.left(first),
        first < 0 ? QString() : text.mid(first + 1, second < 0 ? -1 : second - first - 1),
        second < 0 ? QString() : text.mid(second + 1)};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        numbers[i] = ok ? v : 0;
    }
}

} // namespace

IOManagerUdpTcp::IOManagerUdpTcp(MessageBoxProvider *provider)
    : IOManager(provider),
      m_channelLock(nullptr),
      m_dispatchLock(nullptr),
      m_registryLock(nullptr),
      m_tcp(nullptr),
      m_udp(nullptr),
      m_controllerIp(0),
      m_initialised(false),
      m_broken(false),
      m_inDispatch(false),
      m_hasKeys(false),
      m_measuring(false),
      m_run(true),
      m_threadActive(false),
      m_threadsRunning(0),
      m_datagram(new char[kDatagramSize]),
      m_logEnabled(false),
      m_logDir(QDir::homePath() + QStringLiteral("/.BEX/Orvena2"))
{
    m_address[0] = '\0';
    ap_mutex_init(&m_channelLock);
    ap_mutex_init(&m_dispatchLock);
    ap_mutex_init(&m_registryLock);
    // Starting at the default value means no external wait override is in effect.
    m_externalTimeout_us = kDefaultWait_us;
}

IOManagerUdpTcp::~IOManagerUdpTcp()
{
    // Waiting for the dispatch threads first keeps them from touching the sockets, mutexes or
    // buffer freed below.
    about_to_exit();
    closeTcp();
    if (m_udp) {
        ap_udp_exit(m_udp);
        m_udp = nullptr;
    }
    ap_mutex_destroy(m_channelLock);
    ap_mutex_destroy(m_dispatchLock);
    ap_mutex_destroy(m_registryLock);
    delete[] m_datagram;
}

void IOManagerUdpTcp::closeTcp()
{
    if (m_tcp) {
        ap_tcp_exit(m_tcp);
        m_tcp = nullptr;
    }
}

// Returns -1 if already initialised or connected, and -2 for a bad address, a failed name lookup
// or a failed TCP connect. A UDP failure only shows a box and clears m_initialised, which later
// makes the dispatch thread refuse to run. localPort receives the UDP socket's local port.
int IOManagerUdpTcp::init(const char *address, unsigned short port, unsigned short *localPort)
{
    if (m_initialised || m_tcp)
        return -1;
    // A longer text is refused: cutting it would name another host.
    if (!address || std::strlen(address) >= sizeof m_address)
        return -2;
    m_initialised = true;
    std::snprintf(m_address, sizeof m_address, "%s", address);
    if (ap_udp_init(&m_udp, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL) != 0) {
        m_udp = nullptr;
        if (MessageBoxProvider *p = messageBoxProvider())
            p->openMessageBox(2, QStringLiteral("UDP Error"), QStringLiteral("cannot get port "));
        m_initialised = false;
    } else if (localPort) {
        ap_ip_getsockaddr(m_udp, nullptr, localPort);
    }
    const uint32_t ip = ap_ip_name2ip(m_address);
    if (ip == 0 || ap_tcp_client_init(&m_tcp, ip, port) != 0) {
        m_tcp = nullptr;
        return -2;
    }
    m_controllerIp = ip;
    return 0;
}

// ---- command exchange ----

int IOManagerUdpTcp::send_receive_command(char *reply, const char *line, int timeout_ms)
{
    reply[0] = '\0';
    if (!line || strnlen(line, kMaxLine + 1) > kMaxLine)
        return -1;
    if (!m_tcp)
        return -2;
    // Drop a late reply of an earlier command.
    char stale[1024];
    // The zero wait only takes what is already queued, so the reply read below belongs to this
    // line.
    ap_tcp_receive(m_tcp, stale, sizeof stale, 0);
    const int sent = ap_tcp_send(m_tcp, line, static_cast<int>(std::strlen(line)) + 1,
                                 kDefaultWait_us);
    // A send time-out gives -1, which does not break the link; any other send failure gives -2.
    if (sent == -1)
        return -1;
    if (sent != 0)
        return -2;
    // An asynchronous command returns 1 once it is sent, and its reply is collected later by
    // getAsyncCmdReturned.
    if (runningAsync())
        return 1;
    return receive_command(reply, line, timeout_ms);
}

int IOManagerUdpTcp::receive_command(char *reply, const char *, int timeout_ms)
{
    reply[0] = '\0';
    if (!m_tcp)
        return -12;
    const int external = m_externalTimeout_us;
    int64_t wait_us;
    // An external wait other than 2 s overrides everything. Otherwise -1 means 2 s, and for
    // example 3000 ms becomes 3000000 us.
    if (external != kDefaultWait_us)
        wait_us = external;
    else if (timeout_ms < 0)
        wait_us = kDefaultWait_us;
    else
        wait_us = static_cast<int64_t>(timeout_ms) * 1000;
    // At most 199 bytes are read so that the NUL fits. A wait time-out maps to -111, a closed
    // connection to -22, and any other result to -12.
    const int n = ap_tcp_receive(m_tcp, reply, kReplySize - 1, wait_us);
    if (n > 0) {
        reply[n] = '\0';
        return 0;
    }
    if (n == -1)
        return -111;
    return n == -22 ? -22 : -12;
}

void IOManagerUdpTcp::pollState(char *state)
{
    // Putting the configuration aside makes the poll synchronous, and keeps it from consuming the
    // settings meant for the caller's command. On failure the state is left empty.
    const NextCmdConfig saved = suspendConfiguration();
    if (send_receive_command(state, kStatePoll, -1) != 0)
        state[0] = '\0';
    restoreConfiguration(saved);
}

int IOManagerUdpTcp::execute_command(char *reply, const char *line)
{
    if (!reply || !line)
        return -31;
    // The lock covers the polls and the exchange itself. It is released before the listeners are
    // notified, so that they can send commands of their own.
    Hold channel(m_channelLock);
    if (m_broken) {
        copyReply(reply, kBrokenReply);
        closeTcp();
        return -222;
    }
    // Tracking and cal commands can change the Controller's state. For example, with a configured
    // timeout of -1, "orvena2 tracking start" waits at least 6000 ms.
    const bool stateCommand = startsWith(line, "orvena2 tracking ") || startsWith(line, "orvena2 cal ");
    int timeout = nextCommandTimeout();
    char before[kReplySize] = "";
    char after[kReplySize] = "";
    if (stateCommand) {
        pollState(before);
        if (equals(line, "orvena2 tracking stop"))
            timeout = std::max(timeout, 3000);
        else if (equals(line, "orvena2 tracking start"))
            timeout = std::max(timeout, 6000);
    }
    // The command is logged before it is sent and again with its reply, so a hang still leaves the
    // command in the log.
    if (m_logEnabled)
        writeLogFile(controllerText(line), QString(), 0, false);
    int result = send_receive_command(reply, line, timeout);
    // An asynchronous command skips the after-poll and the reply log here; getAsyncCmdReturned
    // logs the reply when it arrives.
    if (result == 1)
        return 1;
    if (m_logEnabled) {
        writeLogFile(controllerText(line), controllerText(reply), result, true);
        checkLogFileSize(kLogLimitMiB);
    }
    // A Controller going down while answering these does not break the link.
    if (equals(line, "orvena2 system shutdown") || equals(line, "orvena2 system reboot"))
        return result;
    if (result == -111) {
        // A time-out gets one more 2 s receive. If that also fails, an event line records the
        // masked command and the link is then marked broken below.
        result = receive_command(reply, line, -1);
        if (result != 0) {
            sendEventLine(this, "IOManagerUdpTcp",
                          QStringLiteral("UDP timeout: last command sent: %1").arg(maskSecrets(controllerText(line))));
        }
    }
    if (result == -2 || result == -22 || result == -111) {
        copyReply(reply, kBrokenReply);
        m_broken = true;
        // Only these three codes break the link. A send time-out or an overlong line (-1) leaves
        // it usable.
        exchangeBrokeLink();
        return result;
    }
    if (stateCommand)
        pollState(after);
    channel.unlock();

    // When neither poll ran, both states are empty and equal, so nothing is notified. A change to
    // cal or mea counts as a start, and a change to none or err as a stop.
    if (!equals(before, after)) {
        if (equals(after, kStateCal) || equals(after, kStateMea))
            notifyMeasurement(true);
        else if (equals(after, kStateNone) || equals(after, kStateErr))
            notifyMeasurement(false);
    }
    // A status query sent directly also brings m_measuring back in line with the Controller.
    if (equals(line, kStatePoll)) {
        if (m_measuring && equals(reply, kStateNone))
            notifyMeasurement(false);
        else if (!m_measuring && equals(reply, kStateMea))
            notifyMeasurement(true);
    }
    return result;
}

// The running command lends its permits to the listeners, which may send
// commands of their own; a start also puts the configuration aside for them.
void IOManagerUdpTcp::notifyMeasurement(bool started)
{
    // m_measuring is set before try_start, which starts the thread only while measuring. Only a
    // start puts the configuration aside, so that listener commands do not consume it.
    m_measuring = started;
    NextCmdConfig saved{};
    if (started)
        saved = suspendConfiguration();
    release(kCommandPermits);
    if (started) {
        send_mea_start();
        try_start();
    } else {
        send_mea_stop();
    }
    acquire(kCommandPermits);
    if (started)
        restoreConfiguration(saved);
}

int IOManagerUdpTcp::getAsyncCmdReturned()
{
    // Polls without waiting. It returns 0 when no asynchronous command is outstanding or nothing
    // has arrived yet, 1 when the reply is stored, and -12 or -22 on a receive failure or closed
    // connection.
    Hold channel(m_channelLock);
    char *reply = asyncReplyPlace();
    if (!reply)
        return 0;
    if (!m_tcp) {
        reply[0] = '\0';
        return -12;
    }
    const int n = ap_tcp_receive(m_tcp, reply, kReplySize - 1, 0);
    if (n == -1) {
        reply[0] = '\0';
        return 0;
    }
    if (n < 0) {
        reply[0] = '\0';
        return n == -22 ? -22 : -12;
    }
    reply[n] = '\0';
    if (m_logEnabled) {
        writeLogFile(QString(), controllerText(reply), 0, true);
        checkLogFileSize(kLogLimitMiB);
    }
    return 1;
}

int IOManagerUdpTcp::send_mea_start()
{
    // Always returns 0, whatever the dummy datagram's result.
    IOManager::send_mea_start();
    sendDummyDatagramm();
    return 0;
}

int IOManagerUdpTcp::sendDummyDatagramm()
{
    // Runs inside the start notification of a command: no permits taken here.
    char value[kReplySize];
    char prefix[kPrefixSize];
    // A version that cannot be read counts as v0.0.0, which fails the v0.2.8 check and returns -1.
    QString version = QStringLiteral("v0.0.0");
    if (_get_par(value, prefix, "system version") == 0)
        version = controllerText(value);
    if (!checkVersion(version, QStringLiteral("v0.2.8")))
        return -1;
    int port = 0;
    if (_get_par(value, prefix, "output net_sender_port chmon") != 0
        || parse_int(value, &port, 1) != 0)
        return -2;
    if (!m_udp)
        return -1;
    const uint32_t ip = ap_ip_name2ip(m_address);
    // Six bytes send "dummy" with its NUL, to the port the Controller reports and to the resolved
    // Controller address, waiting at most 100 ms.
    const int sent = ap_udp_send(m_udp, "dummy", 6, ip, static_cast<uint16_t>(port & 0xFFFF),
                                 100000);
    return sent == 0 ? 0 : -1;
}

// Compares major, minor and patch numbers in order, and the first that differs decides. For
// example, "v2.14.1b" against "v0.2.8" is true because 2 > 0, and equal versions are also true.
bool IOManagerUdpTcp::checkVersion(const QString &current, const QString &minimum)
{
    int cur[3];
    int min[3];
    versionNumbers(current, cur);
    versionNumbers(minimum.isEmpty() ? QStringLiteral("v0.2.2") : minimum, min);
    for (int i = 0; i < 3; ++i) {
        if (cur[i] != min[i])
            return cur[i] > min[i];
    }
    return true;
}

// ---- command log ----

void IOManagerUdpTcp::setLogFileParameters(bool enabled, QString &name, QString &prefix)
{
    // When enabled, the trimmed name is written back to the caller and the path is rebuilt, with
    // an empty name giving commands_log.txt. When disabled, the texts are stored untrimmed and the
    // path is kept.
    m_logEnabled = enabled;
    if (enabled) {
        name = name.trimmed();
        m_logName = name;
        m_logPath = m_logDir + QLatin1Char('/')
                    + (name.isEmpty() ? QStringLiteral("commands_log.txt") : name);
        m_replyPrefix = prefix.trimmed();
    } else {
        m_logName = name;
        m_replyPrefix = prefix;
    }
}

void IOManagerUdpTcp::writeLogFile(const QString &command, const QString &reply, int code,
                                   bool isReply)
{
    // The directory is created if needed, and the file is opened for appending, on every entry.
    // Any failure sends an event line and drops the entry.
    if (!QDir().mkpath(m_logDir)) {
        sendEventLine(this, "IOManagerUdpTcp",
                      QStringLiteral("Directory %1 doesn't exist and cannot be created.").arg(m_logDir));
        return;
    }
    QFile file(m_logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        sendEventLine(this, "IOManagerUdpTcp", QStringLiteral("Log file %1 cannot be opened for writing.").arg(m_logPath));
        return;
    }
    QByteArray entry = QDateTime::currentDateTime()
                           .toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss,zzz"))
                           .toLatin1();
    if (isReply) {
        // A reply entry also carries the exchange's result code and ends with a blank line, which
        // separates exchanges in the log.
        entry += " < " + m_replyPrefix.toUtf8() + maskSecrets(reply).toLatin1()
                 + " ptf_io-error: " + QByteArray::number(code) + "\n\n";
    } else {
        entry += " > " + maskSecrets(command).toLatin1() + "\n";
    }
    file.write(entry);
    file.close();
}

void IOManagerUdpTcp::checkLogFileSize(int limitMiB)
{
    // A file that has reached 10 MiB, which is 10485760 bytes, is emptied rather than rotated.
    if (++g_logSizeChecks < kLogCheckEvery)
        return;
    g_logSizeChecks = 0;
    const QFileInfo info(m_logPath);
    if (info.exists() && info.size() >= static_cast<qint64>(limitMiB) * 1048576) {
        QFile file(m_logPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.close();
    }
}

// ---- tracking-data dispatch ----

int IOManagerUdpTcp::register_request(const char *key, Requester *requester)
{
    if (!key || !requester)
        return -1;
    Hold registry(m_registryLock);
    // The set under dispatch must not change while it is walked.
    if (m_inDispatch)
        return -1;
    const bool wasEmpty = m_registry.empty();
    auto it = m_registry.find(std::string_view(key));
    // A key and requester pair that is already registered is refused with -1.
    if (it != m_registry.end() && it->second.count(requester))
        return -1;
    m_registry[key].insert(requester);
    // Only the first key of an empty registry tries to start the thread, which still needs a
    // running measurement.
    if (wasEmpty) {
        m_hasKeys = true;
        try_start();
    }
    return 0;
}

int IOManagerUdpTcp::unregister_request(const char *key, Requester *requester)
{
    if (!key)
        return -1;
    Hold registry(m_registryLock);
    if (m_inDispatch)
        return -1;
    auto it = m_registry.find(std::string_view(key));
    // An unknown key, or a requester not registered for that key, returns -1. A key whose set
    // becomes empty is removed.
    if (it == m_registry.end() || it->second.erase(requester) == 0)
        return -1;
    if (it->second.empty())
        m_registry.erase(it);
    if (m_registry.empty())
        m_hasKeys = false; // the thread ends by itself
    return 0;
}

int IOManagerUdpTcp::try_start()
{
    // Under the thread mutex at most one dispatch thread is active. The counter is raised before
    // the create, so about_to_exit also waits for a thread that has not started yet, and a failed
    // create undoes both changes.
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_hasKeys || !m_measuring || m_threadActive)
        return 0;
    m_threadActive = true;
    ++m_threadsRunning;
    const int rc = ap_thread_create(&IOManagerUdpTcp::run, this);
    if (rc != 0) {
        m_threadActive = false;
        --m_threadsRunning;
    }
    return rc;
}

// This is the thread entry point; the argument is the link that started it.
int IOManagerUdpTcp::run(void *link)
{
    static_cast<IOManagerUdpTcp *>(link)->run_dispatch_loop();
    return 0;
}

int IOManagerUdpTcp::run_dispatch_loop()
{
    if (!m_initialised || !m_udp) {
        if (MessageBoxProvider *p = messageBoxProvider())
            p->openMessageBox(2, QStringLiteral("UDP Error"), QStringLiteral("not initialized "));
        {
            std::lock_guard<std::mutex> lock(m_threadMutex);
            m_threadActive = false;
        }
        --m_threadsRunning; // last touch of this object
        return 0;
    }
    for (;;) {
        while (dispatchWanted()) {
            // Only the Controller's datagrams count; of several queued ones
            // the newest is taken.
            uint32_t sender = m_controllerIp;
            // The 100 ms wait makes the loop re-check dispatchWanted regularly even when no
            // datagram arrives.
            const int n = ap_udp_receive_from(m_udp, m_datagram, kDatagramSize, &sender, nullptr,
                                              100000, AP_RECV_NEWEST | AP_RECV_ONLY_FROM);
            if (n <= 0)
                continue;
            Hold dispatch(m_dispatchLock);
            // This check is repeated under the dispatch lock, because the wish may have ended
            // during the receive.
            if (!dispatchWanted())
                break;
            m_datagram[n] = '\0'; // n < kDatagramSize: a full buffer is refused
            dispatchDatagram(m_datagram, n);
        }
        // Ending and a new start are decided under one mutex, so that a
        // thread runs whenever keys are registered during a measurement.
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (!dispatchWanted()) {
            m_threadActive = false;
            break;
        }
    }
    --m_threadsRunning; // last touch of this object
    return 0;
}

void IOManagerUdpTcp::dispatchDatagram(char *text, int length)
{
    char *lines[kMaxDataLines];
    // The datagram is split into at most kMaxDataLines lines. Lines without a key, or with an
    // unregistered key, are skipped, and each Requester of a key receives both the key and the
    // whole line.
    const int count = split_data_lines(text, length, lines, kMaxDataLines);
    Hold registry(m_registryLock);
    m_inDispatch = true;
    char key[kMaxDataKey + 1];
    for (int i = 0; i < count; ++i) {
        if (!data_line_key(lines[i], key))
            continue;
        auto it = m_registry.find(std::string_view(key));
        if (it == m_registry.end())
            continue;
        for (Requester *r : it->second)
            r->set_ascii_data(key, lines[i]);
    }
    m_inDispatch = false;
}

void IOManagerUdpTcp::about_to_exit()
{
    // Waits in 100 ms steps until every dispatch thread has made its last decrement, including
    // threads refused for lack of UDP.
    m_run = false;
    while (m_threadsRunning > 0)
        ap_time_millisleep(100);
}

// Returns the first character after a run of CR or LF at or after position, within length bytes.
// It returns null when there is none, when that character is a NUL, or when the arguments are bad.
// For example, "ab\r\ncd" from 'a' gives 'c'.
char *IOManagerUdpTcp::string_nextline(char *buffer, char *position, int length)
{
    if (!buffer || !position || length <= 0 || position < buffer)
        return nullptr;
    bool afterBreak = false;
    for (char *p = position; p < buffer + length; ++p) {
        if (*p == '\r' || *p == '\n') {
            afterBreak = true;
        } else if (afterBreak) {
            return *p ? p : nullptr;
        }
    }
    return nullptr;
}
