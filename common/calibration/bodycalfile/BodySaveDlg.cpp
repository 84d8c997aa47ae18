/*
 * Lists the Controller's calibrated bodies and writes each selected one to a body calibration text
 * file in the marker-list layout. fillList queries types and bodies over ioManager and appends one
 * bodyNames entry for each list row it adds, so row r is saved under bodyNames[r]; closing the
 * dialog empties both. With one body selected the operator picks a file, and with several a
 * directory in which each file is named after its body. saveBodyFile gathers every line first,
 * moves an existing file aside as .bak, and writes through QSaveFile, so a failed write leaves no
 * partial file under the target name.
 */
#include "BodySaveDlg.h"
#include "ui_BodySaveDlg.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "bex_body6dcal_type.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>

namespace {

// Type and body ids are two-digit parameter words; larger counts from the
// Controller are not followed query by query.
const int kMaxIds = 99;

// Fixed-point text: fixed(1.23456, 3) gives "1.235".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Pads to at least two digits: 7 gives "07" and 123 stays "123".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A query that returned only zeros counts as carrying no data.
bool anyNonZero(const double *v, int n)
{
    for (int k = 0; k < n; ++k)
        if (v[k] != 0.0)
            return true;
    return false;
}

} // namespace

BodySaveDlg::BodySaveDlg(QWidget *parent)
    : QDialog(parent), saveDirectory(QDir::homePath()), ui(new Ui_BodySaveDlgClass)
{
    ui->setupUi(this);
    // Every way out of the dialog ends as accepted, with the list emptied.
    connect(this, &QDialog::rejected, this, &BodySaveDlg::on_pushButton_exit_clicked);
}

BodySaveDlg::~BodySaveDlg()
{
    delete ui;
}

bool BodySaveDlg::protocolAtLeast(int major, int minor) const
{
    // False when backendVersions is not set, which turns off every feature that depends on the
    // protocol.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

void BodySaveDlg::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

// Allows letters and underscores, then one space, "b" and digits, at most 99 characters in all.
// "standard b01" passes, while "../x b01" and "a b01/" fail, so no path separator can get into the
// file name.
bool BodySaveDlg::isExportableBodyName(const QString &name)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_]+ b[0-9]+")));
    return name.size() <= 99 && form.match(name).hasMatch();
}

void BodySaveDlg::reportUnexportable(int row)
{
    // The text uses the list row index, not the body number: row 3 gives "b03".
    sendEvent(QStringLiteral("Error: Unable to export body b%1").arg(twoDigits(row)));
}

int BodySaveDlg::update_and_exec()
{
    // The error label and every control follow whether fillList added at least one row.
    enableDialog(fillList());
    ui->listWidget->setFocus();
    return exec();
}

bool BodySaveDlg::isBodyCalibrated(QString name)
{
    char value[IOManager::kReplySize];
    // Starting with an empty buffer means a failed query never compares stale bytes; only the
    // exact reply "yes" counts as calibrated.
    value[0] = '\0';
    const QByteArray n = controllerBytes(name);
    return ioManager->get_par(value, "body calibrated %s", n.constData()) == 0 && std::strcmp(value, "yes") == 0;
}

// Walks type words t01 and up and bodies b01 and up. It skips any type or body whose query fails,
// any type word that differs from a non-empty bodyTypeFilter, and any body that is not calibrated.
// It returns whether at least one row was added, and a failed type count gives false at once.
bool BodySaveDlg::fillList()
{
    int types = 0;
    if (ioManager->get_par_i(&types, "body number_of_types") != 0)
        return false;
    types = qMin(types, kMaxIds);
    bool added = false;
    for (int t = 1; t <= types; ++t) {
        char typeWord[IOManager::kReplySize];
        typeWord[0] = '\0';
        if (ioManager->get_par(typeWord, "body type t%02d", t) != 0)
            continue;
        if (!bodyTypeFilter.isEmpty() && bodyTypeFilter != controllerText(typeWord))
            continue;
        char typeDesc[IOManager::kReplySize];
        typeDesc[0] = '\0';
        if (ioManager->get_par(typeDesc, "body type_desc %s", typeWord) != 0)
            continue;
        int bodies = 0;
        if (ioManager->get_par_i(&bodies, "body number_of_bodies %s", typeWord) != 0)
            continue;
        bodies = qMin(bodies, kMaxIds);

        // The Controller sends the description in double quotes; the
        // translator takes its source text as UTF-8.
        QString typeText =
            QCoreApplication::translate("BodySaveDlg", controllerText(typeDesc).toUtf8().constData());
        if (typeText.startsWith(QLatin1Char('"')))
            typeText.remove(0, 1);
        if (typeText.endsWith(QLatin1Char('"')))
            typeText.chop(1);

        for (int i = 1; i <= bodies; ++i) {
            // Row text is the translated type description plus the body number. A body description
            // is put in front when there is one, e.g. "Tool 1 (Standard body 03)".
            QString text = typeText + QLatin1Char(' ') + twoDigits(i);
            char desc[IOManager::kReplySize];
            desc[0] = '\0';
            // %2.2d pads like twoDigits, so this query names the same body as name below.
            if (ioManager->get_par(desc, "body desc %s b%2.2d", typeWord, i) == 0) {
                const QString d = controllerText(desc).remove(QLatin1Char('"'));
                if (!d.isEmpty())
                    text = d + QStringLiteral(" (") + text + QLatin1Char(')');
            }
            // A type word "tool" gives "tool b03". Every later query uses this word pair, and it
            // becomes the saved file's base name.
            const QString name = QStringLiteral("%1 b%2").arg(controllerText(typeWord), twoDigits(i));
            if (!isBodyCalibrated(name))
                continue;
            QListWidgetItem *item = new QListWidgetItem(text, ui->listWidget);
            // A preselection matches either the shown text or the body name.
            if (text == preselectedEntry || name == preselectedEntry) {
                item->setSelected(true);
                ui->listWidget->setCurrentItem(item, QItemSelectionModel::Select);
            }
            bodyNames.append(name);
            added = true;
        }
    }
    return added;
}

void BodySaveDlg::enableDialog(bool enable)
{
    if (enable) {
        ui->label_error->clear();
        ui->label_error->hide();
    } else {
        ui->label_error->setText(QStringLiteral("<b><font color=red>No calibrated body available!</font></b>"));
        ui->label_error->show();
    }
    ui->label_selectBodies->setEnabled(enable);
    ui->listWidget->setEnabled(enable);
    ui->pushButton_selectAll->setEnabled(enable);
    ui->pushButton_clearSelection->setEnabled(enable);
    ui->pushButton_save->setEnabled(enable);
}

void BodySaveDlg::enable_pushButtons()
{
    // Save and Clear need a selection; Select all stays enabled only while some row is unselected.
    const int selected = ui->listWidget->selectedItems().size();
    ui->pushButton_clearSelection->setEnabled(selected > 0);
    ui->pushButton_save->setEnabled(selected > 0);
    ui->pushButton_selectAll->setEnabled(selected < ui->listWidget->count());
}

void BodySaveDlg::on_listWidget_itemSelectionChanged()
{
    enable_pushButtons();
}

void BodySaveDlg::on_pushButton_selectAll_clicked()
{
    ui->listWidget->selectAll();
    ui->listWidget->setFocus();
}

void BodySaveDlg::on_pushButton_clearSelection_clicked()
{
    ui->listWidget->clearSelection();
}

// Gives 0 when nothing is selected; on_pushButton_save_clicked calls it only when exactly one row
// is selected.
int BodySaveDlg::indexOfSelectedBody()
{
    for (int r = 0; r < ui->listWidget->count(); ++r)
        if (ui->listWidget->item(r)->isSelected())
            return r;
    return 0;
}

void BodySaveDlg::on_pushButton_save_clicked()
{
    const int selected = ui->listWidget->selectedItems().size();
    // Cancelling the file or directory dialog leaves message empty, and then no box is shown.
    QString message;
    bool ok = true;
    if (selected == 1) {
        const int row = indexOfSelectedBody();
        const QString name = bodyNames.value(row);
        if (!isExportableBodyName(name)) {
            reportUnexportable(row);
            ok = false;
            message = tr("Error: Unable to export the body calibration");
        } else {
            QString path = QFileDialog::getSaveFileName(this, tr("Save body calibration file"),
                                                        saveDirectory + QLatin1Char('/') + name + QStringLiteral(".txt"),
                                                        tr("Body calibration files (*.txt)"));
            if (!path.isEmpty()) {
                path = path.trimmed();
                // ".txt" is added when missing, with the case ignored: "b01" becomes "b01.txt" and
                // "b01.TXT" stays as it is.
                if (!path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                    path += QStringLiteral(".txt");
                // The directory that was chosen becomes the default for the next save.
                saveDirectory = QFileInfo(path).absolutePath();
                ok = saveBodyFile(controllerBytes(name).constData(), path);
                message = ok ? tr("Body calibration data successfully written to the file\n%1").arg(path)
                             : tr("Error: Body calibration data could not be written completely to the file\n%1").arg(path);
            }
        }
    } else if (selected > 1) {
        const QString dir = QFileDialog::getExistingDirectory(
            this, tr("Select directory to save the body calibration files"), saveDirectory,
            QFileDialog::ShowDirsOnly);
        if (!dir.isEmpty()) {
            saveDirectory = dir;
            ok = saveBodyFiles();
            message = ok ? tr("Body calibration files successfully written to the directory\n%1").arg(dir)
                         : tr("Error: Not every body calibration file could be written completely to the directory\n%1").arg(dir);
        }
    }
    if (!message.isEmpty()) {
        QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, tr("Save Body Calibration Files"),
                        message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    ui->listWidget->setFocus();
}

bool BodySaveDlg::saveBodyFiles()
{
    // Every selected row is tried even after a failure; the result is true only when all of them
    // were written.
    bool all = true;
    for (int r = 0; r < ui->listWidget->count(); ++r) {
        if (!ui->listWidget->item(r)->isSelected())
            continue;
        const QString name = bodyNames.value(r);
        // The name comes from the Controller's body type word; it must not
        // lead out of the chosen directory.
        if (!isExportableBodyName(name)) {
            reportUnexportable(r);
            all = false;
            continue;
        }
        const QString file = saveDirectory + QLatin1Char('/') + name + QStringLiteral(".txt");
        if (!saveBodyFile(controllerBytes(name).constData(), file))
            all = false;
    }
    return all;
}

void BodySaveDlg::on_pushButton_exit_clicked()
{
    // Emptying the list and bodyNames together keeps them in step for the next fillList.
    ui->listWidget->clear();
    bodyNames.clear();
    accept();
}

// True as soon as one marker has a nonzero cylinder value, and only from protocol 1.12 on. A
// failed query warns and gives false, so the file is then written without cylinder values.
bool BodySaveDlg::hasCylinderInfos(const char *name, int count)
{
    if (!protocolAtLeast(1, 12) || count <= 0)
        return false;
    for (int i = 1; i <= count; ++i) {
        double v[4] = {0, 0, 0, 0};
        if (ioManager->get_par_dd(v, 4, "body marker_cylinder %s m%02d", name, i) != 0) {
            sendEvent(QStringLiteral("Warning: Unable to get cylinder informations"));
            return false;
        }
        if (anyNonZero(v, 4))
            return true;
    }
    return false;
}

bool BodySaveDlg::checkEmissions(const char *name, int count)
{
    // Same as hasCylinderInfos but for emissions, which need protocol 1.5.
    if (!protocolAtLeast(1, 5) || count <= 0)
        return false;
    for (int i = 1; i <= count; ++i) {
        double v[4] = {0, 0, 0, 0};
        if (ioManager->get_par_dd(v, 4, "body marker_emission %s m%02d", name, i) != 0) {
            sendEvent(QStringLiteral("Warning: Unable to get emissions"));
            return false;
        }
        if (anyNonZero(v, 4))
            return true;
    }
    return false;
}

void BodySaveDlg::writeToFile(const QString &line, const QString &path)
{
    QFile file(path);
    // Appends one Latin-1 line and does nothing when the file cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("ISO-8859-1");
    out << line << '\n';
}

// Builds the marker-list layout: the count, one line per marker, then keyed blocks each preceded
// by an empty line. A marker line is the location, optionally followed by "cyl" or "em" and four
// values, e.g. "12.000 0.500 -3.250 em 1.000 0.000 0.000 1.0". Returns false without touching the
// file when name or ioManager is missing or the count is outside 3..BEX_BODY6DCAL_MAX_MARKER.
bool BodySaveDlg::saveBodyFile(const char *name, QString path)
{
    if (!name || !ioManager)
        return false;

    QString targetType;
    char value[IOManager::kReplySize];
    // Before protocol 1.12 targetType stays empty, so the body is neither five-DOF nor tt_std and
    // no emissions are written.
    if (protocolAtLeast(1, 12)) {
        value[0] = '\0';
        if (ioManager->get_par(value, "body target_type %s", name) == 0)
            targetType = controllerText(value);
    }
    const bool fiveDof = targetType == QLatin1String("tt_5dof") || targetType == QLatin1String("tt_5dof_cyl")
        || targetType == QLatin1String("tt_2x5dof_cyl");

    int count = 0;
    if (ioManager->get_par_i(&count, "body number_of_marker %s", name) != 0)
        count = 0;
    // A count the readers refuse would only replace a good file by a useless
    // one: write nothing then.
    if (count < 3 || count > BEX_BODY6DCAL_MAX_MARKER)
        return false;

    QStringList lines;
    lines << QString::number(count);
    const bool cylinders = hasCylinderInfos(name, count);
    // Emissions are written only for tt_std bodies; in each marker line cylinder values take
    // precedence when both are present.
    const bool emissions = targetType == QLatin1String("tt_std") && checkEmissions(name, count);

    for (int i = 1; i <= count; ++i) {
        double loc[3] = {0, 0, 0};
        // A failed marker query writes zeros instead of dropping the line, so the line count still
        // matches the stated count.
        if (ioManager->get_par_dd(loc, 3, "body marker %s m%02d", name, i) != 0)
            loc[0] = loc[1] = loc[2] = 0.0;
        const QString xyz = fixed(loc[0], 3) + QLatin1Char(' ') + fixed(loc[1], 3) + QLatin1Char(' ') + fixed(loc[2], 3);
        double v[4] = {0, 0, 0, 0};
        if (cylinders) {
            if (ioManager->get_par_dd(v, 4, "body marker_cylinder %s m%02d", name, i) != 0)
                v[0] = v[1] = v[2] = v[3] = 0.0;
            lines << QStringLiteral("%1 cyl %2 %3 %4 %5")
                         .arg(xyz, fixed(v[0], 3), fixed(v[1], 3), fixed(v[2], 3), fixed(v[3], 3));
        } else if (emissions) {
            if (ioManager->get_par_dd(v, 4, "body marker_emission %s m%02d", name, i) != 0)
                v[0] = v[1] = v[2] = v[3] = 0.0;
            lines << QStringLiteral("%1 em %2 %3 %4 %5")
                         .arg(xyz, fixed(v[0], 3), fixed(v[1], 3), fixed(v[2], 3), fixed(v[3], 1));
        } else {
            lines << xyz;
        }
    }

    value[0] = '\0';
    QString desc;
    if (ioManager->get_par(value, "body desc %s", name) == 0)
        desc = controllerText(value).remove(QLatin1Char('"')).trimmed();
    if (!desc.isEmpty())
        lines << QString() << QStringLiteral("# Description") << desc;

    // Five-DOF bodies get the "is5dof" word, which the load side turns back into a target type.
    if (fiveDof)
        lines << QString() << QStringLiteral("# Type") << QStringLiteral("is5dof");

    int minStereo = 0;
    if (ioManager->get_par_i(&minStereo, "body min_number_of_stereo_markers %s", name) == 0 && minStereo > 0)
        lines << QString() << QStringLiteral("# Minimum number of stereo markers") << QString::number(minStereo);

    const QStringList words = controllerText(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // For a measurement tool the tip block is written only when the Controller replies "yes". The
    // residual falls back to "0.100" when its query fails.
    if (words.value(0) == QLatin1String("measurementtool")) {
        const QByteArray number = controllerBytes(words.value(1));
        QString calibrated = QStringLiteral("no");
        QString residual = QStringLiteral("0.100");
        value[0] = '\0';
        if (ioManager->get_par(value, "measurementtool tip_calibrated %s", number.constData()) == 0)
            calibrated = controllerText(value);
        value[0] = '\0';
        if (ioManager->get_par(value, "measurementtool tip_residual %s", number.constData()) == 0)
            residual = controllerText(value);
        if (calibrated == QLatin1String("yes"))
            lines << QString() << QStringLiteral("# Tip calibrated") << QStringLiteral("yes %1").arg(residual);
    }

    // Keep the former file under the ".bak" name, replacing an older one.
    // A directory of that name is no former file: nothing is written then.
    if (QFileInfo(path).isDir())
        return false;
    if (QFileInfo::exists(path)) {
        const QString backup = path + QStringLiteral(".bak");
        // The old backup is removed first because QFile::rename does not overwrite an existing
        // file.
        if (QFileInfo::exists(backup))
            QFile::remove(backup);
        // Never overwrite a file that could not be put aside.
        if (!QFile::rename(path, backup))
            return false;
    }

    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray content;
    for (const QString &line : lines) {
        // toLatin1 matches the readers' Latin-1 input; characters outside Latin-1 become '?'.
        content += line.toLatin1();
        content += '\n';
    }
    // A short write returns before commit, so the partial data is discarded along with the
    // temporary file.
    if (file.write(content) != content.size())
        return false;
    return file.commit();
}
