/*
 * Cuts a datagram in place into NUL-terminated lines and reads each line's leading key word;
 * data_line_key relies on the NULs that split_data_lines writes to find where a line ends.
 */
#include "DataLines.h"

#include <cstring>

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0'; }
}

int split_data_lines(char *text, int length, char **lines, int maxLines)
{
    if (!text || !lines || length <= 0 || maxLines <= 0)
        return 0;
    int count = 0;
    int i = 0;
    while (i < length) {
        if (isLineEnd(text[i])) {
            text[i++] = '\0';
            continue;
        }
        // Once maxLines lines are stored, the rest of the text is left as it is, neither listed
        // nor terminated.
        if (count == maxLines)
            break;
        lines[count++] = text + i;
        while (i < length && !isLineEnd(text[i]))
            ++i;
    }
    return count;
}

bool data_line_key(const char *line, char *key)
{
    int n = 0;
    while (line[n] && line[n] != ' ') {
        // Ten non-blank characters already fail, so "ABCDEFGHIJ x" gives an empty key.
        if (n == kMaxDataKey) {
            key[0] = '\0';
            return false;
        }
        ++n;
    }
    std::memcpy(key, line, n);
    key[n] = '\0';
    return true;
}
