#ifndef EXPORTSYSTEMINFORMATION_H
#define EXPORTSYSTEMINFORMATION_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui_ExportSystemInformation.h"

class ExportConfiguration;
class IOManager;

// One event log found while the table is built.
struct EventLogNameAndFeVersion
{
    QString eventLogName; // full path
    QString feVersion;    // name of the versioned folder it lies in
};

// The dialog that writes the system information file: lists the event logs
// of the connected Controller that the front end keeps, and lets the operator
// choose them by age or one by one.
class ExportSystemInformation : public QDialog
{
    Q_OBJECT

public:
    ExportSystemInformation(QWidget *parent, IOManager *ioManager, ExportConfiguration *writer);
    ~ExportSystemInformation() override;

    int update_and_exec();

    static bool versionIsGreaterThen(QString &a, QString &b);
    static QString getDateStringFromName(const QString &name);
    static int getAgeOfFile(const QString &name);
    static QString getFormatedByteText(double bytes);
    static QString justifyToLength(const QString &text, int width);

    // The parts of the dialog's state that the report and the tests read.
    double getSumByte() const;
    QStringList getEventLogSubDirs() const;

    // The report between its banners. Lines go to `writePath` when given
    // (the temporary file of a save); the report names `path`.
    bool writeConfigurationTxt(const QString &path, const QString &writePath = QString());
    bool copyfileToResult(const QString &resultPath, const QString &sourcePath, const QString &label,
                          bool withBanners, bool isReport);
    void writeLineToFile(const QString &line);

private slots:
    void on_spinBox_valueChanged(int value);
    void on_horizontalSlider_valueChanged(int value);
    void on_tableWidget_itemSelectionChanged();
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clear_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTableWidget();
    void appendLogsOfDir(QList<EventLogNameAndFeVersion *> &list, const QString &folder, const QString &hostName);
    void updateSliderControls();
    void updateTableSelection();
    void adjustSliderControlsToTableSelection();
    void update_label_sumByte();
    void clearSelectionAction();
    QString getFeVers() const;
    void appendLine(const QByteArray &line);

    Ui::ExportSystemInformationClass ui;
    IOManager *ioManager;
    QString resultFilePath;
    QString baseDir;
    ExportConfiguration *reportWriter;
    bool selectionSync;
    bool lineLost = false;   // a line of the current save could not be appended
};

#endif
