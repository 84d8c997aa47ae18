/*
 * Sends a Wake-on-LAN magic packet to a device's MAC address, then shows a progress dialog. The
 * dialog emits try_to_connect on every retry interval. It ends accepted when set_wake_successful
 * is called or after ten ticks, and rejected on Cancel. The interval is shared by all instances
 * and read in the constructor, so setRetryInterval only affects dialogs created afterwards.
 */
#include "EndlessProgressDlg.h"
#include "ui_EndlessProgressDlg.h"

#include "LocalInterfaces.h"
#include "ap_socket.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringList>

namespace {

// Shared among all dialogs; 15000 ms is both the default and the fallback for non-positive values.
int s_retryIntervalMs = 15000;

constexpr int macLength = 6;
constexpr int magicRepeats = 16;
constexpr int ticksUntilClose = 10;
constexpr quint16 wakePorts[] = {7, 9};

} // namespace

EndlessProgressDlg::EndlessProgressDlg(QString name_, QString addressText, unsigned int address,
                                       QString mac_, QWidget *parent, bool cascaded)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint)
    , ui(new Ui::EndlessProgressDlgClass)
    , name(name_)
    , ip_str(addressText)
    , ip(address)
    , mac(mac_)
    , wake_result(false)
    , tick_count(0)
    , is_cascade(cascaded)
{
    ui->setupUi(this);

    ui->label_desc->setFont(QApplication::font());
    const QFontMetrics fm(ui->label_desc->font());
    const QString dots = tr("...");
    QString desc = tr("wake on LAN: %1").arg(name);
    // The name is shortened one character at a time until it fits beside "..." in the label. Text
    // that already fits is left unchanged.
    const int room = ui->label_desc->width() - fm.horizontalAdvance(dots);
    if (fm.horizontalAdvance(desc) > room) {
        while (!desc.isEmpty() && fm.horizontalAdvance(desc) > room)
            desc.chop(1);
        desc += dots;
    }
    ui->label_desc->setText(desc);

    timer.setInterval(s_retryIntervalMs);
    connect(&timer, &QTimer::timeout, this, &EndlessProgressDlg::onTimer);
}

EndlessProgressDlg::~EndlessProgressDlg()
{
    timer.stop();
}

void EndlessProgressDlg::setRetryInterval(int ms)
{
    s_retryIntervalMs = ms > 0 ? ms : 15000;
}

int EndlessProgressDlg::retryInterval()
{
    return s_retryIntervalMs;
}

int EndlessProgressDlg::update_and_exec()
{
    if (is_cascade)
        ui->label_canTakeTowMinutes->setText(tr("waking up can take 2-5 minutes"));

    // The timer starts only after the packet was sent. When sending fails, a warning is shown and
    // 0 is returned without opening the dialog.
    if (wake_obx_on_lan() == 0) {
        timer.start();
        return exec();
    }
    QMessageBox::warning(this, tr("Wake On LAN"), tr("Cannot do wake on LAN for %1.").arg(name));
    return 0;
}

// Builds the standard magic packet: six 0xFF bytes followed by the six MAC bytes repeated 16
// times, 102 bytes in all. Anything other than six hex parts, such as five parts or an empty part,
// returns false and leaves packet untouched. Values above 0xFF keep only their low byte.
bool EndlessProgressDlg::magicPacket(const QString &macText, QByteArray *packet)
{
    const QStringList parts = macText.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != macLength)
        return false;
    char bytes[macLength];
    for (int i = 0; i < macLength; ++i) {
        bool ok = false;
        const uint value = parts.at(i).toUInt(&ok, 16);
        if (!ok)
            return false;
        bytes[i] = char(value & 0xFFu);
    }
    QByteArray p(macLength, char(0xFF));
    p.reserve(macLength * (magicRepeats + 1));
    for (int r = 0; r < magicRepeats; ++r)
        p.append(bytes, macLength);
    if (packet)
        *packet = p;
    return true;
}

int EndlessProgressDlg::wake_obx_on_lan()
{
    QByteArray packet;
    ap_socket *sock = nullptr;
    if (!magicPacket(mac, &packet) || ap_udp_init(&sock, 0, AP_OPEN_BROADCAST) != 0) {
        wake_result = false;
        return 1;
    }

    const quint32 destination = quint32(getBroadcastIp());
    // A refused destination counts as a failed send: tried, not reported.
    if (LocalInterfaces::destinationAllowed(destination)) {
        // The packet goes to ports 7 and 9. Send results are not checked, so only parsing and
        // socket set-up and close decide wake_result.
        for (quint16 port : wakePorts)
            ap_udp_send(sock, packet.constData(), packet.size(), destination, port, 1000);
    }

    if (ap_udp_exit(sock) != 0) {
        wake_result = false;
        return 1;
    }
    wake_result = true;
    return 0;
}

int EndlessProgressDlg::getBroadcastIp()
{
    const QList<LocalInterface> interfaces = LocalInterfaces::all();
    for (const LocalInterface &itf : interfaces) {
        if (!itf.valid || itf.flags == QNetworkInterface::InterfaceFlags(QNetworkInterface::IsLoopBack))
            continue;
        for (const LocalAddressEntry &e : itf.entries) {
            if (e.broadcast.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const quint32 mask = e.netmask.toIPv4Address();
            const quint32 broadcast = e.broadcast.toIPv4Address();
            if ((broadcast & mask) == (quint32(ip) & mask))
                return int(broadcast);
        }
    }
    return int(0xFFFFFFFFu);
}

bool EndlessProgressDlg::get_wake_result()
{
    return wake_result;
}

void EndlessProgressDlg::set_wake_successful()
{
    timer.stop();
    done(QDialog::Accepted);
}

void EndlessProgressDlg::on_pushButton_cancel_clicked()
{
    // Resetting tick_count lets a reused dialog count from zero again.
    tick_count = 0;
    timer.stop();
    done(QDialog::Rejected);
}

void EndlessProgressDlg::onTimer()
{
    // Ticks 1 to 9 each emit try_to_connect. The tenth closes the dialog as Accepted even though
    // no wake-up was confirmed; with the default 15 s interval, that happens after 150 s.
    ++tick_count;
    if (tick_count < ticksUntilClose) {
        emit try_to_connect();
        return;
    }
    tick_count = 0;
    timer.stop();
    done(QDialog::Accepted);
}
