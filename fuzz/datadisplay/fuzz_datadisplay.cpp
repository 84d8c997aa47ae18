// Feeds arbitrary bytes, cut into lines, to the data display's three readers
// the way the display does (a copy in a buffer of the line buffer's size,
// records kept from line to line) and checks what the tables rely on: the
// line comes back unchanged, the record counts stay within their bounds and
// every id stays a row number the tables can have.

#include "DataDisplayLines.h"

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

std::vector<orvena2_body_type> bodies;
std::vector<orvena2_marker_type> markers;
const std::vector<int> unconfirmed = {0, 1, 5};
char line_buffer[kLineBufferSize];

void parseOne(const uint8_t *data, size_t size)
{
    if (size >= size_t(kLineBufferSize))
        return;   // the display drops such lines before parsing
    std::memcpy(line_buffer, data, size);
    line_buffer[size] = '\0';
    const size_t length = std::strlen(line_buffer);
    std::vector<char> before(line_buffer, line_buffer + length + 1);
    int result;
    bool restart = false;
    if (std::strncmp(line_buffer, "6di", 3) == 0)
        result = parse6di_line(line_buffer, bodies, unconfirmed, &restart);
    else if (std::strncmp(line_buffer, "6d", 2) == 0)
        result = parse6d_line(line_buffer, bodies);
    else
        result = parse3d_line(line_buffer, markers);
    check(result == 0 || result == -1);
    check(std::memcmp(before.data(), line_buffer, length + 1) == 0);
    check(bodies.size() <= size_t(kMaxBodyCount));
    check(markers.size() <= size_t(kMaxMarkerCount));
    volatile float sink = 0.0f;
    for (const orvena2_body_type &b : bodies) {
        if (b.quality != -1.0f)
            check(b.id >= 0 && b.id < kMaxBodyCount);
        sink = sink + b.x + b.rotation[8];
    }
    for (const orvena2_marker_type &m : markers)
        sink = sink + m.x + m.z;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Lines as the link splits a datagram: at CR or LF.
    size_t start = 0;
    for (size_t k = 0; k <= size; ++k) {
        if (k == size || data[k] == '\n' || data[k] == '\r') {
            if (k > start)
                parseOne(data + start, k - start);
            start = k + 1;
        }
    }
    return 0;
}
