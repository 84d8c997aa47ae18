// The pair of text helpers every place uses for the Controller's 8-bit text:
// every byte comes back as the same byte, and what has no byte is a '?'.
#include "ControllerText.h"

#include <QtTest>

class TestLinkText : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void nullIsEmpty();
    void outsideLatin1_data();
    void outsideLatin1();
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

QTEST_GUILESS_MAIN(TestLinkText)
#include "tst_link_text.moc"
