#ifndef FIXEDANGLEDLG_H
#define FIXEDANGLEDLG_H

#include <QDialog>
#include <QList>
#include <QTableWidget>
#include <QVector>

#include "ui_FixedAngleDlg.h"
#include "ui_HelpDialog.h"

class BackendVersions;
class IOManager;

struct FixedAngleBody
{
    int id = 0;
    QString name;
    bool settable = false;
    bool fixed[3] = {false, false, false};
    float angle[3] = {0, 0, 0};
    bool angleRead = false;   // the fixed angle query answered
};

// The table of the fixed angle dialog: one row per standard body.
class AngleTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    AngleTableWidget(BackendVersions *versions, QObject *unused = nullptr);
    void initial_table();
    void fill_in_table(QList<FixedAngleBody *> &bodies);
    // A row whose angles could not be read and that the operator left alone.
    bool rowKeepsController(int row) const;

private slots:
    void click_cell(int row, int column);
    void changed_cell(int row, int column);

private:
    BackendVersions *backendVersions;
    QVector<bool> angleRead;
    QVector<bool> edited;
    bool filling = false;
};

class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent);
    Ui_HelpDialog ui;

private slots:
    void on_pushButton_exit_clicked();
};

// "Fixed Angle Settings" of the standard bodies.
class FixedAngleDlg : public QDialog
{
    Q_OBJECT
public:
    FixedAngleDlg(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~FixedAngleDlg() override;

    void get_fixed_angle_info(QList<FixedAngleBody *> &bodies);
    bool save_fix_angle_settings();
    AngleTableWidget *table() const { return angleTable; }

    Ui_FixedAngleDlgClass ui;

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_help_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool atLeast(int major, int minor) const;
    void report(const QString &text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    AngleTableWidget *angleTable;
};

#endif
