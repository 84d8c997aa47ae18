// The connect dialog's "Other Controller": the selection dialog scans the
// stand-in Controllers on loopback, the operator picks one, and the connect
// dialog checks and takes it.
#include "DiscoveryTestSupport.h"
#include "IpDialog.h"
#include "SimFixture.h"
#include "TrackboxSelection.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

class TestConnectScan : public QObject
{
    Q_OBJECT

private:
    SimFixture november, oscar;

private slots:
    void initTestCase()
    {
        LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
        IpDialog::setFailurePauseMs(0);
        QVERIFY2(november.start(), qPrintable(november.lastError()));
        QVERIFY2(oscar.start(), qPrintable(oscar.lastError()));
        QVERIFY(november.setParam("system hostname", "november"));
        QVERIFY(oscar.setParam("system hostname", "oscar"));
        QVERIFY(oscar.setParam("system ethernet_mac", "00:50:c2:00:0c:0a"));
    }

    void otherControllerConnects()
    {
        ScopedInterfaces scope({testInterface("t0", november.address() + "/32"),
                                testInterface("t1", oscar.address() + "/32")});
        IpDialog dialog;
        dialog.setTrackboxSelection(0);
        TrackboxSelection *selection = dialog.selectionDialog();
        QVERIFY(selection);

        // The operator picks oscar once the scan has listed both.
        bool picked = false;
        QStringList listed;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QTableWidget *t = selection->findChild<QTableWidget *>("tableWidget");
            if (picked || !selection->isVisible() || t->rowCount() < 3)
                return;
            picked = true;
            for (int r = 0; r < t->rowCount(); ++r) {
                if (t->isRowHidden(r))
                    continue;
                listed << t->item(r, 0)->text();
                if (t->item(r, 0)->text() == "oscar")
                    t->selectRow(r);
            }
            selection->findChild<QPushButton *>("pushButton_connect")->click();
        });
        poll.start(20);

        dialog.findChild<QPushButton *>("pushButton_other")->click();
        QVERIFY(picked);
        QCOMPARE(listed, QStringList({"november", "oscar"}));
        // The choice arrives queued; the connect dialog then checks oscar.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 10000);
        QCOMPARE(dialog.get_hostname(), QString("oscar"));
        QCOMPARE(dialog.get_ip_str(), oscar.address());
        QCOMPARE(dialog.get_port(), quint16(50105));
        QCOMPARE(dialog.get_mac(), QString("00:50:c2:00:0c:0a"));
        // Access asked once by the scan of each, once more by the check of oscar.
        QCOMPARE(oscar.receivedLines("udp").count("orvena2 get system access"), 2);
        QCOMPARE(november.receivedLines("udp").count("orvena2 get system access"), 1);
    }
};

QTEST_MAIN(TestConnectScan)
#include "tst_connectscan.moc"
