/*
 * Shows the help form at a minimum size of 690 by 430; Exit closes it.
 */
#include "MtHelpDlg.h"

MtHelpDlg::MtHelpDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    ui.setupUi(this);
    setMinimumSize(690, 430);
    resize(690, 430);
}

void MtHelpDlg::on_pushButton_exit_clicked()
{
    done(0);
}
