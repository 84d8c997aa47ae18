// Any bytes as a "gl" line: the reader must stay inside its records and the line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FingertrackingGl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= static_cast<size_t>(kGlLineBuffer))
        return 0;
    char line[kGlLineBuffer];
    std::memcpy(line, data, size);
    line[size] = '\0';
    // The first byte chooses how many records the display holds (0 to 40).
    const int records = size > 0 ? data[0] % (kMaxGloveHands + 1) : 0;
    std::vector<bex_glove_type> hands(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i)
        init_glove(&hands[static_cast<size_t>(i)], i);
    parse_gl_line(line, hands.data(), records);
    return 0;
}
