#ifndef TRACKBOX_INFO_TYPE_H
#define TRACKBOX_INFO_TYPE_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>

// One Controller as found by discovery. The text fields hold NUL-terminated
// 8-bit text; a longer answer is cut to the field's size minus one.
struct trackbox_info_type
{
    char hostname[200];
    char access[16];
    char version[200];
    char serial[16];
    unsigned int ip;
    char ip_str[100];
    bool slave;
    char mac[100];
};

// Copies text into a fixed field, cut to fit, always terminated.
template <std::size_t N>
inline void trackbox_set_text(char (&field)[N], const QByteArray &text)
{
    static_assert(N > 0, "field without room");
    const std::size_t n = qMin<std::size_t>(std::size_t(text.size()), N - 1);
    std::memcpy(field, text.constData(), n);
    std::memset(field + n, 0, N - n);
}

template <std::size_t N>
inline void trackbox_set_text(char (&field)[N], const char *text)
{
    trackbox_set_text(field, QByteArray(text ? text : ""));
}

// The field as text, up to its first NUL and never past its end.
template <std::size_t N>
inline QByteArray trackbox_text(const char (&field)[N])
{
    const void *nul = std::memchr(field, 0, N);
    const std::size_t n = nul ? std::size_t(static_cast<const char *>(nul) - field) : N;
    return QByteArray(field, int(n));
}

#endif
