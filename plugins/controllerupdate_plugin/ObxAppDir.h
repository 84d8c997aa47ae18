#ifndef OBXAPPDIR_H
#define OBXAPPDIR_H

#include <QString>

// The application directory in which the catalogue, the assistant and the
// what's-new dialog look for their files: the program's folder unless a test
// points it elsewhere.
QString obxAppDirPath();
void setObxAppDirPath(const QString &path);   // empty: back to the program's folder

#endif
