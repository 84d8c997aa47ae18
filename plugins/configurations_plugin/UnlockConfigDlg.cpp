/*
 * Dialog that asks for a configuration's password or super password, sends it to the Controller
 * and, when the Controller then reports the configuration as changeable, removes the password and
 * announces the change. update_and_exec must be called first: it stores the id shown in the label
 * and runs the modal loop. The OK slot does all the checking and closes the dialog with accept
 * only on success. Typing is limited by a validator built from ConfigUtil's allowed characters,
 * and isSendable checks the text again before anything is sent.
 */
#include "UnlockConfigDlg.h"

#include <QMessageBox>
#include <QRegExpValidator>

#include "ConfigUtil.h"
#include "EventLine.h"
#include "IOManager.h"
#include "PasswordCommands.h"

UnlockConfigDlg::UnlockConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), io_manager(io), validator(nullptr)
{
    ui.setupUi(this);
    // The validator is parented to the dialog, so Qt deletes it together with the dialog.
    validator = new QRegExpValidator(QRegExp(QString::fromLatin1(ConfigUtil::kAllowedCharacters)), this);
    ui.lineEdit_password->setValidator(validator);
}

int UnlockConfigDlg::update_and_exec(QString id)
{
    config_id = id;
    ui.label_configuration->setText(
        QStringLiteral("unlock configuration %1:").arg(PasswordCommands::descriptionOf(io_manager, config_id)));
    return exec();
}

void UnlockConfigDlg::on_pushButton_ok_clicked()
{
    const QString password = ui.lineEdit_password->text();
    if (password.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("Please enter the password for this configuration."),
                             QMessageBox::Ok);
        return;
    }
    const bool super = ui.checkBox_use_super_password->isChecked();
    if (!PasswordCommands::isSendable(password)) {
        QMessageBox::warning(nullptr, tr("Warning"),
                             super ? tr("The super password is invalid.") : tr("The password is invalid."),
                             QMessageBox::Ok);
        ui.lineEdit_password->clear();
        ui.lineEdit_password->setFocus();
        return;
    }

    // Whether the password was right is told by "config is_changeable" alone.
    PasswordCommands::setPassword(io_manager, super ? "super_password" : "password", password);

    // Zero-filled, so a reply shorter than the buffer is already terminated.
    char value[IOManager::kReplySize] = {0};
    if (io_manager->get_par(value, "config is_changeable") != 0) {
        sendEventLine(io_manager, QStringLiteral("configuration cannot be checked."));
        return;
    }
    // A reply that fills the whole buffer loses its last character, so qstrcmp always finds an
    // end.
    value[sizeof value - 1] = '\0';

    if (qstrcmp(value, "yes") == 0) {
        // Reached only after the Controller accepted the password: the configuration's password is
        // set to none.
        io_manager->set_par("config new_password none");
        ConfigUtil::announceActiveConfigurationChanged(io_manager);
        // With the super password, the stored super password is set back to "." once the unlock
        // has succeeded.
        if (super)
            PasswordCommands::setPassword(io_manager, "super_password", QStringLiteral("."));
        accept();
        return;
    }

    // Any reply other than "yes" counts as a wrong password, and the field is emptied so it can be
    // typed again.
    QMessageBox::warning(nullptr, tr("Warning"),
                         super ? tr("The super password is invalid.") : tr("The password is invalid."),
                         QMessageBox::Ok);
    ui.lineEdit_password->clear();
    ui.lineEdit_password->setFocus();
}
