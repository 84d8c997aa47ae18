/*
 * Drives the candidate check of the cascade settings dialog: whether a typed address or name is a
 * valid Controller, and whether it can serve as a slave. One master sim and one candidate sim
 * start once in initTestCase. Before each test, init resets the candidate's answers, faults and
 * logs and installs a fresh name table. Some tests swap the candidate for a Responder, a UDP
 * thread on a private loopback address that records every datagram, so byte counts, reply sizes
 * and reply senders can be controlled. The check blocks the GUI thread, so the responder answers
 * from a thread of its own.
 */
#include <QtTest>

#include "CascadeRig.h"
#include "ModalAnswerer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// A loopback address of this process for the test responders, away from the sims' 127.0.A.B.
QString responderAddress(int last)
{
    // The second octet falls in 100..199 and the third in 1..250, so the address never meets the
    // 127.0.x.x sims; for example pid 12345 gives 127.145.124.last.
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("127.%1.%2.%3").arg(100 + pid % 100).arg(1 + (pid / 100) % 250).arg(last);
}

// Returns a UDP descriptor bound to address:port, or -1 when the socket cannot be made or bound;
// port 0 lets the system choose the port.
int boundSocket(const QString &address, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// A Controller stand-in on its own thread (the check blocks the GUI thread):
// answers the three queries, padded to a datagram size, optionally from another address.
class Responder
{
public:
    // The listening socket takes the fixed port the check's queries reach. With replyFrom set,
    // replies leave from a second socket on that other address and a system-chosen port. The
    // thread starts even when binding failed, and ok() reports that.
    Responder(const QString &address, int padTo = 0, const QString &replyFrom = QString())
        : address_(address), padTo_(padTo)
    {
        fd_ = boundSocket(address, 50105);
        out_ = replyFrom.isEmpty() ? fd_ : boundSocket(replyFrom, 0);
        thread_ = std::thread([this] { run(); });
    }
    // Stops the loop and joins before closing, so the thread never polls or sends on a closed
    // descriptor; the 20 ms poll timeout bounds how long the join waits.
    ~Responder()
    {
        stop_ = true;
        thread_.join();
        // out_ is closed here only when it is a second socket; otherwise it is fd_ and is closed
        // once below.
        if (out_ != fd_ && out_ >= 0)
            ::close(out_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0 && out_ >= 0; }
    // Copied under the lock because the responder thread appends concurrently.
    QList<QPair<QByteArray, int>> received()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout keeps the loop rechecking stop_; poll ignores a descriptor of -1,
            // so after a failed bind the loop only idles here.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[512];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
            if (n <= 0)
                continue;
            // The query text stops at its first NUL while the stored size keeps the full datagram
            // length: "orvena2 get system version" plus its NUL gives 26 text bytes and size 27.
            const QByteArray query(buf, int(::strnlen(buf, size_t(n))));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append({query, int(n)});
            }
            // mid(12) drops the 12-character "orvena2 get " prefix, so "orvena2 get system
            // version" becomes "orvena2 set system version v3.0.0"; access gets "full" and
            // anything else "yes".
            QByteArray reply = "orvena2 set " + query.mid(12) + ' '
                               + (query.endsWith("version") ? "v3.0.0" : query.endsWith("access") ? "full" : "yes");
            reply.append('\0');
            // Pads with NULs up to padTo bytes, so padTo 299 gives a 299-byte datagram; a reply
            // already that long or longer is sent as is.
            if (padTo_ > reply.size())
                reply.append(QByteArray(padTo_ - reply.size(), '\0'));
            ::sendto(out_, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<sockaddr *>(&from), len);
        }
    }
    QString address_;
    int padTo_;
    int fd_ = -1;
    int out_ = -1;
    // Atomic because the destructor writes it on the test thread while the loop reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    QList<QPair<QByteArray, int>> received_;
};

// The three queries of the check as text, without the trailing NUL they carry on the wire.
const QString kVersion = QStringLiteral("orvena2 get system version");
const QString kAccess = QStringLiteral("orvena2 get system access");
const QString kCanSlave = QStringLiteral("orvena2 get system can_slave");

} // namespace

class TestCascadeCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void validity_data();
    void validity();
    void fourthPartOneGoesOn();
    void versions_data();
    void versions();
    void accessAndCanSlave_data();
    void accessAndCanSlave();
    void datagramsInOrderWithTheirNul();
    void replySizeAndSender_data();
    void replySizeAndSender();
    void lookupComparesDottedForms();
    void addFlow();
    void addRefusals_data();
    void addRefusals();
    void failedAddStillRefreshes();

private:
    QString candidateUdp();
    CascadeRig master;
    SimFixture candidate;
    std::unique_ptr<FakeNames> names;
};

void TestCascadeCheck::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVENA2_NET_INTERFACES"));   // the loopback-only setting of every test
    QVERIFY(master.start(1, 12));
    QVERIFY(candidate.start());
    QVERIFY(candidate.setParam("system hostname", "orvena-cand"));
}

void TestCascadeCheck::init()
{
    // The old table is destroyed first because its destructor clears the lookup hook; destroying
    // it after the new one was built would remove the new hook.
    names.reset();
    names.reset(new FakeNames);
    // Both names map to the candidate sim; any other name is missing from the table and resolves
    // to 0.
    names->table.insert("localhost", candidate.addressNum());
    names->table.insert("ctl-cand", candidate.addressNum());
    // Defaults for each test: a version above the v2.6.0 minimum, full access and can_slave yes,
    // so every check passes unless a test changes one.
    QVERIFY(candidate.setParam("system version", "v2.14.1"));
    QVERIFY(candidate.setParam("system access", "full"));
    QVERIFY(candidate.setParam("system can_slave", "yes"));
    QVERIFY(candidate.clearFaults());
    candidate.clearLog();
    master.sim.clearLog();
    master.events.clear();
}

QString TestCascadeCheck::candidateUdp()
{
    return candidate.receivedLines("udp").join('|');
}

void TestCascadeCheck::validity_data()
{
    // The candidate's first three octets, used to build addresses on its network with a chosen
    // fourth part.
    const QString net = candidate.address().section('.', 0, 2);
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("traffic");
    QTest::addColumn<QString>("asked");
    // Rows with an empty asked column are refused before any lookup; "five parts" and "beyond
    // loopback" are looked up and still refused without reaching the candidate.
    QTest::newRow("fourth part 0") << net + ".0" << false << false << QString();
    QTest::newRow("fourth part 255") << net + ".255" << false << false << QString();
    QTest::newRow("empty fourth part") << net + "." << false << false << QString();
    QTest::newRow("three points alone") << "..." << false << false << QString();
    QTest::newRow("the candidate") << candidate.address() << true << true << candidate.address();
    QTest::newRow("five parts: a name") << "1.2.3.4.5" << false << false << "1.2.3.4.5";
    QTest::newRow("unknown name") << "no-such-ctl" << false << false << "no-such-ctl";
    QTest::newRow("name of the candidate") << "localhost" << true << true << "localhost";
    QTest::newRow("beyond loopback") << "10.1.2.3" << false << false << "10.1.2.3";
    QTest::newRow("blank inside") << "ctl cand" << false << false << QString();
}

void TestCascadeCheck::validity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, traffic);
    QFETCH(QString, asked);
    QElapsedTimer t;
    t.start();
    QCOMPARE(master.dlg->isValidIpOrHostname(text), valid);
    // The lookup runs at most once per check, and only for texts that the dialog does not refuse
    // by their form alone.
    QCOMPARE(names->asked, asked.isEmpty() ? QStringList() : QStringList({asked}));
    QCOMPARE(!candidateUdp().isEmpty(), traffic);
    // A valid address costs exactly two queries to the candidate: version first, then access.
    if (valid)
        QCOMPARE(candidateUdp(), QStringList({kVersion, kAccess}).join('|'));
    // A rejection must not wait on the network: it has to return within 400 ms.
    if (!traffic)
        QVERIFY(t.elapsed() < 400);
}

void TestCascadeCheck::fourthPartOneGoesOn()
{
    // Fourth part 1 is accepted, unlike 0 and 255, and the responder gets both validity queries.
    const QString address = responderAddress(1);
    Responder r(address);
    QVERIFY(r.ok());
    QVERIFY(master.dlg->isValidIpOrHostname(address));
    QCOMPARE(r.received().size(), 2);
}

void TestCascadeCheck::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("available");
    // v2.6.0 is the lowest accepted version; "v2.6" with two numbers and "2.6.0" without the
    // leading v are both refused.
    QTest::newRow("2.6.0") << "v2.6.0" << true;
    QTest::newRow("2.10.0") << "v2.10.0" << true;
    QTest::newRow("3.0.0") << "v3.0.0" << true;
    QTest::newRow("2.5.9") << "v2.5.9" << false;
    QTest::newRow("1.9.9") << "v1.9.9" << false;
    QTest::newRow("two numbers") << "v2.6" << false;
    QTest::newRow("no v") << "2.6.0" << false;
}

void TestCascadeCheck::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, available);
    QVERIFY(candidate.setParam("system version", version));
    QCOMPARE(master.dlg->isAvailableAsSlave(candidate.address()), available);
    // The availability check asks access, then version, and asks can_slave only once the version
    // is accepted.
    QCOMPARE(candidateUdp(), (available ? QStringList({kAccess, kVersion, kCanSlave}) : QStringList({kAccess, kVersion})).join('|'));
}

void TestCascadeCheck::accessAndCanSlave_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("available");
    QTest::newRow("access none") << "system access" << "none" << QString() << true << false;
    QTest::newRow("can_slave no") << "system can_slave" << "no" << QString() << true << false;
    // The fault rows make the address both invalid and unavailable, while "access none" and
    // "can_slave no" still pass validity and fail only availability.
    QTest::newRow("access silent") << QString() << QString() << "silence @ orvena2 get system access" << false << false;
    QTest::newRow("version refused") << QString() << QString() << "error orvena2 err -2 \"x\" @ orvena2 get system version" << false << false;
}

void TestCascadeCheck::accessAndCanSlave()
{
    QFETCH(QString, param);
    QFETCH(QString, value);
    QFETCH(QString, fault);
    QFETCH(bool, valid);
    QFETCH(bool, available);
    if (!param.isEmpty())
        QVERIFY(candidate.setParam(param, value));
    if (!fault.isEmpty())
        QVERIFY(candidate.fault(fault));
    QCOMPARE(master.dlg->isValidIpOrHostname("ctl-cand"), valid);
    // The fault is set again before the availability check, so both checks run against it.
    if (!fault.isEmpty())
        QVERIFY(candidate.fault(fault));
    QCOMPARE(master.dlg->isAvailableAsSlave("ctl-cand"), available);
}

void TestCascadeCheck::datagramsInOrderWithTheirNul()
{
    const QString address = responderAddress(10);
    Responder r(address);
    QVERIFY(r.ok());
    QVERIFY(master.dlg->isValidIpOrHostname(address));
    QVERIFY(master.dlg->isAvailableAsSlave(address));
    const QList<QPair<QByteArray, int>> got = r.received();
    // Two datagrams come from the validity check and three from the availability check. Each
    // carries its trailing NUL, so every size is text length plus one: 26+1 for version, 25+1 for
    // access, 28+1 for can_slave.
    QCOMPARE(got.size(), 5);
    const QList<QPair<QByteArray, int>> expected = {
        {kVersion.toLatin1(), 27}, {kAccess.toLatin1(), 26},
        {kAccess.toLatin1(), 26}, {kVersion.toLatin1(), 27}, {kCanSlave.toLatin1(), 29}};
    QCOMPARE(got, expected);
}

void TestCascadeCheck::replySizeAndSender_data()
{
    QTest::addColumn<int>("padTo");
    QTest::addColumn<bool>("fromOther");
    QTest::addColumn<bool>("valid");
    // A 299-byte reply is still read; a 300-byte reply, or one sent from a different address,
    // makes both checks fail.
    QTest::newRow("299 bytes") << 299 << false << true;
    QTest::newRow("300 bytes") << 300 << false << false;
    QTest::newRow("from another address") << 0 << true << false;
}

void TestCascadeCheck::replySizeAndSender()
{
    QFETCH(int, padTo);
    QFETCH(bool, fromOther);
    QFETCH(bool, valid);
    const QString address = responderAddress(20);
    Responder r(address, padTo, fromOther ? responderAddress(21) : QString());
    QVERIFY(r.ok());
    QCOMPARE(master.dlg->isValidIpOrHostname(address), valid);
    QCOMPARE(master.dlg->isAvailableAsSlave(address), valid);
}

void TestCascadeCheck::lookupComparesDottedForms()
{
    CascadedSettingsDlg &d = *master.dlg;
    // The list holds owned pointers, so they are deleted before clearing, and the candidate
    // becomes its only entry.
    qDeleteAll(d.listAvailableSlaves);
    d.listAvailableSlaves.clear();
    d.listAvailableSlaves << new SlaveInfo{"cand", candidate.address(), true};
    // Dotted texts are matched without calling the lookup; only names go through the hook, as
    // names->asked shows at the end.
    QVERIFY(d.isIpInListAvailableSlaves(candidate.address()));
    QVERIFY(d.isIpInListAvailableSlaves("ctl-cand"));
    QVERIFY(!d.isIpInListAvailableSlaves("no-such-ctl"));
    const QString leadingZero = candidate.address().section('.', 0, 2) + ".0" + candidate.address().section('.', 3, 3);
    QVERIFY(!d.isIpInListAvailableSlaves(leadingZero));
    QCOMPARE(names->asked, QStringList({"ctl-cand", "no-such-ctl"}));
}

void TestCascadeCheck::addFlow()
{
    master.sim.clearLog();
    bool modified = false, refreshing = false;
    QStringList rows;
    // The actions run while the dialog is modal, and both logs are cleared inside so that only the
    // Add's traffic is counted.
    master.open([&] {
        master.sim.clearLog();
        candidate.clearLog();
        master.dlg->ui.lineEdit_addSlave->setText("ctl-cand");
        QElapsedTimer t;
        t.start();
        master.dlg->ui.pushButton_addSlave->click();
        qInfo("Add took %lld ms", t.elapsed());
        // modified and the refresh timer are read right after the click, while the refresh is
        // still running; the wait then gives it up to 30 s to finish.
        modified = master.dlg->modified;
        refreshing = master.dlg->availableRefreshTimer.isActive();
        QTRY_VERIFY_WITH_TIMEOUT(!master.dlg->availableRefreshTimer.isActive(), 30000);
        rows = CascadeRig::column(master.dlg->ui.tableWidget_available, 1);
    });
    QVERIFY(modified);
    QVERIFY(refreshing);
    QVERIFY(rows.contains("ctl-cand"));
    // Add runs the validity check (version, access), then the availability check (access, version,
    // can_slave), and only then asks the master to add the name and reads the candidate count.
    QCOMPARE(candidateUdp(), QStringList({kVersion, kAccess, kAccess, kVersion, kCanSlave}).join('|'));
    QVERIFY(isOrderedSubsequence(master.lines(), {"orvena2 cascade add_scanned_slave ctl-cand",
                                                  "orvena2 get cascade number_of_scanned_slaves"}));
    // add_scanned_slave is sent once, with the name as typed.
    QCOMPARE(master.lines().filter("add_scanned_slave").size(), 1);
}

void TestCascadeCheck::addRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("udp");
    // Each row shows how far the checks get: an unknown name sends nothing, an already listed
    // address stops after the validity queries, and access none stops the availability check after
    // its first query.
    QTest::newRow("not valid") << "no-such-ctl" << "IP address or hostname is not valid" << QString();
    QTest::newRow("already a candidate") << "ctl-listed" << "IP address is already as a Cascaded System slave available"
                                         << QStringList({kVersion, kAccess}).join('|');
    QTest::newRow("not available") << "ctl-none" << "IP address is not available as a Cascaded System slave"
                                    << QStringList({kVersion, kAccess, kAccess}).join('|');
}

void TestCascadeCheck::addRefusals()
{
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(QString, udp);
    // ctl-none also maps to the candidate, whose access is set to none only in its own row.
    names->table.insert("ctl-none", candidate.addressNum());
    if (text == "ctl-none")
        QVERIFY(candidate.setParam("system access", "none"));
    QStringList boxes, titles;
    QString entry;
    bool modified = true;
    master.open([&] {
        // The master lists the candidate's address once it is known under another name.
        if (text == "ctl-listed") {
            // Added after the dialog has read its candidates, so the refresh at opening cannot
            // replace this entry.
            names->table.insert("ctl-listed", candidate.addressNum());
            master.dlg->listAvailableSlaves << new SlaveInfo{"listed", candidate.address(), true};
        }
        master.sim.clearLog();
        candidate.clearLog();
        // Answers each message box with OK and records its text and title, so the refused Add
        // returns to the test.
        ModalAnswerer answerer;
        answerer.answer("OK");
        master.dlg->ui.lineEdit_addSlave->setText(text);
        master.dlg->ui.pushButton_addSlave->click();
        boxes = answerer.texts();
        titles = answerer.titles();
        entry = master.dlg->ui.lineEdit_addSlave->text();
        modified = master.dlg->modified;
    });
    QCOMPARE(boxes.value(0), box);
    QCOMPARE(titles.value(0), QStringLiteral("Orvena2"));
    // A refusal keeps the typed text and leaves modified false, and no add command reaches the
    // master.
    QCOMPARE(entry, text);
    QVERIFY(!modified);
    QCOMPARE(candidateUdp(), udp);
    QVERIFY(master.lines().filter("add_scanned_slave").isEmpty());
}

void TestCascadeCheck::failedAddStillRefreshes()
{
    // The master link closes when the add command arrives.
    QVERIFY(master.sim.fault("close @ orvena2 cascade add_scanned_slave"));
    bool modified = false, refreshing = false;
    master.open([&] {
        master.dlg->ui.lineEdit_addSlave->setText(candidate.address());
        master.dlg->ui.pushButton_addSlave->click();
        modified = master.dlg->modified;
        refreshing = master.dlg->availableRefreshTimer.isActive();
    });
    // Even when the add fails, the dialog counts as modified, starts the refresh and logs the
    // failure with the address.
    QVERIFY(modified);
    QVERIFY(refreshing);
    QVERIFY(master.events.texts().contains("Error: Unable to add Cascaded System slave " + candidate.address()));
}

QTEST_MAIN(TestCascadeCheck)
#include "tst_cascade_check.moc"
