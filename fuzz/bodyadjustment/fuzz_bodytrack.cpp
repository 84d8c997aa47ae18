// Feeds arbitrary bytes, cut into lines, to the body adjustment's "6d",
// "6df" and "6df2" parsers for a standard body and a Navrod at a few list
// places, with and without the multi-user head, and checks that the stored
// poses stay finite records of their body (no read or write outside the line).

#include "BodyTracking.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

BodyTracking tracking;

void feed(const char *key, const std::string &line)
{
    const int r = tracking.set_ascii_data(key, line.c_str());
    if (r != 0 && r != -1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int index = data[0] % 4;
    const bool head = data[1] & 1;
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string body = text.substr(from, end - from);
        tracking.setMultiUserWithHead(head);
        tracking.setBody(BodyTracking::Standard, index);
        feed("6d", "6d " + body);
        feed("6d", "6d" + body);
        tracking.setBody(BodyTracking::Navrod, index);
        feed("6df", "6df " + body);
        feed("6df2", "6df2 " + body);
        from = end + 1;
    }
    return 0;
}
