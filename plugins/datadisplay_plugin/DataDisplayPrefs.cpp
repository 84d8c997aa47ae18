// The data display's preferences file: the column widths of both tables.

#include "DataDisplay.h"

#include "BexTableWidget.h"
#include "IOManager.h"
#include "ui_DataDisplayWidget.h"

#include "PrefsFile.h"

#include <QDomDocument>

namespace {

// The body table has 13 saved columns and the marker table 4; both save and read use these counts.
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
    PrefsFile::ReadTexts texts;
    texts.openFailed = QStringLiteral("Error: Loading data display preferences. File %1 cannot be opened for reading. "
                                      "Using built-in values");
    texts.parseFailed = QStringLiteral("Error: Loading data display preferences while parsing %1 (Line %2, Column %3) "
                                       ":\n%4. Using built-in values");
    texts.wrongRoot = QStringLiteral("Error: Loading data display preferences Error while parsing %1 : The file doesn't "
                                     "look like a valid preferences file. Using built-in values");
    QDomDocument doc;
    // Any result but Read leaves the current widths in place; messages go out through sendError.
    if (PrefsFile::read(preferencesFile(), &doc, texts, [this](const QString &text) { sendError(text); })
        != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        readSettings(e);
}

// The tag is matched against TABLE_6D_COLUMN_0..12 first, then TABLE_3D_COLUMN_0..3, and any other
// tag is ignored. A missing WIDTH attribute defaults to the current width. A non-number, a
// negative width or a width above 5000 is ignored, so WIDTH="120" sets 120 and WIDTH="7000"
// changes nothing.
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

// Writes one element per column of both tables. A body column narrower than 1 pixel, as a hidden
// column is, is saved as 60 so it comes back usable; marker widths are saved as they are.
void DataDisplay::saveSettings()
{
    QDomDocument doc;
    QDomElement root = PrefsFile::create(&doc);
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

    PrefsFile::WriteTexts texts;
    texts.noDirectory = QStringLiteral("Error: Writing data display preferences. Directory %1 doesn't exist and cannot "
                                       "be created");
    texts.openFailed = QStringLiteral("Error: Writing data display preferences. File %1 cannot be opened for writing");
    // A failed commit is reported with the same text as a failed open.
    texts.commitFailed = texts.openFailed;
    PrefsFile::write(settingsDir, preferencesFile(), doc, texts, [this](const QString &text) { sendError(text); });
}

// Unregistering first stops further measurement start and stop calls before the preferences are
// written.
void DataDisplay::about_to_exit()
{
    if (iom)
        iom->unregister_request_mea(this);
    saveSettings();
}
