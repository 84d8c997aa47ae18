// The direct settings of the first sync card: source, frequency or divisor,
// channel delays; what OK sends and what Cancel restores.
#include "SynccardDialog.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"

#include <QTimer>

#include <cstring>

namespace {

struct SourceEntry {
    const char *word;
    const char *text;
};

// Each entry pairs the word the Controller uses with the shown text. QT_TRANSLATE_NOOP only marks
// the text, and tr translates it when the entry is listed; the table order is the list order.
const SourceEntry kSources[] = {{"internal", QT_TRANSLATE_NOOP("SynccardDialog", "internal generated signal")},
                                {"video", QT_TRANSLATE_NOOP("SynccardDialog", "external video signal")},
                                {"ttl", QT_TRANSLATE_NOOP("SynccardDialog", "external TTL signal")},
                                {"ttlinv", QT_TRANSLATE_NOOP("SynccardDialog", "external inverted TTL signal")},
                                {"ttlboth", QT_TRANSLATE_NOOP("SynccardDialog", "external TTL signal both edges")}};

// Channel counts from the Controller are clamped to this before rows are built.
constexpr int kMaxChannels = 99;

} // namespace

// Finds card number 1 by the number stored on each model item rather than by row, since cards are
// inserted in reverse. Items from the 0.8 path carry no number, so there the result is empty.
QString SynccardDialog::cardD01Model() const
{
    const QTableWidget *cards = ui.tableWidget_synccards;
    for (int row = 0; row < cards->rowCount(); ++row)
        if (const QTableWidgetItem *item = cards->item(row, 0))
            if (item->data(Qt::UserRole + 1).toInt() == 1)
                return item->data(Qt::UserRole).toString();
    return QString();
}

void SynccardDialog::updateControlsDirectSettings()
{
    // The source is filled first, because the frequency and divisor readers take the chosen source
    // from its item data.
    update_comboBox_source();
    update_doubleSpinBox_frequency();
    update_spinBox_externalDivisor();
    update_tableWidget_channels();
}

void SynccardDialog::update_comboBox_source()
{
    ui.comboBox_source->clear();
    if (!cardSelected())
        return;
    for (const SourceEntry &s : kSources) {
        // The both-edges source is asked about only from 1.15. A source whose query fails is
        // reported and left out.
        if (std::strcmp(s.word, "ttlboth") == 0 && !atLeast(1, 15))
            continue;
        char value[IOManager::kReplySize] = {0};
        if (link->get_par(value, "synccard has_source d01 %s", s.word) != 0) {
            report(QStringLiteral("Error: Unable to get info synccard 1 has source %2").arg(QLatin1String(s.word)));
            continue;
        }
        if (std::strcmp(value, "yes") == 0)
            ui.comboBox_source->addItem(tr(s.text), QString::fromLatin1(s.word));
    }
    char value[IOManager::kReplySize] = {0};
    // The active source is asked for card d followed by the current row plus one, so current row 0
    // gives "d01". A reply not in the list makes findData return -1, and no source is shown.
    if (link->get_par(value, "synccard source d%2.2d", ui.tableWidget_synccards->currentRow() + 1) != 0)
        report(QStringLiteral("Error: Unable to get Synccard source"));
    else
        ui.comboBox_source->setCurrentIndex(ui.comboBox_source->findData(controllerText(value)));
}

void SynccardDialog::update_doubleSpinBox_frequency()
{
    if (!cardSelected())
        return;
    QDoubleSpinBox *box = ui.doubleSpinBox_frequency;
    // Any source but internal, including no source chosen, disables the box and shows 0 within
    // 0..60.
    if (ui.comboBox_source->currentData().toString() != QLatin1String("internal")) {
        box->setEnabled(false);
        ui.label_frequency->setEnabled(false);
        box->setRange(0, 60);
        box->setValue(0);
        return;
    }
    box->setEnabled(!locked);
    ui.label_frequency->setEnabled(true);
    double maximum = 60.0;
    // The maximum is asked for only from 1.5. Before that, and after a failed query, 60 is used.
    if (atLeast(1, 5) && link->get_par_d(&maximum, "synccard max_internal_frequency d01") != 0) {
        report(QStringLiteral("Error: Unable to get maximum internal frequency from synccard 1"));
        maximum = 60.0;
    }
    double frequency = 60.0;
    if (link->get_par_d(&frequency, "synccard internal_frequency d01") != 0) {
        report(QStringLiteral("Error: Unable to get internal frequency from synccard 1"));
        frequency = 60.0;
    }
    // The range starts at 10, and setValue clamps a value outside the range; for example, a
    // Controller value of 5 shows as 10.
    box->setRange(10, maximum);
    box->setValue(frequency);
}

void SynccardDialog::update_spinBox_externalDivisor()
{
    if (!cardSelected())
        return;
    QSpinBox *box = ui.spinBox_externalDivisor;
    const QString source = ui.comboBox_source->currentData().toString();
    auto fixed = [&](int minimum, int maximum, int value) {
        box->setEnabled(false);
        ui.label_externalDivisor->setEnabled(false);
        box->setRange(minimum, maximum);
        box->setValue(value);
    };
    // An internal source takes no divisor, so the box shows 1, disabled.
    if (source == QLatin1String("internal")) {
        fixed(0, 100, 1);
        return;
    }
    // For the model named in the check, from protocol 1.9 up to but not including 1.11, the
    // divisor is shown as 2 and cannot be edited. saveDirectSettings skips the divisor for the
    // same versions.
    if (versions && versions->model == QLatin1String("VELOQUBE") && atLeast(1, 9) && !atLeast(1, 11)) {
        fixed(2, 2, 2);
        return;
    }
    int divisor = 1;
    if (link->get_par_i(&divisor, "synccard external_divisor d01") != 0) {
        report(QStringLiteral("Error: Unable to get external divisor from synccard 1"));
        divisor = 1;
    }
    int maximum = 1;
    const QByteArray word = controllerBytes(source);
    // The maximum depends on the source word, which comes from the combo item data set from the
    // fixed source table.
    if (link->get_par_i(&maximum, "synccard max_external_divisor d01 %s", word.constData()) != 0) {
        report(QStringLiteral("Error: Unable to get maximum external divisor from synccard 1 with %2").arg(source));
        maximum = 1;
    }
    box->setEnabled(!locked);
    ui.label_externalDivisor->setEnabled(true);
    box->setRange(1, maximum);
    box->setValue(divisor);
    // A maximum of 1 leaves no choice, so the box is disabled. A Controller divisor above the
    // maximum is clamped, so 4 with a maximum of 1 shows 1.
    if (maximum == 1) {
        box->setEnabled(false);
        ui.label_externalDivisor->setEnabled(false);
    }
}

void SynccardDialog::update_tableWidget_channels()
{
    QTableWidget *t = ui.tableWidget_channels;
    // The old rows are removed even when no card is current, so the table never shows stale
    // channels.
    t->clearContents();
    t->setRowCount(0);
    if (!cardSelected())
        return;
    int count = 0;
    if (link->get_par_i(&count, "synccard number_of_channels d01") != 0) {
        report(QStringLiteral("Error: Unable to get number of channels from synccard 1"));
        count = 0;
    }
    count = qBound(0, count, kMaxChannels);
    double maxDelay = 300.0;
    if (link->get_par_d(&maxDelay, "synccard max_output_delay d01") != 0) {
        report(QStringLiteral("Error: Unable to get max output delay from synccard 1"));
        maxDelay = 300.0;
    }
    // The channels are card d01's, so its model decides whether the idle boxes may change.
    const bool idleFixed = cardD01Model() == QLatin1String("0x0301");
    for (int c = 1; c <= count; ++c) {
        double delay = 0.0;
        if (link->get_par_d(&delay, "synccard output_delay d01 ch%2.2d", c) != 0) {
            report(QStringLiteral("Error: Unable to get output delay from synccard 1 channel ch0%2").arg(c));
            delay = 0.0;
        }
        char idle[IOManager::kReplySize] = {0};
        if (link->get_par(idle, "synccard output_during_idle d01 ch%2.2d", c) != 0) {
            report(QStringLiteral("Error: Unable to get infomation output during idle from synccard 1 channel ch0%2")
                       .arg(c));
            // A failed idle query counts as not active during idle.
            std::strcpy(idle, "no");
        }
        const int row = t->rowCount();
        t->insertRow(row);
        auto *number = new QTableWidgetItem(QString::number(c));
        number->setFlags(Qt::ItemIsEnabled);
        t->setItem(row, 0, number);
        // The Controller's delay in milliseconds is shown in whole microseconds; for example, 0.25
        // becomes "250".
        auto *delayItem = new QTableWidgetItem(QString::number(delay * 1000.0, 'f', 0));
        delayItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, 1, delayItem);
        auto *idleItem = new QTableWidgetItem;
        // For the model checked above, the idle box shows its state but cannot be toggled.
        idleItem->setFlags(idleFixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
        idleItem->setCheckState(std::strcmp(idle, "yes") == 0 ? Qt::Checked : Qt::Unchecked);
        t->setItem(row, 2, idleItem);
        // The hidden maximum is kept in microseconds with one decimal for the delegate; for
        // example, 0.3 ms becomes "300.0".
        t->setItem(row, 3, new QTableWidgetItem(QString::number(maxDelay * 1000.0, 'f', 1)));
        t->setRowHeight(row, 20);
    }
    t->setColumnWidth(0, 110);
    t->setColumnWidth(1, 110);
    // Wide enough for the idle column's title beside the two fixed columns (the dialog follows its widgets).
    t->setMinimumWidth(220 + t->horizontalHeader()->sectionSizeHint(2) + 2 * t->frameWidth());
}

int SynccardDialog::setSourceToObx(QString source)
{
    const QByteArray word = controllerBytes(source);
    // Sent straight to card d01 while the dialog is still open; reject puts back the source in the
    // opening snapshot.
    if (link->set_par("synccard source d01 %s", word.constData()) != 0) {
        report(QStringLiteral("Error: Unable to set Synccard source"));
        return -1;
    }
    return 0;
}

void SynccardDialog::on_comboBox_source_currentIndexChanged(int index)
{
    // Index changes made while the list is being filled are not sent.
    if (!tracking)
        return;
    const QString source = ui.comboBox_source->itemData(index).toString();
    // Frequency and divisor are read again only after the Controller accepts the source, since
    // their ranges depend on it. changed is set either way.
    if (!source.isEmpty() && setSourceToObx(source) == 0) {
        update_doubleSpinBox_frequency();
        update_spinBox_externalDivisor();
    }
    changed = true;
}

void SynccardDialog::on_doubleSpinBox_frequency_valueChanged(double)
{
    if (tracking)
        changed = true;
}

void SynccardDialog::on_spinBox_externalDivisor_valueChanged(int)
{
    if (tracking)
        changed = true;
}

void SynccardDialog::on_tableWidget_channels_cellChanged(int, int)
{
    if (tracking)
        changed = true;
}

void SynccardDialog::poll_input_frequency()
{
    char value[IOManager::kReplySize] = {0};
    if (link->get_par(value, "synccard has_input_frequency") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard has input frequency"));
        return;
    }
    // Only "yes" enables the readout; otherwise a fixed note replaces it.
    if (std::strcmp(value, "yes") != 0) {
        ui.label_inputSource->setText(tr("automatic input detection not supported"));
        ui.label_inputFrequency->clear();
        return;
    }
    if (link->get_par(value, "synccard input_frequency") != 0) {
        report(QStringLiteral("Error: Unable to get Synccard input frequency"));
        ui.label_inputSource->clear();
        ui.label_inputFrequency->clear();
        return;
    }
    // The first word is the source. A second word of "-" means the rest is a message shown without
    // its quotes, so video - "no signal" shows no signal; otherwise the second word is the
    // frequency.
    const QStringList words = controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ui.label_inputSource->setText(words.value(0));
    if (words.value(1) == QLatin1String("-"))
        ui.label_inputFrequency->setText(QStringList(words.mid(2)).join(QLatin1Char(' ')).remove(QLatin1Char('"')));
    else
        ui.label_inputFrequency->setText(words.value(1));
}

// ---- snapshots ----

Synccard *SynccardDialog::recordZero(QList<Synccard *> &list, bool create)
{
    for (Synccard *s : qAsConst(list))
        if (s->cardIndex == 0)
            return s;
    if (!create)
        return nullptr;
    list.append(new Synccard(0));
    return list.last();
}

void SynccardDialog::storePreviousSettings()
{
    if (!cardSelected())
        return;
    // Takes mode, source, frequency and divisor but no channels. reject uses the mode to decide
    // whether to restore, and compares only source, frequency and divisor.
    Synccard *s = recordZero(previousSettings, true);
    s->mode = ui.comboBox_modes->currentData().toString();
    s->source = ui.comboBox_source->currentData().toString();
    s->frequency = ui.doubleSpinBox_frequency->value();
    s->divisor = ui.spinBox_externalDivisor->value();
}

void SynccardDialog::storeActualDirectSettingsToSynccardList()
{
    const QTableWidget *t = ui.tableWidget_channels;
    // A snapshot is taken only in direct settings with a current card and at least one channel
    // row. Otherwise the list keeps what it had, which the callers have just cleared, and OK and
    // Cancel read that as nothing to send or restore.
    if (ui.comboBox_modes->currentText() != QLatin1String("direct settings") || !cardSelected() || t->rowCount() < 1)
        return;
    Synccard *s = recordZero(actualSettings, false);
    // Channels are created only with a new record, one per table row. An existing record keeps its
    // count, and the loop below stops at the shorter of the two.
    if (!s) {
        s = recordZero(actualSettings, true);
        for (int row = 0; row < t->rowCount(); ++row)
            s->channels.append(new Channel);
    }
    s->source = ui.comboBox_source->currentData().toString();
    s->frequency = ui.doubleSpinBox_frequency->value();
    s->divisor = ui.spinBox_externalDivisor->value();
    for (int row = 0; row < t->rowCount() && row < s->channels.size(); ++row) {
        bool ok = false;
        const double us = t->item(row, 1) ? t->item(row, 1)->text().toDouble(&ok) : 0.0;
        // Cell text in microseconds is stored in milliseconds, so "250" becomes 0.25. Text that is
        // not a number gives 0.
        s->channels[row]->delay = ok ? us / 1000.0 : 0.0;
        s->channels[row]->activeDuringIdle = t->item(row, 2) && t->item(row, 2)->checkState() == Qt::Checked;
    }
}

int SynccardDialog::saveDirectSettings()
{
    storeActualDirectSettingsToSynccardList();
    // An empty list means no snapshot was taken; this counts as success, with nothing sent.
    if (actualSettings.isEmpty())
        return 0;
    const Synccard &s = *actualSettings.first();
    // The record's card index is 0, so the commands address d01.
    const int card = s.cardIndex + 1;
    const QByteArray source = controllerBytes(s.source);
    // Active mode none is how the Controller reports direct settings, as selectActiveMode reads
    // it, so it is set before the values.
    if (link->set_par("synccard active_mode none") != 0) {
        report(QStringLiteral("Error: Unable to set Synccard direct settings"));
        // Each early return has its own nonzero code, and accept treats any of them as failure.
        // Code 3, where the card lacks the source, is not reported.
        return 1;
    }
    char value[IOManager::kReplySize] = {0};
    if (link->get_par(value, "synccard has_source d%2.2d %s", card, source.constData()) != 0) {
        report(QStringLiteral("Error: Unable to get Synccard source"));
        return 2;
    }
    if (std::strcmp(value, "yes") != 0)
        return 3;
    if (link->set_par("synccard source d%2.2d %s", card, source.constData()) != 0) {
        report(QStringLiteral("Error: Unable to set Synccard source"));
        return 4;
    }
    if (s.source == QLatin1String("internal")) {
        // %.6f sends six decimals; for example, 59.94 is sent as 59.940000.
        if (link->set_par("synccard internal_frequency d%2.2d %.6f", card, s.frequency) != 0) {
            report(QStringLiteral("Error: Unable to set Synccard internal frequency"));
            return 7;
        }
    } else if (!(atLeast(1, 9) && !atLeast(1, 11))) {
        if (link->set_par("synccard external_divisor d%2.2d %d", card, s.divisor) != 0) {
            report(QStringLiteral("Error: Unable to set Synccard external divisor"));
            return 8;
        }
    }
    for (int c = 1; c <= s.channels.size(); ++c) {
        const Channel &ch = *s.channels.at(c - 1);
        // A channel failure is reported and the loop goes on, so the remaining channels are still
        // sent and the result stays 0.
        if (link->set_par("synccard output_delay d%2.2d ch%2.2d %.6f", card, c, ch.delay) != 0)
            report(QStringLiteral("Error: Unable to set Synccard d0%1 channel ch0%2 delay %3")
                       .arg(card)
                       .arg(c)
                       .arg(QString::number(ch.delay, 'g', 6)));
        const char *idle = ch.activeDuringIdle ? "yes" : "no";
        if (link->set_par("synccard output_during_idle d%2.2d ch%2.2d %s", card, c, idle) != 0)
            report(QStringLiteral("Error: Unable to set Synccard d0%1 channel ch0%2 active during idle %3")
                       .arg(card)
                       .arg(c)
                       .arg(QLatin1String(idle)));
    }
    return 0;
}

// Cancel takes the current widget values as actualSettings, then sends back to card d01 the
// snapshot values that differ. This happens only when the dialog opened in direct settings.
void SynccardDialog::reject()
{
    pollTimer->stop();
    clearSettings(actualSettings);
    tracking = false;
    storeActualDirectSettingsToSynccardList();
    const Synccard *actual = recordZero(actualSettings, false);
    const Synccard *previous = recordZero(previousSettings, false);
    // With either snapshot missing, or an opening mode other than direct settings, the dialog just
    // closes.
    if (!actual || !previous || previous->mode != QLatin1String("direct settings")) {
        QDialog::reject();
        return;
    }
    const QByteArray source = controllerBytes(previous->source);
    // The source is restored only when it differs and the card still reports having the earlier
    // source. If that query fails or the answer is not "yes", the dialog closes without restoring
    // the frequency or divisor.
    if (actual->source != previous->source) {
        char value[IOManager::kReplySize] = {0};
        if (link->get_par(value, "synccard has_source d01 %s", source.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get Synccard source"));
            QDialog::reject();
            return;
        }
        if (std::strcmp(value, "yes") != 0) {
            QDialog::reject();
            return;
        }
        if (link->set_par("synccard source d01 %s", source.constData()) != 0)
            report(QStringLiteral("Error: Unable to set Synccard source"));
    }
    // Only the value that belongs to the earlier source is resent, and only when it differs. For
    // example, if the dialog opened on internal at 60 and the source was switched to video, the
    // box now shows 0, so 60 is sent back.
    if (previous->source == QLatin1String("internal")) {
        if (actual->frequency != previous->frequency
            && link->set_par("synccard internal_frequency d01 %.6f", previous->frequency) != 0)
            report(QStringLiteral("Error: Unable to set Synccard internal frequency"));
    } else if (actual->divisor != previous->divisor
               && link->set_par("synccard external_divisor d01 %d", previous->divisor) != 0) {
        report(QStringLiteral("Error: Unable to set Synccard external divisor"));
    }
    QDialog::reject();
}
