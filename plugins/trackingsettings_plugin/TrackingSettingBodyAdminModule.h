/*
 * Plugin entry that hands the host the tracking and body administration dialogs through
 * ModuleBase. It also keeps the element record filled for each dialog.
 */
#ifndef TRACKINGSETTINGBODYADMINMODULE_H
#define TRACKINGSETTINGBODYADMINMODULE_H

#include "ModuleBase.h"

#include <QObject>

// "&Tracking" and "&Body administration" in "&Settings".
class TrackingSettingBodyAdminModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    TrackingSettingBodyAdminModule()
        : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Settings Tracking"), 2, 2, 5)
    {
    }

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    // A reference to guiElements, so both names reach one list. Base classes are built before
    // members, so the list exists when this binds.
    QList<_GuiElement *> &elementList = guiElements; // the list's former name
    _GuiElement trackingElement;
    _GuiElement bodyAdminElement;
};

#endif
