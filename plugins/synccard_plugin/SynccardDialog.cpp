/*
 * Reads the Controller's sync cards and modes through the IO link, fills the card table and the
 * mode list, and on OK sends the chosen mode or hands over to the direct-settings code.
 * update_and_exec picks how to read by protocol version. From 0.13 it builds a table of numbered
 * cards and a mode list that ends with "direct settings"; from 0.8 it shows one card and the
 * Controller's modes alone. The tracking flag is off while the widgets are filled, so only the
 * user's edits set changed, and accept sends nothing unless changed is set. A one-second timer
 * polls the input signal while the dialog is open and is stopped when it closes.
 */
#include "SynccardDialog.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kMaxCount = 99;   // counts from the Controller bounded before they size a table

// A word of the Controller's that goes back into a command: no control
// character and no double quote, so it cannot change what the command says.
bool echoable(const QString &word)
{
    // The character class covers ASCII control codes 0 to 31, DEL and the double quote. An empty
    // word passes.
    return !word.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f\"]")));
}

// The text between the first and the second double quote of a reply.
QString firstQuoted(const QString &reply)
{
    // Splits on every quote, so a reply with no quote gives an empty string. For a reply a "b c" d
    // the result is b c.
    return reply.section(QLatin1Char('"'), 1, 1);
}

// Runs of spaces count as one, and an index past the end gives an empty string through
// QList::value. For example, word("A  B C", 1) is "B".
QString word(const QString &text, int index)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(index);
}

} // namespace

// The dialog owns pollTimer: it is created without a parent and deleted in the destructor. The
// link and versions are not deleted here, and versions may be null.
SynccardDialog::SynccardDialog(IOManager *io, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent),
      pollTimer(new QTimer),
      link(io),
      versions(backendVersions),
      parentWidget(parent),
      tracking(false),
      changed(false),
      locked(false)
{
    ui.setupUi(this);
    lockIcon.addFile(QStringLiteral(":/lock.png"));
    // With a fixed size constraint the dialog follows its widgets' size hints, so showing or
    // hiding the detail widgets resizes it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    pollTimer->setInterval(1000);
    connect(pollTimer, &QTimer::timeout, this, &SynccardDialog::poll_input_frequency);
    // The input display shows Controller text: never as rich text.
    ui.label_inputSource->setTextFormat(Qt::PlainText);
    ui.label_inputFrequency->setTextFormat(Qt::PlainText);
    setup_tableWidget_synccards();
    setup_tableWidget_channels();
    // The details start hidden. The mode list's change handler shows them only when direct
    // settings is chosen.
    showDetails(false);
}

SynccardDialog::~SynccardDialog()
{
    delete pollTimer;
    // Deleting the records of both snapshot lists also deletes their channels, through the
    // Synccard destructor.
    clearSettings(actualSettings);
    clearSettings(previousSettings);
}

void SynccardDialog::report(const QString &text)
{
    sendEventLine(link, text);
}

bool SynccardDialog::atLeast(int major, int minor) const
{
    // With no versions object every check is false, so every version-dependent branch is skipped.
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

bool SynccardDialog::cardSelected() const
{
    // The card table allows no selection: the current row is the chosen card.
    return ui.tableWidget_synccards->currentRow() >= 0;
}

void SynccardDialog::setup_tableWidget_synccards()
{
    QTableWidget *t = ui.tableWidget_synccards;
    t->verticalHeader()->hide();
    t->setColumnCount(2);
    t->setHorizontalHeaderLabels({tr("Model"), tr("Serial")});
    t->setColumnWidth(0, 200);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setRowCount(0);
    // Rows of 20 pixels, below the style's own minimum for the font.
    t->verticalHeader()->setMinimumSectionSize(20);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setSectionsClickable(false);
    // With no selection allowed, the current cell marks the chosen card; the 0.13 path sets it
    // with setCurrentCell.
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SynccardDialog::setup_tableWidget_channels()
{
    QTableWidget *t = ui.tableWidget_channels;
    t->verticalHeader()->hide();
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels({tr("Channel"), tr("Delay [us]"), tr("Active during idle"), tr("Max delay")});
    t->setColumnWidth(0, 200);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setRowCount(0);
    t->horizontalHeader()->setSectionsClickable(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate limits edits in column 1 to the same row's hidden column 3. It is a member of
    // the dialog, so it lives as long as the table.
    t->setItemDelegateForColumn(1, &channelDelegate);
    // Column 3 holds each row's maximum delay for the delegate only and is never shown.
    t->setColumnHidden(3, true);
    t->verticalHeader()->setMinimumSectionSize(20);
}

// ---- opening ----

int SynccardDialog::update_and_exec()
{
    // Without a link nothing can be asked, so the dialog is not shown and -1 is returned.
    if (!link)
        return -1;
    // The lock is read before the enabling below, because disableDialog and disableDetails skip
    // the editable widgets while locked, and so leave them disabled.
    locked = is_config_locked();
    if (locked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(ui.comboBox_modes), static_cast<QWidget *>(ui.comboBox_source),
                           static_cast<QWidget *>(ui.doubleSpinBox_frequency),
                           static_cast<QWidget *>(ui.spinBox_externalDivisor),
                           static_cast<QWidget *>(ui.tableWidget_channels), static_cast<QWidget *>(ui.pushButton_Ok)})
            w->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    // With no card the dialog still opens, showing the red error text with the rest disabled, and
    // its exec result is returned.
    if (!isSynccardAvailable()) {
        disableDialog(true);
        return exec();
    }
    changed = false;
    disableDialog(false);
    // Protocol 1.x and later pass the 0.13 test, so the older path serves only 0.8 up to 0.12.
    if (atLeast(0, 13))
        return update_and_exec_prot_version_0_13();
    if (atLeast(0, 8))
        return update_and_exec_prot_version_0_8();
    return -1;
}

bool SynccardDialog::is_config_locked()
{
    // Before 1.9 no changeability query is made, so the configuration counts as unlocked.
    if (!atLeast(1, 9))
        return false;
    return link->get_par_is_no("config is_changeable");
}

bool SynccardDialog::isSynccardAvailable()
{
    if (!atLeast(0, 8))
        return false;
    char value[IOManager::kReplySize] = {0};
    // A failed query counts as no card and is reported; only the exact reply "yes" means a card is
    // available.
    if (link->get_par(value, "synccard available") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard availability"));
        return false;
    }
    return std::strcmp(value, "yes") == 0;
}

int SynccardDialog::update_and_exec_prot_version_0_13()
{
    int count = 0;
    if (link->get_par_i(&count, "synccard number_of_synccards") != 0) {
        report(QStringLiteral("Error: Unable to get number of Synccards"));
        return -1;
    }
    QTableWidget *cards = ui.tableWidget_synccards;
    cards->setRowCount(0);
    // A negative or oversized count is clamped to 0..99, so for example a count of 150 lists only
    // cards d01 to d99.
    count = qBound(0, count, kMaxCount);
    // Cards are asked for as d01, d02 and so on. Each is inserted at row 0, so the table lists
    // them in reverse, with the last card read on top.
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize] = {0};
        if (link->get_par(value, "synccard synccard d%02d", i) != 0) {
            report(QStringLiteral("Error: Unable to get Synccard device info"));
            return -1;
        }
        const QString info = controllerText(value);
        const QString model = word(info, 0);
        const QString serial = word(info, 1);
        char desc[IOManager::kReplySize] = {0};
        const QByteArray modelBytes = controllerBytes(model);
        // The model word goes back into a command only when echoable. A model word with a quote or
        // control character ends the whole listing, as a failed query does.
        if (!echoable(model) || link->get_par(desc, "synccard model_desc %s", modelBytes.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get Synccard model description"));
            return -1;
        }
        // A serial of 0 means none; a word that is no number is shown as the Controller gave it.
        bool numeric = false;
        const int serialNumber = serial.toInt(&numeric, 10);
        // Worked cases: "0" and "" show "-"; "A12" shows A12 and stores 0; "1234" shows 1234 and
        // stores 1234.
        const QString serialText = (numeric && serialNumber == 0) || serial.isEmpty() ? QStringLiteral("-") : serial;
        cards->insertRow(0);
        // Quotes are dropped from the shown description. The raw model word and the card number
        // are kept in user roles, where cardD01Model finds card 1 by its number.
        auto *modelItem = new QTableWidgetItem(controllerText(desc).remove(QLatin1Char('"')));
        modelItem->setData(Qt::UserRole, model);
        modelItem->setData(Qt::UserRole + 1, i);   // the card's number
        cards->setItem(0, 0, modelItem);
        auto *serialItem = new QTableWidgetItem(serialText);
        serialItem->setData(Qt::UserRole, numeric ? serialNumber : 0);
        serialItem->setTextAlignment(Qt::AlignCenter);
        cards->setItem(0, 1, serialItem);
        cards->setRowHeight(0, 20);
    }
    // Row 0 holds the last card read, so it becomes the current card. With no rows cardSelected is
    // false, and the direct-settings readers do nothing.
    if (cards->rowCount() > 0)
        cards->setCurrentCell(0, 0);
    cards->setColumnWidth(0, 165);
    // tracking stays false while the mode list and the direct settings are filled and the snapshot
    // is taken, so the change handlers fired by filling do not set changed.
    tracking = false;
    if (update_comboBox_modes() != 0)
        return -1;
    updateControlsDirectSettings();
    // This snapshot is what Cancel compares against and restores.
    storePreviousSettings();
    tracking = true;
    changed = false;
    // The first poll comes one second after opening.
    pollTimer->start();
    updateWidthContols();
    return exec();
}

int SynccardDialog::update_and_exec_prot_version_0_8()
{
    ui.tableWidget_synccards->setRowCount(0);
    // The 0.8 path shows no input readout, so the readout labels are hidden.
    for (QWidget *w : {ui.label_syncInput, ui.label_inputSource1, ui.label_inputSource, ui.label_inputFrequency1,
                       ui.label_inputFrequency})
        w->hide();
    char reply[IOManager::kReplySize] = {0};
    if (link->execute_cmd(reply, "orvena2 get synccard synccard") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard device info"));
        return -1;
    }
    const QString text = controllerText(reply);
    // The serial is the first word after the second quote. For a reply x "Model A" 1234 y the
    // model is Model A and the serial is 1234.
    const QString serial = text.section(QLatin1Char('"'), 2, 2).simplified().section(QLatin1Char(' '), 0, 0);
    ui.tableWidget_synccards->insertRow(0);
    ui.tableWidget_synccards->setItem(0, 0, new QTableWidgetItem(firstQuoted(text)));
    auto *serialItem = new QTableWidgetItem(serial);
    serialItem->setTextAlignment(Qt::AlignCenter);
    ui.tableWidget_synccards->setItem(0, 1, serialItem);
    tracking = false;
    ui.comboBox_modes->clear();
    if (readModes() != 0)
        return -1;
    // This list has no "direct settings" entry, so an active mode of none matches nothing and no
    // mode is shown as chosen.
    if (selectActiveMode(false) != 0)
        return -1;
    tracking = true;
    pollTimer->start();
    updateWidthContols();
    return exec();
}

// One Controller mode: its name and the description the Controller gives it.
void SynccardDialog::addMode(const QString &name)
{
    // A name with a quote or control character is not sent back; it is reported and left out of
    // the list.
    if (!echoable(name)) {
        report(QStringLiteral("Error: Unable to get Synccard mode"));
        return;
    }
    char reply[IOManager::kReplySize] = {0};
    const QByteArray bytes = controllerBytes(name);
    if (link->execute_cmd(reply, "orvena2 get synccard mode_desc %s", bytes.constData()) != 0) {
        report(QStringLiteral("Error: Unable to get Synccard mode description"));
        return;
    }
    // The description is shown and the raw name is kept as item data. accept sends that data, and
    // selectActiveMode looks it up.
    ui.comboBox_modes->addItem(firstQuoted(controllerText(reply)), name);
}

int SynccardDialog::selectActiveMode(bool noneIsDirect)
{
    char reply[IOManager::kReplySize] = {0};
    if (link->execute_cmd(reply, "orvena2 get synccard active_mode") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard active mode"));
        return -1;
    }
    // The mode name is the fifth space-separated word of the reply. A shorter reply gives an empty
    // name, which matches no entry, so findData gives -1 and no mode is shown as chosen.
    const QString active = word(controllerText(reply), 4);
    // When noneIsDirect is set, an active mode of none selects the "direct settings" entry.
    const QString wanted = noneIsDirect && active == QLatin1String("none") ? QStringLiteral("direct settings") : active;
    ui.comboBox_modes->setCurrentIndex(ui.comboBox_modes->findData(wanted));
    return 0;
}

// The Controller's modes into the mode list; -1 when their number is unknown.
int SynccardDialog::readModes()
{
    int count = 0;
    if (link->get_par_i(&count, "synccard number_of_modes") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard number of modes"));
        return -1;
    }
    count = qBound(0, count, kMaxCount);
    // A failed mode query skips only that mode, and the function still returns 0, as it does when
    // addMode leaves a mode out.
    for (int i = 1; i <= count; ++i) {
        char name[IOManager::kReplySize] = {0};
        if (link->get_par(name, "synccard mode t%02d", i) != 0) {
            report(QStringLiteral("Error: Unable to get Synccard mode"));
            continue;
        }
        addMode(controllerText(name));
    }
    return 0;
}

int SynccardDialog::update_comboBox_modes()
{
    // Callers hold tracking false here, so the index changes caused by clearing and refilling do
    // not set changed.
    ui.comboBox_modes->clear();
    if (readModes() != 0)
        return -1;
    // Direct settings are offered only from 1.2. The entry goes last, with its name as both text
    // and data.
    if (atLeast(1, 2))
        ui.comboBox_modes->addItem(QStringLiteral("direct settings"), QStringLiteral("direct settings"));
    return selectActiveMode(true);
}

// ---- widget states ----

void SynccardDialog::on_comboBox_modes_currentIndexChanged(QString text)
{
    // The comparison uses the shown text, which for this entry equals its name. The details follow
    // the mode in every state, but changed is set only for the user's choices.
    showDetails(text == QLatin1String("direct settings"));
    if (tracking)
        changed = true;
}

void SynccardDialog::showDetails(bool show)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.label_source), static_cast<QWidget *>(ui.comboBox_source),
                       static_cast<QWidget *>(ui.label_frequency), static_cast<QWidget *>(ui.doubleSpinBox_frequency),
                       static_cast<QWidget *>(ui.label_externalDivisor),
                       static_cast<QWidget *>(ui.spinBox_externalDivisor),
                       static_cast<QWidget *>(ui.tableWidget_channels)})
        w->setVisible(show);
}

void SynccardDialog::disableDetails(bool disable)
{
    // The labels follow the flag even when locked, but while locked the editable widgets stay as
    // update_and_exec left them.
    ui.label_source->setEnabled(!disable);
    ui.label_frequency->setEnabled(!disable);
    ui.label_externalDivisor->setEnabled(!disable);
    if (locked)
        return;
    ui.comboBox_source->setEnabled(!disable);
    ui.doubleSpinBox_frequency->setEnabled(!disable);
    ui.spinBox_externalDivisor->setEnabled(!disable);
    ui.tableWidget_channels->setEnabled(!disable);
}

void SynccardDialog::disableDialog(bool disable)
{
    if (disable) {
        ui.label_error->setText(tr("<b><font color=red>No Synccard available!</font></b>"));
        ui.label_error->show();
    } else {
        ui.label_error->clear();
        ui.label_error->hide();
    }
    for (QWidget *w : {static_cast<QWidget *>(ui.tableWidget_synccards), static_cast<QWidget *>(ui.label_syncInput),
                       static_cast<QWidget *>(ui.label_inputSource1), static_cast<QWidget *>(ui.label_inputSource),
                       static_cast<QWidget *>(ui.label_inputFrequency1),
                       static_cast<QWidget *>(ui.label_inputFrequency),
                       static_cast<QWidget *>(ui.label_supportedSynccardModes)})
        w->setEnabled(!disable);
    // While locked, the mode list and OK stay disabled, as update_and_exec set them.
    if (!locked) {
        ui.comboBox_modes->setEnabled(!disable);
        ui.pushButton_Ok->setEnabled(!disable);
    }
    disableDetails(disable);
}

void SynccardDialog::updateWidthContols()
{
    // Uses the source list's width at the time of the call.
    ui.doubleSpinBox_frequency->setMinimumWidth(ui.comboBox_source->width());
    ui.spinBox_externalDivisor->setMinimumWidth(ui.comboBox_source->width());
}

// ---- closing ----

void SynccardDialog::clearSettings(QList<Synccard *> &list)
{
    // Deleting each record also deletes its channels; the list is left empty.
    qDeleteAll(list);
    list.clear();
}

void SynccardDialog::showChangeFailed()
{
    QMessageBox::critical(this, tr("Warning"), tr("Error occured while performing the change"), QMessageBox::Ok);
}

void SynccardDialog::accept()
{
    // The timer stops first, so no poll comes between the sends or while a message box is open.
    pollTimer->stop();
    // Cleared so that the snapshot taken inside saveDirectSettings is built fresh, sized to the
    // current channel table.
    clearSettings(actualSettings);
    tracking = false;
    // Nothing is sent unless a tracked change happened and a mode is chosen. A failure shows a
    // message box, but the dialog still closes as accepted.
    if (changed && ui.comboBox_modes->currentIndex() >= 0) {
        // A Controller mode is sent by its item data name. Direct settings go through
        // saveDirectSettings, where any nonzero return counts as failure.
        if (ui.comboBox_modes->currentText() != QLatin1String("direct settings")) {
            const QByteArray mode = controllerBytes(ui.comboBox_modes->currentData().toString());
            if (link->set_par("synccard active_mode %s", mode.constData()) != 0) {
                report(QStringLiteral("Error: Unable to set Synccard active mode"));
                showChangeFailed();
            }
        } else if (saveDirectSettings() != 0) {
            showChangeFailed();
        }
    }
    QDialog::accept();
}
