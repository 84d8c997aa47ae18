/*
 * Shows the connect dialog's progress as text while it finds a Controller's address and checks it
 * with single UDP datagrams before any command link exists. start_and_exec makes the dialog modal
 * and starts try_connect from a timer, so the checks run inside the dialog's own event loop.
 * try_connect tries the stored address text and then the host name, and queries host name,
 * version, access and serial through receiveTrackboxParam. try_connect_2 runs the same checks
 * silently and reports the outcome as a return code for a Controller given on the command line.
 * The selection dialog passes back host, port, address and MAC through queued slots. Wake-on-LAN
 * runs a progress dialog that calls back into one of the two connect methods and learns of success
 * through sig_connect_successful.
 */
#include "IpDialog.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

#include <cstring>

#include "ControllerText.h"
#include "Orvena2Version.h"
#include "ap_socket.h"
#include "ap_time.h"

#include "EndlessProgressDlg.h"
#include "TrackboxSelection.h"

namespace {
// Each get command has a matching set prefix. receiveTrackboxParam accepts a reply only when it
// begins with that prefix, and it returns the text that follows the prefix.
const char kCmdVersion[] = "orvena2 get system version";
const char kPreVersion[] = "orvena2 set system version ";
const char kCmdHostname[] = "orvena2 get system hostname";
const char kPreHostname[] = "orvena2 set system hostname ";
const char kCmdAccess[] = "orvena2 get system access";
const char kPreAccess[] = "orvena2 set system access ";
const char kCmdProtocol[] = "orvena2 get system protocol_version";
const char kCmdSerial[] = "orvena2 get system controller_serial";
const char kPreSerial[] = "orvena2 set system controller_serial ";
const char kCmdAccessedBy[] = "orvena2 get system accessed_by";
const char kPreAccessedBy[] = "orvena2 set system accessed_by ";

// Shared by every IpDialog. setFailurePauseMs writes it and failurePause reads it.
int g_failurePauseMs = 2000;

// Opens the query socket of one check: broadcast allowed, ephemeral port.
int openQuerySocket(ap_socket **sock)
{
    // The callers treat any result other than 0, or a socket that is still null, as failure.
    return ap_udp_init(sock, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL);
}

// Holds a reference to the caller's pointer, so close() nulls the caller's own variable. Because
// of that, an early explicit close() leaves the destructor nothing to do, and the socket is
// released exactly once on every return path.
struct SocketCloser
{
    ap_socket *&sock;
    ~SocketCloser() { close(); }
    void close()
    {
        if (sock) {
            ap_udp_exit(sock);
            sock = nullptr;
        }
    }
};
}

IpDialog::IpDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    ui.setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/icons/orvena_16x16.png")));
    // Connect stays disabled until try_connect succeeds. The WOL button appears only after a
    // failed version query when a MAC is known.
    ui.pushButton_wol->hide();
    ui.pushButton_connect->setEnabled(false);

    // For example, major 2, minor 1, patch 3 with the suffix "rc" gives "v2.1.3-rc - " followed by
    // the build date. An empty suffix adds no dash.
    QString title = QStringLiteral("v%1.%2.%3")
                        .arg(Orvena2Version::major)
                        .arg(Orvena2Version::minor)
                        .arg(Orvena2Version::patch);
    if (std::strlen(Orvena2Version::suffix) > 0)
        title += QStringLiteral("-%1").arg(QString::fromLatin1(Orvena2Version::suffix));
    title += QStringLiteral(" - %1").arg(QString::fromLatin1(Orvena2Version::buildDate));
    ui.label_title->setText(title);

    m_hostname.clear();
    m_ipText.clear();
    m_mac.clear();
    m_ip = 0;
    // 1 makes try_connect start from the stored address text. setTrackboxIp sets it to 0, so that
    // an address chosen in the selection dialog is used as it stands.
    m_firstCheck = 1;
    m_port = 50105;
    m_wake = false;
    m_cascade = false;

    m_selection = new TrackboxSelection(this);
    // The connections are queued, so these slots run later from an event loop and never inside the
    // emitting call. As a result, the try_connect started by setTrackboxIp runs after the
    // selection dialog's signal has returned.
    connect(m_selection, &TrackboxSelection::trackbox_changed, this, &IpDialog::setTrackbox,
            Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_port, this,
            &IpDialog::setTrackboxPort, Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_ip, this, &IpDialog::setTrackboxIp,
            Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_mac, this,
            &IpDialog::setTrackboxMac, Qt::QueuedConnection);

    // Centres the dialog on the primary screen. Without a primary screen the position is left
    // unchanged.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        move(g.width() / 2 - width() / 2, g.height() / 2 - height() / 2);
    }
}

IpDialog::~IpDialog() = default;

void IpDialog::setFailurePauseMs(int ms)
{
    // A negative value is stored as 0, which means no pause.
    g_failurePauseMs = ms < 0 ? 0 : ms;
}

// The port argument is ignored. The dialog keeps m_port, which only setTrackboxPort changes.
void IpDialog::set_last_trackbox_hostname(QString hostname, unsigned short)
{
    m_hostname = hostname;
}

void IpDialog::set_last_trackbox_ip(QString ip, unsigned short)
{
    m_ipText = ip;
}

void IpDialog::set_last_trackbox_mac(QString mac, unsigned short)
{
    m_mac = mac;
}

void IpDialog::setFixHostname(const QString &hostname)
{
    m_selection->setFixHostname(hostname);
}

void IpDialog::setFixSubnet(const QString &subnet)
{
    m_selection->setFixSubnet(subnet);
}

void IpDialog::setTrackboxSelection(int selection)
{
    m_selection->setTrackboxSelection(selection);
}

void IpDialog::setIsCascade(bool cascade)
{
    m_cascade = cascade;
}

QString IpDialog::fixHostname() const
{
    return m_selection->fixHostname();
}

QString IpDialog::fixSubnet() const
{
    return m_selection->fixSubnet();
}

int IpDialog::getTrackboxSelection() const
{
    return m_selection->getTrackboxSelection();
}

QString IpDialog::get_ip_str(unsigned int ip) const
{
    if (ip == 0)
        ip = m_ip;
    return QStringLiteral("%1.%2.%3.%4")
        .arg((ip >> 24) & 0xff)
        .arg((ip >> 16) & 0xff)
        .arg((ip >> 8) & 0xff)
        .arg(ip & 0xff);
}

// Returns exec()'s result: 1 when the dialog is accepted, through Connect or a successful check in
// wake or selection mode. MainWindow aborts start-up on any other value.
int IpDialog::start_and_exec()
{
    QFont f = ui.label->font();
    f.setBold(true);
    f.setPixelSize(12);
    ui.label->setFont(f);
    // Modal from the first moment: exec() cannot make an already visible
    // window modal.
    setWindowModality(Qt::ApplicationModal);
    raise();
    show();
    // The 10 ms delay lets exec() start first, so the progress lines of try_connect appear in an
    // already visible window.
    QTimer::singleShot(10, this, &IpDialog::try_connect);
    return exec();
}

void IpDialog::showProgress()
{
    ui.textEdit->moveCursor(QTextCursor::End);
    // repaint() paints at once because try_connect blocks the event loop while it waits for
    // replies; otherwise the text would only appear afterwards.
    repaint();
}

// Starts a new paragraph. addText, by contrast, continues the last line, which is how "testing ...
// OK" ends up on one line.
void IpDialog::appendText(const QString &text)
{
    ui.textEdit->append(text);
    showProgress();
}

void IpDialog::addText(const QString &text)
{
    ui.textEdit->moveCursor(QTextCursor::End);
    ui.textEdit->insertPlainText(text);
    showProgress();
}

void IpDialog::failurePause()
{
    // Sleeps on the GUI thread, so the window does not react during the pause.
    ap_time_millisleep(static_cast<uint32_t>(g_failurePauseMs));
}

bool IpDialog::receiveTrackboxParam(void *socket, unsigned int ip, QString command,
                                    QString prefix, QString &value)
{
    ap_socket *sock = static_cast<ap_socket *>(socket);
    char reply[300];
    std::memset(reply, 0, sizeof reply);
    // No address found: 0.0.0.0 would reach this very machine, never a Controller.
    if (ip == 0)
        return false;

    const QByteArray line = controllerBytes(command);
    // Sends size()+1 bytes, so the terminating NUL of the QByteArray goes out with the command.
    const int sent = ap_udp_send(sock, line.constData(), line.size() + 1, ip, m_port, 100000);
    if (sent != 0) {
        appendText(tr("udp send error, err %1 %2").arg(sent).arg(ip));
        return false;
    }

    // Only the asked Controller may answer: a datagram from any other sender
    // is dropped and the wait goes on for the rest of the time.
    const qint64 waitUs = 500000;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The remaining time is recomputed from the clock on every pass. Datagrams from other
        // senders therefore never extend the total wait beyond waitUs, where nsecsElapsed()/1000
        // turns nanoseconds into the same microsecond unit.
        const qint64 left = waitUs - clock.nsecsElapsed() / 1000;
        if (left <= 0)
            return false;
        std::memset(reply, 0, sizeof reply);
        uint32_t from = 0;
        // A negative result, such as a timeout or an error, ends the query with false. In that
        // case value is left untouched.
        const int got = ap_udp_receive_from(sock, reply, sizeof reply, &from, nullptr, left, 0);
        if (got < 0)
            return false;
        if (from == ip)
            break;
    }

    const QByteArray text(reply); // up to the first NUL
    const QByteArray pre = controllerBytes(prefix);
    // An empty prefix, as the protocol query uses, matches every reply, and value then receives
    // the whole reply line.
    if (!text.startsWith(pre))
        return false;
    value = controllerText(text.mid(pre.size()));
    return true;
}

void IpDialog::runSelectionDialog()
{
    m_selection->update_and_exec();
}

// Removes characters from the end one at a time until the text fits the label width minus the
// width of the dots. The dots are added only if something was cut. A name that already fits comes
// back unchanged. When the room is zero or negative, the loop stops at an empty string and only
// the dots remain.
QString IpDialog::fitName(const QString &name, const QFont &font) const
{
    const QFontMetrics fm(font);
    const QString dots = tr("...");
    const int room = ui.label_trackbox->width() - fm.horizontalAdvance(dots);
    QString shown = name;
    bool cut = false;
    while (!shown.isEmpty() && fm.horizontalAdvance(shown) > room) {
        shown.chop(1);
        cut = true;
    }
    if (cut)
        shown += dots;
    return shown;
}

// Return codes: 0 means checked and Connect enabled. 1 means the failure was shown and the
// selection dialog or WOL button was offered. -1 means the host name query failed after access was
// granted. -14 means no socket could be opened.
int IpDialog::try_connect()
{
    ap_socket *sock = nullptr;
    const int opened = openQuerySocket(&sock);
    if (opened != 0 || !sock) {
        appendText(tr("cannot start udp socket, error %1").arg(opened));
        failurePause();
        return -14;
    }
    SocketCloser closer{sock};

    // The blank lines push older output up in the text area.
    appendText(QStringLiteral("\n \n \n \n \n \n \n \n"));

    // Find the address.
    QString answer;
    // With m_firstCheck 0, m_ip was already set by setTrackboxIp. Only the message is printed; no
    // lookup is done.
    if (m_firstCheck == 0) {
        appendText(tr("resolving '%1'").arg(m_hostname));
    } else {
        m_ip = ap_ip_name2ip(m_ipText.toLatin1().constData());
        m_failedIp = 0;
        if (m_ip != 0) {
            appendText(tr("testing '%1'... ").arg(get_ip_str(m_ip)));
            // The stored address must answer with the expected host name. If it does not answer,
            // the address is remembered in m_failedIp. If it answers with a different name, it is
            // only dropped.
            if (!receiveTrackboxParam(sock, m_ip, kCmdHostname, kPreHostname, answer)) {
                addText(tr("unsuccessful"));
                m_failedIp = m_ip;
                m_ip = 0;
            } else if (answer == m_hostname) {
                addText(tr("OK"));
            } else {
                m_ip = 0;
            }
        }
        if (m_ip == 0) {
            appendText(tr("resolving '%1'... ").arg(m_hostname));
            const unsigned int resolved = ap_ip_name2ip(m_hostname.toLatin1().constData());
            // A name that resolves to the address that has just failed is not tested a second
            // time. m_ip falls back to m_failedIp, which can be 0.
            if (resolved == 0 || resolved == m_failedIp) {
                addText(tr("unsuccessful"));
                m_ip = m_failedIp;
            } else {
                addText(tr("OK"));
                m_ip = resolved;
                appendText(tr("resolved '%1', testing... ").arg(get_ip_str(m_ip)));
                answer.clear();
                if (!receiveTrackboxParam(sock, m_ip, kCmdHostname, kPreHostname, answer)) {
                    addText(tr("unsuccessful"));
                    m_ip = 0;
                } else if (answer != m_hostname) {
                    appendText(QStringLiteral(" "));
                    addText(tr("\nController has changed"));
                    addText(tr("\nexpected: '%1'").arg(m_hostname));
                    addText(tr("\nfound: '%1'").arg(answer));
                    closer.close();
                    failurePause();
                    runSelectionDialog();
                    return 1;
                } else {
                    addText(tr("OK"));
                }
            }
        }
    }
    // Carries on with the failed address, or with 0. receiveTrackboxParam returns false for 0.
    // Example: no stored address and an unresolvable name give m_ip 0, the version query fails,
    // and the no-connection branch below runs.
    if (m_ip == 0) {
        appendText(QString());
        addText(tr("\nno default Controller found"));
        failurePause();
        m_ip = m_failedIp;
    }

    // Version.
    QString version;
    if (!receiveTrackboxParam(sock, m_ip, kCmdVersion, kPreVersion, version)) {
        appendText(tr("\nno connection to"));
        appendText(tr("Controller '%1'").arg(m_hostname));
        closer.close();
        failurePause();
        // Without a MAC, only the selection dialog can help. With a MAC, the WOL button takes the
        // place of Connect, so the operator can wake the Controller.
        if (m_mac.isEmpty()) {
            runSelectionDialog();
        } else {
            ui.pushButton_connect->hide();
            ui.pushButton_wol->show();
        }
        return 1;
    }

    // Access.
    QString access;
    const bool gotAccess = receiveTrackboxParam(sock, m_ip, kCmdAccess, kPreAccess, access);
    // No reply, or the access value "none", both count as no connection. A following accessed_by
    // line is shown only when the access query itself was answered.
    if (!gotAccess || access == QLatin1String("none")) {
        appendText(tr("\nno connection to"));
        appendText(tr("Controller '%1'").arg(m_hostname));
        if (gotAccess) {
            QString protocolLine;
            if (receiveTrackboxParam(sock, m_ip, kCmdProtocol, QString(), protocolLine)) {
                // The fifth word of the whole reply line is the version.
                const QString word = protocolLine.section(QLatin1Char(' '), 4, 4);
                QString digits = word.toLower();
                for (QChar &c : digits) {
                    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                        c = QLatin1Char(' ');
                }
                digits = digits.trimmed().section(QLatin1Char(' '), 0, 0);
                bool ok = false;
                int major = digits.section(QLatin1Char('.'), 0, 0).toInt(&ok);
                if (!ok)
                    major = 0;
                int minor = digits.section(QLatin1Char('.'), 1, 1).toInt(&ok);
                if (!ok)
                    minor = 0;
                if (major > 1 || (major == 1 && minor > 0)) {
                    QString by;
                    // Only an accessed_by reply whose first word is "ip" is shown, and then only
                    // its second word.
                    if (receiveTrackboxParam(sock, m_ip, kCmdAccessedBy, kPreAccessedBy, by)
                        && by.section(QLatin1Char(' '), 0, 0) == QLatin1String("ip")) {
                        appendText(tr("accessed by %1").arg(by.section(QLatin1Char(' '), 1, 1)));
                    }
                }
            }
        }
        closer.close();
        failurePause();
        return 1;
    }

    // Host name once more: the Controller must still be there.
    QString name;
    // Asks for the host name once more after the access check. This is the one failure that
    // returns -1 instead of 1.
    if (!receiveTrackboxParam(sock, m_ip, kCmdHostname, kPreHostname, name)) {
        addText(tr("\nController has changed"));
        addText(tr("\nexpected: '%1'").arg(m_hostname));
        addText(tr("\nfound: '%1'").arg(QString()));
        closer.close();
        failurePause();
        runSelectionDialog();
        return -1;
    }

    QString serial;
    // The serial is optional: an unanswered query shows "unknown". Only the first word of the
    // version reply is shown.
    if (!receiveTrackboxParam(sock, m_ip, kCmdSerial, kPreSerial, serial))
        serial = tr("unknown");
    addText(tr("\n\nController: '%1'").arg(name));
    addText(tr("\nSerial %1 Version %2 ").arg(serial, version.section(QLatin1Char(' '), 0, 0)));

    QFont small = ui.label_luxira->font();
    small.setPointSize(9);
    ui.label_luxira->setFont(small);
    ui.label_luxira->setText(tr("Controller"));
    QFont bold = small;
    bold.setBold(true);
    ui.label_trackbox->setFont(bold);
    ui.label_trackbox->setText(fitName(name, bold));
    ui.label->setFont(bold);
    // The dialog is accepted when the operator presses Connect, or right away in wake mode below.
    ui.pushButton_connect->setEnabled(true);
    ui.pushButton_connect->setFocus();
    repaint();
    closer.close();
    ui.pushButton_connect->show();
    ui.pushButton_wol->hide();

    // m_wake is set by runWakeOnLan. A success then tells the progress dialog and closes this
    // dialog as accepted.
    if (m_wake) {
        emit sig_connect_successful();
        accept();
    }
    return 0;
}

// Return codes: 0 means full access. 1 means no host-name reply with a MAC known, or access held
// by the sender named in the message box. 2 means access is not full and accessed_by was not
// answered. -1 to -6 mean the socket, host name, address text, host-name reply without a MAC,
// version or access failed.
int IpDialog::try_connect_2()
{
    ap_socket *sock = nullptr;
    if (openQuerySocket(&sock) != 0 || !sock)
        return -1;
    SocketCloser closer{sock};

    // Only a host name is known. It is resolved, and the dotted form is stored in m_ipText.
    if (m_ipText.isEmpty() && !m_hostname.isEmpty()) {
        m_ip = ap_ip_name2ip(m_hostname.toLatin1().constData());
        if (m_ip == 0)
            return -2;
        m_ipText = get_ip_str(m_ip);
    }
    // An address kept from an earlier call is reused, for example when the wake dialog retries.
    // Only otherwise is the text parsed.
    if (m_ip == 0) {
        m_ip = ap_ip_name2ip(m_ipText.toLatin1().constData());
        if (m_ip == 0)
            return -3;
    }

    QString name;
    if (!receiveTrackboxParam(sock, m_ip, kCmdHostname, kPreHostname, name))
        return m_mac.isEmpty() ? -4 : 1;
    // From here on, the dialog uses the name the Controller reports for itself.
    m_hostname = name;

    QString version;
    if (!receiveTrackboxParam(sock, m_ip, kCmdVersion, kPreVersion, version))
        return -5;
    QString access;
    if (!receiveTrackboxParam(sock, m_ip, kCmdAccess, kPreAccess, access))
        return -6;

    // Only the exact value "full" counts as success on this path.
    if (access == QLatin1String("full")) {
        closer.close();
        if (m_wake) {
            emit sig_connect_successful();
            accept();
        }
        return 0;
    }

    QString by;
    const bool gotBy = receiveTrackboxParam(sock, m_ip, kCmdAccessedBy, kPreAccessedBy, by);
    closer.close();
    if (gotBy) {
        QMessageBox::critical(this, tr("Error"),
                              tr("Unable to connect Controller %1\nController is accessed by %2")
                                  .arg(m_hostname, by));
        return 1;
    }
    QMessageBox::critical(this, tr("Error"), tr("Unable to connect Controller %1").arg(m_hostname));
    return 2;
}

// m_wake stays true afterwards, so every later successful check accepts the dialog. The progress
// dialog and its connections are destroyed once its update_and_exec returns.
void IpDialog::runWakeOnLan(bool retryWithTryConnect2)
{
    m_wake = true;
    EndlessProgressDlg *dlg =
        new EndlessProgressDlg(m_hostname, m_ipText, m_ip, m_mac, this, m_cascade);
    if (retryWithTryConnect2)
        connect(dlg, &EndlessProgressDlg::try_to_connect, this, &IpDialog::try_connect_2);
    else
        connect(dlg, &EndlessProgressDlg::try_to_connect, this, &IpDialog::try_connect);
    connect(this, &IpDialog::sig_connect_successful, dlg,
            &EndlessProgressDlg::set_wake_successful);
    dlg->update_and_exec();
    delete dlg;
}

void IpDialog::doWakeOnLan()
{
    runWakeOnLan(true);
}

void IpDialog::on_pushButton_wol_clicked()
{
    runWakeOnLan(false);
}

void IpDialog::on_pushButton_connect_clicked()
{
    accept();
}

void IpDialog::on_pushButton_other_clicked()
{
    runSelectionDialog();
}

void IpDialog::on_pushButton_exit_clicked()
{
    reject();
}

void IpDialog::setTrackbox(QString hostname)
{
    m_hostname = hostname;
}

void IpDialog::setTrackboxPort(unsigned int port)
{
    m_port = static_cast<unsigned short>(port);
}

// try_connect then uses the chosen address without any lookup. A result of 0 closes this dialog as
// accepted, so exec() in start_and_exec returns 1.
void IpDialog::setTrackboxIp(unsigned int ip)
{
    m_firstCheck = 0;
    m_ip = ip;
    if (try_connect() == 0)
        done(QDialog::Accepted);
}

void IpDialog::setTrackboxMac(QString mac)
{
    m_mac = mac;
}

// Keys 2, 4, 6 and 8 move the frameless window by 10 pixels down, left, right or up. All other
// keys keep the default dialog handling.
void IpDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_2:
        move(x(), y() + 10);
        return;
    case Qt::Key_4:
        move(x() - 10, y());
        return;
    case Qt::Key_6:
        move(x() + 10, y());
        return;
    case Qt::Key_8:
        move(x(), y() - 10);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void IpDialog::mousePressEvent(QMouseEvent *event)
{
    // The hint about moving the window appears as a tooltip only after the first mouse press.
    setToolTip(tr("Press 2, 4, 6 or 8 to move the window"));
    QDialog::mousePressEvent(event);
}
