/*
 * Splits command lines into blank-separated words that keep their byte offsets, and compares words
 * after dropping leading zeros from letter-then-digit words. The offsets let rest() return the raw
 * text with inner blanks intact, while normalizeKey and startsWithWords compare the normalized
 * forms.
 */
#include "SimWords.h"

namespace simwords {

QVector<Word> split(const QByteArray &line)
{
    QVector<Word> words;
    const int n = line.size();
    int i = 0;
    while (i < n) {
        while (i < n && line.at(i) == ' ')
            ++i;
        if (i >= n)
            break;
        Word w;
        w.start = i;
        while (i < n && line.at(i) != ' ')
            ++i;
        w.end = i;
        w.text = line.mid(w.start, w.end - w.start);
        words.append(w);
    }
    return words;
}

// For example, "c007" gives "c7" and "c000" gives "c0", as the last digit is always kept; "c0x",
// "12" and "abc" come back unchanged.
QByteArray normalizeWord(const QByteArray &word)
{
    int letters = 0;
    while (letters < word.size()) {
        const char c = word.at(letters);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            break;
        ++letters;
    }
    if (letters == 0 || letters == word.size())
        return word;
    for (int i = letters; i < word.size(); ++i) {
        if (word.at(i) < '0' || word.at(i) > '9')
            return word;
    }
    int firstNonZero = letters;
    while (firstNonZero < word.size() - 1 && word.at(firstNonZero) == '0')
        ++firstNonZero;
    return word.left(letters) + word.mid(firstNonZero);
}

// A count reaching past the last word is clipped; words are joined by single blanks whatever
// spacing the line had.
QByteArray normalizeKey(const QVector<Word> &words, int from, int count)
{
    QByteArray key;
    for (int i = from; i < from + count && i < words.size(); ++i) {
        if (!key.isEmpty())
            key += ' ';
        key += normalizeWord(words.at(i).text);
    }
    return key;
}

QByteArray normalizeKey(const QByteArray &text)
{
    const QVector<Word> words = split(text);
    return normalizeKey(words, 0, words.size());
}

bool startsWithWords(const QVector<Word> &words, int from, const QVector<QByteArray> &prefix)
{
    // Fewer remaining words than the prefix has gives false; an empty prefix matches any from in
    // range up to words.size().
    if (from < 0 || words.size() - from < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i) {
        if (normalizeWord(words.at(from + i).text) != normalizeWord(prefix.at(i)))
            return false;
    }
    return true;
}

// For example, words of "set  a  b  " from 1 give "a  b": the blanks between words stay and only
// trailing ones go.
QByteArray rest(const QByteArray &line, const QVector<Word> &words, int from)
{
    if (from < 0 || from >= words.size())
        return QByteArray();
    QByteArray r = line.mid(words.at(from).start);
    int end = r.size();
    while (end > 0 && r.at(end - 1) == ' ')
        --end;
    r.truncate(end);
    return r;
}

} // namespace simwords
