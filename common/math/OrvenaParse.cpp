#include "OrvenaParse.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <system_error>

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Integer with the base detection of strtol(..., 0): "0x" hexadecimal, a
// leading 0 octal, else decimal. The magnitude saturates instead of
// overflowing. Returns null when no digit was read.
char* readInteger(char* str, bool* negative, unsigned long long* magnitude, bool* overflow)
{
    char* s = str;
    while (isSpace(*s))
        ++s;
    *negative = false;
    if (*s == '+' || *s == '-') {
        *negative = (*s == '-');
        ++s;
    }
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && digitValue(s[2]) < 16) {
        base = 16;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
    }
    const unsigned long long limit = 0xFFFFFFFFFFULL; // far beyond 32 bits
    unsigned long long value = 0;
    bool over = false;
    char* digits = s;
    for (int d; (d = digitValue(*s)) < base; ++s) {
        if (value > limit)
            over = true;
        else
            value = value * base + d;
    }
    *magnitude = value;
    *overflow = over || value > limit;
    return s == digits ? nullptr : s;
}

// Plain decimals ("-326.848", "1.000", "12") make up nearly every number of a
// data line. When the digits fit a double exactly and the power of ten is
// exact too, one division gives the correctly rounded value (the result
// strtod would give). Returns null when the text needs the full reader.
char* readPlainDecimal(char* s, double* d)
{
    static const double powers[] = { 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    char* p = s;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = (*p == '-');
        ++p;
    }
    unsigned long long mantissa = 0;
    int digits = 0;
    int fraction = 0;
    while (*p >= '0' && *p <= '9') {
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++digits;
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++digits;
            ++fraction;
            ++p;
        }
    }
    if (digits == 0 || digits > 15 || fraction > 22)
        return nullptr;
    // An exponent, a hexadecimal prefix or a word continues the number.
    if (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P')
        return nullptr;
    // Up to 15 digits the mantissa is below 2^53 and thus exact.
    double value = static_cast<double>(mantissa) / powers[fraction];
    *d = negative ? -value : value;
    return p;
}

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

namespace OrvenaSDK_Parse {

char* string_get_i(char* str, int* i)
{
    if (!str) {
        *i = 0;
        return nullptr;
    }
    bool negative, overflow;
    unsigned long long magnitude;
    char* end = readInteger(str, &negative, &magnitude, &overflow);
    if (!end) {
        *i = 0;
        return nullptr;
    }
    // Out-of-range values clamp, so an absurd count stays absurd instead of
    // wrapping into a plausible one.
    if (negative)
        *i = (overflow || magnitude > 0x80000000ULL) ? INT_MIN : static_cast<int>(-static_cast<long long>(magnitude));
    else
        *i = (overflow || magnitude > 0x7FFFFFFFULL) ? INT_MAX : static_cast<int>(magnitude);
    return end;
}

char* string_get_ui(char* str, unsigned int* ui)
{
    if (!str) {
        *ui = 0;
        return nullptr;
    }
    bool negative, overflow;
    unsigned long long magnitude;
    char* end = readInteger(str, &negative, &magnitude, &overflow);
    if (!end) {
        *ui = 0;
        return nullptr;
    }
    if (overflow || magnitude > 0xFFFFFFFFULL)
        *ui = UINT_MAX;
    else if (negative)
        *ui = 0u - static_cast<unsigned int>(magnitude); // as strtoul does
    else
        *ui = static_cast<unsigned int>(magnitude);
    return end;
}

char* string_get_d(char* str, double* d)
{
    *d = 0.0;
    if (!str)
        return nullptr;
    char* s = str;
    while (isSpace(*s))
        ++s;
    if (char* end = readPlainDecimal(s, d))
        return end;
    char* number = s;
    if (*s == '+') {
        ++s;
        if (*s == '+' || *s == '-')
            return nullptr;
    }
    const char* body = (*s == '-') ? s + 1 : s;
    const bool hex = body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
    if (!hex) {
        // The longest run that can belong to a number; from_chars stops at
        // the first character that does not.
        char* end = s;
        while (*end && !isSpace(*end) && *end != ']' && *end != '[')
            ++end;
        double value = 0.0;
        const std::from_chars_result r = std::from_chars(s, end, value);
        if (r.ec == std::errc()) {
            *d = value;
            return const_cast<char*>(r.ptr);
        }
        if (r.ec == std::errc::invalid_argument)
            return nullptr;
    }
    // Hexadecimal and out-of-range numbers: the C library decides, in the
    // "C" notation.
    char* end = nullptr;
    const locale_t c = cLocale();
    const double value = c ? strtod_l(number, &end, c) : std::strtod(number, &end);
    if (end == number)
        return nullptr;
    *d = value;
    return end;
}

char* string_get_f(char* str, float* f)
{
    double d = 0.0;
    char* end = string_get_d(str, &d);
    *f = static_cast<float>(d);
    return end;
}

char* string_get_block(char* str, const char* fmt, int* ii, float* ff, double* dd)
{
    if (!str || !fmt)
        return nullptr;
    char* open = std::strchr(str, '[');
    if (!open)
        return nullptr;
    char* close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;

    *close = '\0'; // no number can run past the block
    char* p = open + 1;
    int ni = 0;
    int nr = 0;
    bool ok = true;
    for (const char* f = fmt; *f && ok; ++f) {
        switch (*f) {
        case 'i':
            ok = ii && (p = string_get_i(p, &ii[ni++])) != nullptr;
            break;
        case 'f':
            ok = ff && (p = string_get_f(p, &ff[nr++])) != nullptr;
            break;
        case 'd':
            ok = dd && (p = string_get_d(p, &dd[nr++])) != nullptr;
            break;
        default:
            ok = false;
            break;
        }
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}

} // namespace OrvenaSDK_Parse
