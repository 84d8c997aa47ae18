// Which axis of the body coordinate system to lay along the line through two
// selected markers and which of the other two to keep as close as possible;
// the third follows. Reports the choice only (signal setAxis on OK).
#pragma once

#include "glUtils.h"
#include "ui_SetAxisDialog.h"

#include <QDialog>

class SetAxisDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SetAxisDialog(QWidget *parent);

    Ui_SetAxisDialogClass ui;

signals:
    void setAxis(abcAxis axisToSet, abcAxis axisToKeep);

protected slots:
    void onAxisToSetChoice(int index);
    void onAxisToPreserveChoice(int index);
    void validateSetAxis();
};
