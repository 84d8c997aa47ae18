/*
 * Keeps an owning list of heap-allocated Target records and splits Controller replies into words.
 * add and append put records at the end; clear deletes every record and the destructor calls it,
 * so pointers from add, at or find dangle after either. Reply words are cut at single blanks only.
 */
#include "TargetList.h"

#include <QLatin1Char>

#include <algorithm>

TargetList::~TargetList()
{
    clear();
}

Target *TargetList::add(const QString &shortName, const QString &name,
                        const QString &defaultBodyType, bool calibrated)
{
    auto *t = new Target;
    // The number is the count after adding, zero-padded to two digits: an empty list gives "t01",
    // 99 targets give "t100".
    t->id = QStringLiteral("t%1").arg(m_targets.size() + 1, 2, 10, QLatin1Char('0'));
    t->shortName = shortName;
    t->name = name;
    t->defaultBodyType = defaultBodyType;
    t->calibrated = calibrated;
    t->tracked = false;
    m_targets.append(t);
    return t;
}

void TargetList::clear()
{
    qDeleteAll(m_targets);
    m_targets.clear();
}

void TargetList::append(Target *target)
{
    // A null pointer is dropped, so the list holds only records it will delete.
    if (target)
        m_targets.append(target);
}

void TargetList::sort(bool (*lessThan)(const Target *, const Target *))
{
    std::stable_sort(m_targets.begin(), m_targets.end(), lessThan);
}

Target *TargetList::find(const QString &id) const
{
    for (Target *t : m_targets) {
        if (t->id == id)
            return t;
    }
    return nullptr;
}

namespace TargetText {

QString firstWord(const QString &reply)
{
    const int blank = reply.indexOf(QLatin1Char(' '));
    return blank < 0 ? reply : reply.left(blank);
}

QString secondWord(const QString &reply)
{
    const int first = reply.indexOf(QLatin1Char(' '));
    if (first < 0)
        return QString();
    const int second = reply.indexOf(QLatin1Char(' '), first + 1);
    // For "a b c", first is 1 and second is 3, giving "b"; two blanks in a row give an empty word.
    return second < 0 ? reply.mid(first + 1) : reply.mid(first + 1, second - first - 1);
}

QString rest(const QString &reply)
{
    const int blank = reply.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : reply.mid(blank + 1);
}

QString unquoted(const QString &text, QChar quote)
{
    QString s = text;
    s.remove(quote);
    return s;
}

bool isCommandWord(const QString &word)
{
    if (word.isEmpty() || word.size() > 64)
        return false;
    for (const QChar c : word) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || u == '_' || u == '-' || u == '.';
        if (!plain)
            return false;
    }
    return true;
}

}
