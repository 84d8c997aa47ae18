#ifndef MODULEPARAMS_H
#define MODULEPARAMS_H

#include <QString>
#include <QVariant>
#include <QWidget>

#include "ModuleTypes.h"

// How a module reads "ObserverMode": any value that converts to true, or
// only a bool variant holding true.
enum class ObserverFlag { Converted, BoolOnly };

// Stores one of the four values the main window hands every module through
// set_param ("CommandManager", "ModuleParent", "BackendVersions",
// "ObserverMode"); a variant of another type stores a null pointer (or false).
// False for any other name, which the module ignores.
inline bool storeModuleParam(const QString &name, const QVariant &value, IOManager *&ioManager,
                             QWidget *&parent, BackendVersions *&versions, bool &observerMode,
                             ObserverFlag observerFlag = ObserverFlag::Converted)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager"))
        ioManager = value.value<IOManager *>();
    else if (name == QLatin1String("ModuleParent"))
        parent = value.value<QWidget *>();
    else if (name == QLatin1String("BackendVersions"))
        versions = value.value<BackendVersions *>();
    else if (name == QLatin1String("ObserverMode"))
        observerMode = observerFlag == ObserverFlag::BoolOnly ? value.type() == QVariant::Bool && value.toBool()
                                                              : value.canConvert<bool>() && value.toBool();
    else
        return false;
    return true;
}

#endif
