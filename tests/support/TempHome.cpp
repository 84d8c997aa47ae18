/*
 * HOME points at the temporary directory only when it was created. The destructor restores the old
 * value, or unsets HOME if there was none.
 */
#include "TempHome.h"

TempHome::TempHome()
{
    hadHome_ = qEnvironmentVariableIsSet("HOME");
    oldHome_ = qgetenv("HOME");
    if (dir_.isValid())
        qputenv("HOME", dir_.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (hadHome_)
        qputenv("HOME", oldHome_);
    else
        qunsetenv("HOME");
}
