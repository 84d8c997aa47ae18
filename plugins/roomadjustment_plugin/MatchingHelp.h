// Help window of the reference-point matching: what the adjustment is for,
// the file layout and the measuring steps.
#pragma once

#include "ui_MatchingHelp.h"

#include <QDialog>

class MatchingHelp : public QDialog
{
    Q_OBJECT
public:
    explicit MatchingHelp(QWidget *parent = nullptr);

private slots:
    void on_pushButton_exit_clicked();

private:
    Ui_MatchingHelpClass ui;
};
