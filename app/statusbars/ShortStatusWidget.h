#ifndef SHORTSTATUSWIDGET_H
#define SHORTSTATUSWIDGET_H

#include <QWidget>

class IOManager;
class QLabel;

// The numbers of tracked 6DOF bodies and 3DOF markers, each behind its icon.
class ShortStatusWidget : public QWidget
{
    Q_OBJECT
public:
    ShortStatusWidget(IOManager *link, QWidget *parent);

public slots:
    void update_status(const char *status);

private:
    IOManager *link;
    QLabel *bodiesLabel;
    QLabel *markersLabel;
};

#endif
