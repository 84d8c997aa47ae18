// The data view of the body adjustment: the edited body's marker positions
// and, when it has any, their emissions, as two read-only tables.
#pragma once

#include "abcBody.h"
#include "bsVector.h"
#include "ui_BodyTable.h"

#include <QList>
#include <QWidget>

#include <vector>

class QMenu;

class BodyTable : public QWidget
{
    Q_OBJECT
public:
    explicit BodyTable(QWidget *parent);

    void set_menu(QMenu *menu);
    void update_table_widgets(QList<AbcMarkerData> const &data);
    void update_table_widgets(int number, std::vector<bsVector> *positions, std::vector<Emission> *emissions);
    void update_tableWidget_data(QList<AbcMarkerData> const &data);
    void update_tableWidget_emissions(QList<AbcMarkerData> const &data);
    static bool bodyHasEmission(QList<AbcMarkerData> const &data);
    void clear_tableWidget_data();
    void clear_tableWidget_emissions();
    void clear_tables();
    void set_tables_column_size();

    Ui_BodyTable02Class ui;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *menu = nullptr;   // not owned
};
