/*
 * Declares the Navrod tab, with its multi-user head checks and a slot that mirrors the Navrod
 * count onto the heads.
 */
#ifndef NAVRODADMINISTRATION_H
#define NAVRODADMINISTRATION_H

#include "BodyTypeAdministrationTab.h"
#include "ui_NavrodAdministration.h"

// The Navrod tab: devices and, in multi-user mode with heads, their head targets.
class NavrodAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    NavrodAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name);
    ~NavrodAdministration() override;

    QString getTabTitle() override;
    bool isAvailable() override;
    int getCurrentBodyindex() override;
    void updateView() override;
    void update_tab() override;
    void ON_activeConfigurationChanged() override;
    int orvena2_getMaxNumberOfBodies(QString btype) override;
    void orvena2_setNumberOfBodies(QString btype, int n) override;
    void updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item) override;

    bool is_multiuser_enabled();
    bool is_header_enabled();
    void check_multiuser_header();

    Ui_NavrodAdministrationClass ui;

public slots:
    void ON_spinBox_navrods_valueChanged(int num);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup_navrod_table();
    void setup_header_table();
    void update_navrod_table();
    void set_table_column_size();

    // Whether the backend offers the 6D filter for navrods; read once in the constructor and used
    // to hide the Filter column.
    bool filterAvailable = false;
    // Result of the last head check in update_tab; it gates the head table's visibility and the
    // count mirroring.
    bool headEnabled = false;
};

#endif
