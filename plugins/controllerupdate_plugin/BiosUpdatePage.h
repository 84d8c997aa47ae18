#ifndef BIOSUPDATEPAGE_H
#define BIOSUPDATEPAGE_H

#include <QWizardPage>

#include "ui_BiosUpdatePage.h"

class IOManager;
struct BackendVersions;

// Has the Controller carry out and verify its BIOS update, then closes its wizard.
class BiosUpdatePage : public QWizardPage, public Ui_BiosUpdatePage
{
    Q_OBJECT
public:
    BiosUpdatePage(IOManager *link, QWidget *wizard, BackendVersions *versions);

    bool isBiosUpdateAvailable();

public slots:
    void doUpdate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *wizardWidget;
    int availability;
    bool running;
};

#endif
