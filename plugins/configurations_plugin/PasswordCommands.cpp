/*
 * Helpers shared by the password dialogs. They read a configuration's description, decide whether
 * a password can be sent, and send it with the link's error box switched off for that one command.
 * Outgoing text passes through controllerBytes, and returned text through controllerText.
 */
#include "PasswordCommands.h"

#include "ConfigUtil.h"
#include "ControllerText.h"
#include "IOManager.h"

namespace PasswordCommands {

QString descriptionOf(IOManager *io, const QString &configId)
{
    char value[IOManager::kReplySize] = {0};
    if (io->get_par(value, "config desc_of_config %s", controllerBytes(configId).constData()) != 0)
        return QString();
    // The value is terminated before conversion, in case the reply filled the buffer.
    value[sizeof value - 1] = '\0';
    return controllerText(value);
}

bool isSendable(const QString &password)
{
    // The longest parameter, "config super_password ''", leaves 164 characters.
    return !password.isEmpty() && ConfigUtil::isAllowedFieldText(password) && password.size() <= 160;
}

int setPassword(IOManager *io, const char *parameter, const QString &password)
{
    // This call applies to the next command, so it must come immediately before set_par.
    ConfigUtil::configureNextCommand(io, -1, true);
    return io->set_par("config %s '%s'", parameter, controllerBytes(password).constData());
}

} // namespace PasswordCommands
