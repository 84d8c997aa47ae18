// Menus, tool bars and docks of the main window, and the plug-in loader that
// places the modules' elements by their keys.

#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QTextEdit>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>
#include <cstring>

#include "BackendVersions.h"
#include "IOManager.h"
#include "ModuleInterface.h"
#include "ModuleTypes.h"
#include "ToolButton.h"

namespace {
// Reads the ordering key kept in an action's data. A null action also yields 0, so it sorts before
// every separator key.
int actionKey(const QAction *action)
{
    // An action whose data is not an integer counts as key 0.
    return action ? action->data().toInt() : 0;
}

// True only for a non-null object whose model is exactly that text; a null pointer counts as some
// other model.
bool isVeloqube(const BackendVersions *bv)
{
    return bv && bv->model == QLatin1String("VELOQUBE");
}
}

// Adds nine separators keyed step, 2·step … 9·step that split the menu into groups. Step 100 gives
// 100 to 900, and step 1000 gives 1000 to 9000. An action keyed 650 then falls between the
// separators 600 and 700. populate_menu relies on this count of nine to recognise a menu that
// holds only these separators.
void MainWindow::add_separator_for_menu(QMenu *menu, int step)
{
    for (int i = 1; i <= 9; ++i) {
        QAction *sep = menu->addSeparator();
        sep->setData(i * step);
    }
}

// Returns the first action whose key is greater than key. Inserting before it keeps the menu
// sorted and puts the new action after any that already share its key. Null, meaning append, comes
// back when no key is greater: with separators 100 to 900, key 1060 gives null and key 650 gives
// the separator 700. The scan assumes the menu is already in key order, which holds while every
// insertion goes through here.
QAction *MainWindow::find_insert_location(QMenu *menu, int key)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (actionKey(a) > key)
            return a;
    }
    return nullptr;
}

// The separators must be in place before any keyed action is added, or find_insert_location finds
// no group boundaries. The order decides the menu's place in the menu bar; the title is how
// plug-ins find the menu.
void MainWindow::registerMenu(QMenu *menu, int order, int step)
{
    menusByName.insert(menu->title(), menu);
    menusByOrder.insert(order, menu);
    add_separator_for_menu(menu, step);
}

QAction *MainWindow::addMenuAction(QMenu *menu, int key, const QString &text)
{
    // The window owns the action, not the menu. Its key goes into its data before placement, so
    // later searches see it.
    QAction *action = new QAction(text, this);
    action->setData(key);
    menu->insertAction(find_insert_location(menu, key), action);
    return action;
}

void MainWindow::setupMenuBar()
{
    // Tool bars: start/stop first, then the status bars.
    mainToolBar = new QToolBar(tr("Start / Stop"), this);
    mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    mainToolBar->setMinimumWidth(80);
    mainToolBar->setMinimumHeight(27);
    // The status tool bars are created first but added after the start/stop bar, which sets their
    // order in the top area.
    const QList<QToolBar *> statusBars = createStatusToolBars();
    addToolBar(Qt::TopToolBarArea, mainToolBar);
    for (QToolBar *tb : statusBars)
        addToolBar(Qt::TopToolBarArea, tb);

    // "&Orvena2"
    QMenu *orvena = new QMenu(tr("&Orvena2"), this);
    // Orvena2 menu: separators 100 to 900.
    registerMenu(orvena, 100, 100);

    measurementAction = new QAction(tr("&Start"), this);
    // Key 650 puts Start between the separators 600 and 700. The same action drives both the tool
    // bar button and the menu entry.
    measurementAction->setData(650);
    measurementAction->setShortcut(QKeySequence(Qt::Key_M));
    measurementAction->setStatusTip(tr("Start or stop measurement"));
    measurementAction->setWhatsThis(tr("Start or stop measurement"));
    connect(measurementAction, &QAction::triggered, this, &MainWindow::toggleMeasurement);
    ToolButton *button = new ToolButton(mainToolBar);
    button->setMinimumHeight(22);
    button->setDefaultAction(measurementAction);
    mainToolBar->addWidget(button);
    orvena->insertAction(find_insert_location(orvena, 650), measurementAction);

    // Offered only from protocol 1.11 on and never for that model. It is listed in
    // meaInactiveActions so it is disabled while a measurement runs.
    if (backendVersions->protocol_version >= VersionInfo(1, 11, -1)
        && !isVeloqube(backendVersions)) {
        QAction *search = addMenuAction(orvena, 750, tr("Search &hardware"));
        search->setShortcut(QKeySequence(Qt::Key_F2));
        search->setStatusTip(tr("Search hardware like new camera or new radio controller"));
        search->setWhatsThis(tr("Search hardware like new camera or new radio controller"));
        connect(search, &QAction::triggered, this, &MainWindow::apply_search_hardware);
        meaInactiveActions.append(search);
    }

    // 820 sits in the last group, between 800 and 900.
    QAction *standby = addMenuAction(orvena, 820, tr("C&ontroller standby"));
    standby->setStatusTip(tr("Shut down the Controller to standby mode"));
    standby->setWhatsThis(tr("Shut down the Controller to standby mode"));
    connect(standby, &QAction::triggered, this, &MainWindow::onSystemShutdown);
    if (!isVeloqube(backendVersions)) {
        QAction *reboot = addMenuAction(orvena, 860, tr("Controller &reboot"));
        reboot->setStatusTip(tr("Reboot the Controller"));
        reboot->setWhatsThis(tr("Reboot the Controller"));
        connect(reboot, &QAction::triggered, this, &MainWindow::apply_obx_reboot);
    }
    // 1060 is above every separator, so Quit is appended at the very end.
    QAction *quit = addMenuAction(orvena, 1060, tr("&Quit"));
    quit->setShortcut(QKeySequence(Qt::Key_Q));
    quit->setStatusTip(tr("Quit Orvena2"));
    quit->setWhatsThis(tr("Quit Orvena2"));
    // close() raises the close event, which closeEvent turns into the shutdown sequence.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // Menus the plug-ins fill.
    registerMenu(new QMenu(tr("&Settings"), this), 200, 100);
    registerMenu(new QMenu(tr("&Calibration"), this), 300, 100);
    QMenu *display = new QMenu(tr("&Display"), this);
    // Display uses step 1000, so its separators are 1000 to 9000 and its keys run in thousands.
    // Events at 8100 falls between 8000 and 9000, and Set to default at 9100 comes after the last
    // separator.
    registerMenu(display, 400, 1000);

    // The event display's dock.
    eventDock = new QDockWidget(tr("Event Display"), this);
    eventDock->setObjectName(QStringLiteral("DisplayEvent"));
    eventDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                           | QDockWidget::DockWidgetFloatable);
    eventDock->setWidget(eventDisplayWidget);
    addDockWidget(Qt::RightDockWidgetArea, eventDock);
    // Hidden at start; its toggle action shows it and tracks its visibility.
    eventDock->hide();
    QAction *events = eventDock->toggleViewAction();
    events->setStatusTip(tr("Show Controller messages"));
    events->setWhatsThis(tr("Show Controller messages"));
    // The same key also sorts this dock in createPopupMenu, where it lands after the separator
    // drawn above keys over 1000.
    events->setData(8100);
    events->setText(tr("&Events"));
    display->insertAction(find_insert_location(display, 8100), events);
    QAction *defaults = addMenuAction(display, 9100, tr("&Set to default"));
    defaults->setStatusTip(tr("Set to default display"));
    defaults->setWhatsThis(tr("Set to default display"));
    connect(defaults, &QAction::triggered, this, &MainWindow::apply_default_layout);

    // "&About"
    QMenu *about = new QMenu(tr("&About"), this);
    registerMenu(about, 700, 100);
    createAboutBox();
    QAction *aboutOrvena = addMenuAction(about, 710, tr("&Orvena2"));
    aboutOrvena->setShortcut(QKeySequence(Qt::Key_F1));
    aboutOrvena->setToolTip(tr("Show the detailed information of Orvena2"));
    aboutOrvena->setWhatsThis(tr("Show the detailed information of Orvena2"));
    connect(aboutOrvena, &QAction::triggered, this, &MainWindow::aboutExec);
    QAction *aboutQt = addMenuAction(about, 730, tr("About &Qt"));
    aboutQt->setToolTip(tr("Show the detailed information of the Qt licence (LGPL)"));
    aboutQt->setWhatsThis(tr("Show the detailed information of the Qt licence (LGPL)"));
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    // Key 910 lies beyond the About menu's last separator 900, so this action goes last, after the
    // entries at 710 and 730.
    QAction *whatsThis = QWhatsThis::createAction(this);
    whatsThis->setWhatsThis(tr("You've just found out what this is!"));
    whatsThis->setData(910);
    about->insertAction(find_insert_location(about, 910), whatsThis);
}

void MainWindow::populate_menu()
{
    // Of menus with equal order the one created later comes first: the
    // multimap keeps the newest value of a key in front.
    for (auto it = menusByOrder.constBegin(); it != menusByOrder.constEnd(); ++it) {
        QMenu *menu = it.value();
        // Nine actions are the registration separators alone, so only a menu with at least one
        // real entry joins the menu bar. The map runs in ascending order: 100 Orvena2, 200
        // Settings, 300 Calibration, 400 Display, 700 About, with plug-in menus fitted in by their
        // own order.
        if (menu->actions().size() > 9)
            menuBar()->addMenu(menu);
    }

    // A hidden 1×1 central widget leaves the window's space to the docks and tool bars around it.
    QTextEdit *central = new QTextEdit(this);
    central->setReadOnly(true);
    central->setMaximumSize(1, 1);
    setCentralWidget(central);
    central->hide();

    // Snapshot of where the modules put their docks, taken after the plug-ins are loaded and
    // before any saved layout is applied. loadLayout(true) replays it to rebuild a first start.
    // Version 0 matches every other saveState and restoreState call here.
    m_moduleDocksAtStart = saveState(0);
    loadLayout(false);

    char value[IOManager::kReplySize];
    // The query returns 0 on success. A failed query counts as not measuring, so the guarded
    // actions stay enabled.
    const bool measuring = commandManager->get_par(value, "status active") == 0
                           && std::strcmp(value, "mea") == 0;
    setMeaInactiveEnabled(!measuring);

    setMainWindowTitle();
}

void MainWindow::onMenuAboutToShow_update()
{
    // Works only as a slot: sender is the menu whose aboutToShow loadPlugins connected here.
    QMenu *menu = qobject_cast<QMenu *>(sender());
    if (!menu)
        return;
    // Re-setting the key makes each action announce a change, on which the
    // modules bring their items up to date.
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        const QVariant key = a->data();
        // QAction::setData signals only when the value differs, so clearing first makes the second
        // call a real change even when the key is unchanged.
        a->setData(QVariant());
        a->setData(key);
    }
}

bool MainWindow::sortDockWidgetsLessThan(const QDockWidget *a, const QDockWidget *b)
{
    // Docks whose toggle action has no integer key compare as 0 and come first.
    return actionKey(a->toggleViewAction()) < actionKey(b->toggleViewAction());
}

QMenu *MainWindow::createPopupMenu()
{
    QMenu *menu = new QMenu(this);
    QList<QDockWidget *> docks = findChildren<QDockWidget *>();
    std::sort(docks.begin(), docks.end(), sortDockWidgetsLessThan);
    bool separated = false;
    for (QDockWidget *dock : docks) {
        // One separator goes before the first dock with a key above 1000. It splits low-keyed
        // docks from those in the thousands, such as the event display at 8100.
        if (!separated && actionKey(dock->toggleViewAction()) > 1000) {
            menu->addSeparator();
            separated = true;
        }
        // Only docks and tool bars directly owned by the window are listed; ones nested in other
        // widgets are left out.
        if (dock->parentWidget() == this)
            menu->addAction(dock->toggleViewAction());
    }
    menu->addSeparator();
    const QList<QToolBar *> bars = findChildren<QToolBar *>();
    for (QToolBar *tb : bars) {
        if (tb->parentWidget() == this)
            menu->addAction(tb->toggleViewAction());
    }
    return menu;
}

void MainWindow::loadPlugins()
{
    registerModuleTypes();

    pluginDir = appDir;
    QDir dir(pluginDir);
    // Without a "plugins" folder the application folder itself is tried.
    dir.cd(QStringLiteral("plugins"));
    // Name order, ignoring case, fixes the load order and so the order of equal keys within a
    // menu.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);

    for (const QString &name : files) {
        QPluginLoader loader(dir.absoluteFilePath(name));
        // Files that are not loadable plug-ins give null and are skipped.
        QObject *root = loader.instance();
        if (!root)
            continue;
        ModuleInterface *module = qobject_cast<ModuleInterface *>(root);
        if (!module) {
            // A plug-in without the module interface is deleted at once.
            delete root;
            continue;
        }
        // Service modules load only when SHOW_SERVICE was read as true, so the preferences must be
        // loaded before this runs.
        if (!showService && module->get_module_name().contains(QLatin1String("GUI Service")))
            continue;

        // The parameters are set before get_gui_elements, so the module can build its elements
        // with them.
        module->set_param(QStringLiteral("CommandManager"), QVariant::fromValue(commandManager));
        module->set_param(QStringLiteral("ModuleParent"),
                          QVariant::fromValue<QWidget *>(this));
        module->set_param(QStringLiteral("BackendVersions"),
                          QVariant::fromValue(backendVersions));
        module->set_param(QStringLiteral("ObserverMode"), QVariant(observerMode));

        const QList<_GuiElement *> elements = module->get_gui_elements();
        // Only modules with elements are kept; moduleList is what shutdown and the destructor
        // walk.
        if (!elements.isEmpty())
            moduleList.append(module);

        for (_GuiElement *e : elements) {
            if (!e)
                continue;
            // Tool bars go straight into the top area and get no menu entry.
            if (QToolBar *tb = qobject_cast<QToolBar *>(e->widget)) {
                tb->setParent(this);
                tb->setMinimumHeight(25);
                addToolBar(Qt::TopToolBarArea, tb);
                continue;
            }
            if (!e->action)
                continue;

            // A menu name not yet known creates a menu with step 100 at the element's menu_order.
            // Later elements with the same name join it, and the menu keeps the order of the
            // first.
            QMenu *menu = menusByName.value(e->menu_name);
            if (!menu) {
                menu = new QMenu(e->menu_name, this);
                menusByName.insert(e->menu_name, menu);
                menusByOrder.insert(e->menu_order, menu);
                add_separator_for_menu(menu, 100);
            }
            // Negative positions become 0, in front of the first separator. For example, position
            // 250 is inserted before separator 300, after any entries already keyed 250.
            const int p = e->menu_position < 0 ? 0 : e->menu_position;
            QAction *before = find_insert_location(menu, p);

            if (QDockWidget *dock = qobject_cast<QDockWidget *>(e->widget)) {
                dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                  | QDockWidget::DockWidgetFloatable);
                // The layout file finds docks by object name.
                if (dock->objectName().isEmpty())
                    dock->setObjectName(e->menu_name + e->action->text());
                addDockWidget(Qt::RightDockWidgetArea, dock);
                dock->hide();
            }

            // The key goes into the action's data, where find_insert_location,
            // onMenuAboutToShow_update and createPopupMenu read it.
            e->action->setData(p);
            // An action already in this menu is not inserted again, so an element listed twice
            // yields one entry.
            if (!menu->actions().contains(e->action))
                menu->insertAction(before, e->action);
            if (e->enabled_during_measurement == 0) {
                // Actions with 0 are disabled during measurement. The destroyed connection removes
                // an action from the list when a module deletes it.
                meaInactiveActions.append(e->action);
                connect(e->action, &QObject::destroyed, this,
                        &MainWindow::cleanupMeaInactiveAction);
            }
        }
    }

    for (QMenu *menu : menusByOrder) {
        // Every menu, built in or from a plug-in, gets one connection; UniqueConnection keeps a
        // second call from adding another.
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::onMenuAboutToShow_update,
                Qt::UniqueConnection);
    }
}
