#include "MatchingHelp.h"

MatchingHelp::MatchingHelp(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
}

void MatchingHelp::on_pushButton_exit_clicked()
{
    close();
}
