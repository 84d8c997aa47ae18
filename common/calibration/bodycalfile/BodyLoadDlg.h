#ifndef BODYLOADDLG_H
#define BODYLOADDLG_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include "bex_body6dcal_type.h"

class IOManager;
struct BackendVersions;
class Ui_BodyLoadDlgClass;

// Brings bodies from body calibration files into the Controller: every file
// is read, shown in the result dialog, and on acceptance logged to
// "~/.BEX/Orvena2/bodycal_out.txt" and uploaded.
//
// Two layouts are read: the marker list (a count, the marker lines, keyed
// blocks) and the command list (the "orvena2 set body ..." lines that the
// calibration log records). The readers work on files only.
class BodyLoadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodyLoadDlg(QWidget *parent = nullptr);
    ~BodyLoadDlg() override;

    // Set by the owner before use; borrowed.
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    QStringList knownBodies;       // lower-case body names, see addKnownBody
    QStringList bodyFiles;         // paths shown, one row each
    QString lastLoadedBody;        // last body whose upload was started

    void addKnownBody(QString name);
    bool existsBody(QString path);
    int update_and_exec();
    // Loads one file into the body name (the file's base name when empty);
    // true when the operator accepted it and it was sent to the Controller.
    bool loadBodyFile(QString path, QString name);

    // Readers: 0 on success; the record is written only then.
    static int read_bodyfile(const char *path, bex_body6dcal_type *body);
    static int read_bodyfile_orvena2(const char *path, bex_body6dcal_type *body);
    static int read_bodyfile_orvena(const char *path, bex_body6dcal_type *body);

    // Command list helpers; each takes the file's lines and looks only at the
    // lines that begin with one of the five "orvena2 set body" prefixes.
    static bool isCmdFileValid(const QStringList &lines);
    static int getNumMarkerOfBody(const QStringList &lines);
    static QString getTargetType(const QStringList &lines);
    static bool targetHasCyl(const QStringList &lines);
    static bool targetHasEmisions(const QStringList &lines);
    static void getLocOfMarker(double *xyz, int i, const QStringList &lines);
    static void getCylValOfMarker(double *v, double &last, int i, const QStringList &lines);
    static void getEmValOfMarker(double *v, double &last, int i, const QStringList &lines);

    // Keyed extras and names.
    static QString getBodyType(QString path, QString name);
    static QString getBodyDesc(QString path, QString name);
    static bool isBodyFileSuitable(QString fileName);
    // "# Minimum number of stereo markers": the value, 0 without one;
    // *opened tells whether the file could be read at all.
    static int scanMinStereoMarkers(const QString &path, bool *opened);
    // "# Tip calibrated": true with the residual text when the tip is calibrated.
    static bool scanTipCalibration(const QString &path, QString *residual);
    // The file's name without directories, up to its first ".".
    static QString bodyNameOfFile(const QString &path);

    // The calibration log, "bodycal_out.txt" in the per-user base directory.
    static QString calibrationLogPath();

public slots:
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();

private:
    void updateTableWidget();
    void setupTableWidget();
    void setBodyDescriptionToObx(const char *name, QString path);
    void setMinStereoMarkersToObx(const char *name, QString path);
    void setToolTipCalibratedToObx(const char *name, QString path);
    void writeToFile(const QString &line);
    void sendEvent(const QString &text);
    bool protocolAtLeast(int major, int minor) const;

    Ui_BodyLoadDlgClass *ui;
};

// Whether the load dialog's list shows the file as a body calibration file.
bool isBodyFile(const QString &path);
// The "# Description" value of a "standard b"/"fingertracking b" body's file.
QString readBodyDescription(QString path, QString name);

#endif
