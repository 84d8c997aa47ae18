/*
 * Declares the what's-new dialog and the Versions record that orders its pages by major, minor and
 * patch.
 */
#ifndef NEWFEATUREDIALOG_H
#define NEWFEATUREDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

#include "ui_NewFeatureDialog.h"

struct BackendVersions;

// A feature page's version and file name, for ordering.
struct Versions
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    QString name;
};
bool versionIsLessThen(Versions *a, Versions *b);

// What is new in the front end: one HTML page per release in "whats_new".
class NewFeatureDialog : public QDialog, public Ui_NewFeatureDialog
{
    Q_OBJECT
public:
    NewFeatureDialog(QWidget *parent, BackendVersions *versions);
    ~NewFeatureDialog() override;

    // When on, update_and_exec returns 0 without showing the dialog if no page is found.
    void set_trigger_at_start(bool on) { triggerAtStart = on; }
    QStringList search_dir(const QString &directory, const QString &folder);
    void sortAccordingVersions(QStringList *names);
    void qtSort(QList<Versions *> *list);
    void load_html(QStringList names, bool all);
    bool is_version_available(int major, int minor, int patch);

public slots:
    int update_and_exec();
    void onSendFEVersion(QString version);

private slots:
    void on_pushButton_show_more_clicked();
    void on_pushButton_exit_clicked();

private:
    BackendVersions *backendVersions;
    bool triggerAtStart;
    // The front-end version stays -1 in all three parts until onSendFEVersion parses one. A
    // negative feMajor makes search_dir return nothing.
    int feMajor;
    int feMinor;
    int fePatch;
};

#endif
