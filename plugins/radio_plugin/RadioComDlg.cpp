/*
 * Shows the Controller's radio state in a dialog: channel and PAN ID labels, a transceiver table
 * and a device table, all filled through IOManager parameter queries and gated by the backend
 * protocol version. update_and_exec reads availability first, because the channel list, labels,
 * tables and the one-second poll all depend on it, and then runs the dialog modally. While it is
 * open, onTimer refreshes everything, but only when the Controller says the device list changed.
 * Applying a channel writes it, pauses the poll and blocks in an EndlessProgressDlg until a
 * channel is reported again; closing or rejecting stops the poll.
 */
#include "RadioComDlg.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EndlessProgressDlg.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Example: a reported count of 150 yields 99 rows, and a negative count yields none.
constexpr int kMaxRows = 99;   // counts from the Controller bounded before they size a table
// The channels offered after the auto entry; a current channel outside this list is treated as -1.
const int kChannels[] = {13, 17, 18, 21, 22, 23, 24, 26};

// An identity word goes back into the follow-up queries: no control
// character and no double quote, so it cannot change what they say.
bool echoable(const QString &word)
{
    // The class covers codes 0 to 31, code 127 and the double quote; any one of them rejects the
    // word.
    return !word.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f\"]")));
}

} // namespace

// What differs between the transceiver and the device table.
struct RadioComDlg::Family {
    // Format strings and error texts for one table. count is the argument of a "%s" query and
    // identity takes the 1-based row number. model takes vendor and model, while version, free and
    // present take vendor, model and serial. A null free leaves that column out.
    const char *count;
    const char *countError;
    const char *identity;
    const char *identityError;
    const char *model;
    const char *modelError;
    const char *version;
    const char *versionError;
    const char *free;          // devices only
    const char *freeError;
    const char *present;
    const char *presentError;
};

// Both identity formats pad the row number to two digits, so row 3 is asked for as "03" after the
// d.
static const char kTransceiverIdentity[] = "bexwpan transceiver d%2.2d";
static const char kDeviceIdentity[] = "bexwpan device d%2.2d";

RadioComDlg::RadioComDlg(IOManager *link, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent),
      io(link),
      versions(backendVersions),
      parentWidget(parent),
      pollTimer(new QTimer(this)),
      available(false),
      locked(false),
      detailsShown(false),
      lockIcon(QStringLiteral(":/lock.png"))
{
    ui.setupUi(this);
    // Plain text, so Controller replies in these labels are never read as rich-text markup.
    ui.lbl_channelNumber_2->setTextFormat(Qt::PlainText);
    ui.lbl_panId_2->setTextFormat(Qt::PlainText);
    setupTableTranceivers();
    setupTableDevices();
    ui.label_error->hide();
    connect(pollTimer, &QTimer::timeout, this, &RadioComDlg::onTimer);
}

RadioComDlg::~RadioComDlg() = default;

void RadioComDlg::report(const QString &text)
{
    sendEventLine(io, text);
}

bool RadioComDlg::atLeast(int major, int minor) const
{
    // False without backend versions, which turns off every version-gated part of the dialog.
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

bool RadioComDlg::tablesGate() const
{
    // Tables need protocol 0.5 or later, plus either an available radio or protocol 1.3 or later;
    // for example, protocol 1.0 with no radio shows no rows.
    return atLeast(0, 5) && (available || atLeast(1, 3));
}

// ---- opening ----

int RadioComDlg::update_and_exec()
{
    // Without an IOManager the dialog is not shown at all.
    if (!io)
        return QDialog::Rejected;
    available = isBexWpanAvailable();
    update_comboBox_channelNumber();
    showDetails(false);
    ui.label_detailsChannelno->setEnabled(atLeast(1, 5));
    ui.comboBox_channelNumber->setEnabled(atLeast(1, 5));
    updateTableTransceivers();
    updateChannelAndPanid();
    updateTableDevices();
    // A locked configuration keeps the details button disabled even when the radio is available.
    locked = is_config_locked();
    if (locked) {
        setWindowIcon(lockIcon);
        ui.pushButton_details->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    if (available) {
        if (!locked)
            ui.pushButton_details->setEnabled(true);
        ui.label_error->hide();
        pollTimer->start(1000);
    } else {
        ui.pushButton_details->setEnabled(false);
        ui.label_error->setText(tr("<b><font color=red>BEX Radio is not available!</font></b>"));
        ui.label_error->show();
    }
    // Building the combo box fired currentIndexChanged, which enabled apply; this resets it.
    // Channel 21 has data 21 and disables apply. An unknown channel on protocol 1.17 selects auto
    // (-1) and enables it. An empty combo gives ok false.
    bool ok = false;
    const int value = ui.comboBox_channelNumber->currentData().toInt(&ok);
    ui.pushButton_apply->setEnabled(ok && value == -1);
    return exec();
}

bool RadioComDlg::isBexWpanAvailable()
{
    // A failed read is reported and counts as unavailable; only the exact reply "yes" means
    // available.
    char value[IOManager::kReplySize] = {0};
    if (io->get_par(value, "bexwpan available") != 0) {
        report(QStringLiteral("Error: Unable to get info BEX Radio availability"));
        return false;
    }
    return std::strcmp(value, "yes") == 0;
}

bool RadioComDlg::is_config_locked()
{
    // Before protocol 1.9 the configuration is never treated as locked.
    if (!atLeast(1, 9))
        return false;
    return io->get_par_is_no("config is_changeable");
}

void RadioComDlg::updateChannelAndPanid()
{
    if (!atLeast(0, 5))
        return;
    // Both labels end up empty when the radio is unavailable or the read fails.
    QString channel;
    QString panId;
    if (available) {
        char value[IOManager::kReplySize] = {0};
        if (io->get_par(value, "bexwpan radio") != 0) {
            report(QStringLiteral("Error: Unable to get info bexwpan radio"));
        } else {
            // The first word is the channel and the second the PAN ID without any 0x prefix; "21
            // 0x1A2B" shows 21 and 1A2B.
            const QStringList words = controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            channel = words.value(0);
            panId = words.value(1).remove(QStringLiteral("0x"), Qt::CaseInsensitive);
        }
    }
    ui.lbl_channelNumber_2->setText(channel);
    ui.lbl_panId_2->setText(panId);
}

void RadioComDlg::update_comboBox_channelNumber()
{
    QComboBox *combo = ui.comboBox_channelNumber;
    // Cleared first so a second opening does not duplicate entries; it stays empty before protocol
    // 1.5 or without the radio.
    combo->clear();
    if (!atLeast(1, 5) || !available)
        return;
    // The auto entry carries -1 from protocol 1.17 on, and 0 before.
    combo->insertItem(0, QStringLiteral("auto"), atLeast(1, 17) ? -1 : 0);
    int index = 1;
    for (int channel : kChannels)
        combo->insertItem(index++, QString::number(channel), channel);
    int current = -1;
    if (io->get_par_i(&current, "bexwpan radio_channel") != 0) {
        report(QStringLiteral("Error: Unable to get channel number"));
        current = -1;
    }
    // A read failure or an unlisted channel becomes -1. Channel 21 is found at index 4 (auto, 13,
    // 17, 18, 21).
    if (std::find(std::begin(kChannels), std::end(kChannels), current) == std::end(kChannels))
        current = -1;
    combo->setCurrentIndex(combo->findData(current));
}

// ---- tables ----

void RadioComDlg::setupTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(0);
    table->verticalHeader()->hide();
    // Rows of 20 pixels, below the style's own minimum for the font.
    table->verticalHeader()->setMinimumSectionSize(20);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 holds the sort key built in updateTable and stays hidden.
    table->setColumnHidden(0, true);
}

void RadioComDlg::setupTableTranceivers()
{
    setupTable(ui.tableWidgetTransceivers, {tr("SortColumn"), tr("Model"), tr("Serial"), tr("Version"), tr("Is present")});
}

void RadioComDlg::setupTableDevices()
{
    setupTable(ui.tableWidgetDevices,
               {tr("SortColumn"), tr("Model"), tr("Serial"), tr("Version"), tr("Is free"), tr("Is present")});
}

void RadioComDlg::setColumnWidths(QTableWidget *table, const QList<double> &fractions)
{
    // Fraction i sizes column i+1, skipping the hidden column; a 500-pixel table with 0.43 gives
    // column 1 a width of 215. Fractions past the last column are ignored.
    for (int column = 1; column <= fractions.size() && column < table->columnCount(); ++column)
        table->setColumnWidth(column, int(table->width() * fractions.at(column - 1)));
}

void RadioComDlg::setTableTranceiversColumnWidth()
{
    setColumnWidths(ui.tableWidgetTransceivers, {0.43, 0.15, 0.17, 0.15});
}

void RadioComDlg::setTableDevicesColumnWidth()
{
    setColumnWidths(ui.tableWidgetDevices, {0.3, 0.15, 0.17, 0.13, 0.15});
}

void RadioComDlg::updateTable(QTableWidget *table, const Family &f)
{
    // Formats with only two %s get an empty third argument; true when get_par returns 0.
    auto query = [this](char *value, const char *format, const QByteArray &a, const QByteArray &b,
                        const QByteArray &c) {
        return io->get_par(value, format, a.constData(), b.constData(), c.constData()) == 0;
    };
    int count = 0;
    // A failed count is reported and gives an empty table.
    if (io->get_par_i(&count, "%s", f.count) != 0) {
        report(QString::fromLatin1(f.countError));
        count = 0;
    }
    count = qBound(0, count, kMaxRows);
    // Rows exist before they are filled, so a row whose identity query fails stays blank.
    table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const int n = r + 1;
        char value[IOManager::kReplySize] = {0};
        const int rc = io->get_par(value, f.identity, n);
        // A missing word comes back empty from value().
        const QStringList words = controllerText(value).split(QLatin1Char(' '));
        const QString vendor = words.value(0), model = words.value(1), serial = words.value(2);
        // The identity words go back into later queries, so a failure or an unechoable word skips
        // the whole row after reporting its 1-based number.
        if (rc != 0 || !echoable(vendor) || !echoable(model) || !echoable(serial)) {
            report(QString::fromLatin1(f.identityError).arg(n));
            continue;
        }
        const QByteArray v = controllerBytes(vendor), m = controllerBytes(model), s = controllerBytes(serial);
        // Pads or cuts the serial to five characters: "42" becomes "00042" and "1234567" becomes
        // "12345".
        const QString serialText = serial.rightJustified(5, QLatin1Char('0'), true);
        const QString three = vendor + QLatin1Char(' ') + model + QLatin1Char(' ') + serial;
        QString description;
        // Each later query fails on its own: it reports and leaves only its cell empty.
        if (query(value, f.model, v, m, QByteArray()))
            description = controllerText(value).remove(QLatin1Char('"'));
        else
            report(QString::fromLatin1(f.modelError).arg(vendor, model));
        QString version;
        if (query(value, f.version, v, m, s)) {
            version = controllerText(value);
            // A zero version, with or without a v in either case, shows as an empty cell.
            if (version.compare(QLatin1String("v0.0.0"), Qt::CaseInsensitive) == 0 || version == QLatin1String("0.0.0"))
                version.clear();
        } else {
            report(QString::fromLatin1(f.versionError).arg(three));
        }
        // Hidden column 0 gets model plus padded serial (model X2, serial 42 gives "X200042"), so
        // rows sort by model, then by serial as text.
        QStringList cells = {model + serialText, description, serialText, version};
        // Only devices have a free query, giving six cells against five, which matches the header
        // counts in setupTable.
        if (f.free) {
            QString free;
            if (query(value, f.free, v, m, s))
                free = controllerText(value);
            else
                report(QString::fromLatin1(f.freeError).arg(three));
            cells << free;
        }
        QString present;
        if (query(value, f.present, v, m, s))
            present = controllerText(value);
        else
            report(QString::fromLatin1(f.presentError).arg(three));
        cells << present;
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        table->setRowHeight(r, 20);
    }
}

static void centreSerialsAndSort(QTableWidget *table)
{
    // Column 2 is the serial; rows skipped in updateTable have no item there.
    for (int r = 0; r < table->rowCount(); ++r)
        if (QTableWidgetItem *item = table->item(r, 2))
            item->setTextAlignment(Qt::AlignCenter);
    table->sortItems(0, Qt::AscendingOrder);
}

void RadioComDlg::updateTableTransceivers()
{
    static const Family f = {"bexwpan number_of_transceivers",
                             "Error: Unable to get number of transceivers",
                             kTransceiverIdentity,
                             "Error: Unable to get info of transceiver t%1",
                             "bexwpan transceiver_model_desc %s %s",
                             "Error: Unable to get description of transceiver %1 %2",
                             "bexwpan transceiver_version %s %s %s",
                             "Error: Unable to get version of transceiver %1",
                             nullptr,
                             nullptr,
                             "bexwpan transceiver_present %s %s %s",
                             "Error: Unable to get info is present of transceiver %1"};
    QTableWidget *table = ui.tableWidgetTransceivers;
    // Only the contents are cleared, and the row count is set in updateTable, so an early gate
    // return leaves the previous rows as empty cells.
    table->clearContents();
    setTableTranceiversColumnWidth();
    if (!tablesGate())
        return;
    updateTable(table, f);
    centreSerialsAndSort(table);
}

void RadioComDlg::updateTableDevices()
{
    static const Family f = {"bexwpan number_of_devices",
                             "Error: Unable to get number of devices",
                             kDeviceIdentity,
                             "Error: Unable to get info from device d%1",
                             "bexwpan device_model_desc %s %s",
                             "Error: Unable to get description from device %1 %2",
                             "bexwpan device_version %s %s %s",
                             "Error: Unable to get version from device %1",
                             "bexwpan device_free %s %s %s",
                             "Error: Unable to get info is free from device %1",
                             "bexwpan device_present %s %s %s",
                             "Error: Unable to get info is present from device %1"};
    QTableWidget *table = ui.tableWidgetDevices;
    table->clearContents();
    if (!tablesGate())
        return;
    updateTable(table, f);
    setTableDevicesColumnWidth();
    centreSerialsAndSort(table);
}

// ---- operator actions ----

void RadioComDlg::showDetails(bool show)
{
    detailsShown = show;
    ui.label_detailsChannelno->setVisible(show);
    ui.comboBox_channelNumber->setVisible(show);
    ui.pushButton_apply->setVisible(show);
    ui.pushButton_details->setText(show ? tr("Hide &details") : tr("Show &details"));
}

void RadioComDlg::on_pushButton_details_clicked()
{
    // A flag rather than the button's translated text decides.
    showDetails(!detailsShown);
}

void RadioComDlg::on_comboBox_channelNumber_currentIndexChanged(int)
{
    // Programmatic changes during update_comboBox_channelNumber also land here; update_and_exec
    // resets apply afterwards.
    ui.pushButton_apply->setEnabled(true);
}

void RadioComDlg::on_pushButton_apply_clicked()
{
    if (!atLeast(1, 5))
        return;
    bool ok = false;
    const int value = ui.comboBox_channelNumber->currentData().toInt(&ok);
    int current = 0;
    if (io->get_par_i(&current, "bexwpan radio_channel") != 0) {
        report(QStringLiteral("Error: Unable to get channel number"));
        return;
    }
    // An explicit channel equal to the current one is not sent; auto (-1 or 0) is always sent.
    if (ok && value > 0 && value == current)
        return;
    if (io->set_par("bexwpan radio_channel %d", value) != 0) {
        report(QStringLiteral("Error: Unable to set channel number"));
        return;
    }
    // Without the pause, onTimer would keep querying inside the busy dialog's event loop; the
    // earlier interval is restored afterwards.
    const int interval = pollTimer->interval();
    pollTimer->stop();
    {
        // Scoped, so the busy dialog is destroyed and its timer stopped before polling resumes.
        EndlessProgressDlg busy(io, this);
        busy.update_and_exec();
    }
    pollTimer->start(interval);
    // The labels show the new channel; the tables wait for the next changed-devices report.
    updateChannelAndPanid();
}

void RadioComDlg::onTimer()
{
    char value[IOManager::kReplySize] = {0};
    if (io->get_par(value, "bexwpan changed_devices") != 0) {
        report(QStringLiteral("Error: Unable to get BEX Radio info device changed"));
        return;
    }
    // Only the reply "yes" triggers a refresh.
    if (std::strcmp(value, "yes") != 0)
        return;
    updateTableTransceivers();
    updateChannelAndPanid();
    updateTableDevices();
}

void RadioComDlg::resizeEvent(QResizeEvent *event)
{
    // Widths are fractions of the table width, so they are recomputed on every resize.
    setTableTranceiversColumnWidth();
    setTableDevicesColumnWidth();
    QDialog::resizeEvent(event);
}

void RadioComDlg::closeEvent(QCloseEvent *event)
{
    // Stopped here and in reject, so queries end whether the dialog closes by close button, Escape
    // or btn_exit.
    pollTimer->stop();
    QDialog::closeEvent(event);
}

void RadioComDlg::reject()
{
    pollTimer->stop();
    QDialog::reject();
}

void RadioComDlg::on_btn_exit_clicked()
{
    reject();
}
