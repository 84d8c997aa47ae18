#ifndef CONFIGURATION_STRUCT_H
#define CONFIGURATION_STRUCT_H

#include <QString>

// One stored configuration as last read from the Controller.
struct configuration_struct
{
    QString config_id;
    QString description; // without double quotes
    QString owner;       // without double quotes
    bool locked = false; // has a password (only where locking is offered)
};

#endif
