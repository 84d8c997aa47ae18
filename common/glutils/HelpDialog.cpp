/*
 * A dialog with only title-bar and system-menu hints; its constructor builds the form, then
 * centres three labels in their grid layout.
 */
#include "HelpDialog.h"

#include "ui_HelpDialog.h"

HelpDialog::HelpDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), ui(std::make_unique<Ui_HelpDialog>())
{
    ui->setupUi(this);
    for (QWidget *w : {static_cast<QWidget *>(ui->label_5), static_cast<QWidget *>(ui->label_3),
                       static_cast<QWidget *>(ui->label_7)})
        ui->gridLayout->setAlignment(w, Qt::AlignCenter);
}

HelpDialog::~HelpDialog() = default;
