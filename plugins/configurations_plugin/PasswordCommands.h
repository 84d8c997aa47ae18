#ifndef PASSWORDCOMMANDS_H
#define PASSWORDCOMMANDS_H

#include <QString>

class IOManager;

namespace PasswordCommands {

// Description of a configuration exactly as the Controller returns it (empty
// when the query fails).
QString descriptionOf(IOManager *io, const QString &configId);

// True when the password may go between the apostrophes of a command.
bool isSendable(const QString &password);

// Sends "config <parameter> '<password>'" without the link's error box, whose
// text would show the password; the result of set_par.
int setPassword(IOManager *io, const char *parameter, const QString &password);

} // namespace PasswordCommands

#endif
