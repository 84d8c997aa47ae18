/*
 * Help dialog fitted to the screen when shown; its exit button closes it.
 */
#include "MatchingHelp.h"
#include "ScreenFit.h"

MatchingHelp::MatchingHelp(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ScreenFit::fitOnShow(this);
}

void MatchingHelp::on_pushButton_exit_clicked()
{
    close();
}
