#ifndef TABLEWIDGET_H
#define TABLEWIDGET_H

#include "ui_TableForm.h"

#include <QDialog>
#include <QList>
#include <QString>

class IOManager;

// The points measured with one measurement tool: one row per point with its
// distance from the point above, rows the operator inserted left empty until
// the next measured point fills them, and the measured points file.
class TableWidget : public QDialog, public Ui::TableForm
{
    Q_OBJECT
public:
    TableWidget(IOManager *manager, QWidget *parent);

    void set_tab_num(int tab) { tabNum = tab; }
    void set_mt_name(const QString &name) { mtName = name; }
    int tab_num() const { return tabNum; }
    QString mt_name() const { return mtName; }

    void update_data();
    void set_table_column_width();
    void write_data(double x, double y, double z);
    void do_add();
    void do_delete(bool renumber);
    void do_clear();
    bool do_save();
    double compute_distance(int a, int b) const;
    bool is_table_empty() const { return tableWidget_data->rowCount() == 0; }
    bool is_saved() const { return saved; }
    int get_current_row() const { return tableWidget_data->currentRow(); }

    // The measured points file of the collected rows (header line first).
    QByteArray fileText() const;
    QString saveDirectory() const { return saveDir; }

signals:
    void new_row_seletion(int row_number);
    void escape_pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The columns follow the page's own size too: the dialog's resize comes
    // before its pages are laid out.
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void update_row_selection(int row_number);

private:
    QTableWidgetItem *valueItem(const QString &text) const;
    void setDistance(int row, double distance);
    void renumber();
    QString cell(int row, int column) const;

    IOManager *manager;
    QWidget *parentDialog;
    int tabNum = 0;
    QString mtName;
    QList<bool> rowFlags;
    QString saveDir;
    bool saved = true;
};

#endif
