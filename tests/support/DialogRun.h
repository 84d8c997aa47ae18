// Runs a modal dialog the way a menu action does and acts on it once it
// shows: `ready` says when (e.g. its own polls have settled), `whileOpen`
// then runs once, and the dialog is rejected afterwards unless the actions
// closed it (a dialog that they hid is rejected when it shows again). A watchdog
// closes every dialog still open after watchdogMs, so no test hangs, and
// fails the test: a guard, never a way to close a dialog.
#pragma once

#include <functional>

class QDialog;

int runDialogWhileOpen(QDialog *dialog, const std::function<int()> &exec,
                       const std::function<void()> &whileOpen = {},
                       const std::function<bool()> &ready = {}, int watchdogMs = 30000);

// The same for a module dialog opened through its update_and_exec().
template <class Dialog>
int runUpdateAndExec(Dialog *dialog, const std::function<void()> &whileOpen = {}, int watchdogMs = 30000)
{
    return runDialogWhileOpen(dialog, [dialog] { return dialog->update_and_exec(); }, whileOpen, {}, watchdogMs);
}
