// The check of a slave candidate the operator names by host name or address:
// asked directly over UDP, without the master, before the master is told.
#include "CascadedSettingsDlg.h"

#include "CandidateLink.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ap_socket.h"

#include <QMessageBox>
#include <QRegularExpression>

#include <memory>

namespace {

const char kVersionQuery[] = "orvena2 get system version";
const char kAccessQuery[] = "orvena2 get system access";
const char kCanSlaveQuery[] = "orvena2 get system can_slave";
// This is the prefix of a valid version reply; isAvailableAsSlave reads the version one character
// past it, after the separating blank.
const QByteArray kVersionReply("orvena2 set system version");

void warn(QWidget *parent, const char *text)
{
    QMessageBox::warning(parent, QStringLiteral("Orvena2"), QString::fromLatin1(text), QMessageBox::Ok);
}

// What the address entry accepts; text set around the entry's validator is held to it too,
// since it goes into a command line as one word.
bool fitsEntry(const QString &text)
{
    // Up to 100 letters, digits, dots and hyphens and nothing else, so blanks, quotes and the
    // empty text are refused.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9.-]{1,100}$"));
    return word.match(text).hasMatch();
}

// The socket to the candidate the text names; null when the text or its address is refused.
std::unique_ptr<CandidateLink> openCandidate(const QString &text)
{
    if (!fitsEntry(text))
        return nullptr;
    const uint32_t address = CandidateLink::resolve(text);
    // Zero is resolve's value for a name that gives no address.
    if (address == 0)
        return nullptr;
    auto link = std::make_unique<CandidateLink>(address);
    // A refused destination or a failed socket leaves the link closed; it is dropped here so
    // callers only test for null.
    if (!link->isOpen())
        return nullptr;
    return link;
}

} // namespace

bool CascadedSettingsDlg::isIpAddress(QString text)
{
    text = text.toLower().simplified();
    if (text.count(QLatin1Char('.')) != 3)
        return false;
    text.remove(QLatin1Char('.'));
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool CascadedSettingsDlg::isLastPartOfIpAllowed(QString text)
{
    bool ok = false;
    const int last = text.section(QLatin1Char('.'), 3, 3).toInt(&ok, 10);
    return ok && last >= 1 && last <= 254;
}

bool CascadedSettingsDlg::isValidIpOrHostname(QString text)
{
    // A dotted address ending in 0 or 255 is refused without any datagram; host names go straight
    // to the queries.
    if (isIpAddress(text) && !isLastPartOfIpAllowed(text))
        return false;
    const std::unique_ptr<CandidateLink> link = openCandidate(text);
    QByteArray reply;
    // Both a version reply and an access reply of any level are needed. The && chain stops at the
    // first failure, so at most two round trips of up to 600 ms each.
    return link && link->query(kVersionQuery, &reply) && reply.startsWith(kVersionReply)
           && link->query(kAccessQuery, &reply) && reply.startsWith("orvena2 set system access ");
}

bool CascadedSettingsDlg::isAvailableAsSlave(QString text)
{
    const std::unique_ptr<CandidateLink> link = openCandidate(text);
    QByteArray reply;
    // Only full access qualifies, which is stricter than the access test in isValidIpOrHostname.
    if (!link || !link->query(kAccessQuery, &reply) || reply != "orvena2 set system access full")
        return false;
    if (!link->query(kVersionQuery, &reply) || !reply.startsWith(kVersionReply))
        return false;
    // "v" and three numbers after the parameter and its blank.
    static const QRegularExpression version(QStringLiteral("^v([0-9]{1,9})\\.([0-9]{1,9})\\.([0-9]{1,9})"));
    // For "orvena2 set system version v2.6.1" the text after the prefix and its blank is "v2.6.1",
    // which gives major 2 and minor 6.
    const QRegularExpressionMatch m = version.match(controllerText(reply.mid(kVersionReply.size() + 1)));
    if (!m.hasMatch())
        return false;
    const int major = m.captured(1).toInt();
    const int minor = m.captured(2).toInt();
    // Only versions above 2.5 pass: 2.6 and 3.0 pass, while 2.5.9 and 1.9 fail.
    if (!(major > 2 || (major == 2 && minor > 5)))
        return false;
    // This third query runs only after access and version passed, so a candidate costs up to three
    // round trips here.
    return link->query(kCanSlaveQuery, &reply) && reply == "orvena2 set system can_slave yes";
}

bool CascadedSettingsDlg::isIpInListAvailableSlaves(QString text)
{
    // A host name is turned into dotted text so it can match the dotted addresses in the candidate
    // list; a failed lookup counts as not listed.
    if (!isIpAddress(text)) {
        const uint32_t address = CandidateLink::resolve(text);
        if (address == 0)
            return false;
        unsigned a = 0, b = 0, c = 0, d = 0;
        ap_ip_ip2num(&a, &b, &c, &d, address);
        text = QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
    }
    for (const SlaveInfo *info : qAsConst(listAvailableSlaves))
        if (info->ip == text)
            return true;
    return false;
}

void CascadedSettingsDlg::on_pushButton_addSlave_clicked()
{
    const QString text = ui.lineEdit_addSlave->text();
    // The wait cursor covers the blocking queries of the validity check. It is reset before the
    // warnings so the message box does not show it.
    setCursor(Qt::WaitCursor);
    if (!isValidIpOrHostname(text)) {
        setCursor(Qt::ArrowCursor);
        warn(this, "IP address or hostname is not valid");
        return;
    }
    setCursor(Qt::ArrowCursor);
    // A candidate the master already lists needs no adding and is refused before any further
    // query.
    if (isIpInListAvailableSlaves(text)) {
        warn(this, "IP address is already as a Cascaded System slave available");
        return;
    }
    if (!isAvailableAsSlave(text)) {
        warn(this, "IP address is not available as a Cascaded System slave");
        return;
    }
    // The text reaches the master only after all three checks, as the single word the entry
    // pattern allows.
    const QByteArray typed = controllerBytes(text);
    char reply[IOManager::kReplySize] = {0};
    // A failed command is only logged. The dialog is still marked modified and refreshes its
    // candidates.
    if (ioManager->execute_cmd(reply, "orvena2 cascade add_scanned_slave %s", typed.constData()) != 0)
        sendEventLine(ioManager, QStringLiteral("Error: Unable to add Cascaded System slave ") + text);
    modified = true;
    // The refresh in 100 ms lets the newly added candidate show up in the available table.
    availableRefreshTimer.start(100);
}
