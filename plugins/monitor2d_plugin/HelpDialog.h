#ifndef HELPDIALOG_H
#define HELPDIALOG_H

#include <QDialog>

class Ui_HelpDialog;

// Help on editing reflex suppression areas: the gestures with pictures.
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent);
    ~HelpDialog() override;

    Ui_HelpDialog *form() const { return ui; }

private:
    Ui_HelpDialog *ui;
};

#endif
