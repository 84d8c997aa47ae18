#ifndef ABOUTDLG2G_H
#define ABOUTDLG2G_H

#include <QDialog>
#include <QList>

#include <functional>

namespace Ui {
class AboutDlg2gClass;
}

struct BackendVersions;
class IOManager;
class ModuleInterface;
class QKeyEvent;
class QTableWidget;
class QUrl;

// "About Orvena2": versions of the front end and the Controller, the loaded
// modules and, with cascaded Controllers, the slaves.
class AboutDlg2g : public QDialog
{
    Q_OBJECT
public:
    AboutDlg2g(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~AboutDlg2g() override;

    void setModules(QList<ModuleInterface *> modules);

    void setup_tableWidget_plugins();
    void update_tableWidget_plugins();
    void setup_tableWidget_cascade(QTableWidget *table);
    void update_tableWidget_cascade(QTableWidget *table, int count);
    void addTabCascade();

    // How links are opened; the desktop's default handler unless replaced
    // (tests replace it so that no viewer is launched).
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);

    // Largest number of cascaded slaves taken from the Controller
    // (identifiers are d01..d99).
    static const int maxSlaves = 99;

public slots:
    int update_and_exec();
    void on_pushButton_details_clicked();
    void on_pushButton_ok_clicked();
    void processLink(const QString &link);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::AboutDlg2gClass *ui;
    IOManager *link;
    BackendVersions *versions;
    QList<ModuleInterface *> modules;
};

#endif
