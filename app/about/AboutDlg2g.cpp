#include "AboutDlg2g.h"
#include "ui_AboutDlg2g.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QUrl>
#include <QVBoxLayout>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "ModuleInterface.h"
#include "Orvena2Version.h"

namespace {
const char kDefaultCopyright[] = "Copyright (c) BEX Tracking Systems. All rights reserved.";
const char kContactLines[] = "BEX Tracking Systems\nFor support please contact your BEX representative.";

AboutDlg2g::UrlOpener &urlOpener()
{
    // A function-local static, created on first use and shared by all dialogs, so setUrlOpener
    // replaces it for every instance.
    static AboutDlg2g::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QString queryText(IOManager *link, const char *parameter, const QString &fallback)
{
    char value[256];
    value[0] = '\0';
    // A missing link or any failed query yields the fallback. Otherwise the last byte is forced to
    // NUL and controllerText converts the reply.
    if (link == nullptr || link->get_par(value, "%s", parameter) != 0)
        return fallback;
    value[sizeof(value) - 1] = '\0';
    return controllerText(value);
}

// Shared set-up for the module and cascade tables: read-only, no selection, unclickable headers, a
// fixed first column and a stretched last column.
void setupTable(QTableWidget *table, const QStringList &headers, int firstColumnWidth)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnWidth(0, firstColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
}
}

AboutDlg2g::AboutDlg2g(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QDialog(parent),
      ui(new Ui::AboutDlg2gClass),
      link(link),
      versions(versions)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The application path is absolute, so its leading slash is the third
    // one of "file:///".
    QString appDir = QCoreApplication::applicationDirPath();
    if (appDir.startsWith(QLatin1Char('/')))
        appDir.remove(0, 1);
    ui->label_osd->setText(tr("This product uses third-party <a href=\"file:///%1/%2\">Open-Source software</a>")
                              .arg(appDir.toHtmlEscaped(), QStringLiteral("license/BEX_OSD.pdf")));
    // External opening is turned off so that every click reaches processLink and the replaceable
    // opener.
    ui->label_osd->setOpenExternalLinks(false);
    ui->label_osd->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(ui->label_osd, &QLabel::linkActivated, this, &AboutDlg2g::processLink);

    setup_tableWidget_plugins();
    // The details tabs start hidden; the details button and F1 toggle them.
    ui->tabWidget_details->hide();
}

AboutDlg2g::~AboutDlg2g()
{
    delete ui;
}

void AboutDlg2g::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void AboutDlg2g::setModules(QList<ModuleInterface *> modules)
{
    this->modules = modules;
}

int AboutDlg2g::update_and_exec()
{
    const QString suffix = QString::fromLatin1(Orvena2Version::suffix);
    // With an empty suffix, %4 becomes nothing and the line reads "v2.14.1" followed by the build
    // date. A suffix "rc1" gives "v2.14.1-rc1".
    const QString versionLine =
        QString::fromLatin1(suffix.isEmpty() ? "v%1.%2.%3%4 %5" : "v%1.%2.%3-%4 %5")
            .arg(Orvena2Version::major)
            .arg(Orvena2Version::minor)
            .arg(Orvena2Version::patch)
            .arg(suffix, QString::fromLatin1(Orvena2Version::buildDate));
    ui->label_orvena2->setText(tr("Orvena2 frontend (on this PC):\n") + versionLine);

    const QString systemVersion = queryText(link, "system version", QStringLiteral("unknown"));
    const QString hostName = queryText(link, "system hostname", QStringLiteral("unknown"));
    const QString serial = queryText(link, "system controller_serial", QStringLiteral("-1"));
    QString copyright = queryText(link, "system version_copyright", QString::fromLatin1(kDefaultCopyright));
    copyright.remove(QLatin1Char('"'));

    ui->label_controller->setText(tr("Firmware release (Controller):\n")
                                 + tr("%1 serial %2\n").arg(hostName, serial)
                                 + tr("%1").arg(systemVersion));
    ui->label_bex->setText(tr("%1\n").arg(copyright) + QString::fromLatin1(kContactLines));

    update_tableWidget_plugins();
    addTabCascade();

    ui->pushButton_ok->setFocus();
    return exec();
}

void AboutDlg2g::setup_tableWidget_plugins()
{
    setupTable(ui->tableWidget_plugins, QStringList() << tr("Module") << tr("Version"), 220);
}

void AboutDlg2g::update_tableWidget_plugins()
{
    QTableWidget *table = ui->tableWidget_plugins;
    table->setRowCount(0);
    // Each non-null module is inserted at row 0, and the table is then sorted by name, so the
    // final order does not depend on the order of the module list.
    for (ModuleInterface *module : qAsConst(modules)) {
        if (module == nullptr)
            continue;
        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(module->get_module_name()));
        QTableWidgetItem *version = new QTableWidgetItem(module->get_module_version());
        version->setTextAlignment(Qt::AlignCenter);
        table->setItem(0, 1, version);
    }
    table->sortItems(0, Qt::AscendingOrder);
}

void AboutDlg2g::setup_tableWidget_cascade(QTableWidget *table)
{
    setupTable(table, QStringList() << tr("Cascaded System slave") << tr("Serial") << tr("Version"), 170);
}

void AboutDlg2g::update_tableWidget_cascade(QTableWidget *table, int count)
{
    table->setRowCount(0);
    // i runs from 1 to count, capped at maxSlaves; with count 3, slaves d01, d02 and d03 are
    // queried. A slave whose identifier query fails is left out, while failed detail queries leave
    // empty cells.
    for (int i = 1; i <= count && i <= maxSlaves; ++i) {
        char slave[256];
        slave[0] = '\0';
        if (link->get_par(slave, "cascade connected_slave d%02d", i) != 0)
            continue;
        slave[sizeof(slave) - 1] = '\0';

        QString serialNumber;
        char controller[256];
        controller[0] = '\0';
        if (link->get_par(controller, "cascade connected_slave_controller %s", slave) == 0) {
            controller[sizeof(controller) - 1] = '\0';
            // The serial is the second blank-separated word of the controller reply. A reply with
            // fewer than two words leaves it empty.
            const QStringList words = controllerText(controller).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() >= 2)
                serialNumber = words.at(1);
        }

        QString hostName;
        QString version;
        char text[256];
        text[0] = '\0';
        if (link->get_par(text, "system hostname_slave %s", slave) == 0) {
            text[sizeof(text) - 1] = '\0';
            hostName = controllerText(text);
        }
        text[0] = '\0';
        if (link->get_par(text, "system version_slave %s", slave) == 0) {
            text[sizeof(text) - 1] = '\0';
            version = controllerText(text);
        }

        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(hostName));
        QTableWidgetItem *serialItem = new QTableWidgetItem(serialNumber);
        serialItem->setTextAlignment(Qt::AlignCenter);
        table->setItem(0, 1, serialItem);
        table->setItem(0, 2, new QTableWidgetItem(version));
    }
    table->show();
    table->sortItems(0, Qt::AscendingOrder);
}

void AboutDlg2g::addTabCascade()
{
    // Any tab at index 1, the Cascade tab from an earlier opening, is deleted first. This stops
    // repeated openings from stacking tabs and removes the tab when slaves are gone.
    if (ui->tabWidget_details->count() > 1) {
        QWidget *old = ui->tabWidget_details->widget(1);
        ui->tabWidget_details->removeTab(1);
        delete old;
    }
    // An unknown version or a protocol below 1.7 gets no Cascade tab.
    if (versions == nullptr || !(versions->protocol_version >= VersionInfo(1, 7, -1)))
        return;

    int count = 0;
    // A failed query, a count of zero or less, or a count above maxSlaves leaves the tab out
    // entirely.
    if (link->get_par_i(&count, "cascade number_of_connected_slaves") != 0)
        return;
    // Only as many as the Controller can address.
    if (count <= 0 || count > maxSlaves)
        return;

    QWidget *page = new QWidget;
    page->setObjectName(QStringLiteral("tab_cascade"));
    QVBoxLayout *layout = new QVBoxLayout(page);
    QTableWidget *table = new QTableWidget(page);
    table->setObjectName(QStringLiteral("tableWidget_cascade"));
    layout->addWidget(table);
    setup_tableWidget_cascade(table);
    update_tableWidget_cascade(table, count);
    ui->tabWidget_details->addTab(page, QStringLiteral("&Cascade"));
}

void AboutDlg2g::on_pushButton_details_clicked()
{
    // The caption itself holds the toggle state: "Hide &details" means the tabs are currently
    // showing.
    if (ui->pushButton_details->text() == QLatin1String("Hide &details")) {
        ui->pushButton_details->setText(QStringLiteral("Show &details"));
        ui->tabWidget_details->hide();
    } else {
        ui->pushButton_details->setText(QStringLiteral("Hide &details"));
        ui->tabWidget_details->show();
    }
    ui->pushButton_ok->setFocus();
}

void AboutDlg2g::on_pushButton_ok_clicked()
{
    close();
}

void AboutDlg2g::keyPressEvent(QKeyEvent *event)
{
    // F1 toggles the details. Every other key goes to QDialog, which keeps Escape and Enter
    // working.
    if (event->key() == Qt::Key_F1) {
        on_pushButton_details_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDlg2g::processLink(const QString &link)
{
    const QUrl url(link);
    // A false return from the opener, for example when nothing can open a PDF, shows a warning
    // naming the URL.
    if (!urlOpener()(url)) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Failed to open ") + url.toString() + tr(" Do you have a PDF reader installed?"),
                             QMessageBox::Ok);
    }
}
