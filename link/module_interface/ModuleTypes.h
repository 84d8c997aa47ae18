#ifndef MODULETYPES_H
#define MODULETYPES_H

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "BackendVersions.h"
#include "IOManager.h"

// The two pointer types that cross into the plug-ins inside a QVariant.
// The main window and every plug-in register them under exactly these names,
// so that all of them obtain the same type number.
Q_DECLARE_METATYPE(IOManager *)
Q_DECLARE_METATYPE(BackendVersions *)

inline void registerModuleTypes()
{
    qRegisterMetaType<IOManager *>("IOManager*");
    qRegisterMetaType<BackendVersions *>("BackendVersions*");
}

// Stores one of the four values the host hands every module through
// set_param ("CommandManager", "ModuleParent", "BackendVersions",
// "ObserverMode"); another type gives null (or false), another key changes nothing.
inline void storeModuleParam(const QString &name, const QVariant &value, IOManager *&io, QWidget *&parent,
                             BackendVersions *&versions, bool &observer)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager"))
        io = value.value<IOManager *>();
    else if (name == QLatin1String("ModuleParent"))
        parent = value.value<QWidget *>();
    else if (name == QLatin1String("BackendVersions"))
        versions = value.value<BackendVersions *>();
    else if (name == QLatin1String("ObserverMode"))
        observer = value.canConvert<bool>() ? value.toBool() : false;
}

#endif
