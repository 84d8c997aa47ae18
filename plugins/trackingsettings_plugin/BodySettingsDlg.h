#ifndef BODYSETTINGSDLG_H
#define BODYSETTINGSDLG_H

#include <QDialog>
#include <QVector>

#include "EditDelegate.h"
#include "ui_BodySettingsDlg.h"

#include <string>
#include <vector>

class BackendVersions;
class IOManager;

// "Body Settings": names of the standard bodies and the fixed angle dialog.
class BodySettingsDlg : public QDialog
{
    Q_OBJECT
public:
    BodySettingsDlg(IOManager *iom, QWidget *parent, BackendVersions *versions, QString text);
    ~BodySettingsDlg() override;

    int update_and_exec();
    void updateTable();
    void saveBodySettings();
    void show_fixed_angle_button(bool show);
    std::vector<std::string> get_current_body_names();

    Ui_BodySettingsDlgClass ui;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_special_clicked();
    void nameChanged(QTableWidgetItem *item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupTable();
    bool atLeast(int major, int minor) const;
    void report(const QString &text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QString text;
    EditDelegate editDelegate;
    // Rows whose name could not be read and that the operator left alone keep the Controller's name.
    QVector<bool> nameRead;
    QVector<bool> nameEdited;
    bool filling = false;
};

#endif
