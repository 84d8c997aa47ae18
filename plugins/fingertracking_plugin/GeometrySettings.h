#ifndef GEOMETRYSETTINGS_H
#define GEOMETRYSETTINGS_H

#include <QList>
#include <QString>
#include <QWidget>

#include "FingertrackingGeo.h"
#include "ui_GeometrySettings.h"

class GeometryLoadDlg;
class GeometrySaveDlg;
class IOManager;
struct BackendVersions;

// One hand body as the hand geometry page knows it (body number index + 1).
struct FingertrackingHand
{
    int index = 0;
    FingertrackingGeo *geometry = nullptr;   // into the page's geometries; not owned
    bool changed = false;                    // the assignment was edited and must be sent
};

// The "Hand geometry" page of the finger tracking settings: assigns hand
// geometries to hands, renames and deletes them. Edits stay in the page's
// records until OK, which sends them in one fixed order.
class GeometrySettings : public QWidget
{
    Q_OBJECT
public:
    enum GeometryColumn { ColName = 0, ColHandedness, ColFingers, ColDate, ColId, GeometryColumns };

    GeometrySettings(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~GeometrySettings() override;

    Ui_GeometrySettingsClass ui;

    // Set by the settings dialog before use.
    bool available = false;   // finger tracking
    bool locked = false;      // configuration

    void setNumberOfHands(int n) { numberOfHands = n; }
    void updateModule();
    void onSpinBoxNumberOfHandsValueChanged(int n);
    void onPushButton_ok_clicked();
    void enableDialog(bool on);

    void setupAvailableGeometriesProxy();
    void setupSelectedHandsProxy();
    void setInfosFromObx(FingertrackingHand *hand);
    int getBodyIdForHandGeo(const QString &id, int n = -1);
    void refreshHandgeometriesBodyAvailability(int n);
    void setAssignmentHandgeometryToBody(const QString &id);
    void updateTableSelectedHands();
    void updateTableAvailableGeometries(int hand);
    void activateSelectButton();
    void activateDeSelectButton();
    void activateDeleteButton();
    void activateLoadButton();
    void activateSaveButton();

    // For tests: the records the page holds.
    const QList<FingertrackingGeo *> &geometryRecords() const { return geometries; }
    const QList<FingertrackingHand *> &handRecords() const { return hands; }
    int handCount() const { return numberOfHands; }

    // Why a name cannot be a hand geometry's description; empty when it can.
    static QString nameProblem(const QString &name);

protected:
    void showEvent(QShowEvent *) override {}
    void hideEvent(QHideEvent *) override {}
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_table_selectedHands_cellClicked(int row, int column);
    void on_table_availableGeometries_cellClicked(int row, int column);
    void on_table_availableGeometries_cellDoubleClicked(int row, int column);
    void on_table_availableGeometries_cellChanged(int row, int column);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_save_clicked();

private:
    void report(const QString &text);
    void clearGeometries();
    void clearHands();
    FingertrackingGeo *geometryById(const QString &id) const;
    QString geometryCell(int row, int column) const;
    void setupTables();
    void fitGeometryColumns();
    void refreshAfterEdit();
    bool setAssignment(int body, const QString &id);

    IOManager *link;
    BackendVersions *versions;
    QList<FingertrackingHand *> hands;
    QList<FingertrackingGeo *> geometries;
    QList<bool> nameChanged;
    int numberOfHands = 0;
    int selectedHand = 0;
    int selectedGeometry = 0;
    QString nameBeforeEditing;
    int filling = 0;   // the page itself is writing the geometry table
    GeometrySaveDlg *saveDlg = nullptr;
    GeometryLoadDlg *loadDlg = nullptr;
};

#endif
