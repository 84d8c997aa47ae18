// Splitting of tracking-data datagrams into lines and key words, as the
// dispatch thread does it, on datagrams of any size and content.

#include "DataLines.h"
#include "IOManagerUdpTcp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The link refuses datagrams that fill its 128 KiB buffer.
    if (size >= size_t(IOManagerUdpTcp::kDatagramSize))
        return 0;
    const int length = int(size);
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    char *lines[kMaxDataLines + 1];
    lines[kMaxDataLines] = nullptr;
    const int n = split_data_lines(buffer.data(), length, lines, kMaxDataLines);
    check(n >= 0 && n <= kMaxDataLines);
    check(lines[kMaxDataLines] == nullptr);
    const char *end = buffer.data() + length;
    const char *previous = nullptr;
    for (int i = 0; i < n; ++i) {
        const char *line = lines[i];
        check(line >= buffer.data() && line < end);
        check(line > previous);
        const size_t len = std::strlen(line);
        check(len > 0 && line + len <= end);
        for (size_t k = 0; k < len; ++k)
            check(!isLineEnd(line[k]));
        previous = line + len;

        char key[kMaxDataKey + 1 + 4];
        std::memset(key, 'Z', sizeof key);
        const bool taken = data_line_key(line, key);
        for (size_t k = kMaxDataKey + 1; k < sizeof key; ++k)
            check(key[k] == 'Z');
        const size_t keyLen = std::strlen(key);
        check(keyLen <= size_t(kMaxDataKey));
        if (taken) {
            check(std::strncmp(key, line, keyLen) == 0);
            check(line[keyLen] == '\0' || line[keyLen] == ' ');
        }
    }

    // The line walker on the original bytes, from every tenth position.
    std::vector<char> raw(data, data + size);
    for (size_t p = 0; p < size; p += 10) {
        char *next = IOManagerUdpTcp::string_nextline(raw.data(), raw.data() + p, length);
        if (next)
            check(next > raw.data() + p && next < raw.data() + length && *next != '\0');
    }
    return 0;
}
