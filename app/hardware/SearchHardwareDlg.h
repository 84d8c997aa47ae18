#ifndef SEARCHHARDWAREDLG_H
#define SEARCHHARDWAREDLG_H

#include <QDialog>

namespace Ui {
class SearchHardwareDlgClass;
}

class IOManager;

// "Search for new hardware": lets the Controller look for added cameras and
// radio devices ("orvena2 reinit") with a time-out fitted to the system.
class SearchHardwareDlg : public QDialog
{
    Q_OBJECT
public:
    SearchHardwareDlg(QWidget *parent, IOManager *iom);
    ~SearchHardwareDlg() override;

    void calcTimeoutSeconds();

    // The main window's whole search: the dialog, and when it ends accepted,
    // ("GlobalEvent", "Orvena2", 2, "") on the bus so that the modules
    // rebuild their views. Returns the dialog's result.
    static int searchAndAnnounce(QWidget *parent, IOManager *iom);

public slots:
    int update_and_exec();
    void reject() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void onTimer();

private:
    Ui::SearchHardwareDlgClass *ui;
    IOManager *iom;
    int timeoutSeconds;
    int sendResult;
    bool searching;
    char reply[256];
};

#endif
