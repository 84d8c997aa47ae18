// Feeds arbitrary bytes, cut into lines, to the "2dmon" parser the way the
// master does (a copy in a buffer of the line buffer's size) and checks what
// its callers rely on: the line comes back unchanged, the record's count
// stays within its capacity, and every entry below the count can be read.

#include "Monitor2dData.h"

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

orvena2_cam_type record;
char line_buffer[kLineBufferSize];

void parseOne(const uint8_t *data, size_t size)
{
    if (size >= size_t(kLineBufferSize))
        return;   // the master drops such lines before parsing
    std::memcpy(line_buffer, data, size);
    line_buffer[size] = '\0';
    const size_t length = std::strlen(line_buffer);
    std::vector<char> before(line_buffer, line_buffer + length + 1);
    const int result = parse2dmon_line(line_buffer, &record);
    check(result == 0 || result == -1);
    check(std::memcmp(before.data(), line_buffer, length + 1) == 0);
    check(record.num_reflexes >= 0 && record.num_reflexes <= kMaxReflexes);
    volatile float sink = 0.0f;
    for (int k = 0; k < record.num_reflexes; ++k)
        sink = sink + record.reflexes[k].x + record.reflexes[k].y + record.reflexes[k].size + record.reflexes[k].grade;
    (void)usable_aspect_ratio(record.aspect_ratio);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool initialised = false;
    if (!initialised) {
        init_cam_record(&record, -1);
        initialised = true;
    }
    // Every line of the input, as a datagram of several lines is split.
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            parseOne(data + start, i - start);
            start = i + 1;
        }
    }
    return 0;
}
