#ifndef APPSTATUSBAR_H
#define APPSTATUSBAR_H

#include <QStatusBar>

class IOManager;
class QLabel;

// The main window's status bar: its temporary messages, and which
// configuration is active on which Controller.
class AppStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    AppStatusBar(IOManager *link, QWidget *parent);

public slots:
    void update_status();
    void newMessage(const QString &message);

private:
    IOManager *link;
    QLabel *messageLabel;
    QLabel *configurationLabel;
};

#endif
