#ifndef BEXTABLEWIDGET_H
#define BEXTABLEWIDGET_H

#include <QList>
#include <QTableWidget>

struct BackendVersions;
class IOManager;
class QAction;
class QContextMenuEvent;
class QMenu;

// A table of bodies or Navrod devices whose filter column offers a "Filter"
// context menu: it opens the six-DOF filter dialog for the row last pressed
// and, once the dialog is closed, asks the owner to re-read that row's
// filter state (updateFilterActiveStatus).
//
// The owner calls the setters once after building its form: setIom,
// setBeVers, setTargetType and setListBodiesCalibrated (with a list it keeps
// and refills); setMuhActive whenever its first row becomes or stops being
// the multi-user head row.
class BexTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit BexTableWidget(QWidget *parent = nullptr);

    void setIom(IOManager *iom);
    void setBeVers(BackendVersions *versions);
    // 0 standard bodies (filter column 2), 1 Navrod devices (filter column 22).
    void setTargetType(int type);
    void setListBodiesCalibrated(QList<bool> *calibrated);
    void setMuhActive(bool active);

    // The body index the filter dialog opens for the given row: the row, one
    // less below the multi-user head row.
    int bodyIndexOfRow(int row) const;

signals:
    // After the filter dialog has closed, whatever the operator did.
    void updateFilterActiveStatus(int row);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void displayFilterDlg();
    void onCellPressed(int row, int column);

private:
    bool protocolAtLeast112() const;
    bool menuApplies() const;

    BackendVersions *be_vers = nullptr;
    IOManager *iom = nullptr;
    QMenu *context_menu = nullptr;
    QAction *action_filter = nullptr;
    int last_row = 0;
    int last_column = 0;
    int target_type = 0;
    QList<bool> *list_calibrated = nullptr;
    bool muh_active = false;
};

#endif
