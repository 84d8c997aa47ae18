#ifndef SLAVEINFO_H
#define SLAVEINFO_H

#include <QString>

// One Controller in the cascade dialog's lists.
struct SlaveInfo
{
    QString hostname;
    QString ip;          // dotted form, as the master reports it
    bool available = true;

    static bool sortAscendingByHostname(const SlaveInfo *a, const SlaveInfo *b)
    {
        return QString::compare(a->hostname, b->hostname, Qt::CaseInsensitive) < 0;
    }
};

#endif
