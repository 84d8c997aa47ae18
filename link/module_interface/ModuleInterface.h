#ifndef MODULEINTERFACE_H
#define MODULEINTERFACE_H

#include <QList>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class QAction;
class QWidget;

// What a module hands to the main window. The module creates and owns the
// record and everything it points to until exit_module(). The field order is
// part of the plug-in contract.
struct _GuiElement
{
    QAction *action = nullptr;         // required unless widget is a tool bar
    int menu_position = 0;             // sort key inside the menu; < 0 counts as 0
    QString menu_name;                 // "&Settings", "&Calibration", ...
    int menu_order = 0;                // place of a newly created menu in the menu bar
    QWidget *widget = nullptr;         // QToolBar: added as tool bar; QDockWidget: docked
    int enabled_during_measurement = 1; // 0: disabled while measuring
};

// The plug-in contract. Every module object derives from QObject first and
// from this class second. The order of the virtual operations is fixed:
// every plug-in is compiled against it.
class ModuleInterface
{
public:
    virtual ~ModuleInterface() {}
    virtual void about_to_exit_module() = 0;
    virtual void exit_module() = 0;
    virtual QString get_module_name() const = 0;
    virtual QString get_module_version() const = 0;
    virtual QList<_GuiElement *> get_gui_elements() = 0;
    virtual void set_param(QString name, QVariant value) = 0;
};

#define ModuleInterface_iid "bex.orvena2.gui.Module/0.2.0"
Q_DECLARE_INTERFACE(ModuleInterface, ModuleInterface_iid)

#endif
