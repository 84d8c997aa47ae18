// The Controller's target library entries, shared by the body calibration's
// target library page and the finger tracking plug-in. Each deliverable fills
// its list with its own queries; the record's fields and their order are
// shared ground, so keep them as they are.
#ifndef TARGETLIST_H
#define TARGETLIST_H

#include <QList>
#include <QString>

// One library target.
struct Target
{
    QString id;               // "t01" ... "t99", "t100": the Controller's word for it
    QString shortName;
    QString name;             // long name, or "<body description> (<long name>)" when calibrated
    QString defaultBodyType;  // body type word its bodies are of ("standard", "fingertracking", ...)
    bool calibrated;
    bool tracked;
};

// Owns its targets, in the Controller's order t01, t02, ...
class TargetList
{
public:
    TargetList() = default;
    ~TargetList();
    TargetList(const TargetList &) = delete;
    TargetList &operator=(const TargetList &) = delete;

    // Appends a target whose id is "t" and the new count, at least two digits.
    Target *add(const QString &shortName, const QString &name, const QString &defaultBodyType,
                bool calibrated);
    void clear();
    // Takes a record made by the caller (its id as the caller set it).
    void append(Target *target);
    // Orders the list with lessThan (a stable sort keeps equal targets in their order).
    void sort(bool (*lessThan)(const Target *, const Target *));
    // The first target with this id, or nullptr.
    Target *find(const QString &id) const;

    int count() const { return m_targets.size(); }
    bool isEmpty() const { return m_targets.isEmpty(); }
    Target *at(int i) const { return m_targets.at(i); }
    QList<Target *>::const_iterator begin() const { return m_targets.begin(); }
    QList<Target *>::const_iterator end() const { return m_targets.end(); }

private:
    QList<Target *> m_targets;
};

// Words of a Controller reply, as the target library reads them: the first
// word is the text before the first blank (all of it without one), the second
// the text between the first and second blank, the rest all after the first
// blank (empty without one).
namespace TargetText {
QString firstWord(const QString &reply);
QString secondWord(const QString &reply);
QString rest(const QString &reply);
// The text without any occurrence of the quote character.
QString unquoted(const QString &text, QChar quote);
// True for a Controller word that may go back into a command line: one word
// of letters, digits, '_', '-' and '.', at most 64 characters.
bool isCommandWord(const QString &word);
}

#endif
