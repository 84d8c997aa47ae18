// The data display's preferences file: the column widths of both tables.

#include "DataDisplay.h"

#include "BexTableWidget.h"
#include "IOManager.h"
#include "ui_DataDisplayWidget.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const int kBodyColumns = 13;
const int kMarkerColumns = 4;
// Widths beyond this are no column an operator made: ignored like non-numbers.
const int kMaxColumnWidth = 5000;
// What a hidden body table column is saved as, so it comes back usable.
const int kHiddenColumnWidth = 60;

QString bodyColumnTag(int c)
{
    return QStringLiteral("TABLE_6D_COLUMN_%1").arg(c);
}

QString markerColumnTag(int c)
{
    return QStringLiteral("TABLE_3D_COLUMN_%1").arg(c);
}

} // namespace

QString DataDisplay::preferencesFile() const
{
    return settingsDir + QStringLiteral("/datadisplay-preferences.xml");
}

void DataDisplay::loadSettings()
{
    const QString path = preferencesFile();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        sendError(QStringLiteral("Error: Loading data display preferences. File %1 cannot be opened for reading. "
                                 "Using built-in values")
                      .arg(path));
        return;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    const bool parsed = doc.setContent(&file, false, &message, &line, &column);
    file.close();
    if (!parsed) {
        sendError(QStringLiteral("Error: Loading data display preferences while parsing %1 (Line %2, Column %3) "
                                 ":\n%4. Using built-in values")
                      .arg(path)
                      .arg(line)
                      .arg(column)
                      .arg(message));
        return;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("ORVENA")) {
        sendError(QStringLiteral("Error: Loading data display preferences Error while parsing %1 : The file doesn't "
                                 "look like a valid preferences file. Using built-in values")
                      .arg(path));
        return;
    }
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        readSettings(e);
}

void DataDisplay::readSettings(const QDomElement &element)
{
    const QString tag = element.tagName();
    QTableWidget *table = nullptr;
    int column = -1;
    for (int c = 0; c < kBodyColumns && !table; ++c) {
        if (tag == bodyColumnTag(c)) {
            table = ui->tableWidget6d;
            column = c;
        }
    }
    for (int c = 0; c < kMarkerColumns && !table; ++c) {
        if (tag == markerColumnTag(c)) {
            table = ui->tableWidget3d;
            column = c;
        }
    }
    if (!table)
        return;
    bool ok = false;
    const int width = element.attribute(QStringLiteral("WIDTH"), QString::number(table->columnWidth(column)))
                          .toInt(&ok, 10);
    if (ok && width >= 0 && width <= kMaxColumnWidth)
        table->setColumnWidth(column, width);
}

void DataDisplay::saveSettings()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("ORVENA"));
    doc.appendChild(root);
    for (int c = 0; c < kBodyColumns; ++c) {
        QDomElement e = doc.createElement(bodyColumnTag(c));
        const int width = ui->tableWidget6d->columnWidth(c);
        e.setAttribute(QStringLiteral("WIDTH"), width < 1 ? kHiddenColumnWidth : width);
        root.appendChild(e);
    }
    for (int c = 0; c < kMarkerColumns; ++c) {
        QDomElement e = doc.createElement(markerColumnTag(c));
        e.setAttribute(QStringLiteral("WIDTH"), ui->tableWidget3d->columnWidth(c));
        root.appendChild(e);
    }

    if (!QDir().mkpath(settingsDir)) {
        sendError(QStringLiteral("Error: Writing data display preferences. Directory %1 doesn't exist and cannot be "
                                 "created")
                      .arg(settingsDir));
        return;
    }
    const QString path = preferencesFile();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        sendError(QStringLiteral("Error: Writing data display preferences. File %1 cannot be opened for writing")
                      .arg(path));
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    doc.save(out, 4);
    out.flush();
    if (!file.commit())
        sendError(QStringLiteral("Error: Writing data display preferences. File %1 cannot be opened for writing")
                      .arg(path));
}

void DataDisplay::about_to_exit()
{
    if (iom)
        iom->unregister_request_mea(this);
    saveSettings();
}
