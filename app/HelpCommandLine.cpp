/*
 * Dialog that shows the command-line help; its Exit button closes it.
 */
#include "HelpCommandLine.h"

HelpCommandLine::HelpCommandLine(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    resize(808, 498);
}

void HelpCommandLine::on_pushButton_exit_clicked()
{
    close();
}
