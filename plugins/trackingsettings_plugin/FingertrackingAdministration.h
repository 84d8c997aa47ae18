/*
 * Declares the hands tab. It fills in the base's pure virtuals and Controller calls for the
 * "fingertracking" type, and holds the designer UI and the delegate for the Name column. It also
 * records whether the type has already been registered.
 */
#ifndef FINGERTRACKINGADMINISTRATION_H
#define FINGERTRACKINGADMINISTRATION_H

#include "BodyTypeAdministrationTab.h"
#include "EditDelegate.h"
#include "ui_FingertrackingAdministration.h"

// The hands tab of the body administration.
class FingertrackingAdministration : public BodyTypeAdministrationTab
{
    Q_OBJECT
public:
    FingertrackingAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name);
    ~FingertrackingAdministration() override;

    QString getTabTitle() override;
    bool isAvailable() override;
    // Always false for hands.
    bool is_bodyadjustment_possible() override;
    int getCurrentBodyindex() override;
    void updateView() override;
    void update_tab() override;
    int orvena2_getMaxNumberOfBodies(QString btype) override;
    void orvena2_setNumberOfBodies(QString btype, int n) override;

    bool is_fingertracking_available();
    void checkActivateFingertracking();

    Ui_FingertrackingAdministrationClass ui;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup_fingertracking_table();
    void setupTableWidgetData();
    void update_fingertracking_table();
    void set_table_column_size();
    void displayErrorMessage(bool show);

    // Installed on the table's Name column, so it must live as long as the table uses it.
    EditDelegate editDelegate;
    // Only the constructor sets it to false; checkActivateFingertracking sets it to true once.
    bool available = false;
};

#endif
