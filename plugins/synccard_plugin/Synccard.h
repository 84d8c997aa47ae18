#ifndef SYNCCARD_H
#define SYNCCARD_H

#include <QList>
#include <QString>

// One output channel of a sync card's direct settings.
struct Channel
{
    double delay = 0.0;          // milliseconds
    bool activeDuringIdle = false;
};

// The direct settings of one card as the dialog keeps them: a snapshot at
// opening and one taken from the widgets on OK or Cancel. Owns its channels.
struct Synccard
{
    explicit Synccard(int index) : cardIndex(index) {}
    ~Synccard() { qDeleteAll(channels); }
    Synccard(const Synccard &) = delete;
    Synccard &operator=(const Synccard &) = delete;

    int cardIndex;               // from 0; "d01" is index 0
    QString mode;
    QString source;
    double frequency = 60.0;
    int divisor = 1;
    QList<Channel *> channels;
};

#endif
