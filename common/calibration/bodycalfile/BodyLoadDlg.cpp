/*
 * Lists body calibration files in a two-column table, selects the ones that are readable and
 * identifiable, and loads each selected row through loadBodyFile. Loading reads the file into a
 * bex_body6dcal_type record and lets the operator confirm it in BodyCalibrationResultDlg. After
 * that it appends the body's commands to the calibration log and sends the same values to the
 * Controller through ioManager. The owner sets ioManager, backendVersions, knownBodies and
 * bodyFiles before calling update_and_exec, and table row r stands for bodyFiles[r]. The keyed
 * extras (description, minimum stereo markers, tip residual) are read from the file again after
 * the markers are uploaded.
 */
#include "BodyLoadDlg.h"
#include "ui_BodyLoadDlg.h"

#include "BackendVersions.h"
#include "BodyCalibrationResultDlg.h"
#include "CalibrationLog.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidgetItem>
#include <QTextStream>

namespace {

// Longest body name that isUsableBodyName accepts.
const int kMaxBodyName = 99;

// Target type words that count as five-DOF when a command-list file names its type directly; any
// other word leaves the body at tt_std.
bool isFiveDofTargetWord(const QString &word)
{
    return word == QLatin1String("tt_5dof") || word == QLatin1String("tt_5dof_cyl")
        || word == QLatin1String("tt_2x5dof_cyl");
}

// A body name goes word by word into Controller commands and whole into the
// calibration log: no quotes, no control characters, at most 99 characters.
bool isUsableBodyName(const QString &name)
{
    // An empty name is refused too, so no command is ever built with a missing name word.
    if (name.isEmpty() || name.size() > kMaxBodyName)
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c.unicode() == 0x7f)
            return false;
    return true;
}

// Marker word as the upload writes it with m%02d: index 0 gives "m01" and index 11 gives "m12".
QString markerId(int index)
{
    return QStringLiteral("m%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

BodyLoadDlg::BodyLoadDlg(QWidget *parent) : QDialog(parent), ui(new Ui_BodyLoadDlgClass)
{
    ui->setupUi(this);
    // The table needs its two columns before update_and_exec fills the rows.
    setupTableWidget();
    // Every way out of the dialog ends as accepted.
    connect(this, &QDialog::rejected, this, &BodyLoadDlg::on_pushButton_exit_clicked);
}

BodyLoadDlg::~BodyLoadDlg()
{
    delete ui;
}

void BodyLoadDlg::setupTableWidget()
{
    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(2);
    table->setRowCount(0);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
}

// Names are stored trimmed but in the letter case given. existsBody compares lower-case file names
// case-sensitively, so only lower-case names can ever match.
void BodyLoadDlg::addKnownBody(QString name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        knownBodies.append(trimmed);
}

// The file's base name, trimmed and lowered, must be in knownBodies: "/data/Standard B01.txt"
// gives "standard b01". An empty base name never matches.
bool BodyLoadDlg::existsBody(QString path)
{
    const QString base = bodyNameOfFile(path).trimmed().toLower();
    return !base.isEmpty() && knownBodies.contains(base);
}

// Puts the directory of the first file in the path field, rebuilds the table, and enables Load
// only when updateTableWidget selected at least one row. With no files the path is empty and Load
// stays disabled.
int BodyLoadDlg::update_and_exec()
{
    ui->lineEdit_path->setText(bodyFiles.isEmpty() ? QString() : QFileInfo(bodyFiles.first()).absolutePath());
    updateTableWidget();
    bool anySelected = false;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r)
        anySelected = anySelected || ui->tableWidget->selectionModel()->isRowSelected(r, QModelIndex());
    ui->pushButton_load->setEnabled(anySelected);
    return exec();
}

// Builds one row per bodyFiles entry. A file that cannot be opened keeps only its name cell and is
// reported as an event. A readable file refused by isBodyFile or existsBody shows the reason in
// gray and stays unselected. Every other row gets getBodyDesc's text and is selected, so Load acts
// on all usable files by default.
void BodyLoadDlg::updateTableWidget()
{
    QTableWidget *table = ui->tableWidget;
    table->clearSelection();
    // Going to zero rows first drops the old items before the new rows are made.
    table->setRowCount(0);
    table->setRowCount(bodyFiles.size());
    for (int r = 0; r < bodyFiles.size(); ++r) {
        const QString &path = bodyFiles.at(r);
        table->setItem(r, 0, new QTableWidgetItem(QFileInfo(path).fileName()));
        // The probe only tests whether the file can be read; the file's contents are read later by
        // isBodyFile, getBodyDesc and the readers.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            sendEvent(QStringLiteral("Error: Cannot open file %1").arg(path));
            continue;
        }
        probe.close();
        table->setRowHeight(r, 20);

        QString reason;
        if (!isBodyFile(path))
            reason = tr("error: no valid body calibration file");
        else if (!existsBody(path))
            reason = tr("error: body calibration file cannot be identified by its name");

        if (reason.isEmpty()) {
            table->setItem(r, 1, new QTableWidgetItem(getBodyDesc(path, QString())));
            table->selectionModel()->select(table->model()->index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else {
            table->setItem(r, 1, new QTableWidgetItem(reason));
            table->item(r, 0)->setForeground(Qt::darkGray);
            table->item(r, 1)->setForeground(Qt::darkGray);
        }
    }
    table->resizeColumnsToContents();
    table->setFocus();
}

void BodyLoadDlg::on_pushButton_load_clicked()
{
    QTableWidget *table = ui->tableWidget;
    // The bound on both counts keeps a row from ever indexing past bodyFiles. Each selected row is
    // tried whatever the result of the rows before it.
    for (int r = 0; r < table->rowCount() && r < bodyFiles.size(); ++r) {
        if (!table->selectionModel()->isRowSelected(r, QModelIndex()))
            continue;
        // The row was matched against the known bodies in lower case; load
        // into that body, whatever the letter case of the file's name.
        loadBodyFile(bodyFiles.at(r), bodyNameOfFile(bodyFiles.at(r)).trimmed().toLower());
    }
    table->setFocus();
}

void BodyLoadDlg::on_pushButton_exit_clicked()
{
    accept();
}

void BodyLoadDlg::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

bool BodyLoadDlg::protocolAtLeast(int major, int minor) const
{
    // False when backendVersions is not set; loadBodyFile then skips the target type, cylinder and
    // emission uploads.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

void BodyLoadDlg::writeToFile(const QString &line)
{
    CalibrationLog::append(QStringLiteral("bodycal_out.txt"), line);
}

// The steps run in a fixed order: read, name check, operator confirmation, log entry, upload.
// Nothing is logged or sent unless the reader returns 0 and the result dialog is accepted. The
// name is checked before the dialog, so a refused name never reaches the Controller.
bool BodyLoadDlg::loadBodyFile(QString path, QString name)
{
    if (path.isEmpty())
        return false;

    bex_body6dcal_type body;
    // Cleared first, so any field the reader leaves alone still holds a defined value.
    bex_body6dcal_clear(&body);
    if (read_bodyfile(QFile::encodeName(path).constData(), &body) != 0) {
        sendEvent(QStringLiteral("Error: Invalid file format %1").arg(path));
        QMessageBox::critical(this, tr("Load body calibration"),
                              tr("Error: Invalid file format.\nCannot load body calibration."),
                              QMessageBox::Ok);
        return false;
    }

    // The caller's name takes precedence. on_pushButton_load_clicked passes the lowered base name,
    // so the file name's own letter case only matters when name is empty.
    const QString bodyName = name.isEmpty() ? bodyNameOfFile(path) : name;
    if (!isUsableBodyName(bodyName)) {
        sendEvent(QStringLiteral("Error: Invalid body name %1").arg(bodyName));
        return false;
    }
    // n points into nameBytes, which has to live until the last set_par call below.
    const QByteArray nameBytes = controllerBytes(bodyName);
    const char *n = nameBytes.constData();

    BodyCalibrationResultDlg result(ioManager, this, backendVersions);
    const QString typeValue = getBodyType(path, bodyName);
    result.set_body_name(getBodyDesc(path, bodyName));
    result.set_body_type(typeValue);
    // Returns without logging or uploading when the operator does not accept.
    if (!result.update_and_exec(&body))
        return false;

    if (bodyName.startsWith(QLatin1String("standard b")) || bodyName.startsWith(QLatin1String("fingertracking b")))
        setBodyDescriptionToObx(n, path);

    // Set before the upload, so it also names a body whose commands later fail.
    lastLoadedBody = bodyName;

    // A marker list marks a five-DOF body with "is5dof"; a command list
    // names its target type itself, which is then taken as it stands.
    QString targetType = QStringLiteral("tt_std");
    bool fiveDof = false;
    // For a marker-list five-DOF body: a first marker without a cylinder gives tt_5dof; with a
    // cylinder and 4 markers it gives tt_5dof_cyl; with a cylinder and 5 or more markers it gives
    // tt_2x5dof_cyl.
    if (typeValue == QLatin1String("is5dof")) {
        fiveDof = true;
        if (!body.marker[0].cyl_flag)
            targetType = QStringLiteral("tt_5dof");
        else if (body.nmarker < 5)
            targetType = QStringLiteral("tt_5dof_cyl");
        else
            targetType = QStringLiteral("tt_2x5dof_cyl");
    } else if (isFiveDofTargetWord(typeValue)) {
        fiveDof = true;
        targetType = typeValue;
    }

    // Calibration log entry.
    const QString rule = CalibrationLog::bodyRecordRule();
    writeToFile(QStringLiteral("#Bodycalibration %1 load from file %2")
                    .arg(bodyName, QDateTime::currentDateTime().toString(Qt::TextDate)));
    writeToFile(rule);
    // These log lines use the "orvena2 set body" command-list layout.
    writeToFile(QStringLiteral("orvena2 set body number_of_marker %1 %2").arg(bodyName).arg(body.nmarker));
    writeToFile(QStringLiteral("orvena2 set body target_type %1 %2").arg(bodyName, targetType));
    for (int i = 0; i < body.nmarker; ++i) {
        const bex_body6dcal_marker_type &m = body.marker[i];
        writeToFile(CalibrationLog::bodyMarkerLine(bodyName, i + 1, m.loc));
        // A cylinder line replaces the emission line for that marker. Emissions are logged only
        // for a body that is not five-DOF, with the fourth value written to one decimal.
        if (m.cyl_flag) {
            writeToFile(CalibrationLog::bodyCylinderLine(bodyName, i + 1, m.cyl));
        } else if (!fiveDof && m.em_flag) {
            using CalibrationLog::field14;
            writeToFile(QStringLiteral("orvena2 set body marker_emission %1 %2 %3 %4 %5 %6")
                            .arg(bodyName, markerId(i), field14(m.em[0], 3), field14(m.em[1], 3),
                                 field14(m.em[2], 3), field14(m.em[3], 1)));
        }
    }
    // The closing rule and two empty lines separate this record from the next one appended.
    writeToFile(rule);
    writeToFile(QString());
    writeToFile(QString());

    // Upload. A failed command is reported and the next one is sent.
    const bool withTargetData = protocolAtLeast(1, 12);
    if (withTargetData) {
        const QByteArray tt = controllerBytes(targetType);
        if (ioManager->set_par("body target_type %s %s", n, tt.constData()) != 0)
            sendEvent(QStringLiteral("Error: Unable to set the target type"));
    }
    if (ioManager->set_par("body number_of_marker %s %d", n, body.nmarker) != 0)
        sendEvent(QStringLiteral("Error: Unable to set body number of marker"));
    for (int i = 0; i < body.nmarker; ++i) {
        const bex_body6dcal_marker_type &m = body.marker[i];
        // The marker words match markerId: i = 0 gives m01.
        if (ioManager->set_par("body marker %s m%02d %.3f %.3f %.3f", n, i + 1, m.loc[0], m.loc[1], m.loc[2]) != 0)
            sendEvent(QStringLiteral("Error: Unable to set body marker coordinates"));
        if (!withTargetData)
            continue;
        if (m.cyl_flag) {
            if (ioManager->set_par("body marker_cylinder %s m%02d %.3f %.3f %.3f %.3f", n, i + 1, m.cyl[0],
                                   m.cyl[1], m.cyl[2], m.cyl[3]) != 0)
                sendEvent(QStringLiteral("Error: Unable to set body cylinder values"));
        } else if (m.em_flag) {
            if (ioManager->set_par("body marker_emission %s m%02d %.3f %.3f %.3f %.3f", n, i + 1, m.em[0],
                                   m.em[1], m.em[2], m.em[3]) != 0)
                sendEvent(QStringLiteral("Error: Unable to set body emission values"));
        }
    }
    // Once all markers are sent, the body is named as the calibration reference. A failure here,
    // like every failed command above, leaves the true result unchanged.
    if (ioManager->set_par("bodycal reference %s", n) != 0)
        sendEvent(QStringLiteral("Error: Unable get the body as reference"));
    setMinStereoMarkersToObx(n, path);
    if (bodyName.startsWith(QLatin1String("measurementtool b")))
        setToolTipCalibratedToObx(n, path);
    return true;
}

// Removes every character other than letters, digits, space and . _ - + = , ; : and trims the
// result; "Tool #1" becomes "Tool 1". Double quotes are removed too, so the quoted argument of the
// set_par call stays intact. The operator is told whenever the text changed, and an empty result
// sends nothing.
void BodyLoadDlg::setBodyDescriptionToObx(const char *name, QString path)
{
    const QString desc = readBodyDescription(path, controllerText(name));
    static const QRegularExpression notAllowed(QStringLiteral("[^a-zA-Z0-9\\.\\_\\-\\+=,.;: ]"));
    const QString clean = QString(desc).remove(notAllowed).trimmed();
    if (clean != desc) {
        QMessageBox box(QMessageBox::NoIcon, QString(),
                        QStringLiteral("Target name is changed\nfrom: '") + desc + QStringLiteral("'\nto: ' ")
                            + clean + QStringLiteral("'"),
                        QMessageBox::Ok);
        // Plain text shows the raw description as written instead of rendering any markup in it.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    if (clean.isEmpty())
        return;
    const QByteArray text = controllerBytes(clean);
    if (ioManager->set_par("body desc %s \"%s\"", name, text.constData()) != 0)
        sendEvent(QStringLiteral("Error: Cannot set description %1 of body %2")
                      .arg(QStringLiteral("\"") + clean + QStringLiteral("\""), controllerText(name)));
}

void BodyLoadDlg::setMinStereoMarkersToObx(const char *name, QString path)
{
    bool opened = false;
    const int value = scanMinStereoMarkers(path, &opened);
    // Nothing is sent when the file cannot be read. A readable file without the key sends 0.
    if (!opened)
        return;
    if (ioManager->set_par("body min_number_of_stereo_markers %s %d", name, value) != 0)
        sendEvent(QStringLiteral("Error: Unable to set minimum of stereo markers to body %1")
                      .arg(controllerText(name)));
}

void BodyLoadDlg::setToolTipCalibratedToObx(const char *name, QString path)
{
    QString residual;
    if (!scanTipCalibration(path, &residual))
        return;
    // The tool number is the second word of the body name: "measurementtool b03" gives "b03". The
    // residual text is sent exactly as the file has it.
    const QByteArray number = controllerBytes(controllerText(name).split(QLatin1Char(' ')).value(1));
    const QByteArray value = controllerBytes(residual);
    if (ioManager->set_par("measurementtool tip_residual %s %s", number.constData(), value.constData()) != 0)
        sendEvent(QStringLiteral("Error: Unable to set measurementtool %1 tip calibrated")
                      .arg(controllerText(name)));
}
