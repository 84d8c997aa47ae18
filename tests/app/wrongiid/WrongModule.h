/*
 * Declares a plugin that exports a module contract under its own identifier. OldGuiElement and
 * OldModuleInterface give the contract, and WrongModule implements it. The identifier string in
 * Q_PLUGIN_METADATA and the one in Q_DECLARE_INTERFACE are the same, so qobject_cast to
 * OldModuleInterface succeeds. A qobject_cast to an interface declared with any other string
 * returns null.
 */
#ifndef WRONGMODULE_H
#define WRONGMODULE_H

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class QAction;
class QWidget;

// A module of an older contract: the same operations, another interface
// identifier. The main window must refuse it.
struct OldGuiElement
{
    QAction *action = nullptr;
    int menu_position = 0;
    QString menu_name;
    int menu_order = 0;
    QWidget *widget = nullptr;
    int enabled_during_measurement = 1;
};

class OldModuleInterface
{
public:
    virtual ~OldModuleInterface() {}
    virtual void about_to_exit_module() = 0;
    virtual void exit_module() = 0;
    virtual QString get_module_name() const = 0;
    virtual QString get_module_version() const = 0;
    virtual QList<OldGuiElement *> get_gui_elements() = 0;
    virtual void set_param(QString name, QVariant value) = 0;
};

// Must stay identical to the IID string in Q_PLUGIN_METADATA below.
#define OldModuleInterface_iid "bex.orvena2.gui.Module/0.1.0"
Q_DECLARE_INTERFACE(OldModuleInterface, OldModuleInterface_iid)

class WrongModule : public QObject, public OldModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "bex.orvena2.gui.Module/0.1.0")
    Q_INTERFACES(OldModuleInterface)
public:
    WrongModule();
    ~WrongModule() override;
    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<OldGuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

private:
    void log(const QString &entry) const;
};

#endif
