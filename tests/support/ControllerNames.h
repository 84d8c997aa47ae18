#ifndef CONTROLLERNAMES_H
#define CONTROLLERNAMES_H

#include <QString>
#include <QtTest>

// Names as the Controller writes them: 8-bit text, one Latin-1 byte a
// character. The fixture sends and reads the sim's lines as Latin-1, so each
// character here is the byte of the same value on the wire. Words without
// blanks, so each can stand as one word of a reply.
inline void addControllerNameRows()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a umlaut") << QStringLiteral("K\u00e4ltepointer");
    QTest::newRow("degree") << QStringLiteral("20\u00b0");
    QTest::newRow("micro") << QStringLiteral("\u00b5-Sonde");
    QTest::newRow("high bytes") << QStringLiteral("\u00c4\u00d6\u00dc\u00df\u00b1\u00d7\u00ff");
}

#endif
