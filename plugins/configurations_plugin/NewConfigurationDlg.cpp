/*
 * Dialog logic that creates a configuration on the Controller named "config" followed by a unique
 * time stamp. The new configuration is either cloned from the active one or made with defaults. It
 * then gets password none and the entered owner and description. All input checks run before any
 * command, so bad input never reaches the Controller. Creation counts as done only when the
 * command result is zero and the reply text matches exactly.
 */
#include "NewConfigurationDlg.h"

#include <QMessageBox>
#include <QRegExpValidator>

#include <cstring>

#include "ConfigUtil.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

NewConfigurationDlg::NewConfigurationDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), io_manager(io)
{
    ui.setupUi(this);
    // The validator is parented to the dialog and shared by both fields.
    QRegExpValidator *validator =
        new QRegExpValidator(QRegExp(QString::fromLatin1(ConfigUtil::kAllowedCharacters)), this);
    ui.lineEdit_desc->setValidator(validator);
    ui.lineEdit_owner->setValidator(validator);
}

int NewConfigurationDlg::update_and_exec()
{
    return exec();
}

void NewConfigurationDlg::on_pushButton_create_clicked()
{
    const QString description = ui.lineEdit_desc->text();
    const QString owner = ui.lineEdit_owner->text();
    if (description.isEmpty()) {
        QMessageBox::warning(this, tr("Warning"), tr("Please enter a configuration description."),
                             QMessageBox::Ok);
        return;
    }
    // The fields' validator keeps other characters out while typing; text put
    // in by other means is checked here, before it goes inside quotes.
    if (!ConfigUtil::isAllowedFieldText(description) || !ConfigUtil::isAllowedFieldText(owner)) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Description and owner may contain only letters, digits, blanks and "
                                "the characters _ + = . , ; : / -"),
                             QMessageBox::Ok);
        return;
    }
    // Each field is converted once. The same bytes are used for the length check and the later
    // set_par, so the text that was checked is the text that is sent.
    const QByteArray ownerBytes = controllerBytes(owner);
    const QByteArray descBytes = controllerBytes(description);
    // The quotes and trailing blank match the set_par formats below, so the check measures the
    // whole command line.
    if (!ConfigUtil::fitsSetLine("config owner \"" + ownerBytes + "\" ")
        || !ConfigUtil::fitsSetLine("config desc \"" + descBytes + "\" ")) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Description or owner is too long to be sent to the Controller."),
                             QMessageBox::Ok);
        return;
    }

    WaitCursor cursor;
    // The buffer is zero-filled and its last byte is forced to zero after the query. This keeps
    // the name terminated even when the reply fills the buffer.
    char active[IOManager::kReplySize] = {0};
    // If this query fails, cloning is impossible. The clone branch then sets result to -1 and ends
    // in the error path without sending anything.
    const bool haveActive = io_manager->get_par(active, "config active_config") == 0;
    active[sizeof active - 1] = '\0';
    const QByteArray stamp = controllerBytes(ConfigUtil::uniqueTimeStamp());

    char reply[IOManager::kReplySize] = {0};
    int result;
    if (ui.radioButton_clone->isChecked()) {
        if (haveActive) {
            // This call is made only before the clone command. new_config is sent without it.
            ConfigUtil::configureNextCommand(io_manager, 11000, true);
            result = io_manager->execute_cmd(reply, "orvena2 config clone_config config%s %s",
                                             stamp.constData(), active);
        } else {
            result = -1;
        }
    } else {
        result = io_manager->execute_cmd(reply, "orvena2 config new_config config%s", stamp.constData());
    }
    // The reply is terminated before strcmp reads it.
    reply[sizeof reply - 1] = '\0';

    // The settings below address whatever configuration is active: after a
    // failed creation they would change (and unlock) another one.
    if (result != 0 || std::strcmp(reply, "orvena2 ok") != 0) {
        // The wait cursor is released first, so the message box is not shown under it.
        cursor.release();
        sendEventLine(io_manager, tr("Error: Unable to create configuration"));
        QMessageBox::warning(this, tr("Warning"),
                             tr("The configuration could not be created. Nothing was changed."),
                             QMessageBox::Ok);
        return;
    }

    // These three run only after a confirmed creation: password first, then owner and description
    // in the quoted form measured above.
    io_manager->set_par("config new_password none");
    io_manager->set_par("config owner \"%s\" ", ownerBytes.constData());
    io_manager->set_par("config desc \"%s\" ", descBytes.constData());

    cursor.release();
    accept();
    ConfigUtil::announceActiveConfigurationChanged(io_manager);
}
