/*
 * Offers to switch on modulated flash for one camera when none has it yet. udpate_and_exec asks
 * the Controller for the number of cameras, capped at 99, and each camera's modulated flash state.
 * It returns 0 without showing anything if any query fails or any camera already says "yes".
 * Otherwise updateCombobox lists the cameras that can flash modulated, each with its camera number
 * as item data. Yes writes that number back as the active camera; No rejects.
 */
#include "CheckModulatedFlashDlg.h"
#include "ui_CheckModulatedFlashDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QLayout>
#include <QStringList>

#include <cstring>

// Camera numbers are two-digit parameter ids; a larger count from the
// Controller is not followed query by query.
static const int kMaxCameras = 99;

CheckModulatedFlashDlg::CheckModulatedFlashDlg(QWidget *parent, IOManager *io)
    : QDialog(parent), ui(new Ui_CheckModulatedFlashDlgClass), io(io)
{
    // The picture lives in this library; make sure its resources are
    // registered even when the deliverable is linked statically.
    Q_INIT_RESOURCE(orvena_flashcheck);
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint);
    // With a fixed size constraint the window always takes the layout's size hint and the user
    // cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CheckModulatedFlashDlg::~CheckModulatedFlashDlg()
{
    delete ui;
}

int CheckModulatedFlashDlg::udpate_and_exec()
{
    int count = 0;
    // A failed query or a count of zero or less returns 0, the same result as No, and the dialog
    // is never shown.
    if (io->get_par_i(&count, "camera number_of_cameras") != 0 || count <= 0)
        return 0;
    if (count > kMaxCameras)
        count = kMaxCameras;
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize];
        value[0] = '\0';
        // A camera already flashing modulated, or a state that cannot be
        // known: nothing to ask.
        if (io->get_par(value, "camera modulated_flash c%02d", i) != 0 || std::strcmp(value, "yes") == 0)
            return 0;
    }
    updateCombobox(count);
    // When no camera can flash modulated there is nothing to offer, so the dialog is not shown.
    if (ui->comboBox->count() == 0)
        return 0;
    return exec();
}

void CheckModulatedFlashDlg::updateCombobox(int count)
{
    if (count > kMaxCameras)
        count = kMaxCameras;
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize];
        value[0] = '\0';
        // Cameras without modulated flash are skipped before anything else is asked about them.
        if (!io->get_par_is_yes("camera has_modulated_flash c%02d", i))
            continue;
        value[0] = '\0';
        if (io->get_par(value, "camera camera c%02d", i) != 0)
            continue;
        // The first word of the reply is the model identifier used in the description query, and
        // the second word is shown after the description; a missing word becomes an empty string.
        const QStringList words = controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QByteArray model = controllerBytes(words.value(0));
        const QString serial = words.value(1);
        char desc[IOManager::kReplySize];
        desc[0] = '\0';
        if (io->get_par(desc, "camera model_desc %s", model.constData()) != 0)
            continue;
        const QString text = controllerText(desc).remove(QLatin1Char('"')) + QLatin1Char(' ') + serial;
        // The camera number goes in as item data, and on_pushButton_yes_clicked reads it back from
        // there.
        ui->comboBox->addItem(text, i);
    }
}

void CheckModulatedFlashDlg::on_pushButton_yes_clicked()
{
    const QVariant data = ui->comboBox->itemData(ui->comboBox->currentIndex(), Qt::UserRole);
    bool ok = false;
    const int camera = data.toInt(&ok);
    // With no current item the data is invalid, so the dialog rejects and nothing is written.
    if (!data.isValid() || !ok) {
        done(QDialog::Rejected);
        return;
    }
    // A failed write is reported on the event display, but the dialog still ends as Accepted.
    if (io->set_par("camera modulated_flash c%02d yes", camera) != 0)
        sendEventLine(io, "Error: Unable to activate modulated flash");
    done(QDialog::Accepted);
}

void CheckModulatedFlashDlg::on_pushButton_no_clicked()
{
    done(QDialog::Rejected);
}
