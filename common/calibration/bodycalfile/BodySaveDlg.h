#ifndef BODYSAVEDLG_H
#define BODYSAVEDLG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class IOManager;
struct BackendVersions;
class Ui_BodySaveDlgClass;

// Saves calibrated bodies of the Controller into body calibration files in
// the marker list layout: one body to a file the operator names, several
// into a directory, one file per body named after it.
class BodySaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodySaveDlg(QWidget *parent = nullptr);
    ~BodySaveDlg() override;

    // Set by the owner; borrowed.
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    QString bodyTypeFilter;       // empty: every body type
    QString preselectedEntry;     // list text (or body name, "<type> bNN") to select when filling
    QString saveDirectory;        // where the file dialogs start
    QStringList bodyNames;        // body name of each list entry

    int update_and_exec();
    bool fillList();
    bool isBodyCalibrated(QString name);
    void enableDialog(bool enable);
    void enable_pushButtons();
    int indexOfSelectedBody();
    // Saves every selected entry into saveDirectory; true when all were
    // written completely.
    bool saveBodyFiles();

    // Writes the named body from the Controller to path. An existing file
    // is kept as path + ".bak". True only when the file holds a complete body
    // with a count the readers accept; otherwise no file is written.
    bool saveBodyFile(const char *name, QString path);
    bool hasCylinderInfos(const char *name, int count);
    bool checkEmissions(const char *name, int count);
    void writeToFile(const QString &line, const QString &path);

    // Body names that may become file names: a body type word of letters and
    // underscores, a blank, "b" and the number.
    static bool isExportableBodyName(const QString &name);

public slots:
    void on_listWidget_itemSelectionChanged();
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

private:
    bool protocolAtLeast(int major, int minor) const;
    void sendEvent(const QString &text);
    void reportUnexportable(int row);

    Ui_BodySaveDlgClass *ui;
};

#endif
