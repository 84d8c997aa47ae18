/*
 * Converts bytes to and from the six-bit chunk text. valueToChar and charToValue map 0 to 63 onto
 * the alphabet and back, with -1 for any other character. _dat2ascii reads six bits at a time from
 * a little-endian two-byte window. _ascii2dat sets the output bits one at a time from each
 * character's six bits.
 */
#include "chunk_codec.h"

#include <cstring>

namespace {

char valueToChar(unsigned v)
{
    if (v < 26)
        return static_cast<char>('A' + v);
    if (v < 52)
        return static_cast<char>('a' + (v - 26));
    if (v < 62)
        return static_cast<char>('0' + (v - 52));
    return v == 62 ? '+' : '/';
}

int charToValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

int _dat2ascii(char *text, const unsigned char *data, int count)
{
    if (count <= 0) {
        text[0] = '\0';
        return 0;
    }
    const long bits = static_cast<long>(count) * 8;
    int n = 0;
    // Worked example: the single byte 0x41 gives groups 0x41 & 0x3f = 1 and 0x41 >> 6 = 1, which
    // is "BB".
    for (long offset = 0; offset < bits; offset += 6) {
        const long j = offset / 8;
        const int shift = static_cast<int>(offset % 8);
        // Two bytes as one little-endian window: the group may cross into the next.
        unsigned window = data[j];
        if (j + 1 < count)
            window |= static_cast<unsigned>(data[j + 1]) << 8;
        text[n++] = valueToChar((window >> shift) & 0x3f);
    }
    text[n] = '\0';
    return n;
}

int _ascii2dat(unsigned char *data, const char *text)
{
    const size_t len = std::strlen(text);
    // Trailing bits that do not fill a whole byte are dropped. For example, "BB" holds 12 bits,
    // which is 1 byte.
    const long n = static_cast<long>((len * 6) / 8);
    if (n > 0)
        std::memset(data, 0, static_cast<size_t>(n));
    for (size_t i = 0; i < len; ++i) {
        const int v = charToValue(text[i]);
        if (v < 0)
            return -11;
        for (int k = 0; k < 6; ++k) {
            if (!(v & (1 << k)))
                continue;
            const long bit = static_cast<long>(i) * 6 + k;
            const long byte = bit / 8;
            // The bit positions only grow with k, so once one falls past n the remaining bits of
            // this character do too. Decoding "BB" puts bits 0 and 6 into byte 0, which gives 0x41
            // back.
            if (byte >= n)
                break;
            data[byte] |= static_cast<unsigned char>(1u << (bit % 8));
        }
    }
    return static_cast<int>(n);
}
