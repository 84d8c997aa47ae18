/*
 * Declares the first page of the update assistant. Its nextId returns the page id that
 * setNextPageId chose at the last show. The public helpers work on the shared module server passed
 * in or fetched from it.
 */
#ifndef INTROPAGE_H
#define INTROPAGE_H

#include "ObxWizardPage.h"
#include "ui_IntroPage.h"

class ObxModuleServer;

// First page: the list of updates, ticked rows are applied.
class IntroPage : public ObxWizardPage
{
    Q_OBJECT
public:
    IntroPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions);

    // Page id 1 or 2 as last set; it is 1 before the page is first shown.
    int nextId() const override { return nextPageId; }
    int update_and_exec() override { return 0; }
    bool isCascade();
    void checkUpdatePossible(ObxModuleServer *server);
    void setNextPageId(ObxModuleServer *server);
    void resizeTablecolumns();

    Ui::IntroPageClass ui;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_tableWidget_cellChanged(int row, int column);

private:
    QString appDir;
    int nextPageId;
    // False while the table is being filled, so cell changes are not taken as operator input.
    bool populated;
};

#endif
