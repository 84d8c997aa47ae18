#ifndef FILTERHELP_H
#define FILTERHELP_H

#include <QDialog>

class Ui_FilterHelpClass;

// Explains strength, prediction and the filter modes of the filter dialog.
class FilterHelp : public QDialog
{
    Q_OBJECT
public:
    explicit FilterHelp(QWidget *parent = nullptr);
    ~FilterHelp() override;

private slots:
    void on_pushButton_exit_clicked();

private:
    Ui_FilterHelpClass *ui;
};

#endif
