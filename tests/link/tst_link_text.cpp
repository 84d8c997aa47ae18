// The pair of text helpers every place uses for the Controller's 8-bit text:
// every byte comes back as the same byte, and what has no byte is a '?'. And
// the bus's own texts, which every sender and receiver encode one way.
#include "BusReceiver.h"
#include "BusText.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FakeLink.h"

#include <QtTest>

class TestLinkText : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void nullIsEmpty();
    void outsideLatin1_data();
    void outsideLatin1();
    void busTextsRoundTrip_data();
    void busTextsRoundTrip();
};

void TestLinkText::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = controllerText(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        QCOMPARE(int(text.at(b).unicode()), b);
    QCOMPARE(controllerBytes(text), all);

    // The same through a NUL-terminated reply buffer (without the NUL).
    const QByteArray tail = all.mid(1);
    const QString fromBuffer = controllerText(tail.constData());
    QCOMPARE(fromBuffer, text.mid(1));
    QCOMPARE(controllerBytes(fromBuffer), tail);
}

void TestLinkText::nullIsEmpty()
{
    QCOMPARE(controllerText(static_cast<const char *>(nullptr)), QString());
    QVERIFY(!controllerText(static_cast<const char *>(nullptr)).isNull());
    QCOMPARE(controllerBytes(QString()), QByteArray());
}

void TestLinkText::outsideLatin1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Latin-1 letters") << QStringLiteral("K\u00e4lte 20\u00b0 \u00b5m") << QByteArray("K\xe4lte 20\xb0 \xb5m");
    QTest::newRow("euro sign") << QStringLiteral("5 \u20ac") << QByteArray("5 ?");
    QTest::newRow("first above Latin-1") << QStringLiteral("a\u0100b") << QByteArray("a?b");
    QTest::newRow("character of two code units")
        << (QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y"))
        << QByteArray("x?y");
    QTest::newRow("lone high surrogate") << QString(QChar(0xd800)) + QStringLiteral("z") << QByteArray("?z");
    QTest::newRow("lone low surrogate") << QString(QChar(0xdc00)) << QByteArray("?");
}

void TestLinkText::outsideLatin1()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(controllerBytes(text), bytes);
}

void TestLinkText::busTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QStringLiteral("OpenBodyCalDialog standard b01");
    // A Controller name quoted in a line, decoded first.
    QTest::newRow("Controller name") << QStringLiteral("Body ") + controllerText("K\xe4lte 20\xb0 \xb5m") + QStringLiteral(" lost");
    QTest::newRow("beyond Latin-1") << QStringLiteral("Waiting\u2026 5 \u20ac");
}

// What a sender writes is what each receiver reads: the event display's line
// and the named receivers' words.
void TestLinkText::busTextsRoundTrip()
{
    QFETCH(QString, text);
    FakeLink link;
    QString received;
    QString sender;
    struct Spy : MessageReceiver {
        QString *text, *sender;
        int transmit_message(int, const char *s, const char *t) override
        {
            *sender = busText(s);
            *text = busText(t);
            return 0;
        }
    } spy;
    spy.text = &received;
    spy.sender = &sender;
    QCOMPARE(link.register_message_receiver("standard", &spy), 0);
    sendEventLine(&link, "Mod\u00fcl", text);
    QCOMPARE(received, text);
    QCOMPARE(sender, QStringLiteral("Mod\u00fcl"));
    link.unregister_message_receiver("standard", &spy);

    const QByteArray bytes = busBytes(text);
    QCOMPARE(BusReceiver::textOf(bytes.constData()), text);
    QCOMPARE(BusReceiver::splitText(bytes.constData()), text.split(QLatin1Char(' ')));
}

QTEST_GUILESS_MAIN(TestLinkText)
#include "tst_link_text.moc"
