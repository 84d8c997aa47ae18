#ifndef IOMANAGER_H
#define IOMANAGER_H

#include <QEventLoop>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

class MessageBoxProvider;
class MessageReceiver;
class Requester;

#if defined(__GNUC__)
#define ORVENA_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ORVENA_PRINTF(fmt, first)
#endif

// Reply prefix check: the position in `reply` where the value after the
// words of `expected` begins, or nullptr when the reply does not start with
// them. Words compare equal when they are equal, when one is 'quoted' and its
// inside equals the other's start, or when both are the same letters followed
// by digits that are equal without leading zeros (c01 == c1 == c001).
const char *check_prefix(const char *reply, const char *expected);

// The text with the quoted values of the password settings ("config password",
// "config super_password", "config new_password") replaced by asterisks, for
// everything that shows or stores a command: logs, boxes, bus texts.
QString maskSecrets(const QString &text);

// The Controller link every module calls. Modules are compiled against the
// order of the virtual operations below: never reorder, insert or remove one.
//
// Results: 0 success, 1 sent asynchronously, negative failures:
//  -1 time-out of a wait, or a command line over 200 characters
//  -2 send or socket error       -3 UDP reply of 200 bytes or more
//  -12 receive error             -22 the Controller closed the connection
//  -31 bad arguments             -32 the reply did not repeat the parameter
//  -33 wrong number of values    -34 unexpected value / not "orvena2 ok"
//  -111 no reply in time         -222 the link is broken, nothing was sent
class IOManager
{
public:
    // Command lines are at most 200 characters; replies at most 199 bytes,
    // stored with their NUL: callers pass reply and value buffers of 200 bytes.
    static constexpr int kMaxLine = 200;
    static constexpr int kReplySize = 200;
    static constexpr int kPrefixSize = kMaxLine + 2;

    explicit IOManager(MessageBoxProvider *provider);
    virtual ~IOManager();

    virtual bool isCmdPending();
    virtual int configure_next_cmd(bool async, int timeout_ms, bool no_error_box);
    virtual int execute_cmd(char *reply, const char *format, ...) ORVENA_PRINTF(3, 4);
    virtual int wait_async_execute_cmd(
        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    virtual int get_par(char *value, const char *format, ...) ORVENA_PRINTF(3, 4);
    virtual int get_par_i(int *value, const char *format, ...) ORVENA_PRINTF(3, 4);
    virtual int get_par_d(double *value, const char *format, ...) ORVENA_PRINTF(3, 4);
    virtual int get_par_yn(bool *value, const char *format, ...) ORVENA_PRINTF(3, 4);
    virtual int get_par_dd(double *values, int count, const char *format, ...)
        ORVENA_PRINTF(4, 5);
    virtual int get_par_ii(int *values, int count, const char *format, ...) ORVENA_PRINTF(4, 5);
    virtual int set_par(const char *format, ...) ORVENA_PRINTF(2, 3);
    virtual int register_request(const char *key, Requester *requester) = 0;
    virtual int unregister_request(const char *key, Requester *requester) = 0;
    virtual int register_request_mea(Requester *listener);
    virtual int unregister_request_mea(Requester *listener);
    virtual int transmit_message(const char *receiver, const char *sender, int type,
                                 const char *text);
    virtual int register_message_receiver(const char *name, MessageReceiver *receiver);
    virtual int unregister_message_receiver(const char *name, MessageReceiver *receiver);
    virtual void get_trackbox_ip(char *ip);
    virtual int parse_yn(const char *text, bool *values, int count);
    virtual int parse_int(const char *text, int *values, int count);
    virtual int parse_double(const char *text, double *values, int count);
    virtual int get_external_cmd_timeout() const;
    virtual int set_external_cmd_timeout(int us);
    virtual int send_mea_start();
    virtual int send_mea_stop();
    virtual int getAsyncCmdReturned();
    // One wire exchange of a finished line; called by the command operations,
    // which hold the command permits.
    virtual int execute_command(char *reply, const char *line) = 0;

    // Gates on a yes/no parameter: true only when the get succeeds and reads
    // "yes" (resp. "no"); a failure or another word is false. A gate needs its
    // answer now: a get sent asynchronously is waited for here.
    // Not virtual: a new slot would move the operations above, which plug-ins
    // call by position. Defined here, since plug-ins do not link the link, and
    // so built on the slot get_par_yn alone, never on the link's own state.
    bool get_par_is_yes(const char *format, ...) ORVENA_PRINTF(2, 3)
    {
        va_list args;
        va_start(args, format);
        const bool r = yesNoGate(true, format, args);
        va_end(args);
        return r;
    }
    bool get_par_is_no(const char *format, ...) ORVENA_PRINTF(2, 3)
    {
        va_list args;
        va_start(args, format);
        const bool r = yesNoGate(false, format, args);
        va_end(args);
        return r;
    }

    // The command semaphore of six permits.
    void acquire(int n);
    void release(int n);
    int available();

    // Common path of every command: error box, configuration bookkeeping.
    int _execute_cmd(char *reply, const char *line);
    // One get exchange: value needs kReplySize bytes, prefix kPrefixSize.
    int _get_par(char *value, char *prefix, const char *param);
    const char *_check_prefix(const char *reply, const char *prefix);

    // Text of the Controller errors that have one of the front end's own:
    // > 0 when `text` was made from the table, else `text` is the reply.
    static int _errorMsgFromID(const QString &reply, QString &text);

protected:
    enum CallKind {
        kRaw = 0, kSet = 1, kGetText = 2, kGetInt = 3, kGetInts = 4,
        kGetDouble = 5, kGetDoubles = 6, kGetYesNo = 7
    };

    // Configuration of the next command, as one unit so that it can be put
    // aside while other exchanges run inside a command.
    struct NextCmdConfig {
        bool configured;
        bool async;
        bool noErrorBox;
        int timeout_ms;
    };

    NextCmdConfig suspendConfiguration();
    void restoreConfiguration(const NextCmdConfig &config);
    bool runningAsync() const { return m_configured && m_async; }
    int nextCommandTimeout() const { return m_timeout_ms; }
    // Where the reply of the outstanding asynchronous command goes (or nullptr).
    char *asyncReplyPlace() const { return m_asyncReply; }
    MessageBoxProvider *messageBoxProvider() const { return m_provider; }
    // The exchange under way has broken the link: its command consumes the
    // configuration, as no later command will ever run to do so.
    void exchangeBrokeLink() { ++m_linkBreaks; }

    std::atomic<int> m_externalTimeout_us;

private:
    int runGet(CallKind kind, void *dest, int count, const char *format, va_list args);
    bool yesNoGate(bool expected, const char *format, va_list args)
    {
        char parameter[kPrefixSize];
        const int n = std::vsnprintf(parameter, sizeof parameter, format, args);
        if (n < 0 || n >= int(sizeof parameter))
            return false; // no line of 200 characters could carry it
        // An asynchronous send stores its value only when it is waited for:
        // waiting here, before the gate returns, keeps the place alive for as
        // long as the link may write into it.
        bool value = false;
        int result = get_par_yn(&value, "%s", parameter);
        if (result == 1)
            result = wait_async_execute_cmd();
        return result == 0 && value == expected;
    }
    int storeValue(CallKind kind, void *dest, int count, const char *value);
    int finishAsync();
    void raiseErrorBox(const char *command, const char *reply, bool afterAsync);
    void clearConfiguration();
    void notifyListeners(bool started);

    MessageBoxProvider *m_provider;

    std::mutex m_semMutex;
    std::condition_variable m_semCond;
    int m_permits;

    std::atomic<bool> m_configured;
    std::atomic<bool> m_async;
    std::atomic<bool> m_noErrorBox;
    std::atomic<int> m_timeout_ms;
    std::atomic<unsigned> m_linkBreaks{0};

    // State of the outstanding asynchronous command only; synchronous
    // commands keep theirs on the stack so that commands sent from inside a
    // running one (measurement listeners) cannot disturb it.
    CallKind m_callKind;
    void *m_dest;
    int m_count;
    bool m_boxAllowed;
    char *m_asyncReply;
    char m_value[kReplySize];
    char m_reply[kReplySize];
    char m_prefix[kPrefixSize];
    char m_lastCommand[kMaxLine + 1];

    void *m_busLock; // recursive portability-layer mutex
    std::map<std::string, std::set<MessageReceiver *>, std::less<>> m_bus;
    std::set<Requester *> m_listeners;
};

#endif
