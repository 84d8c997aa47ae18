// Feeds arbitrary bytes, cut into lines, to the Navrod display's three
// readers as the display does (a copy in a buffer of the line buffer's size,
// records kept from line to line) and checks what the redraw relies on: the
// line comes back unchanged, the records stay within their bound and every
// button and controller count stays within its array.

#include "NavrodLines.h"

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

std::vector<orvena_navrod_type> records;
char line_buffer[kNavrodLineBufferSize];

void parseOne(const uint8_t *data, size_t size)
{
    if (size >= size_t(kNavrodLineBufferSize))
        return;   // the display drops such lines before parsing
    std::memcpy(line_buffer, data, size);
    line_buffer[size] = '\0';
    const size_t length = std::strlen(line_buffer);
    std::vector<char> before(line_buffer, line_buffer + length + 1);
    int maxButtons = 0;
    bool head = false;
    int result;
    if (std::strncmp(line_buffer, "6df2", 4) == 0)
        result = parse6df2_line(line_buffer, records, &maxButtons);
    else if (std::strncmp(line_buffer, "6df", 3) == 0)
        result = parseOld6df_line(line_buffer, records);
    else
        result = parseMuh_line(line_buffer, &head);
    check(result == 0 || result == -1);
    check(std::memcmp(before.data(), line_buffer, length + 1) == 0);
    check(records.size() <= size_t(kMaxNavrodCount));
    check(maxButtons >= 0 && maxButtons <= 16);
    for (const orvena_navrod_type &r : records) {
        check(r.numButtons >= 0 && r.numButtons <= 16);
        check(r.numControllers >= 0 && r.numControllers <= 8);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            parseOne(data + start, i - start);
            start = i + 1;
        }
    }
    return 0;
}
