// Word handling of the Controller's command lines.
#pragma once

#include <QByteArray>
#include <QVector>

namespace simwords {

struct Word {
    int start = 0;   // offset of the first byte in the line
    int end = 0;     // offset behind the last byte
    QByteArray text;
};

// Splits at blanks; runs of blanks separate like one.
QVector<Word> split(const QByteArray &line);

// Identifier words such as "c01", "c1" and "c001" compare equal: letters
// followed by digits lose the leading zeros of the digits.
QByteArray normalizeWord(const QByteArray &word);

// Normalized words joined by one blank: the key of a parameter.
QByteArray normalizeKey(const QByteArray &text);
QByteArray normalizeKey(const QVector<Word> &words, int from, int count);

// True when `words` (from index `from`) begin with the words of `prefix`.
bool startsWithWords(const QVector<Word> &words, int from, const QVector<QByteArray> &prefix);

// The raw line from word `from` on, trailing blanks removed; empty when there is no such word.
QByteArray rest(const QByteArray &line, const QVector<Word> &words, int from);

} // namespace simwords
