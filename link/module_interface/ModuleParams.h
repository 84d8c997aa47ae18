#ifndef MODULEPARAMS_H
#define MODULEPARAMS_H

#include <QString>
#include <QVariant>
#include <QWidget>

#include "ModuleTypes.h"

// Stores one of the four values the main window hands every module through
// set_param ("CommandManager", "ModuleParent", "BackendVersions",
// "ObserverMode"); a variant of another type stores a null pointer (or false).
// False for any other name, which the module ignores.
inline bool storeModuleParam(const QString &name, const QVariant &value, IOManager *&ioManager,
                             QWidget *&parent, BackendVersions *&versions, bool &observerMode)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager"))
        ioManager = value.value<IOManager *>();
    else if (name == QLatin1String("ModuleParent"))
        parent = value.value<QWidget *>();
    else if (name == QLatin1String("BackendVersions"))
        versions = value.value<BackendVersions *>();
    else if (name == QLatin1String("ObserverMode"))
        observerMode = value.canConvert<bool>() ? value.toBool() : false;
    else
        return false;
    return true;
}

#endif
