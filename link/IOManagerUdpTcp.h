#ifndef IOMANAGERUDPTCP_H
#define IOMANAGERUDPTCP_H

#include "IOManager.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

struct ap_socket;

// The link used once a Controller has been chosen: commands over one TCP
// connection, tracking-data lines over UDP on a thread of their own, the
// optional command log, and the measurement state followed from the replies.
class IOManagerUdpTcp : public IOManager
{
public:
    static constexpr int kDatagramSize = 131072;

    explicit IOManagerUdpTcp(MessageBoxProvider *provider);
    ~IOManagerUdpTcp() override;

    int register_request(const char *key, Requester *requester) override;
    int unregister_request(const char *key, Requester *requester) override;
    int send_mea_start() override;
    int getAsyncCmdReturned() override;
    int execute_command(char *reply, const char *line) override;

    // 0 connected, -1 already initialised, -2 no TCP connection (also for an
    // address text of 100 characters or more). The local UDP port of the data
    // channel goes to *localPort.
    int init(const char *address, unsigned short port, unsigned short *localPort);
    int send_receive_command(char *reply, const char *line, int timeout_ms);
    int receive_command(char *reply, const char *line, int timeout_ms);
    int sendDummyDatagramm();
    static bool checkVersion(const QString &current, const QString &minimum);

    // Command log.
    void setLogFileParameters(bool enabled, QString &name, QString &prefix);
    void writeLogFile(const QString &command, const QString &reply, int code, bool isReply);
    void checkLogFileSize(int limitMiB);

    // Dispatch of tracking-data lines.
    int try_start();
    static int run(void *link);
    int run_dispatch_loop();
    void about_to_exit();
    static char *string_nextline(char *buffer, char *position, int length);

private:
    void pollState(char *state);
    void notifyMeasurement(bool started);
    bool dispatchWanted() const { return m_hasKeys && m_measuring && m_run; }
    void dispatchDatagram(char *text, int length);
    void closeTcp();

    void *m_channelLock;
    void *m_dispatchLock;
    void *m_registryLock;

    ap_socket *m_tcp;
    ap_socket *m_udp;
    char m_address[100];
    uint32_t m_controllerIp;
    bool m_initialised;
    std::atomic<bool> m_broken;

    std::map<std::string, std::set<Requester *>, std::less<>> m_registry;
    bool m_inDispatch; // under the registry lock
    std::atomic<bool> m_hasKeys;
    std::atomic<bool> m_measuring;
    std::atomic<bool> m_run;
    // Single dispatch thread: m_threadActive decides starts and ends under
    // m_threadMutex; m_threadsRunning drops to 0 only when a thread has let
    // go of this object.
    std::mutex m_threadMutex;
    bool m_threadActive;
    std::atomic<int> m_threadsRunning;
    char *m_datagram;

    bool m_logEnabled;
    QString m_logName;
    QString m_logDir;
    QString m_logPath;
    QString m_replyPrefix;
};

#endif
