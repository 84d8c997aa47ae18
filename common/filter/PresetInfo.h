#ifndef PRESETINFO_H
#define PRESETINFO_H

#include <QString>

// One six-DOF filter preset as the Controller lists it.
class PresetInfo
{
public:
    PresetInfo(const QString &id_, const QString &desc_)
        : id(id_), desc(desc_),
          hybrid_capable(id_ == QLatin1String("preset6d_default")
                         || id_ == QLatin1String("preset6d_med_pred"))
    {
    }

    QString id;            // as the Controller gives it, e.g. "preset6d_default"
    QString desc;          // without double quotes
    bool hybrid_capable;   // offered to bodies that carry an inertial sensor
};

#endif
