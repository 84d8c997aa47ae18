#include "DataDisplayModule.h"

#include "DataDisplay.h"
#include "ModuleParams.h"

#include <QAction>
#include <QDockWidget>

DataDisplayModule::DataDisplayModule() = default;

// The dock goes only with exit_module(): the main window may still hold it.
DataDisplayModule::~DataDisplayModule() = default;

QString DataDisplayModule::get_module_name() const
{
    return tr("GUI Data Display");
}

QString DataDisplayModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(2);
}

void DataDisplayModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, iom, parent_widget, be_versions, observer_mode);
}

QList<_GuiElement *> DataDisplayModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    auto *view = new DataDisplay(iom, parent_widget, be_versions, get_module_version());
    dock = new QDockWidget(tr("Data Display"), parent_widget);
    dock->setWidget(view);

    QAction *action = dock->toggleViewAction();
    action->setShortcut(QKeySequence(tr("F10")));
    action->setText(tr("&Data"));
    action->setStatusTip(tr("Show tracking data of the 6DOF standard bodies and the 3DOF markers"));
    action->setWhatsThis(tr("Show tracking data of the 6DOF standard bodies and the 3DOF markers"));

    element.action = action;
    element.menu_position = 5400;
    element.menu_name = tr("&Display");
    element.menu_order = 400;
    element.widget = dock;
    element.enabled_during_measurement = 1;
    elements.append(&element);
    return elements;
}

DataDisplay *DataDisplayModule::display() const
{
    return dock ? dock->findChild<DataDisplay *>() : nullptr;
}

void DataDisplayModule::about_to_exit_module()
{
    if (DataDisplay *view = display())
        view->about_to_exit();
}

void DataDisplayModule::exit_module()
{
    delete dock;
    dock = nullptr;
    element.action = nullptr;
    element.widget = nullptr;
    elements.clear();
}
