#ifndef INERTIALSENSOR_H
#define INERTIALSENSOR_H

#include <QString>

// One inertial sensor as the add-sensor dialog lists it.
struct Sensor
{
    QString description;     // not used by the add-sensor dialog
    QString vendorId;
    QString modelId;
    QString serial;          // as the Controller gives it (may carry single quotes)
    QString modelDesc;
    QString vendorDesc;
    bool inSystem = false;
    int channel = 0;         // 0: found over USB

    // The identification the Controller's sensor parameters take.
    QString identification() const { return vendorId + ' ' + modelId + ' ' + serial; }
};

#endif
