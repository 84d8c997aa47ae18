/*
 * Edits owner and description of one stored configuration. update_and_exec reads both from the
 * Controller and shows them without double quotes. OK checks them, makes that configuration
 * active, writes both back and announces the change. Activation must come first because the write
 * commands address the active configuration.
 */
#include "EditConfigDlg.h"

#include <QMessageBox>
#include <QRegExpValidator>

#include "ConfigUtil.h"
#include "ControllerText.h"
#include "IOManager.h"

EditConfigDlg::EditConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), io_manager(io), validator(nullptr)
{
    ui.setupUi(this);
    // One validator, owned by the dialog, limits typing in both fields to kAllowedCharacters.
    validator = new QRegExpValidator(QRegExp(QString::fromLatin1(ConfigUtil::kAllowedCharacters)), this);
    ui.lineEdit_desc->setValidator(validator);
    ui.lineEdit_owner->setValidator(validator);
}

int EditConfigDlg::update_and_exec(QString id)
{
    config_id = id;
    const QByteArray idBytes = controllerBytes(config_id);
    char owner[IOManager::kReplySize] = {0};
    char description[IOManager::kReplySize] = {0};
    // A failed read shows an empty field instead of stopping the dialog.
    if (io_manager->get_par(owner, "config owner_of_config %s", idBytes.constData()) != 0)
        owner[0] = '\0';
    if (io_manager->get_par(description, "config desc_of_config %s", idBytes.constData()) != 0)
        description[0] = '\0';
    owner[sizeof owner - 1] = '\0';
    description[sizeof description - 1] = '\0';

    ui.lineEdit_owner->setText(ConfigUtil::withoutDoubleQuotes(controllerText(owner)));
    ui.lineEdit_desc->setText(ConfigUtil::withoutDoubleQuotes(controllerText(description)));
    ui.lineEdit_configId->setText(config_id);
    return exec();
}

void EditConfigDlg::on_pushButton_ok_clicked()
{
    const QString description = ui.lineEdit_desc->text();
    const QString owner = ui.lineEdit_owner->text();
    // The description must have content; an empty owner passes, since isAllowedFieldText accepts
    // empty text.
    if (description.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("Configuration description must not be empty."),
                             QMessageBox::Ok);
        return;
    }
    // What the Controller returned is shown unchecked; it goes back inside
    // quotes only when it holds the allowed characters.
    if (!ConfigUtil::isAllowedFieldText(description) || !ConfigUtil::isAllowedFieldText(owner)
        || description.size() > 100 || owner.size() > 100) {
        // The limit counts characters of the QString, so a field of 101 characters is refused.
        QMessageBox::warning(nullptr, tr("Warning"),
                             tr("Description and owner may contain only letters, digits, blanks and "
                                "the characters _ + = . , ; : / - (at most 100 characters)."),
                             QMessageBox::Ok);
        return;
    }

    // Owner and description address the active configuration: change them
    // only when the edited one has really become active.
    if (io_manager->set_par("config active_config %s", controllerBytes(config_id).constData()) != 0) {
        QMessageBox::warning(nullptr, tr("Warning"),
                             tr("The configuration '%1' could not be made active. Nothing was changed.")
                                 .arg(config_id),
                             QMessageBox::Ok);
        return;
    }
    // The quotes keep a value with blanks together as one value, and the character check above
    // keeps quotes out of it.
    io_manager->set_par("config owner \"%s\"", controllerBytes(owner).constData());
    io_manager->set_par("config desc \"%s\"", controllerBytes(description).constData());

    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    accept();
}
