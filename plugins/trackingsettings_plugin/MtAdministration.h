/*
 * Declares the measurement tool tab. It overrides the body administration hooks for two body
 * types, measurementtool and measurementtool_reference, and adds an availability check that must
 * pass before either type is registered.
 */
#ifndef MTADMINISTRATION_H
#define MTADMINISTRATION_H

#include "BodyTypeAdministrationTab.h"
#include "EditDelegate.h"
#include "ui_MtAdministration.h"

// The measurement tool tab: tools and their reference bodies.
class MtAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    MtAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name);
    ~MtAdministration() override;

    QString getTabTitle() override;
    bool isAvailable() override;
    bool is_bodyadjustment_possible() override;
    int getCurrentBodyindex() override;
    void updateView() override;
    void update_tab() override;
    void setBodyActive(QString btype, int bid, bool active) override;
    bool deleteBody(QString btype, int bid) override;
    int orvena2_getMaxNumberOfBodies(QString btype) override;
    void orvena2_setNumberOfBodies(QString btype, int n) override;
    void updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item) override;

    bool is_mt_available();
    void checkActivateMeasurementtool();

    Ui_MtAdministrationClass ui;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup_mt_table();
    void setup_ref_table();
    void setupTableWidgetData();
    void update_mt_table();
    void update_ref_table();
    void set_table_column_size();
    void displayErrorMessage(bool show);
    // Tool rows (from 0) whose Reference ID cell names reference body n.
    QList<int> toolsUsingReference(int n) const;
    int askContinue(const QString &text);

    // Delegate for the reference table's Name column; the table keeps its address, so it must live
    // as long as the tab.
    EditDelegate editDelegate;
    // Set to true once activation succeeds and never cleared afterwards; it drives isAvailable and
    // the error label.
    bool available = false;
};

#endif
