#ifndef HELPCOMMANDLINE_H
#define HELPCOMMANDLINE_H

#include <QDialog>

#include "ui_HelpCommandLine.h"

// The command-line help window, shown for "-help" and its aliases before the
// program ends.
class HelpCommandLine : public QDialog
{
    Q_OBJECT
public:
    explicit HelpCommandLine(QWidget *parent = nullptr);

private slots:
    void on_pushButton_exit_clicked();

private:
    Ui::HelpCommandLineClass ui;
};

#endif
