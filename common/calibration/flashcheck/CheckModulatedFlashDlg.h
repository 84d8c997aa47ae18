#ifndef CHECKMODULATEDFLASHDLG_H
#define CHECKMODULATEDFLASHDLG_H

#include <QDialog>

class IOManager;
class Ui_CheckModulatedFlashDlgClass;

// Devices with active markers are tracked only while some camera flashes in
// modulated mode. When none does, offers the cameras that can and switches
// the chosen one on.
class CheckModulatedFlashDlg : public QDialog
{
    Q_OBJECT
public:
    CheckModulatedFlashDlg(QWidget *parent, IOManager *io);
    ~CheckModulatedFlashDlg() override;

    // 0 when nothing was shown, else the modal result (1 Yes, 0 No).
    int udpate_and_exec();
    // Fills the combo box from the cameras 1 to count.
    void updateCombobox(int count);

private slots:
    void on_pushButton_yes_clicked();
    void on_pushButton_no_clicked();

private:
    Ui_CheckModulatedFlashDlgClass *ui;
    IOManager *io;   // borrowed
};

#endif
