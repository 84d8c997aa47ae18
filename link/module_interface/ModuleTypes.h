#ifndef MODULETYPES_H
#define MODULETYPES_H

#include <QMetaType>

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

#endif
