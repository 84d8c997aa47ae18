/*
 * Declares the wizard page that runs the update. It replaces the base page's two display hooks
 * with writes into its generated form and always leads to page 2 next.
 */
#ifndef UPDATEPAGE_H
#define UPDATEPAGE_H

#include "ObxWizardPage.h"
#include "ui_UpdatePage.h"

class ObxModuleServer;
class QWizard;

// Second page: one update run over the ticked rows, then the restart question.
class UpdatePage : public ObxWizardPage
{
    Q_OBJECT
public:
    UpdatePage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions);

    // The page that follows is always id 2, whatever the outcome of the run.
    int nextId() const override { return 2; }
    // The base class's slot is replaced by one that returns 0 and does no work; the run itself
    // happens in startUpdate.
    int update_and_exec() override { return 0; }
    void showMessageInDialog(QString const &text, int progress, QString const &mode) override;
    void showWhatInDialog(QString const &text, QString const &mode) override;
    void calcBlocksToUpdate(ObxModuleServer *server);
    void startUpdate();

    Ui::UpdatePageClass ui;

signals:
    // Emitted just before closeTheApplication, and only when the user agrees to the restart or
    // shutdown.
    void sendShowFeature();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setWizardButtonsEnabled(bool enabled);
    bool rowRunnable(const class ObxDisplay *row) const;

    // Null when the parent is not a QWizard; every use checks it first.
    QWizard *wizard;
    QString model;
    QString appDir;
};

#endif
