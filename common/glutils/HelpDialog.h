// Help on the mouse control of the three-dimensional views (room view and
// body view). Not the two-dimensional monitor's help of the same name: that
// one lives in its own plug-in.
#pragma once

#include <QDialog>

#include <memory>

class Ui_HelpDialog;

class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent = nullptr);
    ~HelpDialog() override;

private:
    std::unique_ptr<Ui_HelpDialog> ui;
};
