/*
 * Declares the shared base of the body administration tabs. It keeps one AdminBodyType record per
 * registered body type, holding the cached bodies, the type's spin box and table, and its column
 * layout. Subclasses register their types, spin boxes and tables. They also supply availability,
 * the current row and the Controller calls that read the maximum body count and set the count. The
 * cache queries answer from these records, and the table and spin box slots find the type a sender
 * belongs to through typeOfTable.
 */
#ifndef BODYTYPEADMINISTRATIONTAB_H
#define BODYTYPEADMINISTRATIONTAB_H

#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

class BackendVersions;
class IOManager;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// Kinds of column a registered table can show. A table's `columns` vector lists the kinds it has
// in table order, so an enum value is not a column index: the hands tab leaves out COLUMN_CUSTOM,
// which puts COLUMN_ID (1) in table column 0.
enum COLUMN_TYPE {
    COLUMN_CUSTOM = 0,
    COLUMN_ID = 1,
    COLUMN_ACTIVE = 2,
    COLUMN_NAME = 3,
    COLUMN_CALIBRATION = 4,
    COLUMN_FILTER = 5,
    COLUMN_DELETE = 6,
    COLUMN_RESET = 7
};

// Cached state of one body, read back through the getBody…/isBody… queries by type and index.
struct AdminBody
{
    QString description;
    bool active = false;
    bool calibrated = false;
    bool recalibrated = false;
    bool handEyeCalibrated = false;
    QString targetlibName;
    QString inertialSensor;
    QString calibrationStatus;
    QString filterPreset;
};

// Per-type record in bodyTypes, keyed by the type name.
struct AdminBodyType
{
    QList<AdminBody> bodies;
    // Null until registerSpinBox is called for the type.
    QSpinBox *spinBox = nullptr;
    // Null until registerTableWidget is called for the type.
    QTableWidget *tableWidget = nullptr;
    bool nameEditPending = false;
    // Text of the ID cells with a %1 placeholder, as "H%1" in the hands tab.
    QString idPattern;
    // Column kinds in table order; in the hands tab they follow the header labels one for one.
    QVector<COLUMN_TYPE> columns;
    QString typeDescription;
    bool filter6dAvailable = false;
    int numberOfInertialSensors = 0;
};

// Item data role of the delete and reset cells: 1 when a click acts.
constexpr int kActionRole = Qt::UserRole + 1;

// Base of the body administration's tabs: the cache of the tab's body types,
// their tables and spin boxes, and the operations that change bodies.
class BodyTypeAdministrationTab : public QWidget
{
    Q_OBJECT
public:
    BodyTypeAdministrationTab(IOManager *iom, BackendVersions *versions, QString tabName, QWidget *parent);
    ~BodyTypeAdministrationTab() override;

    virtual QString getTabTitle();
    virtual bool isAvailable() = 0;
    virtual bool is_filter6d_possible();
    virtual bool is_bodycal_possible();
    virtual bool is_bodyadjustment_possible();
    virtual bool is_hybridbodycalibration_possible();
    // In the hands tab this is the table's current row, which is -1 when no row is current.
    virtual int getCurrentBodyindex() = 0;

public slots:
    virtual void updateView() = 0;
    virtual void update_tab();
    virtual void ON_activeConfigurationChanged();

public:
    virtual void setBodyActive(QString type, int index, bool active);
    virtual void setBodyDescription(QString type, int index, QString text);
    virtual bool resetBody(QString type, int index);
    virtual bool deleteBody(QString type, int index);
    virtual bool switchBody(QString type, int first, int second);
    // The hands tab asks the Controller, falls back to 4 on failure and bounds the result to
    // 0..99.
    virtual int orvena2_getMaxNumberOfBodies(QString type) = 0;
    // Writes the count to the Controller; the hands tab handles only the "fingertracking" type and
    // ignores any other name.
    virtual void orvena2_setNumberOfBodies(QString type, int count) = 0;
    virtual void updateTableWidgetCell(QString type, int row, int column, QTableWidgetItem *item);

    // Cache queries: 0, false or "" for an unknown type or index.
    int getNumberOfBodies(const QString &type) const;
    int getNumberOfCalibratedBodies(const QString &type) const;
    int getNumberOfInertialSensors(const QString &type) const;
    bool getBodyTypeFilter6dAvailable(const QString &type) const;
    QString getBodyTypeDescription(const QString &type) const;
    bool isBodyActive(const QString &type, int index) const;
    bool isBodyCalibrated(const QString &type, int index) const;
    bool isBodyRecalibrated(const QString &type, int index) const;
    bool hasBodyHandEye(const QString &type, int index) const;
    QString getBodyDescription(const QString &type, int index) const;
    QString getBodyTargetlibName(const QString &type, int index) const;
    QString getBodyInertialSensor(const QString &type, int index) const;
    QString getBodyCalibrationStatus(const QString &type, int index) const;
    QString getBodyFilter6dPreset(const QString &type, int index) const;
    bool isBodyTypeRegistered(const QString &type) const;

    void setConfigLockedStatus(bool locked) { configLocked = locked; }
    bool isConfigLocked() const { return configLocked; }
    QString getCurrentBodyType() const { return currentBodyType; }
    int getCurrentBodyIndexOfType() const { return currentBodyIndex; }

    void setNumberOfBodies(QString type, int count);
    bool is_hybridbodycalibration_available(QString type, int index);

signals:
    // Carries the body type and body index of the new selection.
    void selection_changed(QString btype, int bid);

protected slots:
    void ON_tableWidget_itemChanged(QTableWidgetItem *item);
    void ON_tableWidget_cellClicked(int row, int column);
    void ON_tableWidget_cellDoubleClicked(int row, int column);
    void ON_tableWidget_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous);
    void ON_spinBox_valueChanged(int num);
    void ON_tableWidget_editorClosed();

protected:
    // The hands tab calls this first, then registerSpinBox and registerTableWidget with the same
    // type name.
    void registerBodyType(QString type);
    void registerSpinBox(QString type, QSpinBox *spinBox);
    // `columns` must list one kind per table column in header order, and `idPattern` is the text
    // of the ID cells.
    void registerTableWidget(QString type, QTableWidget *table, QVector<COLUMN_TYPE> columns, QString idPattern);

    void updateBodyTypesInfo();
    void updateBodyTypeInfo(QString type);
    void updateBodyInfo(QString type, int index);
    void updateBodyFilter6dPreset(QString type, int index);
    void updateNumberOfInertialSensors(QString type);
    void updateBodyTypeSpinBox(QString type, bool blockSignal);
    void updateTableWidget(QString type);
    void enableDialog(bool enabled);

    void orvena2_setBodyActive(QString type, int index, bool active);
    void orvena2_setBodyDescription(QString type, int index, QString text);

    // Protocol version check; the hands tab calls atLeast(0, 17) before it asks the Controller
    // whether hands are available.
    bool atLeast(int major, int minor) const;
    void reportError(const QString &text) const;
    // Warning box with the tab as parent; Yes/No questions default to No.
    bool askYesNo(const QString &text);
    void warn(const QString &text);
    // The registered type whose table or spin box is `sender`, "" for none.
    QString typeOfTable(const QObject *table) const;
    bool inRange(const QString &type, int index) const;
    static QString deviceWord(const QString &inertialSensor);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QString tabName;
    bool configLocked = false;
    QString currentBodyType;
    // -1 while no body is current.
    int currentBodyIndex = -1;
    QIcon greenIcon, redIcon, yellowIcon, deleteIcon, resetIcon;
    // Registration order matters: the first type is the tab's primary one.
    QList<QPair<QString, AdminBodyType>> bodyTypes;
    // Finds a type's record in bodyTypes by its name.
    AdminBodyType *typeRecord(const QString &type);
    const AdminBodyType *typeRecord(const QString &type) const;

private:
    bool rebuilding = false;
};

#endif
