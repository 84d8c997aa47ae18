/*
 * Carries commands to the Controller and reads its replies, behind a counting semaphore of six
 * permits that serialises the link. A command holds five permits while it runs; configure_next_cmd
 * waits for all six and keeps one, which the command's completion hands back, so six free means
 * idle. Gets send "orvena2 get <param>", accept the reply only when check_prefix finds "orvena2
 * set <param>" in it word by word, and parse the tail into the caller's values. A command whose
 * exchange returns 1 is asynchronous: it keeps its permits, and its kind, destination and prefix
 * stay in members until wait_async_execute_cmd finishes it. The bus and the measurement listeners
 * deliver to snapshots, so members may leave during a delivery.
 */
#include "IOManager.h"

#include "ControllerText.h"
#include "MessageBoxProvider.h"
#include "MessageReceiver.h"
#include "Requester.h"
#include "ap_thread.h"
#include "ap_time.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Six permits in all and five for a command: the one between them is the permit a pending
// configuration holds. Texts of more than 199 words never match a prefix.
constexpr int kMaxWords = 199;
constexpr int kAllPermits = 6;
constexpr int kCommandPermits = 5;
// Two seconds, in microseconds; configure_next_cmd turns it into milliseconds and uses it as the
// least time-out.
constexpr int kDefaultExternalTimeout_us = 2000000;

// A word of the prefix check; len 0 marks a blank that counts as a word of its own.
struct Word {
    const char *start;
    int len;
};

// Splits a text into the words of the prefix check. Returns the number of
// words, or -1 when the text has more than kMaxWords (such texts never match).
int splitWords(const char *text, Word *words)
{
    // A blank right after a plain word is consumed with that word; any other blank, such as a
    // second one or the one after a quoted word, becomes an empty word. So "a  b" gives "a", "",
    // "b", and "'x' y" gives "'x'", "", "y". An unclosed quote runs to the end of the text.
    int n = 0;
    const char *p = text;
    while (*p) {
        if (n == kMaxWords)
            return -1;
        if (*p == ' ') {
            words[n++] = {p, 0};
            ++p;
        } else if (*p == '"' || *p == '\'') {
            const char *close = std::strchr(p + 1, *p);
            const char *stop = close ? close + 1 : p + std::strlen(p);
            words[n++] = {p, static_cast<int>(stop - p)};
            p = stop;
        } else {
            const char *blank = std::strchr(p, ' ');
            const char *stop = blank ? blank : p + std::strlen(p);
            words[n++] = {p, static_cast<int>(stop - p)};
            p = blank ? blank + 1 : stop;
        }
    }
    return n;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only single quotes count: 'Body' matches any word that starts with Body, such as Body2, and ''
// matches every word.
bool quotedStartMatch(const Word &quoted, const Word &other)
{
    if (quoted.len < 2 || quoted.start[0] != '\'' || quoted.start[quoted.len - 1] != '\'')
        return false;
    const int inner = quoted.len - 2;
    return other.len >= inner && std::memcmp(quoted.start + 1, other.start, inner) == 0;
}

// Letters followed by a non-empty run of digits.
bool splitNumbered(const Word &w, int &letters)
{
    // Letters may be absent, so "007" splits as no letters followed by digits; a word without
    // digits, or with a non-digit after the letters, fails.
    letters = 0;
    while (letters < w.len && isLetter(w.start[letters]))
        ++letters;
    if (letters == w.len)
        return false;
    for (int i = letters; i < w.len; ++i)
        if (!isDigit(w.start[i]))
            return false;
    return true;
}

bool numberedMatch(const Word &a, const Word &b)
{
    int la, lb;
    if (a.len == 0 || b.len == 0 || !splitNumbered(a, la) || !splitNumbered(b, lb))
        return false;
    if (la != lb || std::memcmp(a.start, b.start, la) != 0)
        return false;
    // Leading zeros are skipped on both sides: "cam007" matches "cam7", and "cam0" matches "cam00"
    // because both digit runs become empty.
    int da = la, db = lb;
    while (da < a.len && a.start[da] == '0')
        ++da;
    while (db < b.len && b.start[db] == '0')
        ++db;
    return a.len - da == b.len - db && std::memcmp(a.start + da, b.start + db, a.len - da) == 0;
}

bool wordsMatch(const Word &a, const Word &b)
{
    // Identical words match at once; otherwise the quoted rule is tried in both directions, then
    // the numbered rule.
    if (a.len == b.len && std::memcmp(a.start, b.start, a.len) == 0)
        return true;
    return quotedStartMatch(a, b) || quotedStartMatch(b, a) || numberedMatch(a, b);
}

// Splits at blanks (dropping empty parts) and converts up to `count` parts with
// `convert(part, destination)`, which returns false when the part does not
// convert (storing what the parser says it stores).
template <typename T, typename Convert>
int parseValues(const char *text, T *values, int count, Convert convert)
{
    // Parts beyond count are counted but not converted: "1 2 3" with count 2 stores 1 and 2 and
    // returns -33. Fewer parts also give -33, a failed conversion gives -34 at once, and no text
    // or a count below 1 gives -31.
    if (!text || !values || count <= 0)
        return -31;
    int parts = 0;
    const char *p = text;
    for (;;) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        const char *end = p;
        while (*end && *end != ' ')
            ++end;
        if (parts < count && !convert(std::string_view(p, end - p), values[parts]))
            return -34;
        ++parts;
        p = end;
    }
    return parts == count ? 0 : -33;
}

template <typename T>
bool convertNumber(std::string_view part, T &out)
{
    const char *first = part.data();
    const char *last = first + part.size();
    // from_chars rejects a leading '+', so one is dropped, except when it stands alone or comes
    // before '-'; "+-5" is therefore left to fail.
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-')
        ++first;
    T value{};
    auto result = std::from_chars(first, last, value);
    // The whole part must convert and fit, so "12x" and an int out of range fail; on failure the
    // output is set to 0.
    const bool ok = result.ec == std::errc() && result.ptr == last;
    out = ok ? value : T{};
    return ok;
}

bool startsWith(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Formats into a line buffer of kMaxLine + 1 bytes. A text over kMaxLine
// characters is refused rather than cut: a cut command could do something
// else than what the caller asked for.
bool formatLine(char *out, const char *format, va_list args)
{
    if (!format)
        return false;
    // vsnprintf returns the length the whole text would need, so a longer text is caught even
    // though out holds only its first kMaxLine characters; a negative result means formatting
    // failed.
    const int n = std::vsnprintf(out, IOManager::kMaxLine + 1, format, args);
    return n >= 0 && n <= IOManager::kMaxLine;
}

void copyBounded(char *dest, const char *src, size_t size)
{
    // Cuts src to size - 1 characters and always ends dest with a NUL when size is positive.
    std::snprintf(dest, size, "%s", src);
}

// Calls fn for every member of a snapshot of `set` that `stillThere` still
// confirms, so that members may come and go during the calls.
template <typename T, typename StillThere, typename Fn>
void forEachOfSnapshot(const std::set<T *> &set, StillThere stillThere, Fn fn)
{
    // The copy is taken first, so fn may insert into or erase from set without breaking the walk.
    const std::vector<T *> snapshot(set.begin(), set.end());
    for (T *member : snapshot)
        if (stillThere(member))
            fn(member);
}

} // namespace

const char *check_prefix(const char *reply, const char *expected)
{
    if (!reply || !expected)
        return nullptr;
    Word replyWords[kMaxWords];
    Word expectedWords[kMaxWords];
    // Both texts are split the same way, so a blank in the same position is needed on both sides.
    const int nReply = splitWords(reply, replyWords);
    const int nExpected = splitWords(expected, expectedWords);
    if (nReply < 0 || nExpected < 0)
        return nullptr;
    for (int i = 0;; ++i) {
        // Once every expected word has matched, the value starts at the reply's next word, or is
        // the empty end of the reply. For example, reply "orvena2 set cam01 5" against "orvena2
        // set cam1 " gives three expected words; cam01 matches cam1, and the result points at "5".
        if (i == nExpected)
            return i < nReply ? replyWords[i].start : reply + std::strlen(reply);
        if (i == nReply || !wordsMatch(replyWords[i], expectedWords[i]))
            return nullptr;
    }
}

QString maskSecrets(const QString &text)
{
    // Matches "config" followed by password, super_password or new_password and blanks, in any
    // case; the value is a single- or double-quoted text with an optional closing quote, or a run
    // of non-blanks.
    static const QRegularExpression secret(
        QStringLiteral("(config +(?:password|super_password|new_password) +)"
                       "('[^']*'?|\"[^\"]*\"?|[^ ]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    int last = 0;
    auto it = secret.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(2);
        out += text.midRef(last, m.capturedStart(2) - last);
        if (value == QLatin1String("none")) {
            out += value; // the word that removes a password is no secret
        } else {
            // The value is never empty, since each alternative takes at least one character. An
            // unclosed quote gains a closing one, so "config password 'ab" becomes "config
            // password '********'", and masking an already masked text changes nothing.
            const QChar quote = value.at(0);
            const bool quoted = quote == QLatin1Char('\'') || quote == QLatin1Char('"');
            // A fixed run: the length of the password is not shown either.
            const QString stars = QStringLiteral("********");
            out += quoted ? QString(quote) + stars + QString(quote) : stars;
        }
        last = m.capturedEnd(2);
    }
    out += text.midRef(last);
    return out;
}

IOManager::IOManager(MessageBoxProvider *provider)
    : m_externalTimeout_us(kDefaultExternalTimeout_us),
      m_provider(provider),
      m_permits(kAllPermits),
      m_configured(false),
      m_async(false),
      m_noErrorBox(false),
      m_timeout_ms(-1),
      m_callKind(kRaw),
      m_dest(nullptr),
      m_count(0),
      m_boxAllowed(true),
      m_asyncReply(nullptr),
      m_busLock(nullptr)
{
    m_value[0] = m_reply[0] = m_prefix[0] = m_lastCommand[0] = '\0';
    ap_mutex_init(&m_busLock);
}

IOManager::~IOManager()
{
    {
        // Wakes every thread blocked in acquire so that each one re-checks the count.
        std::lock_guard<std::mutex> lock(m_semMutex);
        m_semCond.notify_all();
    }
    ap_mutex_destroy(m_busLock);
}

// ---- command semaphore ----

void IOManager::acquire(int n)
{
    std::unique_lock<std::mutex> lock(m_semMutex);
    // Blocks until n permits are free and takes them under the same lock, so two callers never
    // both take the same permits.
    m_semCond.wait(lock, [&] { return m_permits >= n; });
    m_permits -= n;
}

void IOManager::release(int n)
{
    std::lock_guard<std::mutex> lock(m_semMutex);
    m_permits += n;
    m_semCond.notify_all();
}

int IOManager::available()
{
    std::lock_guard<std::mutex> lock(m_semMutex);
    return m_permits;
}

bool IOManager::isCmdPending()
{
    // True while the next command is set to run asynchronously, or while any permit is taken (a
    // configuration holds one, a command five).
    return m_async || available() <= kCommandPermits;
}

// ---- configuration of the next command ----

int IOManager::configure_next_cmd(bool async, int timeout_ms, bool no_error_box)
{
    // Taking all six waits until no command runs and no other configuration is pending; giving
    // back five keeps one for this configuration, so the permits go 6, 0, 5.
    acquire(kAllPermits);
    m_configured = true;
    m_async = async;
    m_noErrorBox = no_error_box;
    // A negative time-out keeps the earlier one, and the result is raised to the external
    // time-out: with the default 2000000 us, asking for 500 ms gives 2000 ms.
    if (timeout_ms >= 0)
        m_timeout_ms = timeout_ms;
    const int external_ms = m_externalTimeout_us / 1000;
    if (m_timeout_ms < external_ms)
        m_timeout_ms = external_ms;
    release(kCommandPermits);
    return 0;
}

void IOManager::clearConfiguration()
{
    m_configured = false;
    m_async = false;
    m_noErrorBox = false;
    m_timeout_ms = -1;
}

IOManager::NextCmdConfig IOManager::suspendConfiguration()
{
    // Saves and clears the configuration but leaves the permit it holds untouched;
    // restoreConfiguration puts the saved state back.
    NextCmdConfig saved{m_configured, m_async, m_noErrorBox, m_timeout_ms};
    clearConfiguration();
    return saved;
}

void IOManager::restoreConfiguration(const NextCmdConfig &config)
{
    m_configured = config.configured;
    m_async = config.async;
    m_noErrorBox = config.noErrorBox;
    m_timeout_ms = config.timeout_ms;
}

// ---- command operations ----

int IOManager::execute_cmd(char *reply, const char *format, ...)
{
    if (!reply || !format)
        return -31;
    if (std::strcmp(format, "orvena2 tracking start") == 0) {
        // Measurement start always runs synchronously, with boxes and a long
        // time-out: replace a pending configuration (not an outstanding command).
        if (m_configured && !m_asyncReply) {
            clearConfiguration();
            release(1);
        }
        configure_next_cmd(false, 5000, false);
    }
    acquire(kCommandPermits);
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    const bool formatted = formatLine(line, format, args);
    va_end(args);
    if (!formatted) {
        release(kCommandPermits);
        return -1;
    }
    const int result = _execute_cmd(reply, line);
    // Asynchronous: the five permits stay taken until wait_async_execute_cmd, and kRaw makes
    // finishAsync return 0 without reading the reply.
    if (result == 1) {
        m_callKind = kRaw;
        return 1;
    }
    release(kCommandPermits);
    return result;
}

int IOManager::get_par(char *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetText, value, 1, format, args);
    va_end(args);
    return r;
}

int IOManager::get_par_i(int *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetInt, value, 1, format, args);
    va_end(args);
    return r;
}

int IOManager::get_par_d(double *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetDouble, value, 1, format, args);
    va_end(args);
    return r;
}

int IOManager::get_par_yn(bool *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetYesNo, value, 1, format, args);
    va_end(args);
    return r;
}

int IOManager::get_par_dd(double *values, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetDoubles, values, count, format, args);
    va_end(args);
    return r;
}

int IOManager::get_par_ii(int *values, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = runGet(kGetInts, values, count, format, args);
    va_end(args);
    return r;
}

int IOManager::runGet(CallKind kind, void *dest, int count, const char *format, va_list args)
{
    // Only text needs a destination checked here; a number kind with a null destination gets -31
    // from its parser, after the command has already run.
    if (kind == kGetText && !dest)
        return -31;
    acquire(kCommandPermits);
    char param[kMaxLine + 1];
    if (!formatLine(param, format, args)) {
        release(kCommandPermits);
        return -1;
    }
    char value[kReplySize];
    char prefix[kPrefixSize];
    int result = _get_par(value, prefix, param);
    // The local prefix dies with this call, so an asynchronous get keeps a copy in m_prefix,
    // together with kind, destination and count, for finishAsync.
    if (result == 1) {
        m_callKind = kind;
        m_dest = dest;
        m_count = count;
        copyBounded(m_prefix, prefix, sizeof m_prefix);
        return 1;
    }
    if (result == 0)
        result = storeValue(kind, dest, count, value);
    release(kCommandPermits);
    return result;
}

int IOManager::storeValue(CallKind kind, void *dest, int count, const char *value)
{
    switch (kind) {
    case kGetText:
        if (!dest)
            return -31;
        copyBounded(static_cast<char *>(dest), value, kReplySize);
        return 0;
    case kGetInt:
        return parse_int(value, static_cast<int *>(dest), 1);
    case kGetInts:
        return parse_int(value, static_cast<int *>(dest), count);
    case kGetDouble:
        return parse_double(value, static_cast<double *>(dest), 1);
    case kGetDoubles:
        return parse_double(value, static_cast<double *>(dest), count);
    case kGetYesNo:
        return parse_yn(value, static_cast<bool *>(dest), 1);
    case kRaw:
    case kSet:
        break;
    }
    return 0;
}

int IOManager::set_par(const char *format, ...)
{
    acquire(kCommandPermits);
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    const bool formatted = formatLine(text, format, args);
    va_end(args);
    char line[kMaxLine + 1];
    // The caller's text must still fit within kMaxLine once "orvena2 set " is put in front of it;
    // otherwise -1 is returned and nothing is sent.
    if (!formatted || std::snprintf(line, sizeof line, "orvena2 set %s", text) > kMaxLine) {
        release(kCommandPermits);
        return -1;
    }
    char local[kReplySize];
    // An asynchronous reply is written later, so it goes into the member m_value; a synchronous
    // one goes into a local buffer.
    char *reply = runningAsync() ? m_value : local;
    int result = _execute_cmd(reply, line);
    if (result == 1) {
        m_callKind = kSet;
        return 1;
    }
    // Any reply other than exactly "orvena2 ok" counts as refused (-34).
    if (result == 0 && std::strcmp(reply, "orvena2 ok") != 0)
        result = -34;
    release(kCommandPermits);
    return result;
}

int IOManager::_get_par(char *value, char *prefix, const char *param)
{
    if (!value || !prefix || !param)
        return -31;
    char line[kMaxLine + 1];
    if (std::snprintf(line, sizeof line, "orvena2 get %s", param) > kMaxLine)
        return -1;
    // The reply to "orvena2 get cam1 exposure" must start with the words of "orvena2 set cam1
    // exposure"; splitWords consumes the trailing blank together with the last word.
    std::snprintf(prefix, kPrefixSize, "orvena2 set %s ", param);
    // An asynchronous reply arrives after this call: it needs a place that lives on.
    char local[kReplySize];
    char *reply = runningAsync() ? m_reply : local;
    const int result = _execute_cmd(reply, line);
    if (result != 0)
        return result;
    // The value is whatever follows the matched words, e.g. "5" for "orvena2 set cam1 exposure 5".
    const char *v = check_prefix(reply, prefix);
    if (!v)
        return -32;
    copyBounded(value, v, kReplySize);
    return 0;
}

const char *IOManager::_check_prefix(const char *reply, const char *prefix)
{
    return check_prefix(reply, prefix);
}

int IOManager::_execute_cmd(char *reply, const char *line)
{
    // Callers of these two handle the Controller's errors themselves.
    const bool boxAllowed = !startsWith(line, "orvena2 get status err")
                            && !startsWith(line, "orvena2 set camera update");
    // Read before the exchange, which may clear the configuration.
    const bool boxSuppressed = m_configured && m_noErrorBox;
    m_boxAllowed = boxAllowed;
    copyBounded(m_lastCommand, line, sizeof m_lastCommand);
    reply[0] = '\0';
    // A change in m_linkBreaks across the call is how a break of the link during this exchange
    // shows.
    const unsigned breaksBefore = m_linkBreaks;
    const int result = execute_command(reply, line);
    if (result == 1) {
        // The caller's buffer becomes the place the asynchronous reply arrives in, so it must
        // outlive the call; runGet and set_par then pass members.
        m_asyncReply = reply;
        return 1;
    }
    // Other failures keep the configuration for the next command; after a
    // break there is none, and a pending one would hold back every poll.
    const bool broke = m_linkBreaks != breaksBefore;
    if (result == 0 || result == -222 || broke) {
        if (result == 0 && boxAllowed && !boxSuppressed)
            raiseErrorBox(line, reply, false);
        // A listener's command during the exchange may have used it up already.
        if (m_configured) {
            clearConfiguration();
            // Returns the permit the configuration kept; once the caller releases the command's
            // five, all six are free again.
            release(1);
        }
    }
    return result;
}

void IOManager::raiseErrorBox(const char *command, const char *reply, bool afterAsync)
{
    // Only a reply starting with "orvena2 err" opens a box; after an asynchronous command a blank
    // must also follow that word.
    if (!m_provider || !startsWith(reply, afterAsync ? "orvena2 err " : "orvena2 err"))
        return;
    const QString replyText = controllerText(reply);
    QString text;
    // A recognised code gives its own text; otherwise the box shows the command and the reply,
    // with any passwords in them masked.
    if (_errorMsgFromID(replyText, text) > 0) {
        m_provider->openMessageBox(2, QStringLiteral("Command Failed"), text);
    } else {
        m_provider->openMessageBox(2, QStringLiteral("Command Error"),
                                   maskSecrets(controllerText(command)) + QLatin1Char('\n')
                                       + maskSecrets(replyText));
    }
}

int IOManager::_errorMsgFromID(const QString &reply, QString &text)
{
    text = reply;
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Fewer than four words, or a third word that is a number other than -99, is no known error
    // (0), and text keeps the reply.
    if (words.size() < 4)
        return 0;
    bool ok = false;
    const int code = words.at(2).toInt(&ok);
    if (!ok)
        return -1;
    if (code != -99)
        return 0;
    // The fourth and fifth words may be quoted: "orvena2 err -99 \"1\" \"3\"" gives sub-code 1 and
    // count 3, and so the text with "There are 3 pair(s)". Negative results mark a -99 reply of
    // any other shape.
    QString sub = words.at(3);
    sub.remove(QLatin1Char('"'));
    const int subCode = sub.toInt(&ok);
    if (!ok)
        return -2;
    if (subCode != 1)
        return -3;
    if (words.size() < 5)
        return -4;
    QString count = words.at(4);
    count.remove(QLatin1Char('"'));
    if (count == QLatin1String("1")) {
        text = QStringLiteral("Measurement start failed:\nThere is 1 pair of similar or equal "
                              "targets\n(see 'Event Display' for details)");
    } else {
        text = QStringLiteral("Measurement start failed:\nThere are %1 pair(s) of similar or "
                              "equal targets\n(see 'Event Display' for details)")
                   .arg(count);
    }
    return 1;
}

// ---- asynchronous commands ----

int IOManager::getAsyncCmdReturned()
{
    // In this class no reply ever arrives, so the wait below ends on its time-out; in the loop, 1
    // means the reply has arrived, and any other nonzero value ends the wait with that value.
    return 0;
}

int IOManager::wait_async_execute_cmd(QEventLoop::ProcessEventsFlags flags)
{
    // Only an outstanding command can be completed; a configuration whose
    // command has not been sent yet is left alone.
    if (!runningAsync() || !m_asyncReply)
        return -1;
    // Polls every millisecond and processes Qt events when an application exists; a negative
    // time-out gives up after the first poll.
    const uint32_t start = ap_time_get_internal();
    int result;
    for (;;) {
        result = getAsyncCmdReturned();
        if (result != 0)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(flags);
        ap_time_millisleep(1);
        const int timeout = m_timeout_ms;
        if (timeout < 0
            || ap_time_diff_internal(ap_time_get_internal(), start) >= uint32_t(timeout)) {
            result = -1;
            break;
        }
    }
    if (result == 1) {
        if (m_boxAllowed && !m_noErrorBox)
            raiseErrorBox(m_lastCommand, m_asyncReply, true);
        result = finishAsync();
    }
    clearConfiguration();
    m_asyncReply = nullptr;
    // Returns the command's five permits and the configuration's one, whatever the outcome.
    release(kAllPermits);
    return result;
}

int IOManager::finishAsync()
{
    // A set succeeds only on exactly "orvena2 ok"; a get parses what follows the saved prefix into
    // the saved destination.
    switch (m_callKind) {
    case kRaw:
        return 0;
    case kSet:
        return std::strcmp(m_asyncReply, "orvena2 ok") == 0 ? 0 : -34;
    default: {
        const char *value = check_prefix(m_asyncReply, m_prefix);
        if (!value)
            return -32;
        return storeValue(m_callKind, m_dest, m_count, value);
    }
    }
}

// ---- parsers ----

int IOManager::parse_yn(const char *text, bool *values, int count)
{
    // Only the exact words "yes" and "no" are accepted; "Yes" or "1" gives -34.
    return parseValues(text, values, count, [](std::string_view part, bool &out) {
        if (part == "yes")
            out = true;
        else if (part == "no")
            out = false;
        else
            return false;
        return true;
    });
}

int IOManager::parse_int(const char *text, int *values, int count)
{
    return parseValues(text, values, count, convertNumber<int>);
}

int IOManager::parse_double(const char *text, double *values, int count)
{
    return parseValues(text, values, count, convertNumber<double>);
}

// ---- message bus and measurement listeners ----

int IOManager::register_message_receiver(const char *name, MessageReceiver *receiver)
{
    if (!name || !receiver)
        return -1;
    ap_mutex_lock(m_busLock);
    // One set per name, so registering the same receiver twice under a name leaves a single entry.
    m_bus[name].insert(receiver);
    ap_mutex_unlock(m_busLock);
    return 0;
}

int IOManager::unregister_message_receiver(const char *name, MessageReceiver *receiver)
{
    if (!name)
        return -1;
    int result = -1;
    ap_mutex_lock(m_busLock);
    auto it = m_bus.find(std::string_view(name));
    // Gives -1 unless this receiver was registered under the name; a name left without receivers
    // is removed, so transmitting to it then gives -1.
    if (it != m_bus.end() && it->second.erase(receiver) == 1) {
        if (it->second.empty())
            m_bus.erase(it);
        result = 0;
    }
    ap_mutex_unlock(m_busLock);
    return result;
}

int IOManager::transmit_message(const char *receiver, const char *sender, int type,
                                const char *text)
{
    if (!receiver)
        return -1;
    ap_mutex_lock(m_busLock);
    const std::string_view name(receiver);
    auto it = m_bus.find(name);
    // -1 when nobody is registered under the name; delivery runs with the bus lock held.
    const int result = it == m_bus.end() ? -1 : 0;
    if (it != m_bus.end()) {
        // Receivers may (un)register from inside their delivery: walk a copy
        // and skip those that have left meanwhile.
        forEachOfSnapshot(
            it->second,
            [&](MessageReceiver *r) {
                // The name is looked up again, because a delivery may have removed the whole
                // entry.
                auto now = m_bus.find(name);
                return now != m_bus.end() && now->second.count(r) != 0;
            },
            [&](MessageReceiver *r) { r->transmit_message(type, sender, text); });
    }
    ap_mutex_unlock(m_busLock);
    return result;
}

int IOManager::register_request_mea(Requester *listener)
{
    // A null listener is ignored; being a set, registering twice still gives one call per
    // notification.
    if (listener)
        m_listeners.insert(listener);
    return 0;
}

int IOManager::unregister_request_mea(Requester *listener)
{
    m_listeners.erase(listener);
    return 0;
}

void IOManager::notifyListeners(bool started)
{
    forEachOfSnapshot(
        m_listeners, [&](Requester *l) { return m_listeners.count(l) != 0; },
        [&](Requester *l) {
            if (started)
                l->set_mea_started();
            else
                l->set_mea_stopped();
        });
}

int IOManager::send_mea_start()
{
    notifyListeners(true);
    return 0;
}

int IOManager::send_mea_stop()
{
    notifyListeners(false);
    return 0;
}

// ---- small accessors ----

void IOManager::get_trackbox_ip(char *ip)
{
    // No address is known to this class, so the result is an empty text.
    if (ip)
        ip[0] = '\0';
}

int IOManager::get_external_cmd_timeout() const
{
    return m_externalTimeout_us;
}

int IOManager::set_external_cmd_timeout(int us)
{
    // In microseconds and not checked; it takes effect at the next configure_next_cmd.
    m_externalTimeout_us = us;
    return 0;
}
