#ifndef MEASUREMODULE_H
#define MEASUREMODULE_H

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class IOManager;
class MeasureDialog;

// The point measurement plug-in: "Measurement Tool demo" in the tools menu.
class MeasureModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    MeasureModule();
    ~MeasureModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *dialog() const { return element.widget; }

private:
    QWidget *parent = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement element;
    IOManager *manager = nullptr;
    BackendVersions *versions = nullptr;
    bool observerMode = false;
};

#endif
