/*
 * Builds and runs a dialog that lists the Controller's event logs kept under the home folder. The
 * operator picks logs by age with a slider and spin box, or row by row, and then saves a text
 * report: the configuration export followed by the picked logs. update_and_exec refills the table,
 * sets the slider range and the first selection, then runs the dialog. After that the slider, spin
 * box and table selection drive each other through the slots, and the selectionSync flag keeps the
 * code's own changes from echoing back. Hidden table columns carry each log's path, byte size and
 * date, which the selection, size estimate and save steps read back.
 */
#include "ExportSystemInformation.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QMessageBox>
#include <QFileDialog>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

#include "ControllerText.h"
#include "ExportConfiguration.h"
#include "IOManager.h"

namespace {

// Column order of the table. kColumns is the count and must stay last: the constructor sizes the
// table with it, and updateTableSelection selects from column 0 to kColumns - 1.
enum Column { kFile = 0, kVersion, kSize, kPath, kBytes, kDate, kColumns };

// Logs older than this are not offered.
constexpr int kMaxAgeDays = 30;

// The date that getDateStringFromName wrote, as a date.
QDate dateFromText(const QString &text)
{
    // Expects year, month and day as three dash-separated numbers. Anything else becomes today,
    // and so does a date that passes the range checks in getDateStringFromName but does not exist,
    // such as day 31 of a 30-day month; such a log then counts as zero days old.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QDate::currentDate();
    const QDate date(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

// selectionSync starts true so that changes the user makes drive the selection; getEventLogSubDirs
// looks for versioned folders under baseDir.
ExportSystemInformation::ExportSystemInformation(QWidget *parent, IOManager *io, ExportConfiguration *writer)
    : QDialog(parent),
      ioManager(io),
      baseDir(QDir::homePath() + QStringLiteral("/.BEX/Orvena2")),
      reportWriter(writer),
      selectionSync(true)
{
    // setupUi must come first, since every later line reaches widgets through ui.
    ui.setupUi(this);
    QTableWidget *table = ui.tableWidget;
    table->setColumnCount(kColumns);
    table->setHorizontalHeaderLabels(QStringList() << QStringLiteral("File") << QStringLiteral("Version")
                                                   << QStringLiteral("Size") << QStringLiteral("FilePathName")
                                                   << QStringLiteral("SizeInByte") << QStringLiteral("DateFromName"));
    // The hidden columns still hold the text that the selection, size and save steps read.
    table->setColumnHidden(kPath, true);
    table->setColumnHidden(kBytes, true);
    table->setColumnHidden(kDate, true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
}

ExportSystemInformation::~ExportSystemInformation() = default;

int ExportSystemInformation::update_and_exec()
{
    // Reset in case a previous run left it false; with it true, setting the slider in
    // updateSliderControls already selects rows.
    selectionSync = true;
    ui.progressBar->setValue(0);
    ui.label_status->clear();
    // Table first, then slider range, then selection: the range is taken from the table's dates.
    // The explicit selection pass covers a slider that already stood at 3, where no valueChanged
    // fires.
    updateTableWidget();
    updateSliderControls();
    updateTableSelection();
    update_label_sumByte();
    ui.pushButton_selectAll->setEnabled(true);
    ui.pushButton_clear->setEnabled(true);
    return exec();
}

// Compares the file names of two paths numerically after removing every v or V, using up to three
// dot-separated numbers, major first. Example: v2.14.1 against v2.9 gives [2,14,1] and [2,9], so
// 14 > 9 answers true. Equal leading numbers with one side shorter, as v2.14 against v2.14.1,
// answer false both ways. Any name with a non-numeric or empty part, such as v2..3, also answers
// false.
bool ExportSystemInformation::versionIsGreaterThen(QString &a, QString &b)
{
    auto numbers = [](const QString &path, QList<int> *out) {
        QString name = QFileInfo(path).fileName();
        name.remove(QLatin1Char('v'));
        name.remove(QLatin1Char('V'));
        const QStringList parts = name.split(QLatin1Char('.'), Qt::KeepEmptyParts);
        for (const QString &part : parts) {
            bool ok = false;
            const int n = part.toInt(&ok);
            if (!ok)
                return false;
            out->append(n);
        }
        return !out->isEmpty();
    };
    QList<int> x, y;
    if (!numbers(a, &x) || !numbers(b, &y))
        return false;
    if (x.at(0) != y.at(0))
        return x.at(0) > y.at(0);
    if (x.size() < 2 || y.size() < 2)
        return false;
    if (x.at(1) != y.at(1))
        return x.at(1) > y.at(1);
    if (x.size() < 3 || y.size() < 3)
        return false;
    return x.at(2) > y.at(2);
}

QStringList ExportSystemInformation::getEventLogSubDirs() const
{
    // Only directories whose names start with v2. count; files and the dot entries are skipped.
    const QFileInfoList entries =
        QDir(baseDir).entryInfoList(QStringList() << QStringLiteral("v2.*"), QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList dirs;
    for (const QFileInfo &info : entries)
        dirs << info.absoluteFilePath();
    // Newest front-end version first. The relation leaves some versions
    // unordered (2.14 against 2.14.1), so sort in a way that stays within
    // bounds whatever it answers.
    for (int i = 1; i < dirs.size(); ++i)
        for (int j = i; j > 0 && versionIsGreaterThen(dirs[j], dirs[j - 1]); --j)
            dirs.swapItemsAt(j, j - 1);
    return dirs;
}

QString ExportSystemInformation::getDateStringFromName(const QString &name)
{
    // Takes parts 1 to 3 after splitting on '-' as year, month and day. Only the first two
    // characters of the fourth part are used, because the rest of the name follows the day. A name
    // shaped events-YYYY-MM-DD_host.log yields YYYY-MM-DD. Fewer than four parts, non-numeric
    // fields or out-of-range values give today's date instead.
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() >= 4) {
        bool okYear = false, okMonth = false, okDay = false;
        const QString day = parts.at(3).left(2);
        const int y = parts.at(1).toInt(&okYear);
        const int m = parts.at(2).toInt(&okMonth);
        const int d = day.toInt(&okDay);
        // Each field is checked against its range only; whether the day exists in that month is
        // left to dateFromText.
        if (okYear && okMonth && okDay && y >= 1970 && y <= 2500 && m >= 1 && m <= 12 && d >= 1 && d <= 31)
            return parts.at(1) + QLatin1Char('-') + parts.at(2) + QLatin1Char('-') + day;
    }
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

int ExportSystemInformation::getAgeOfFile(const QString &name)
{
    // Counts the days from the date in the name up to today. A date after today gives a negative
    // age, which the age limit in appendLogsOfDir lets through.
    return static_cast<int>(dateFromText(getDateStringFromName(name)).daysTo(QDate::currentDate()));
}

void ExportSystemInformation::appendLogsOfDir(QList<EventLogNameAndFeVersion *> &list, const QString &folder,
                                              const QString &hostName)
{
    // Logs lie in a logs subfolder of each versioned folder; a folder without one adds nothing.
    QDir logs(folder + QStringLiteral("/logs"));
    if (!logs.exists())
        return;
    // The host name comes from the Controller: match it literally, not as a pattern.
    const QRegularExpression pattern(QStringLiteral("^events-.*_") + QRegularExpression::escape(hostName)
                                     + QStringLiteral("\\.log$"));
    // Reverse name order puts later dates first among names that share the events- prefix, so each
    // folder's rows run newest to oldest.
    const QStringList names = logs.entryList(QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        // Both the host-name pattern and the age limit must hold. With an empty host name (no
        // IOManager, or a failed query), only names ending in _.log match.
        if (!pattern.match(name).hasMatch() || getAgeOfFile(name) > kMaxAgeDays)
            continue;
        // Allocated here and freed by updateTableWidget after it copies them into the table;
        // feVersion is the folder's own name.
        list.append(new EventLogNameAndFeVersion{folder + QStringLiteral("/logs/") + name, QFileInfo(folder).fileName()});
    }
}

void ExportSystemInformation::updateTableWidget()
{
    QTableWidget *table = ui.tableWidget;
    // clearContents keeps the row count; setRowCount below sets it to the new number of logs.
    table->clearContents();

    QString hostName;
    // The buffer is zeroed and its last byte forced to zero, so controllerText always reads a
    // terminated string, even from a full reply.
    char value[IOManager::kReplySize] = {0};
    if (ioManager && ioManager->get_par(value, "system hostname") == 0) {
        value[sizeof value - 1] = '\0';
        hostName = controllerText(value);
    }

    // Rows follow the folder order of getEventLogSubDirs, newest version first, and within each
    // folder the newest logs first.
    QList<EventLogNameAndFeVersion *> records;
    const QStringList dirs = getEventLogSubDirs();
    for (const QString &dir : dirs)
        appendLogsOfDir(records, dir, hostName);

    table->setRowCount(records.size());
    for (int row = 0; row < records.size(); ++row) {
        const EventLogNameAndFeVersion *r = records.at(row);
        const QFileInfo info(r->eventLogName);
        // QFileInfo::size gives 0 for a file that no longer exists, so such a row counts nothing
        // toward the size estimate.
        const qint64 size = info.size();
        table->setItem(row, kFile, new QTableWidgetItem(info.fileName()));
        QTableWidgetItem *version = new QTableWidgetItem(r->feVersion);
        version->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, kVersion, version);
        QTableWidgetItem *bytes = new QTableWidgetItem(QStringLiteral("%1 Byte").arg(size));
        bytes->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, kSize, bytes);
        table->setItem(row, kPath, new QTableWidgetItem(r->eventLogName));
        // The plain byte count, kept for getSumByte, which parses it back as an integer.
        table->setItem(row, kBytes, new QTableWidgetItem(QStringLiteral("%1").arg(size)));
        table->setItem(row, kDate, new QTableWidgetItem(getDateStringFromName(info.fileName())));
        table->setRowHeight(row, 20);
    }
    // The table items hold copies of the strings, so the records can be deleted.
    qDeleteAll(records);
}

// The slider range is the number of days from the oldest listed log through today, at least 10; a
// log 20 days old gives 21. The start value 3 selects logs from today and the two days before, by
// way of the slider's slot.
void ExportSystemInformation::updateSliderControls()
{
    const QDate today = QDate::currentDate();
    QDate oldest = today;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        const QDate d = dateFromText(ui.tableWidget->item(row, kDate)->text());
        if (d < oldest)
            oldest = d;
    }
    const int n = static_cast<int>(oldest.daysTo(today)) + 1;
    const int maximum = n > 10 ? n : 10;
    ui.horizontalSlider->setMaximum(maximum);
    ui.spinBox->setMaximum(maximum);
    ui.horizontalSlider->setValue(3);
    ui.spinBox->setValue(3);
}

void ExportSystemInformation::updateTableSelection()
{
    // Kept off while rows are selected here, so that on_tableWidget_itemSelectionChanged does not
    // recompute the slider from a half-done selection and move it back.
    selectionSync = false;
    const int v = ui.horizontalSlider->value();
    const QDate today = QDate::currentDate();
    // A slider value v keeps rows dated no earlier than v - 1 days ago: v = 1 keeps today only,
    // and v = 3 keeps today and the two days before. v = 0 falls back to today here.
    const QDate limit = v > 0 ? today.addDays(-(v - 1)) : today;
    QTableWidget *table = ui.tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const bool select = dateFromText(table->item(row, kDate)->text()) >= limit;
        // Whole rows are selected so that the kFile item, which the other methods test, follows
        // the row.
        const QItemSelection range(table->model()->index(row, 0), table->model()->index(row, kColumns - 1));
        table->selectionModel()->select(range, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    table->setFocus();
    selectionSync = true;
}

// Moves the slider to match a selection made by hand. The value is the age in days of the oldest
// selected row, at least 1, or 0 when nothing is selected. Example: if the oldest selected log is
// 5 days old, the slider goes to 5, clamped to its maximum.
void ExportSystemInformation::adjustSliderControlsToTableSelection()
{
    const QDate today = QDate::currentDate();
    QDate oldest = today;
    int selected = 0;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        QTableWidgetItem *item = ui.tableWidget->item(row, kFile);
        if (!item || !item->isSelected())
            continue;
        ++selected;
        const QDate d = dateFromText(ui.tableWidget->item(row, kDate)->text());
        if (d < oldest)
            oldest = d;
    }
    const int value = selected == 0 ? 0 : qMax(1, static_cast<int>(oldest.daysTo(today)));
    // With the flag off, the slider change still updates the spin box but does not reselect rows.
    selectionSync = false;
    ui.horizontalSlider->setValue(qMin(value, ui.horizontalSlider->maximum()));
    selectionSync = true;
}

// Adds the hidden byte counts of the selected rows to a fixed 51200. With nothing selected the
// estimate is 51200, shown as 50.0 kB. The save step compares this total with its 10 MB limit.
double ExportSystemInformation::getSumByte() const
{
    double sum = 51200;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        QTableWidgetItem *item = ui.tableWidget->item(row, kFile);
        if (item && item->isSelected())
            sum += ui.tableWidget->item(row, kBytes)->text().toLongLong();
    }
    return sum;
}

// Above 1048575 bytes the value is shown in MB, above 1023 in kB, each with one decimal: 1536
// gives 1.5 kB and 1048576 gives 1.0 MB. The two trailing spaces pad MB and kB to the width of
// Byte.
QString ExportSystemInformation::getFormatedByteText(double x)
{
    if (x > 1048575)
        return QStringLiteral("%1 MB  ").arg(x / 1048576, 0, 'f', 1);
    if (x > 1023)
        return QStringLiteral("%1 kB  ").arg(x / 1024, 0, 'f', 1);
    return QStringLiteral("%1 Byte").arg(x, 0, 'f', 1);
}

void ExportSystemInformation::update_label_sumByte()
{
    ui.label_sumByte->setText(tr("estimated size: %1").arg(getFormatedByteText(getSumByte())));
}

void ExportSystemInformation::clearSelectionAction()
{
    // The flag stays off across the slider reset and the clear, so neither the valueChanged slot
    // nor the selection slot reacts; the size label and buttons are set here directly.
    selectionSync = false;
    ui.horizontalSlider->setValue(0);
    ui.tableWidget->clearSelection();
    ui.tableWidget->setFocus();
    update_label_sumByte();
    ui.pushButton_selectAll->setEnabled(true);
    ui.pushButton_clear->setEnabled(false);
    selectionSync = true;
}

void ExportSystemInformation::on_horizontalSlider_valueChanged(int value)
{
    // The spin box always follows first. Its own slot then finds the same value on the slider, so
    // no further signal comes of it.
    ui.spinBox->setValue(value);
    if (!selectionSync)
        return;
    // Zero means nothing is selected, and takes the same path as the Clear button.
    if (value <= 0) {
        clearSelectionAction();
        return;
    }
    ui.pushButton_clear->setEnabled(true);
    updateTableSelection();
    update_label_sumByte();
}

void ExportSystemInformation::on_spinBox_valueChanged(int value)
{
    // Only the user's changes reach the slider; while the flag is off, the spin box just mirrors
    // it.
    if (selectionSync)
        ui.horizontalSlider->setValue(value);
}

void ExportSystemInformation::on_tableWidget_itemSelectionChanged()
{
    // Reacts only to selection changes the user makes; the code's own passes turn the flag off
    // first.
    if (!selectionSync)
        return;
    adjustSliderControlsToTableSelection();
    update_label_sumByte();
}

void ExportSystemInformation::on_pushButton_selectAll_clicked()
{
    // The maximum covers the oldest listed log, so through the slider's valueChanged slot this
    // selects every row.
    ui.horizontalSlider->setValue(ui.horizontalSlider->maximum());
    ui.pushButton_selectAll->setEnabled(false);
    ui.pushButton_clear->setEnabled(true);
}

void ExportSystemInformation::on_pushButton_clear_clicked()
{
    clearSelectionAction();
}

void ExportSystemInformation::on_pushButton_exit_clicked()
{
    accept();
}

void ExportSystemInformation::keyPressEvent(QKeyEvent *event)
{
    QSlider *slider = ui.horizontalSlider;
    // Page Up and Page Down step the slider by one day within 0 and its maximum, and the slider's
    // slot then updates the selection. Other keys keep the dialog's own handling.
    if (event->key() == Qt::Key_PageUp) {
        if (slider->value() < slider->maximum())
            slider->setValue(slider->value() + 1);
        return;
    }
    if (event->key() == Qt::Key_PageDown) {
        if (slider->value() > 0)
            slider->setValue(slider->value() - 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportSystemInformation::resizeEvent(QResizeEvent *event)
{
    // File takes half the dialog width and Version a fifth; the stretched last section takes the
    // rest.
    const int w = event->size().width();
    ui.tableWidget->setColumnWidth(kFile, static_cast<int>(w * 0.5));
    ui.tableWidget->setColumnWidth(kVersion, static_cast<int>(w * 0.2));
    QDialog::resizeEvent(event);
}

QString ExportSystemInformation::justifyToLength(const QString &text, int width)
{
    // Centres text between runs of '*' up to the given width: of d spare columns, d / 2 go left
    // and the rest go right. A 21-character banner at width 80 leaves 59 spare, so 29 stars go
    // left and 30 go right. With two or fewer spare columns the text is returned unpadded.
    const int d = width - text.size();
    if (d <= 2)
        return text;
    return text.rightJustified(text.size() + d / 2, QLatin1Char('*')).leftJustified(width, QLatin1Char('*'));
}

QString ExportSystemInformation::getFeVers() const
{
    // Without a report writer, the banners carry an empty version.
    if (!reportWriter)
        return QString();
    // Keeps the text before the first '|', then the first space-separated word of that.
    return reportWriter->getModuleParentVersion().section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 0, 0);
}

void ExportSystemInformation::appendLine(const QByteArray &line)
{
    // Opens, appends to and closes resultFilePath for each line, so the target can change between
    // calls. Any failure to open, write, add the newline or close sets lineLost. The flag stays
    // set until the next save clears it, so writeConfigurationTxt and the save step both report
    // the loss.
    QFile file(resultFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        lineLost = true;
        return;
    }
    if (file.write(line) != line.size() || !file.putChar('\n'))
        lineLost = true;
    file.close();
    if (file.error() != QFileDevice::NoError)
        lineLost = true;
}

void ExportSystemInformation::writeLineToFile(const QString &line)
{
    appendLine(line.toUtf8());
}

bool ExportSystemInformation::writeConfigurationTxt(const QString &path, const QString &writePath)
{
    // The banners and the export go to writePath when it is given, and to path itself otherwise.
    resultFilePath = writePath.isEmpty() ? path : writePath;
    const QString version = getFeVers();
    writeLineToFile(justifyToLength(QStringLiteral("<BOF> ") + version + QStringLiteral(" <BOF>"), 80));
    // The closing banner is written even when the export fails, so the layout stays the same; the
    // return value then carries the failure.
    bool ok = reportWriter && reportWriter->exportConfigurations(path, false, false, writePath);
    writeLineToFile(justifyToLength(QStringLiteral("<EOF> ") + version + QStringLiteral(" <EOF>"), 80));
    writeLineToFile(QString());
    return ok && !lineLost;
}

bool ExportSystemInformation::copyfileToResult(const QString &resultPath, const QString &sourcePath,
                                               const QString &label, bool withBanners, bool isReport)
{
    resultFilePath = resultPath;
    // Log sections are labelled "file name - version"; a report is labelled with the label alone.
    const QString fill = isReport ? label : QFileInfo(sourcePath).fileName() + QStringLiteral(" - ") + label;
    if (withBanners)
        writeLineToFile(justifyToLength(QStringLiteral("<BOF> ") + fill + QStringLiteral(" <BOF>"), 80));
    QFile source(sourcePath);
    // A source that cannot be opened yields only the banners.
    if (source.open(QIODevice::ReadOnly)) {
        // Lines are copied as bytes; only their ends become "\n".
        while (!source.atEnd()) {
            // readLine keeps the line end. Stripping \n and then \r turns both LF and CRLF lines
            // into bare lines, which appendLine ends with \n.
            QByteArray line = source.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            if (line.endsWith('\r'))
                line.chop(1);
            appendLine(line);
        }
    }
    if (withBanners) {
        writeLineToFile(justifyToLength(QStringLiteral("<EOF> ") + fill + QStringLiteral(" <EOF>"), 80));
        writeLineToFile(QString());
    }
    return true;
}

void ExportSystemInformation::on_pushButton_save_clicked()
{
    ui.progressBar->setValue(0);
    ui.label_status->clear();
    // 10485760 is 10 times 1048576, the 10 MB of the warning. Cancel is the default button, so
    // Enter does not continue.
    if (getSumByte() > 10485760) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                        tr("The resulting file is bigger than 10 MB!\nContinue?"), QMessageBox::Ok | QMessageBox::Cancel,
                        this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                             + QStringLiteral("/Orvena2_Systeminfo-%1.txt")
                                   .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString path = QFileDialog::getSaveFileName(this, windowTitle(), proposed, tr("Text files (*.txt)"));
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QTableWidget *table = ui.tableWidget;
    // Two steps cover the start and the configuration report, then one step per row.
    ui.progressBar->setMaximum(table->rowCount() + 2);
    ui.label_status->setText(tr("Writing file '%1' ...").arg(name));
    ui.pushButton_save->setEnabled(false);
    // Clears the loss flag left by any earlier save; appendLine only ever sets it.
    lineLost = false;

    // Written beside the chosen file and put in its place only when complete,
    // so that a failure never leaves half a file.
    QString temp;
    {
        // Created in the target's folder so that the rename below stays on one file system; the
        // XXXXXX is replaced by a unique suffix.
        QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.Orvena2_Systeminfo-XXXXXX"));
        // Kept after the QTemporaryFile goes out of scope, which closes it; only its name is used
        // from here on.
        file.setAutoRemove(false);
        if (file.open())
            temp = file.fileName();
    }
    // Without a temporary file, lines are appended straight to the target. An old file there is
    // therefore removed first, so the new lines are not added to it.
    if (temp.isEmpty() && QFile::exists(path))
        QFile::remove(path);
    ui.progressBar->setValue(1);
    bool ok = writeConfigurationTxt(path, temp);
    ui.progressBar->setValue(2);
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *item = table->item(row, kFile);
        if (!item || !item->isSelected())
            continue;
        // Each selected row's log is appended, labelled with the name of its version folder.
        copyfileToResult(temp.isEmpty() ? path : temp, table->item(row, kPath)->text(), table->item(row, kVersion)->text(),
                         true, false);
        ui.progressBar->setValue(row + 2);
    }
    ok = ok && !lineLost;
    if (!temp.isEmpty()) {
        if (ok) {
            // QTemporaryFile creates its file readable by the owner only; the result is made
            // readable by group and others before it takes the target's place.
            QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            // A failed rename counts as a failed save, and the temporary file is then removed.
            ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
        }
        if (!ok)
            QFile::remove(temp);
    }
    ui.progressBar->setValue(ui.progressBar->maximum());
    ui.label_status->setText(ok ? tr("Writing file '%1' ... complete.").arg(name)
                                : tr("Writing file '%1' ... failed.").arg(name));
    ui.pushButton_save->setEnabled(true);
}
