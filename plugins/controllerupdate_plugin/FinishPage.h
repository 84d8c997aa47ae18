#ifndef FINISHPAGE_H
#define FINISHPAGE_H

#include "ObxWizardPage.h"
#include "ui_FinishPage.h"

// Last page: whether the master is up to date, and the versions.
class FinishPage : public ObxWizardPage
{
    Q_OBJECT
public:
    FinishPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions);
    ~FinishPage() override;

    int update_and_exec() override { return 0; }

    Ui::FinishPageClass ui;

public slots:
    void onSendModulParentVersion(QString version);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString appDir;
};

#endif
