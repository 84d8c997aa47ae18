/*
 * Discovery runs in run() on the scanner's own thread. It sends "orvena2 get system version" to
 * each allowed broadcast target, keeps one entry per answering sender, then asks each entry for
 * its host name and the details in query_details. get_all_trackboxes starts the thread and polls
 * until it has begun and finished, then returns the results. stop() clears the running flag, which
 * ends collection and skips the remaining detail queries. query and query_details are static, so a
 * single Controller can be queried over another link.
 */
#include "TrackboxScanner.h"

#include "ControllerText.h"
#include "IOManagerUdp.h"
#include "LocalInterfaces.h"
#include "VersionInfo.h"
#include "ap_socket.h"
#include "ap_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <cstring>

namespace {

constexpr unsigned short controllerPort = 50105;
constexpr int answerWindowMs = 500;
// Bounds against a network that will not fall silent or floods answers: far
// beyond any real installation, they only keep the scan finite.
constexpr int maxForeignDatagrams = 64;
constexpr int maxControllers = 1024;
constexpr qint64 maxCollectionMs = 30000;

bool stillRunning(const std::atomic_bool *running)
{
    // A null flag means nothing can stop the caller, so it counts as running.
    return !running || running->load();
}

} // namespace

TrackboxScanner::TrackboxScanner(unsigned short port_)
    : port(port_)
    , running(false)
    , started(false)
    , target(0)
{
}

TrackboxScanner::~TrackboxScanner()
{
    error_list.clear();
    // stop() joins the thread before the results it fills are cleared.
    stop();
    results.clear();
}

QList<QByteArray> TrackboxScanner::errors() const
{
    return error_list;
}

void TrackboxScanner::stop()
{
    running = false;
    if (isRunning())
        wait();
}

QList<trackbox_info_type> TrackboxScanner::get_all_trackboxes(int target_)
{
    // Reset before start, so a flag left true by a previous scan cannot end the wait before this
    // thread runs.
    started = false;
    target = target_;
    start(QThread::InheritPriority);
    // A thread that could not be created never sets the started flag: do not
    // wait for it forever.
    const bool launched = isRunning() || isFinished();
    // Waits until the thread has set started and has also finished. It polls in 10 ms steps and
    // processes non-input events, so the dialog repaints but clicks cannot start another action.
    while ((launched && !started.load()) || isRunning()) {
        ap_time_millisleep(10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    return results;
}

QByteArray TrackboxScanner::first_word(const QByteArray &text)
{
    // Example: "1.9.2 beta" gives "1.9.2". Text with no blank comes back whole.
    const int blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank);
}

QByteArray TrackboxScanner::ip_text(unsigned int ip)
{
    char text[32];
    qsnprintf(text, sizeof text, "%d.%d.%d.%d", int((ip >> 24) & 0xFF), int((ip >> 16) & 0xFF),
              int((ip >> 8) & 0xFF), int(ip & 0xFF));
    return QByteArray(text);
}

bool TrackboxScanner::udp_socket_available()
{
    ap_socket *probe = nullptr;
    if (ap_udp_init(&probe, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL) != 0)
        return false;
    ap_udp_exit(probe);
    return true;
}

QList<unsigned int> TrackboxScanner::broadcast_targets()
{
    QList<unsigned int> list;
    const QList<LocalInterface> interfaces = LocalInterfaces::all();
    for (const LocalInterface &itf : interfaces) {
        // Entries built by fromText carry no loopback flag, so their 127.x broadcast addresses
        // still pass here.
        if (itf.flags & QNetworkInterface::IsLoopBack)
            continue;
        for (const LocalAddressEntry &e : itf.entries) {
            const QByteArray text = e.broadcast.toString().toLatin1();
            // A null broadcast address prints as empty text and is skipped. So is text that
            // resolves to 0.
            if (text.isEmpty())
                continue;
            const unsigned int ip = ap_ip_name2ip(text.constData());
            if (ip != 0)
                list.append(ip);
        }
    }
    return list;
}

int TrackboxScanner::query(IOManagerUdp *link, unsigned int ip, const char *param,
                           QByteArray *value)
{
    // A late answer to the broadcast or another Controller's datagram must
    // never be taken for this Controller's: listen on for its own answer
    // within the same half second. A datagram too large to read tells no
    // sender and is passed over the same way.
    QElapsedTimer elapsed;
    elapsed.start();
    char buffer[200];
    std::memset(buffer, 0, sizeof buffer);
    int result = link->get_par(buffer, "%s", param);
    int foreign = 0;
    bool listening = false;
    for (;;) {
        // Codes 0 and -32 come with a sender, and only this Controller's address ends the wait. -3
        // keeps listening. Any other code ends the loop and is returned unchanged.
        if (result == 0 || result == -32) {
            unsigned int sender = 0;
            link->get_last_received(&sender, nullptr);
            if (sender == ip)
                break;
        } else if (result != -3) {
            break;
        }
        // 500 ms since the first query, or more than 64 further rounds, gives -1.
        if (elapsed.elapsed() >= answerWindowMs || ++foreign > maxForeignDatagrams) {
            result = -1;
            break;
        }
        // After the first miss the link only receives, so later rounds listen without sending the
        // query again. Sending is switched back on after the loop.
        if (!listening) {
            link->set_only_receive(true);
            listening = true;
        }
        std::memset(buffer, 0, sizeof buffer);
        result = link->get_par(buffer, "%s", param);
    }
    if (listening)
        link->set_only_receive(false);

    // Only code 0 fills value. The last byte is forced to 0 so the copy ends inside the buffer.
    if (result == 0 && value) {
        buffer[sizeof buffer - 1] = 0;
        *value = QByteArray(buffer);
    }
    return result;
}

void TrackboxScanner::query_details(IOManagerUdp *link, trackbox_info_type &info,
                                    const std::atomic_bool *running)
{
    const unsigned int ip = info.ip;
    QByteArray value;

    if (!stillRunning(running))
        return;
    trackbox_set_text(info.serial,
                      query(link, ip, "system controller_serial", &value) == 0 ? value : "unknown");

    if (!stillRunning(running))
        return;
    // An unanswered protocol query counts as v0.0, so both the 1.7 and the 1.9 checks below fail.
    const QByteArray protocol =
        query(link, ip, "system protocol_version", &value) == 0 ? first_word(value) : "v0.0";
    const VersionInfo protocolVersion = VersionInfo::fromString(controllerText(protocol));

    if (!stillRunning(running))
        return;
    trackbox_set_text(info.access,
                      query(link, ip, "system access", &value) == 0 ? value : "unknown");

    // The cascade role is asked only of a Controller that reports access "none" and protocol 1.7
    // or later.
    if (trackbox_text(info.access) == "none" && protocolVersion >= VersionInfo(1, 7, -1)) {
        if (!stillRunning(running))
            return;
        if (query(link, ip, "system slave", &value) == 0 && value == "yes")
            info.slave = true;
    }

    // Set before the version check, so Controllers below 1.9, or whose MAC query fails, keep
    // "unknown".
    trackbox_set_text(info.mac, "unknown");
    if (protocolVersion >= VersionInfo(1, 9, -1)) {
        if (!stillRunning(running))
            return;
        if (query(link, ip, "system ethernet_mac", &value) == 0)
            trackbox_set_text(info.mac, value);
    }
}

void TrackboxScanner::run()
{
    // Set first, so get_all_trackboxes knows the thread has begun even if it returns at once.
    started = true;
    running = true;
    results.clear();

    QList<unsigned int> targets;
    if (target != 0)
        targets.append(static_cast<unsigned int>(target));
    else
        targets = broadcast_targets();

    IOManagerUdp link(nullptr);
    for (unsigned int t : targets) {
        if (!LocalInterfaces::destinationAllowed(t))
            continue;
        link.set_destination(t, port);
        if (link.send_broadcast("orvena2 get system version") != 0) {
            error_list.append(QByteArrayLiteral("send error - timeout"));
            // A failed send records an error and returns with no results, before any answer is
            // collected.
            return;
        }
    }

    link.set_only_receive(true);
    QSet<unsigned int> seen;
    QElapsedTimer collecting;
    collecting.start();
    // Collection ends when get_par returns -1, when stop() clears running, or after 30 s.
    while (running && collecting.elapsed() < maxCollectionMs) {
        char value[200];
        std::memset(value, 0, sizeof value);
        const int result = link.get_par(value, "%s", "system version");
        if (result == -1)
            break;
        if (result != 0)
            continue;
        unsigned int sender = 0;
        link.get_last_received(&sender, nullptr);
        // A repeated answer from the same sender is dropped. Past 1024 entries, new senders are
        // ignored but reading continues.
        if (seen.contains(sender) || results.size() >= maxControllers)
            continue;
        seen.insert(sender);
        trackbox_info_type info;
        // Zeroed so that text fields not set below, such as mac, start empty.
        std::memset(&info, 0, sizeof info);
        info.ip = sender;
        trackbox_set_text(info.ip_str, ip_text(sender));
        info.slave = false;
        value[sizeof value - 1] = 0;
        trackbox_set_text(info.version, first_word(QByteArray(value)));
        results.append(info);
    }
    link.set_only_receive(false);

    for (int i = 0; i < results.size() && running; ++i) {
        trackbox_info_type &info = results[i];
        // Detail queries go to the fixed Controller port, one Controller at a time. They stop
        // between Controllers once running is false.
        link.set_destination(info.ip, controllerPort);
        QByteArray value;
        trackbox_set_text(info.hostname,
                          query(&link, info.ip, "system hostname", &value) == 0 ? value : "unknown");
        query_details(&link, info, &running);
    }
}
