/*
 * Dialog logic that asks for a new password twice, checks it locally and sends it to the
 * Controller through PasswordCommands. update_and_exec stores the configuration id, puts that
 * configuration's description from the Controller into the label and runs the dialog modally. The
 * OK slot checks the input and sends it. The dialog is accepted only after the Controller takes
 * the password and the change has been announced.
 */
#include "LockConfigDlg.h"

#include <QMessageBox>
#include <QRegExpValidator>

#include "ConfigUtil.h"
#include "IOManager.h"
#include "PasswordCommands.h"

LockConfigDlg::LockConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), io_manager(io), validator(nullptr)
{
    ui.setupUi(this);
    // The validator is parented to the dialog, so it is deleted along with it. Both password
    // fields share this one instance.
    validator = new QRegExpValidator(QRegExp(QString::fromLatin1(ConfigUtil::kAllowedCharacters)), this);
    ui.lineEdit_new_password->setValidator(validator);
    ui.lineEdit_new_password_repeat->setValidator(validator);
}

int LockConfigDlg::update_and_exec(QString id)
{
    config_id = id;
    // If the description query fails, descriptionOf returns an empty string, so the label ends at
    // the colon.
    ui.label_configuration->setText(
        QStringLiteral("set password for configuration %1:").arg(PasswordCommands::descriptionOf(io_manager, config_id)));
    return exec();
}

void LockConfigDlg::on_pushButton_ok_clicked()
{
    const QString password = ui.lineEdit_new_password->text();
    const QString repeat = ui.lineEdit_new_password_repeat->text();
    // The checks run in this order: empty, mismatch, sendable. Each failure warns and returns, so
    // the dialog stays open with the typed text.
    if (password.isEmpty() || repeat.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("Password must not be empty."), QMessageBox::Ok);
        return;
    }
    if (password != repeat) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("The entered passwords do not match."), QMessageBox::Ok);
        return;
    }
    if (!PasswordCommands::isSendable(password)) {
        QMessageBox::warning(nullptr, tr("Warning"),
                             tr("The password may contain only letters, digits, blanks and the characters "
                                "_ + = . , ; : / - (at most 160 characters)."),
                             QMessageBox::Ok);
        return;
    }
    // The link's box would show the command with the password: tell it here.
    if (PasswordCommands::setPassword(io_manager, "new_password", password) != 0) {
        QMessageBox::warning(nullptr, tr("Warning"),
                             tr("The Controller did not accept the new password. The configuration is not locked."),
                             QMessageBox::Ok);
        return;
    }
    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    accept();
}
