#ifndef DATALINES_H
#define DATALINES_H

// Splitting of tracking-data datagrams into lines and key words.

constexpr int kMaxDataLines = 200; // lines taken from one datagram; the rest is dropped
constexpr int kMaxDataKey = 9;     // longer key words are not dispatched

// Splits text[0, length) in place: every CR, LF and NUL ends a line, empty
// lines disappear. text[length] must be a writable NUL. Stores the starts of
// at most maxLines lines and returns their number.
int split_data_lines(char *text, int length, char **lines, int maxLines);

// Copies the line's key word (its characters up to the first blank) into
// key[kMaxDataKey + 1]; false, with key empty, when it is longer than kMaxDataKey.
bool data_line_key(const char *line, char *key);

#endif
