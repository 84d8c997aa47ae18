#ifndef OBXSUPPORT_H
#define OBXSUPPORT_H

#include <QString>

// The request to contact the maker's support, with its telephone number.
inline QString obxSupportSentence()
{
    return QStringLiteral("Please contact the BEX support (phone +49 89 000 000-0).");
}

#endif
