// Reply handling of the link: the prefix check, the value parsers, the typed
// gets whose reply is the fuzz input, the Controller error texts, the version
// comparison and the masking of passwords.
//
// Input: byte 0 chooses the value count (-1 .. 6); the rest up to the first
// '\n' is an expected prefix, the remainder the Controller's reply.

#include "IOManager.h"
#include "IOManagerUdpTcp.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Answers every command with the fuzz reply, cut to what a real exchange
// delivers (at most 199 bytes and a NUL).
class ReplyLink : public IOManager
{
public:
    ReplyLink() : IOManager(nullptr) {}
    std::string reply;
    int execute_command(char *out, const char *line) override
    {
        check(std::strlen(line) <= size_t(kMaxLine));
        const size_t n = std::min(reply.size(), size_t(kReplySize - 1));
        std::memcpy(out, reply.data(), n);
        out[n] = '\0';
        return 0;
    }
    int register_request(const char *, Requester *) override { return 0; }
    int unregister_request(const char *, Requester *) override { return 0; }
};

void checkResult(int r, bool parsed)
{
    check(r == 0 || r == -32 || (parsed && (r == -31 || r == -33 || r == -34)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int count = int(data[0] % 8) - 1;
    const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t cut = rest.find('\n');
    const std::string expected = cut == std::string::npos ? std::string() : rest.substr(0, cut);
    const std::string reply = cut == std::string::npos ? rest : rest.substr(cut + 1);

    // Prefix check on the C strings (up to an inner NUL).
    const char *r = reply.c_str();
    const char *value = check_prefix(r, expected.c_str());
    if (value)
        check(value >= r && value <= r + std::strlen(r));

    static ReplyLink link;
    link.reply = reply;

    int ints[8];
    double doubles[8];
    bool yn[8];
    checkResult(link.parse_int(r, ints, count), true);
    checkResult(link.parse_double(r, doubles, count), true);
    checkResult(link.parse_yn(r, yn, count), true);

    // The parameter is the expected text cut to a legal length; '%' must not
    // reach a format (the gets take it as an argument).
    const std::string param = expected.substr(0, 150);
    char text[IOManager::kReplySize + 16];
    std::memset(text, 'Z', sizeof text);
    const int g = link.get_par(text, "%s", param.c_str());
    checkResult(g, false);
    for (size_t i = IOManager::kReplySize; i < sizeof text; ++i)
        check(text[i] == 'Z');
    if (g == 0)
        check(std::strlen(text) < size_t(IOManager::kReplySize));
    int one = 0;
    double d = 0;
    bool b = false;
    checkResult(link.get_par_i(&one, "%s", param.c_str()), true);
    checkResult(link.get_par_d(&d, "%s", param.c_str()), true);
    checkResult(link.get_par_yn(&b, "%s", param.c_str()), true);
    checkResult(link.get_par_ii(ints, count, "%s", param.c_str()), true);
    checkResult(link.get_par_dd(doubles, count, "%s", param.c_str()), true);
    const int s = link.set_par("%s", param.c_str());
    check(s == 0 || s == -34 || s == -1);
    check(link.available() == 6);

    const QString replyText = QString::fromLatin1(reply.data(), int(reply.size()));
    QString shown;
    const int e = IOManager::_errorMsgFromID(replyText, shown);
    check(e > 0 || shown == replyText);
    const QString masked = maskSecrets(replyText);
    check(maskSecrets(masked) == masked);
    IOManagerUdpTcp::checkVersion(replyText, QString::fromLatin1(expected.data(), int(expected.size())));
    return 0;
}
