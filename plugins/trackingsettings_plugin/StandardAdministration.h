/*
 * Declares the standard bodies tab. Its private slots follow Qt's on_<object>_<signal> naming, so
 * setupUi connects them to the up and down buttons and to the table's selection.
 */
#ifndef STANDARDADMINISTRATION_H
#define STANDARDADMINISTRATION_H

#include "BodyTypeAdministrationTab.h"
#include "EditDelegate.h"
#include "ui_StandardAdministration.h"

// The standard bodies tab of the body administration.
class StandardAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    StandardAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name);
    ~StandardAdministration() override;

    QString getTabTitle() override;
    bool isAvailable() override;
    int getCurrentBodyindex() override;
    void updateView() override;
    void ON_activeConfigurationChanged() override;
    int orvena2_getMaxNumberOfBodies(QString btype) override;
    void orvena2_setNumberOfBodies(QString btype, int n) override;
    void updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item) override;

    Ui_StandardAdministrationClass ui;

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_tableWidget_standard_itemSelectionChanged();

private:
    void setup_standard_table();
    void set_table_column_size();
    void update_standard_table();
    void update_up_button();
    void update_down_button();
    void move(int delta);

    // Delegate for the Name column; the table keeps its address, so it must live as long as the
    // tab.
    EditDelegate editDelegate;
    // 6D filter support, read once in the constructor to hide or show the Filter column.
    bool filterAvailable = false;
};

#endif
