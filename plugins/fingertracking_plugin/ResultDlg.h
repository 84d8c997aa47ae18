#ifndef RESULTDLG_H
#define RESULTDLG_H

#include <QDialog>

#include "ui_ResultDlg.h"

class IOManager;
class QTreeWidgetItem;

// Shows what a finished hand calibration measured and, on OK, stores it as a
// hand geometry, names it and assigns it to the first hand that can take it.
class ResultDlg : public QDialog, public Ui::ResultDialog
{
    Q_OBJECT
public:
    ResultDlg(IOManager *link, QWidget *parent, int numberOfHands);

    // Filled by the caller before exec(); the name is at most 100 characters.
    char handGeometryId[200];
    char handGeometryName[200];
    char thimbleSetId[200];
    bool simulate5Finger;

    // A new identifier from the time of day ("%lx-%lx": seconds, microseconds).
    static QByteArray newGeometryId(long seconds, long microseconds);

public slots:
    int exec() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    bool geoExists();
    void setAssignmentHandgeometryToBody(const char *id);
    void setupTreeWidget();
    void updateTreeWidget();
    void addFingerToTree(QString name, const double lengths[3], double diameter);
    void addPhalanxToFinger(QString name, double length, QTreeWidgetItem *finger);
    void setTreeWidgetColumnWidth();
    void report(const QString &text);

    IOManager *ioManager;
    int numberOfHands;
};

#endif
