#ifndef CAMSTATUSWIDGET_H
#define CAMSTATUSWIDGET_H

#include <QString>
#include <QWidget>

class IOManager;
class QLineEdit;

// One camera of the camera status tool bar: "cNN" and the numbers of
// detected and used 2DOF markers as "a/b".
class CamStatusWidget : public QWidget
{
    Q_OBJECT
public:
    CamStatusWidget(IOManager *link, int index, QWidget *parent);

    void update_status();
    void mea_stopped();
    void storeNewInfo(QString text);
    static QString buildInfoString(int detected, int used);

private:
    IOManager *link;
    int index;
    QLineEdit *valueField;
    QString storedText;
    bool hasNewText;
};

#endif
