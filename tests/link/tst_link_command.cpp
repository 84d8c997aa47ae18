// Command logic of the link without a Controller: reply checks, parsers,
// error texts and boxes, the command semaphore and the configuration of the
// next command, the message bus and the measurement listeners, and the
// splitting of tracking-data datagrams.
#include "DataLines.h"
#include "EventLine.h"
#include "FakeLink.h"
#include "IOManager.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "ModuleInterface.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(FakeLink *)

namespace {

// Marker that checked() returns for a null result from check_prefix, so a row can tell "no match"
// apart from a match whose rest is empty ("").
const char *const kNoMatch = "<no match>";

// Copies the remainder that check_prefix points at into bytes for QCOMPARE; the copy is taken at
// once, while reply still lives.
QByteArray checked(const char *reply, const char *expected)
{
    const char *v = check_prefix(reply, expected);
    return v ? QByteArray(v) : QByteArray(kNoMatch);
}

// Builds word runs for the word-limit rows: repeatWords("a ", 198) is 396 bytes holding 198 words,
// each followed by one blank.
QByteArray repeatWords(const char *word, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += word;
    return out;
}

} // namespace

// Each private slot is a test that QTest runs in declaration order; each *_data slot fills the
// rows that its same-named test fetches.
class TestLinkCommand : public QObject
{
    Q_OBJECT

private slots:
    void checkPrefix_data();
    void checkPrefix();
    void checkPrefixPointsIntoReply();

    void parsers_data();
    void parsers();

    void errorTexts_data();
    void errorTexts();

    void versions_data();
    void versions();

    void masking_data();
    void masking();

    void gets_data();
    void gets();
    void valuesWrittenOnlyOnSuccess();
    void yesNoGates_data();
    void yesNoGates();
    void yesNoGateSentAsynchronously();

    void errorBoxes_data();
    void errorBoxes();
    void noErrorBoxConfigurationLastsOneCommand();
    void noProviderNoBox();

    void lineLengths_data();
    void lineLengths();

    void secondCommandWaitsForFirst();
    void configurationTimeouts_data();
    void configurationTimeouts();
    void trackingStartReplacesConfiguration_data();
    void trackingStartReplacesConfiguration();
    void failedConfiguredCommandStaysPending();
    void brokenLinkConsumesConfiguration();

    void asyncGet();
    void asyncSetAndRaw_data();
    void asyncSetAndRaw();
    void asyncTimeOut();
    void asyncPollError();
    void asyncBoxes_data();
    void asyncBoxes();
    void waitAsyncWithoutCommand();

    void commandsInsideACommand();

    void busDelivery();
    void busRegistrationRules();
    void busNestedDelivery();
    void busChangesDuringDelivery();
    void eventLineIsUtf8_data();
    void eventLineIsUtf8();
    void listeners();

    void dataLines_data();
    void dataLines();
    void dataLinesLimit();
    void dataKeys_data();
    void dataKeys();
    void nextLine_data();
    void nextLine();

    void interfaceSlots_data();
    void interfaceSlots();
};

// ---- reply prefix check ----

void TestLinkCommand::checkPrefix_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("plain") << QByteArray("orvena2 set system version v2.14.1")
                           << QByteArray("orvena2 set system version ") << QByteArray("v2.14.1");
    QTest::newRow("value of several words")
        << QByteArray("orvena2 set x 1 2  3") << QByteArray("orvena2 set x ") << QByteArray("1 2  3");
    // Numbered words compare by letter and by number, so leading zeros do not matter: c01 matches
    // c1 and c001, and b00 matches b0. A different letter or number (c02, d01, c10) does not
    // match.
    QTest::newRow("c01 == c1") << QByteArray("orvena2 set camera flash_intensity c1 50")
                               << QByteArray("orvena2 set camera flash_intensity c01 ")
                               << QByteArray("50");
    QTest::newRow("c01 == c001") << QByteArray("orvena2 set camera flash_intensity c001 50")
                                 << QByteArray("orvena2 set camera flash_intensity c01 ")
                                 << QByteArray("50");
    QTest::newRow("c00 == c0") << QByteArray("orvena2 set body b0 7")
                               << QByteArray("orvena2 set body b00 ") << QByteArray("7");
    QTest::newRow("c01 != c02") << QByteArray("orvena2 set camera flash_intensity c02 50")
                                << QByteArray("orvena2 set camera flash_intensity c01 ")
                                << QByteArray(kNoMatch);
    QTest::newRow("c01 != d01") << QByteArray("orvena2 set synccard mode d01 1")
                                << QByteArray("orvena2 set synccard mode c01 ")
                                << QByteArray(kNoMatch);
    QTest::newRow("c10 != c1") << QByteArray("orvena2 set camera mode c10 1")
                               << QByteArray("orvena2 set camera mode c1 ") << QByteArray(kNoMatch);
    // Words made only of letters must be equal in full, so "cam" is no match for "camera" without
    // quotes.
    QTest::newRow("letters only must be equal")
        << QByteArray("orvena2 set camera mode 1") << QByteArray("orvena2 set cam mode ")
        << QByteArray(kNoMatch);
    // A single-quoted word matches a word it is a prefix of, on either side: 'mo' in the expected
    // text takes "mode", and 'cam' in the reply takes "camera". The quoted word may not be the
    // longer one, as the 'camera' row shows.
    QTest::newRow("single-quoted prefix word")
        << QByteArray("orvena2 set camera mode 3") << QByteArray("orvena2 set camera 'mo'")
        << QByteArray("3");
    QTest::newRow("single-quoted word in the reply")
        << QByteArray("orvena2 set 'cam'") << QByteArray("orvena2 set camera ") << QByteArray("");
    // After a quoted word, the following blank counts as a word of its own, so the expected text
    // runs one word ahead of the reply and nothing matches.
    QTest::newRow("blank after a quoted word is a word of its own")
        << QByteArray("orvena2 set camera mode 3") << QByteArray("orvena2 set 'cam' mode ")
        << QByteArray(kNoMatch);
    QTest::newRow("quoted prefix word longer than the other")
        << QByteArray("orvena2 set cam 3") << QByteArray("orvena2 set 'camera'")
        << QByteArray(kNoMatch);
    // Text in double quotes is one word, blanks inside included. It comes back untouched as part
    // of the value, and in the expected text it compares as a whole.
    QTest::newRow("double-quoted value kept whole")
        << QByteArray("orvena2 set config desc \"my  config\" x")
        << QByteArray("orvena2 set config desc ") << QByteArray("\"my  config\" x");
    QTest::newRow("double-quoted words compare whole")
        << QByteArray("orvena2 set name \"a b\" 1") << QByteArray("orvena2 set name \"a b\" ")
        << QByteArray("1");
    // A missing value and a value cut to nothing by a trailing blank both give an empty remainder,
    // not a failed match.
    QTest::newRow("empty value") << QByteArray("orvena2 set camera flash_intensity c01")
                                 << QByteArray("orvena2 set camera flash_intensity c01 ")
                                 << QByteArray("");
    QTest::newRow("empty value after trailing blank")
        << QByteArray("orvena2 set x ") << QByteArray("orvena2 set x ") << QByteArray("");
    // Only one blank after the matched prefix is consumed, so "x  5" leaves " 5". A blank run in
    // the expected text is not collapsed, so "set  x " fails against "set x 5".
    QTest::newRow("blank run in reply starts the value")
        << QByteArray("orvena2 set x  5") << QByteArray("orvena2 set x ") << QByteArray(" 5");
    QTest::newRow("blank run in expected") << QByteArray("orvena2 set x 5")
                                           << QByteArray("orvena2 set  x ") << QByteArray(kNoMatch);
    QTest::newRow("reply too short") << QByteArray("orvena2 set")
                                     << QByteArray("orvena2 set x ") << QByteArray(kNoMatch);
    QTest::newRow("error reply") << QByteArray("orvena2 err -2 \"unknown parameter\"")
                                 << QByteArray("orvena2 set x ") << QByteArray(kNoMatch);
    QTest::newRow("other parameter") << QByteArray("orvena2 set y 1")
                                     << QByteArray("orvena2 set x ") << QByteArray(kNoMatch);
    // An empty expected text matches at the start, and the whole reply is returned.
    QTest::newRow("empty expected") << QByteArray("orvena2 ok") << QByteArray("")
                                    << QByteArray("orvena2 ok");
    // Word limit: 199 words in total still match (198 "a " words plus "b" gives "b"). 200 are
    // refused even when both texts are equal, and 200 blanks are refused with an empty expected
    // text, so the limit applies to the reply as well.
    QTest::newRow("value after 198 words")
        << repeatWords("a ", 198) + "b" << repeatWords("a ", 198) << QByteArray("b");
    QTest::newRow("199 words in both")
        << repeatWords("a ", 198) + "a" << repeatWords("a ", 198) + "a" << QByteArray("");
    QTest::newRow("200 words refused")
        << repeatWords("a ", 199) + "a" << repeatWords("a ", 199) + "a" << QByteArray(kNoMatch);
    QTest::newRow("200 blank words refused")
        << QByteArray(200, ' ') << QByteArray("") << QByteArray(kNoMatch);
    // An opening quote without its closing quote runs to the end of the reply, and the quote stays
    // in the value.
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("orvena2 set 'abc x") << QByteArray("orvena2 set ") << QByteArray("'abc x");
}

void TestLinkCommand::checkPrefix()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, value);
    QCOMPARE(checked(reply.constData(), expected.constData()), value);
}

void TestLinkCommand::checkPrefixPointsIntoReply()
{
    const char reply[] = "orvena2 set status active mea";
    // The result is a pointer into the caller's reply, not a copy: "orvena2 set status active " is
    // 26 bytes long, so "mea" starts at reply + 26. The member form _check_prefix behaves alike,
    // giving reply + 19 for a 19-byte prefix.
    QCOMPARE(check_prefix(reply, "orvena2 set status active "), reply + 26);
    // A null reply or a null expected text gives null rather than a match.
    QVERIFY(check_prefix(nullptr, "x") == nullptr);
    QVERIFY(check_prefix("x", nullptr) == nullptr);
    FakeLink link;
    QCOMPARE(link._check_prefix(reply, "orvena2 set status "), reply + 19);
}

// ---- parsers ----

void TestLinkCommand::parsers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    // Each parser writes into destinations prefilled with a sentinel (77 or 77.5), and an entry
    // still holding it reads as "-". A row therefore must not expect the sentinel itself as a
    // parsed value.
    QTest::addColumn<QStringList>("stored"); // destinations afterwards; "-" = untouched

    QTest::newRow("int one") << "int" << QByteArray("42") << 1 << 0 << QStringList{"42"};
    QTest::newRow("int negative and plus") << "int" << QByteArray("-7 +8") << 2 << 0
                                           << QStringList{"-7", "8"};
    // With more parts than count, the first count entries are filled, the result is -33 and
    // nothing past count is written. Fewer parts also give -33, after filling what there was.
    QTest::newRow("int too many parts") << "int" << QByteArray("1 2 3") << 2 << -33
                                        << QStringList{"1", "2", "-"};
    QTest::newRow("int too few parts") << "int" << QByteArray("1") << 2 << -33
                                       << QStringList{"1", "-"};
    // A part that does not parse as a whole number yields -34 and is written as 0 before the
    // parser stops, so "1 x 3" leaves {1, 0, untouched}. Trailing letters ("12abc") and values
    // past the int range also count as unparsable.
    QTest::newRow("int letter in the middle") << "int" << QByteArray("1 x 3") << 3 << -34
                                              << QStringList{"1", "0", "-"};
    QTest::newRow("int with trailing letters") << "int" << QByteArray("12abc") << 1 << -34
                                               << QStringList{"0"};
    QTest::newRow("int out of range") << "int" << QByteArray("99999999999") << 1 << -34
                                      << QStringList{"0"};
    QTest::newRow("int blank runs") << "int" << QByteArray("  5   6 ") << 2 << 0
                                    << QStringList{"5", "6"};
    QTest::newRow("int empty text") << "int" << QByteArray("") << 1 << -33
                                    << QStringList{"-"};
    // A count of zero or less is refused with -31 before anything is written.
    QTest::newRow("int count 0") << "int" << QByteArray("1") << 0 << -31 << QStringList{"-"};
    QTest::newRow("int count negative") << "int" << QByteArray("1") << -1 << -31
                                        << QStringList{"-"};
    QTest::newRow("double point") << "double" << QByteArray("1.5 -2.25e2 3") << 3 << 0
                                  << QStringList{"1.5", "-225", "3"};
    // Only the point is a decimal separator; "1,5" is unparsable and is written as 0.
    QTest::newRow("double comma is no separator") << "double" << QByteArray("1,5") << 1 << -34
                                                  << QStringList{"0"};
    QTest::newRow("double too many") << "double" << QByteArray("1 2") << 1 << -33
                                     << QStringList{"1", "-"};
    QTest::newRow("yn yes blanks no") << "yn" << QByteArray("yes  no") << 2 << 0
                                      << QStringList{"true", "false"};
    // The yes/no parser differs from the number parsers: on a bad word it stops without writing
    // that entry, so "no maybe yes" gives {false, untouched, untouched}. Matching is case
    // sensitive.
    QTest::newRow("yn stops without storing") << "yn" << QByteArray("no maybe yes") << 3 << -34
                                              << QStringList{"false", "-", "-"};
    QTest::newRow("yn is case sensitive") << "yn" << QByteArray("Yes") << 1 << -34
                                          << QStringList{"-"};
}

void TestLinkCommand::parsers()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QStringList, stored);

    FakeLink link;
    QStringList actual;
    if (kind == "int") {
        // Four entries cover the largest count in the rows; only stored.size() entries are
        // compared.
        int values[4] = {77, 77, 77, 77};
        QCOMPARE(link.parse_int(text.constData(), values, count), result);
        for (int i = 0; i < stored.size(); ++i)
            actual << (values[i] == 77 ? QString("-") : QString::number(values[i]));
    } else if (kind == "double") {
        double values[4] = {77.5, 77.5, 77.5, 77.5};
        QCOMPARE(link.parse_double(text.constData(), values, count), result);
        for (int i = 0; i < stored.size(); ++i)
            actual << (values[i] == 77.5 ? QString("-") : QString::number(values[i]));
    } else {
        // Run with both fillings: an entry is untouched when it kept either.
        bool filledTrue[4] = {true, true, true, true};
        bool filledFalse[4] = {false, false, false, false};
        QCOMPARE(link.parse_yn(text.constData(), filledTrue, count), result);
        QCOMPARE(link.parse_yn(text.constData(), filledFalse, count), result);
        for (int i = 0; i < stored.size(); ++i) {
            // An entry written by the parser is equal in both arrays, while an untouched one is
            // true in the first and false in the second. For "no maybe yes", entry 0 is
            // false/false and reads "false", and entry 1 is true/false and reads "-".
            if (filledTrue[i] && !filledFalse[i])
                actual << "-";
            else
                actual << (filledTrue[i] ? "true" : "false");
        }
    }
    QCOMPARE(actual, stored);
}

// ---- Controller error texts ----

void TestLinkCommand::errorTexts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");

    // These are the texts the rows expect for sub-code 1. "many" takes the count word through %1,
    // and "one" is expected when the count word is 1.
    const QString many = "Measurement start failed:\nThere are %1 pair(s) of similar or equal "
                         "targets\n(see 'Event Display' for details)";
    const QString one = "Measurement start failed:\nThere is 1 pair of similar or equal "
                        "targets\n(see 'Event Display' for details)";
    // The reply form is "err -99 <sub-code> <count>", with or without double quotes around each
    // word. Positive results only have their sign checked. The other outcomes are fixed codes: -3
    // for another sub-code, -2 for a sub-code that is no number, -4 for no count, -1 for an error
    // number that is no integer, and 0 for another error number or too few words.
    QTest::newRow("three pairs") << "orvena2 err -99 \"1\" \"3\"" << 1 << many.arg("3");
    QTest::newRow("one pair") << "orvena2 err -99 1 \"1\"" << 1 << one;
    // The count word is inserted verbatim even when it is no number. QString::arg does not expand
    // the %1 inside the inserted text, so the expected text reads "There are x%1y pair(s)".
    QTest::newRow("count kept as text") << "orvena2 err -99 1 x%1y" << 1 << many.arg("x%1y");
    QTest::newRow("other sub-code") << "orvena2 err -99 \"2\" \"3\"" << -3
                                    << "orvena2 err -99 \"2\" \"3\"";
    QTest::newRow("sub-code not a number") << "orvena2 err -99 a 3" << -2 << "orvena2 err -99 a 3";
    QTest::newRow("no count") << "orvena2 err -99 1" << -4 << "orvena2 err -99 1";
    QTest::newRow("other error") << "orvena2 err 12 \"bad thing\"" << 0
                                 << "orvena2 err 12 \"bad thing\"";
    QTest::newRow("number not integer") << "orvena2 err x y z" << -1 << "orvena2 err x y z";
    QTest::newRow("too few words") << "orvena2 err -99" << 0 << "orvena2 err -99";
    // Runs of blanks between words are skipped.
    QTest::newRow("blank runs") << "orvena2  err   -99  1   2" << 1 << many.arg("2");
}

void TestLinkCommand::errorTexts()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(QString, text);
    // Starts as "stale" so that every row shows the output is overwritten; on failure it holds the
    // reply itself.
    QString out = "stale";
    const int r = IOManager::_errorMsgFromID(reply, out);
    if (result > 0)
        QVERIFY(r > 0);
    else
        QCOMPARE(r, result);
    QCOMPARE(out, text);
}

// ---- version comparison ----

void TestLinkCommand::versions_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("enough");

    // Parts compare as numbers, so 0.2.10 is above 0.2.8 even though "10" sorts before "8" as
    // text. The leading "v" is optional and may be upper case, and letters after the last number
    // and words after a blank are dropped.
    QTest::newRow("patch compares as number") << "v0.2.10" << "v0.2.8" << true;
    QTest::newRow("newer minor") << "0.3.0" << "v0.2.8" << true;
    QTest::newRow("older patch") << "v0.2.7" << "v0.2.8" << false;
    QTest::newRow("fallback") << "v0.0.0" << "v0.2.8" << false;
    QTest::newRow("equal") << "v0.2.8" << "v0.2.8" << true;
    QTest::newRow("trailing letters dropped") << "v2.14.1b" << "v2.14.1" << true;
    QTest::newRow("trailing words dropped") << "V2.14.0 build 3" << "v2.14.1" << false;
    // An empty minimum behaves as v0.2.2 in these rows: v0.2.2 passes and v0.2.1 fails.
    QTest::newRow("empty minimum is v0.2.2") << "v0.2.2" << "" << true;
    QTest::newRow("below empty minimum") << "v0.2.1" << "" << false;
    // Missing minor and patch parts count as 0, so "3" is 3.0.0 and beats 2.99.99. Parts that are
    // no number also count as 0.
    QTest::newRow("major only") << "3" << "v2.99.99" << true;
    QTest::newRow("non-number parts count 0") << "vx.y.z" << "v0.0.1" << false;
}

void TestLinkCommand::versions()
{
    QFETCH(QString, current);
    QFETCH(QString, minimum);
    QFETCH(bool, enough);
    QCOMPARE(IOManagerUdpTcp::checkVersion(current, minimum), enough);
}

// ---- secrets ----

void TestLinkCommand::masking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    // Each value of password, new_password or super_password is replaced by eight stars and keeps
    // its quote kind, or stays unquoted. The blank inside 'se cret' is part of the one quoted
    // value.
    QTest::newRow("new password") << "orvena2 set config new_password 'se cret'"
                                  << "orvena2 set config new_password '********'";
    QTest::newRow("password") << "orvena2 set config password 'x'"
                              << "orvena2 set config password '********'";
    QTest::newRow("super password double quotes")
        << "orvena2 set config super_password \"abc\" tail"
        << "orvena2 set config super_password \"********\" tail";
    QTest::newRow("unquoted value") << "orvena2 set config password abc"
                                    << "orvena2 set config password ********";
    // The literal value none is left as it is, and an unclosed quote is closed in the masked text.
    QTest::newRow("none is no secret") << "orvena2 set config new_password none"
                                       << "orvena2 set config new_password none";
    QTest::newRow("unclosed quote") << "orvena2 set config password 'abc def"
                                    << "orvena2 set config password '********'";
    QTest::newRow("other settings untouched") << "orvena2 set config desc 'secret'"
                                              << "orvena2 set config desc 'secret'";
    // Masking runs over every line of a multi-line text.
    QTest::newRow("two in one text")
        << "orvena2 set config password 'a'\norvena2 set config super_password 'b'"
        << "orvena2 set config password '********'\norvena2 set config super_password '********'";
}

void TestLinkCommand::masking()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(maskSecrets(text), masked);
}

// ---- gets and sets ----

void TestLinkCommand::gets_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value");

    // The format c%02d with 1 gives c01 in the sent get, and a reply naming c1 or c001 is
    // accepted. For text gets the whole rest ("5 6") is the value.
    QTest::newRow("text c1 for c01") << "get" << 1
                                     << QByteArray("orvena2 set camera flash_intensity c1 50")
                                     << QByteArray("orvena2 get camera flash_intensity c01") << 0
                                     << "50";
    QTest::newRow("text c001 for c01") << "get" << 1
                                       << QByteArray("orvena2 set camera flash_intensity c001 5 6")
                                       << QByteArray("orvena2 get camera flash_intensity c01") << 0
                                       << "5 6";
    // A reply for another parameter, or an error reply, gives -32 from get_par.
    QTest::newRow("text other camera") << "get" << 1
                                       << QByteArray("orvena2 set camera flash_intensity c02 50")
                                       << QByteArray("orvena2 get camera flash_intensity c01")
                                       << -32 << "";
    QTest::newRow("text empty value") << "get" << 1
                                      << QByteArray("orvena2 set camera flash_intensity c01")
                                      << QByteArray("orvena2 get camera flash_intensity c01") << 0
                                      << "";
    QTest::newRow("text error reply") << "get" << 1 << QByteArray("orvena2 err -2 \"unknown\"")
                                      << QByteArray("orvena2 get camera flash_intensity c01")
                                      << -32 << "";
    QTest::newRow("int") << "i" << 1 << QByteArray("orvena2 set camera flash_intensity c01 12")
                         << QByteArray("orvena2 get camera flash_intensity c01") << 0 << "12";
    // Two values where get_par_i wants one give -33, yet the first value is already stored; that
    // is why the value is also compared for -33.
    QTest::newRow("int two values") << "i" << 1
                                    << QByteArray("orvena2 set camera flash_intensity c01 1 2")
                                    << QByteArray("orvena2 get camera flash_intensity c01") << -33
                                    << "1";
    QTest::newRow("ints") << "ii" << 3 << QByteArray("orvena2 set camera flash_intensity c01 1 2 3")
                          << QByteArray("orvena2 get camera flash_intensity c01") << 0 << "1 2 3";
    QTest::newRow("doubles") << "dd" << 2
                             << QByteArray("orvena2 set camera flash_intensity c01 0.5 -1e3")
                             << QByteArray("orvena2 get camera flash_intensity c01") << 0
                             << "0.5 -1000";
    QTest::newRow("double") << "d" << 1 << QByteArray("orvena2 set camera flash_intensity c01 2.5")
                            << QByteArray("orvena2 get camera flash_intensity c01") << 0 << "2.5";
    QTest::newRow("yes") << "yn" << 1 << QByteArray("orvena2 set camera flash_intensity c01 yes")
                         << QByteArray("orvena2 get camera flash_intensity c01") << 0 << "true";
    // set_par accepts only the exact reply "orvena2 ok"; a trailing blank or an echo of the
    // setting gives -34.
    QTest::newRow("set ok") << "set" << 0 << QByteArray("orvena2 ok")
                            << QByteArray("orvena2 set camera flash_intensity c01 7") << 0 << "";
    QTest::newRow("set ok with blank") << "set" << 0 << QByteArray("orvena2 ok ")
                                       << QByteArray("orvena2 set camera flash_intensity c01 7")
                                       << -34 << "";
    QTest::newRow("set answered with a value")
        << "set" << 0 << QByteArray("orvena2 set camera flash_intensity c01 7")
        << QByteArray("orvena2 set camera flash_intensity c01 7") << -34 << "";
}

void TestLinkCommand::gets()
{
    QFETCH(QString, op);
    QFETCH(int, count);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, sent);
    QFETCH(int, result);
    QFETCH(QString, value);

    FakeLink link;
    // One scripted exchange with result 0 and the row's reply, which the fake copies into the
    // link's reply buffer.
    link.script = {{0, reply}};
    const char *format = "camera flash_intensity c%02d";
    QStringList got;
    int r = 0;
    if (op == "get") {
        char v[IOManager::kReplySize] = "";
        r = link.get_par(v, format, 1);
        got << QString::fromLatin1(v);
    } else if (op == "i") {
        int v = 0;
        r = link.get_par_i(&v, format, 1);
        got << QString::number(v);
    } else if (op == "ii" || op == "dd") {
        int vi[3] = {0, 0, 0};
        double vd[3] = {0, 0, 0};
        r = op == "ii" ? link.get_par_ii(vi, count, format, 1) : link.get_par_dd(vd, count, format, 1);
        for (int i = 0; i < count; ++i)
            got << (op == "ii" ? QString::number(vi[i]) : QString::number(vd[i]));
        // Array results are joined into one text so a row can list them as "1 2 3".
        got = QStringList{got.join(' ')};
    } else if (op == "d") {
        double v = 0;
        r = link.get_par_d(&v, format, 1);
        got << QString::number(v);
    } else if (op == "yn") {
        bool v = false;
        r = link.get_par_yn(&v, format, 1);
        got << (v ? "true" : "false");
    } else {
        r = link.set_par("camera flash_intensity c%02d %d", 1, 7);
        got << "";
    }
    QCOMPARE(r, result);
    // Exactly one line is sent per call, built from the format and its argument with the get or
    // set prefix in front.
    QCOMPARE(link.sentLines(), QList<QByteArray>{sent});
    // Other failures leave the destinations at their zero start, which the row values do not
    // describe, so the value is skipped there.
    if (result == 0 || result == -33)
        QCOMPARE(got.join(' '), value);
    // After every finished synchronous command the tests expect 6 free permits and nothing
    // pending, meaning the command gave back all it took.
    QCOMPARE(link.available(), 6);
    QVERIFY(!link.isCmdPending());
}

void TestLinkCommand::valuesWrittenOnlyOnSuccess()
{
    FakeLink link;
    // The first exchange answers x2 for a get of x1, and the second fails on the wire with -111.
    link.script = {{0, "orvena2 set x2 5"}, {-111, ""}};
    char text[IOManager::kReplySize] = "untouched";
    // A prefix mismatch gives -32 and leaves the text buffer as it was.
    QCOMPARE(link.get_par(text, "x1"), -32);
    QCOMPARE(QByteArray(text), QByteArray("untouched"));
    int v = 77;
    // A failing exchange's result is passed through unchanged, and the destination keeps 77.
    QCOMPARE(link.get_par_i(&v, "x1"), -111);
    QCOMPARE(v, 77);
    // A null destination is refused with -31.
    QCOMPARE(link.get_par(nullptr, "x1"), -31);
}

void TestLinkCommand::yesNoGates_data()
{
    QTest::addColumn<int>("exchange");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("isYes");
    QTest::addColumn<bool>("isNo");

    QTest::newRow("yes") << 0 << QByteArray("orvena2 set camera has_room c03 yes") << true << false;
    QTest::newRow("no") << 0 << QByteArray("orvena2 set camera has_room c03 no") << false << true;
    // Both gates return false for anything but a single, exact "yes" or "no" word for the asked
    // parameter, so is_no is not the negation of is_yes.
    QTest::newRow("other word") << 0 << QByteArray("orvena2 set camera has_room c03 maybe") << false
                                << false;
    QTest::newRow("case matters") << 0 << QByteArray("orvena2 set camera has_room c03 No") << false
                                  << false;
    QTest::newRow("two words") << 0 << QByteArray("orvena2 set camera has_room c03 no no") << false
                               << false;
    QTest::newRow("empty value") << 0 << QByteArray("orvena2 set camera has_room c03") << false
                                 << false;
    QTest::newRow("other parameter") << 0 << QByteArray("orvena2 set camera has_room c04 no") << false
                                     << false;
    QTest::newRow("error reply") << 0 << QByteArray("orvena2 err -2 \"unknown\"") << false << false;
    // An exchange result of -111 with no reply makes both gates false.
    QTest::newRow("no reply") << -111 << QByteArray() << false << false;
}

void TestLinkCommand::yesNoGates()
{
    QFETCH(int, exchange);
    QFETCH(QByteArray, reply);
    QFETCH(bool, isYes);
    QFETCH(bool, isNo);

    FakeLink link;
    // Each gate sends its own get, so the script holds the exchange twice.
    link.script = {{exchange, reply}, {exchange, reply}};
    QCOMPARE(link.get_par_is_yes("camera has_room c%02d", 3), isYes);
    QCOMPARE(link.get_par_is_no("camera has_room c%02d", 3), isNo);
    QCOMPARE(link.sentLines(), (QList<QByteArray>{"orvena2 get camera has_room c03",
                                                  "orvena2 get camera has_room c03"}));
    QCOMPARE(link.available(), 6);
}

void TestLinkCommand::yesNoGateSentAsynchronously()
{
    // The gate waits for a get sent asynchronously, on the thread that asked,
    // so the value is written while the gate's place for it exists, even when
    // that thread ends at once.
    FakeLink link;
    link.script = {{1, ""}};
    link.asyncReply = "orvena2 set config is_changeable no";
    // Polls one and two return 0 because asyncPolls is still below 3; the third copies asyncReply,
    // so asyncPolls ends at exactly 3.
    link.asyncPollsNeeded = 3;
    bool isNo = false;
    std::unique_ptr<QThread> asker(QThread::create([&] {
        // The configuration is made on the asking thread right before the gate, so it applies to
        // the gate's get.
        link.configure_next_cmd(true, 3000, false);
        isNo = link.get_par_is_no("config is_changeable");
    }));
    asker->start();
    // A generous bound, so a gate that never collected the reply fails here instead of hanging the
    // run.
    QVERIFY(asker->wait(30000));
    QVERIFY(isNo);
    QVERIFY(!link.isCmdPending());
    QCOMPARE(link.asyncPolls, 3);
    QCOMPARE(link.available(), 6);
    QCOMPARE(link.sentLines(), QList<QByteArray>{"orvena2 get config is_changeable"});
}

// ---- error boxes ----

void TestLinkCommand::errorBoxes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // A refused command gives a box of kind 2, titled "Command Error", whose text is the sent
    // line, a newline and the reply. Raw lines return 0 even when refused.
    QTest::newRow("set refused") << "set" << QByteArray("foo 1") << QByteArray("orvena2 err 12 bad thing")
                                 << -34 << "Command Error"
                                 << "orvena2 set foo 1\norvena2 err 12 bad thing";
    QTest::newRow("get refused") << "get" << QByteArray("foo") << QByteArray("orvena2 err -2 \"unknown\"")
                                 << -32 << "Command Error"
                                 << "orvena2 get foo\norvena2 err -2 \"unknown\"";
    QTest::newRow("raw line refused") << "raw" << QByteArray("orvena2 do it")
                                      << QByteArray("orvena2 err 5") << 0 << "Command Error"
                                      << "orvena2 do it\norvena2 err 5";
    // An err -99 with sub-code 1 gets the "Command Failed" title and the text built by the
    // error-text parser instead of the raw exchange. Any other sub-code falls back to "Command
    // Error".
    QTest::newRow("similar targets")
        << "raw" << QByteArray("orvena2 tracking start") << QByteArray("orvena2 err -99 \"1\" \"3\"")
        << 0 << "Command Failed"
        << "Measurement start failed:\nThere are 3 pair(s) of similar or equal targets\n"
           "(see 'Event Display' for details)";
    QTest::newRow("one similar pair")
        << "raw" << QByteArray("orvena2 tracking start") << QByteArray("orvena2 err -99 \"1\" 1")
        << 0 << "Command Failed"
        << "Measurement start failed:\nThere is 1 pair of similar or equal targets\n"
           "(see 'Event Display' for details)";
    QTest::newRow("-99 with sub-code 2")
        << "raw" << QByteArray("orvena2 tracking start") << QByteArray("orvena2 err -99 2 3") << 0
        << "Command Error" << "orvena2 tracking start\norvena2 err -99 2 3";
    // A get of status err and a camera update raise no box even when refused; the set still
    // returns -34.
    QTest::newRow("status err poll") << "raw" << QByteArray("orvena2 get status err")
                                     << QByteArray("orvena2 err 1") << 0 << "" << "";
    QTest::newRow("camera update") << "set" << QByteArray("camera update c01")
                                   << QByteArray("orvena2 err 1") << -34 << "" << "";
    // Here a reply starting "orvena2 error" raises a box, while the asynchronous row with the same
    // reply expects none.
    QTest::newRow("error instead of err") << "raw" << QByteArray("orvena2 do it")
                                          << QByteArray("orvena2 error 5") << 0 << "Command Error"
                                          << "orvena2 do it\norvena2 error 5";
    QTest::newRow("ok raises nothing") << "set" << QByteArray("foo 1") << QByteArray("orvena2 ok")
                                       << 0 << "" << "";
    // Replies that are neither ok nor an err raise no box, yet a set still fails with -34.
    QTest::newRow("other text raises nothing") << "set" << QByteArray("foo 1")
                                               << QByteArray("orvena2 busy") << -34 << "" << "";
    // The box text carries the masked command, never the password as sent.
    QTest::newRow("password masked")
        << "set" << QByteArray("config password 'hunter2'") << QByteArray("orvena2 err 3 wrong")
        << -34 << "Command Error" << "orvena2 set config password '********'\norvena2 err 3 wrong";
}

void TestLinkCommand::errorBoxes()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QString, title);
    QFETCH(QString, text);

    BoxSpy boxes;
    FakeLink link(&boxes);
    link.script = {{0, reply}};
    char buffer[IOManager::kReplySize];
    int r;
    if (op == "set")
        r = link.set_par("%s", command.constData());
    else if (op == "get")
        r = link.get_par(buffer, "%s", command.constData());
    else
        r = link.execute_cmd(buffer, "%s", command.constData());
    QCOMPARE(r, result);
    if (title.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
    } else {
        QCOMPARE(boxes.count(), 1);
        // Every box in these rows is of kind 2, and title and text are compared exactly.
        QCOMPARE(boxes.boxes().at(0).kind, 2);
        QCOMPARE(boxes.boxes().at(0).title, title);
        QCOMPARE(boxes.boxes().at(0).text, text);
    }
}

void TestLinkCommand::noErrorBoxConfigurationLastsOneCommand()
{
    BoxSpy boxes;
    FakeLink link(&boxes);
    link.script = {{0, "orvena2 err 1"}, {0, "orvena2 err 2"}};
    // The third argument suppresses the box for the next command only, so the second refused set
    // gets its box again.
    link.configure_next_cmd(false, -1, true);
    QCOMPARE(link.set_par("a 1"), -34);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(link.set_par("a 2"), -34);
    QCOMPARE(boxes.count(), 1);
}

void TestLinkCommand::noProviderNoBox()
{
    // Without a provider, even the -99 reply that would open a "Command Failed" box leaves the raw
    // result at 0 and the reply untouched.
    FakeLink link(nullptr);
    link.script = {{0, "orvena2 err -99 1 3"}};
    char reply[IOManager::kReplySize];
    QCOMPARE(link.execute_cmd(reply, "orvena2 tracking start"), 0);
    QCOMPARE(QByteArray(reply), QByteArray("orvena2 err -99 1 3"));
}

// ---- line lengths ----

void TestLinkCommand::lineLengths_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("length"); // of the whole line
    QTest::addColumn<int>("result");

    // The limit is 200 bytes for the whole line, prefix included; one byte more gives -1 before
    // anything is sent.
    QTest::newRow("raw 200") << "raw" << 200 << 0;
    QTest::newRow("raw 201") << "raw" << 201 << -1;
    QTest::newRow("raw 5000") << "raw" << 5000 << -1;
    // A get within the limit is still answered with "orvena2 ok" here, which holds no value, hence
    // -32.
    QTest::newRow("get 200") << "get" << 200 << -32; // answered "orvena2 ok": no value
    QTest::newRow("get 201") << "get" << 201 << -1;
    QTest::newRow("set 200") << "set" << 200 << 0;
    QTest::newRow("set 201") << "set" << 201 << -1;
}

void TestLinkCommand::lineLengths()
{
    QFETCH(QString, op);
    QFETCH(int, length);
    QFETCH(int, result);

    FakeLink link;
    link.script = {{0, "orvena2 ok"}};
    char reply[IOManager::kReplySize];
    int r;
    QByteArray line;
    if (op == "raw") {
        // "orvena2 " is 8 bytes and "orvena2 get " and "orvena2 set " are 12, so every built line
        // is exactly length bytes long.
        line = "orvena2 " + QByteArray(length - 8, 'x');
        r = link.execute_cmd(reply, "%s", line.constData());
    } else if (op == "get") {
        line = "orvena2 get " + QByteArray(length - 12, 'x');
        int v;
        // Only the tail is passed, because get_par_i and set_par put their own 12-byte prefix in
        // front.
        r = link.get_par_i(&v, "%s", line.constData() + 12);
    } else {
        line = "orvena2 set " + QByteArray(length - 12, 'x');
        r = link.set_par("%s", line.constData() + 12);
    }
    QCOMPARE(r, result);
    if (result == -1)
        QVERIFY(link.sent.isEmpty());
    else
        QCOMPARE(link.sentLines(), QList<QByteArray>{line});
    QCOMPARE(link.available(), 6);
}

// ---- semaphore and configuration ----

void TestLinkCommand::secondCommandWaitsForFirst()
{
    FakeLink link;
    QSemaphore inside;
    QSemaphore gate;
    std::atomic<int> concurrent{0};
    std::atomic<int> maxConcurrent{0};
    // The hook tracks how many exchanges run at once. The first one signals that it is inside,
    // then blocks on the gate until the main thread opens it.
    link.hook = [&](char *reply, const char *line) {
        const int now = ++concurrent;
        maxConcurrent = std::max(maxConcurrent.load(), now);
        if (std::strstr(line, "first")) {
            inside.release();
            gate.acquire();
        }
        // Each reply matches its own get, so a = 1 and b = 2 prove which reply reached which
        // caller.
        FakeLink::copy(reply, QByteArray(std::strstr(line, "first") ? "orvena2 set first 1"
                                                                      : "orvena2 set second 2"));
        --concurrent;
        return 0;
    };
    int a = 0, b = 0;
    int ra = 99, rb = 99;
    std::thread first([&] { ra = link.get_par_i(&a, "first"); });
    // Makes sure the first command holds its permits before the second thread starts.
    QVERIFY(inside.tryAcquire(1, 10000));
    std::thread second([&] { rb = link.get_par_i(&b, "second"); });
    // Gives the second thread time to reach the exchange if it were not blocked; a single sent
    // line shows it is waiting.
    QTest::qWait(200);
    QCOMPARE(link.sent.size(), 1); // the second waits for the permits
    QVERIFY(link.isCmdPending());
    gate.release();
    first.join();
    second.join();
    QCOMPARE(ra, 0);
    QCOMPARE(rb, 0);
    QCOMPARE(a, 1);
    QCOMPARE(b, 2);
    // A maximum of 1 shows the two exchanges never overlapped.
    QCOMPARE(maxConcurrent.load(), 1);
    QCOMPARE(link.available(), 6);
}

void TestLinkCommand::configurationTimeouts_data()
{
    QTest::addColumn<int>("external_us");
    QTest::addColumn<int>("configured_ms");
    QTest::addColumn<int>("seen_ms");

    // The external timeout is in microseconds and the configured one in milliseconds. The next
    // command sees the larger of the configured value and the external one in ms: 500 with 2000000
    // us gives 2000, no value (-1) also gives 2000, and 10000 stays 10000.
    QTest::newRow("10000 ms") << 2000000 << 10000 << 10000;
    QTest::newRow("raised to the external timeout") << 2000000 << 500 << 2000;
    QTest::newRow("none given") << 2000000 << -1 << 2000;
    QTest::newRow("long external") << 5000000 << 1000 << 5000;
}

void TestLinkCommand::configurationTimeouts()
{
    QFETCH(int, external_us);
    QFETCH(int, configured_ms);
    QFETCH(int, seen_ms);

    FakeLink link;
    link.set_external_cmd_timeout(external_us);
    QCOMPARE(link.get_external_cmd_timeout(), external_us);
    QCOMPARE(link.configure_next_cmd(false, configured_ms, false), 0);
    // A pending configuration holds one permit and keeps isCmdPending true until a command uses
    // it.
    QCOMPARE(link.available(), 5);
    QVERIFY(link.isCmdPending());
    char reply[IOManager::kReplySize];
    QCOMPARE(link.execute_cmd(reply, "orvena2 x"), 0);
    QCOMPARE(link.execute_cmd(reply, "orvena2 y"), 0);
    QCOMPARE(link.sent.at(0).timeout_ms, seen_ms);
    QCOMPARE(link.sent.at(1).timeout_ms, -1); // used up by its command
    QCOMPARE(link.available(), 6);
    QVERIFY(!link.isCmdPending());
}

void TestLinkCommand::trackingStartReplacesConfiguration_data()
{
    QTest::addColumn<bool>("pending");
    QTest::newRow("nothing pending") << false;
    QTest::newRow("configuration pending") << true;
}

void TestLinkCommand::trackingStartReplacesConfiguration()
{
    QFETCH(bool, pending);
    BoxSpy boxes;
    FakeLink link(&boxes);
    if (pending)
        link.configure_next_cmd(true, 9000, true);
    link.script = {{0, "orvena2 err 7"}};
    char reply[IOManager::kReplySize];
    // A call whose format text is exactly this line is sent synchronously with 5000 ms and may
    // open boxes, whatever configuration was pending (9000 ms, asynchronous, no boxes). That
    // configuration is consumed too, as the 6 free permits show.
    QCOMPARE(link.execute_cmd(reply, "orvena2 tracking start"), 0);
    QCOMPARE(link.sent.size(), 1);
    QCOMPARE(link.sent.at(0).timeout_ms, 5000);
    QCOMPARE(link.sent.at(0).async, false);
    QCOMPARE(boxes.count(), 1); // boxes allowed whatever was pending
    QCOMPARE(link.available(), 6);
    // Only the format text itself counts.
    QCOMPARE(link.execute_cmd(reply, "%s", "orvena2 tracking start"), 0);
    QCOMPARE(link.sent.at(1).timeout_ms, -1);
}

void TestLinkCommand::failedConfiguredCommandStaysPending()
{
    FakeLink link;
    // A first exchange failing with -12 keeps the configuration and its permit, so the second set
    // still runs with 7000 ms and then frees them.
    link.script = {{-12, ""}, {0, "orvena2 ok"}};
    link.configure_next_cmd(false, 7000, false);
    QCOMPARE(link.set_par("a 1"), -12);
    QVERIFY(link.isCmdPending());
    QCOMPARE(link.available(), 5);
    QCOMPARE(link.set_par("a 2"), 0);
    QCOMPARE(link.sent.at(1).timeout_ms, 7000);
    QVERIFY(!link.isCmdPending());
    QCOMPARE(link.available(), 6);
}

void TestLinkCommand::brokenLinkConsumesConfiguration()
{
    FakeLink link;
    // A -222 result consumes the configuration at once, unlike the -12 case, and no permit stays
    // held.
    link.script = {{-222, "orvena2 err command_exec"}};
    link.configure_next_cmd(false, 7000, false);
    char reply[IOManager::kReplySize];
    QCOMPARE(link.execute_cmd(reply, "orvena2 x"), -222);
    QCOMPARE(link.available(), 6);
    QVERIFY(!link.isCmdPending());
}

// ---- asynchronous commands ----

void TestLinkCommand::asyncGet()
{
    FakeLink link;
    link.script = {{1, ""}};
    link.asyncReply = "orvena2 set camera mode c1 4";
    link.asyncPollsNeeded = 3;
    QCOMPARE(link.configure_next_cmd(true, 3000, false), 0);
    int value = 0;
    // With the configuration asynchronous, get_par_i returns 1 at once and leaves the value alone;
    // the link then holds every permit (0 free) until the wait.
    QCOMPARE(link.get_par_i(&value, "camera mode c%02d", 1), 1);
    QVERIFY(link.isCmdPending());
    QCOMPARE(link.available(), 0);
    QCOMPARE(value, 0);
    // The wait polls until the reply is there, then parses it into the destination given to the
    // get. "c1 4" answers the c01 request, so value becomes 4.
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), 0);
    QCOMPARE(value, 4);
    QCOMPARE(link.asyncPolls, 3);
    QVERIFY(!link.isCmdPending());
    QCOMPARE(link.available(), 6);
    // The configuration is used up.
    link.set_par("x 1");
    QCOMPARE(link.sent.last().timeout_ms, -1);
    QCOMPARE(link.sent.last().async, false);
}

void TestLinkCommand::asyncSetAndRaw_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("value");

    // After the wait, the reply is judged as the synchronous call would judge it: a set needs the
    // exact ok reply, a raw line copies the whole reply, and a get writes its value into the
    // destination given before the wait.
    QTest::newRow("set ok") << "set" << QByteArray("orvena2 ok") << 0 << QByteArray();
    QTest::newRow("set refused") << "set" << QByteArray("orvena2 ok ") << -34 << QByteArray();
    QTest::newRow("raw") << "raw" << QByteArray("orvena2 anything") << 0
                         << QByteArray("orvena2 anything");
    QTest::newRow("get text") << "get" << QByteArray("orvena2 set a b c") << 0 << QByteArray("c");
    // A mismatched asynchronous get gives -32, and the buffer keeps its empty start.
    QTest::newRow("get text wrong") << "get" << QByteArray("orvena2 set a x c") << -32
                                    << QByteArray("");
    QTest::newRow("get doubles") << "dd" << QByteArray("orvena2 set a b 1.5 2.5") << 0
                                 << QByteArray("1.5 2.5");
    QTest::newRow("get yes/no") << "yn" << QByteArray("orvena2 set a b no") << 0
                                << QByteArray("false");
}

void TestLinkCommand::asyncSetAndRaw()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QByteArray, value);

    FakeLink link;
    link.script = {{1, ""}};
    link.asyncReply = reply;
    link.configure_next_cmd(true, 3000, false);
    char buffer[IOManager::kReplySize] = "";
    double d[2] = {0, 0};
    bool yn = true;
    int r;
    if (op == "set")
        r = link.set_par("a %d", 1);
    else if (op == "raw")
        r = link.execute_cmd(buffer, "orvena2 x");
    else if (op == "dd")
        r = link.get_par_dd(d, 2, "a b");
    else if (op == "yn")
        r = link.get_par_yn(&yn, "a b");
    else
        r = link.get_par(buffer, "a b");
    QCOMPARE(r, 1);
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), result);
    if (op == "raw" || op == "get")
        QCOMPARE(QByteArray(buffer), value);
    else if (op == "dd")
        QCOMPARE(QByteArray::number(d[0]) + ' ' + QByteArray::number(d[1]), value);
    else if (op == "yn")
        QCOMPARE(QByteArray(yn ? "true" : "false"), value);
    QCOMPARE(link.available(), 6);
}

void TestLinkCommand::asyncTimeOut()
{
    FakeLink link;
    // 100000 us is 100 ms, below the configured 300 ms, so the wait lasts about 300 ms. An
    // asyncPollsNeeded of 1 << 30 is never reached.
    link.set_external_cmd_timeout(100000);
    link.script = {{1, ""}};
    link.asyncPollsNeeded = 1 << 30;
    link.configure_next_cmd(true, 300, false);
    char buffer[IOManager::kReplySize];
    QCOMPARE(link.execute_cmd(buffer, "orvena2 x"), 1);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), -1);
    // Allows 10 ms of slack for timer granularity below, with a wide upper bound above.
    QVERIFY(timer.elapsed() >= 290);
    QVERIFY(timer.elapsed() < 8000);
    // A timed-out wait returns -1 and still frees all permits and clears the pending state.
    QCOMPARE(link.available(), 6);
    QVERIFY(!link.isCmdPending());
}

void TestLinkCommand::asyncPollError()
{
    FakeLink link;
    link.script = {{1, ""}};
    // Every poll returns -22; the wait passes that code through, and the destination keeps 5.
    link.asyncError = -22;
    link.configure_next_cmd(true, 3000, false);
    int v = 5;
    QCOMPARE(link.get_par_i(&v, "x"), 1);
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), -22);
    QCOMPARE(v, 5);
    QCOMPARE(link.available(), 6);
}

void TestLinkCommand::asyncBoxes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("noBox");
    QTest::addColumn<int>("boxes");

    // An asynchronous "err" reply opens a box, "error" does not, and the no-box configuration
    // suppresses it; the wait result stays 0 in all three rows.
    QTest::newRow("err with blank") << QByteArray("orvena2 err 5 x") << false << 1;
    QTest::newRow("error instead of err") << QByteArray("orvena2 error 5") << false << 0;
    QTest::newRow("configured without box") << QByteArray("orvena2 err 5 x") << true << 0;
}

void TestLinkCommand::asyncBoxes()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, noBox);
    QFETCH(int, boxes);

    BoxSpy spy;
    FakeLink link(&spy);
    link.script = {{1, ""}};
    link.asyncReply = reply;
    link.configure_next_cmd(true, 3000, noBox);
    char buffer[IOManager::kReplySize];
    // The line is built from the format first, so the box masks the formatted password.
    QCOMPARE(link.execute_cmd(buffer, "orvena2 set config password '%s'", "pw"), 1);
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), 0);
    QCOMPARE(spy.count(), boxes);
    if (boxes) {
        QCOMPARE(spy.boxes().at(0).title, QString("Command Error"));
        QCOMPARE(spy.boxes().at(0).text,
                 "orvena2 set config password '********'\n" + QString::fromLatin1(reply));
    }
}

void TestLinkCommand::waitAsyncWithoutCommand()
{
    FakeLink link;
    // With no asynchronous command in flight, the wait returns -1 at once.
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), -1);
    QCOMPARE(link.available(), 6);
    // Configured but not yet sent: nothing to complete, the configuration stays.
    link.configure_next_cmd(true, 3000, false);
    QCOMPARE(link.wait_async_execute_cmd(QEventLoop::AllEvents), -1);
    QCOMPARE(link.available(), 5);
    // No poll was made, which shows the wait returned before polling.
    QCOMPARE(link.asyncPolls, 0);
}

// A command sent from inside a running one (as measurement listeners do while
// the link lends them its permits) must not disturb the running one.
void TestLinkCommand::commandsInsideACommand()
{
    FakeLink link;
    int inner = 0;
    int innerResult = 99;
    link.hook = [&](char *reply, const char *line) {
        // The outer exchange lends 5 permits back, runs two commands of its own and takes the
        // permits back before answering. The inner replies are picked by exact line.
        if (std::strcmp(line, "orvena2 get status active") == 0) {
            link.release(5);
            char text[IOManager::kReplySize];
            innerResult = link.get_par_i(&inner, "camera number");
            link.get_par(text, "system version");
            link.acquire(5);
            FakeLink::copy(reply, "orvena2 set status active mea");
        } else if (std::strcmp(line, "orvena2 get camera number") == 0) {
            FakeLink::copy(reply, "orvena2 set camera number 4");
        } else {
            FakeLink::copy(reply, "orvena2 set system version v2.14.1");
        }
        return 0;
    };
    char value[IOManager::kReplySize] = "";
    QCOMPARE(link.get_par(value, "status active"), 0);
    QCOMPARE(QByteArray(value), QByteArray("mea"));
    QCOMPARE(innerResult, 0);
    QCOMPARE(inner, 4);
    // Six free permits afterwards show that the lend and return balanced and that the inner
    // commands left nothing held.
    QCOMPARE(link.available(), 6);
}

// ---- message bus ----

void TestLinkCommand::busDelivery()
{
    FakeLink link;
    BusSpy a, b;
    // Sending on a bus nobody registered on gives -1. A receiver registered twice on one bus is
    // held once, so a gets one message per bus (2 in all); bus names are case sensitive.
    QCOMPARE(link.transmit_message("nobody", "me", 1, "lost"), -1);
    QCOMPARE(link.register_message_receiver("standard", &a), 0);
    QCOMPARE(link.register_message_receiver("standard", &a), 0); // held once
    QCOMPARE(link.register_message_receiver("standard", &b), 0);
    QCOMPARE(link.register_message_receiver("GlobalEvent", &a), 0);
    QCOMPARE(link.transmit_message("standard", "Orvena2", 1, "hello"), 0);
    QCOMPARE(link.transmit_message("GlobalEvent", "ConfigurationModule", 2, "changed"), 0);
    QCOMPARE(link.transmit_message("Standard", "x", 1, "case differs"), -1);
    QCOMPARE(a.count(), 2);
    QCOMPARE(b.count(), 1);
    QCOMPARE(a.messages().at(0).type, 1);
    QCOMPARE(a.messages().at(0).sender, QString("Orvena2"));
    QCOMPARE(a.messages().at(0).text, QString("hello"));
    QCOMPARE(a.messages().at(1).type, 2);
    QCOMPARE(a.messages().at(1).sender, QString("ConfigurationModule"));
}

void TestLinkCommand::busRegistrationRules()
{
    FakeLink link;
    BusSpy a, b;
    link.register_message_receiver("standard", &a);
    // Removing a receiver that is not on the bus, or removing from an unknown bus, gives -1 and
    // changes nothing.
    QCOMPARE(link.unregister_message_receiver("standard", &b), -1);
    QCOMPARE(link.unregister_message_receiver("other", &a), -1);
    QCOMPARE(link.transmit_message("standard", "x", 1, "still there"), 0);
    QCOMPARE(a.count(), 1);
    QCOMPARE(link.unregister_message_receiver("standard", &a), 0);
    QCOMPARE(link.unregister_message_receiver("standard", &a), -1);
    // Once its last receiver is gone the bus counts as unknown, and sending to it gives -1.
    QCOMPARE(link.transmit_message("standard", "x", 1, "gone"), -1);
    QCOMPARE(a.count(), 1);
    // A null bus name is refused both when registering and when sending.
    QCOMPARE(link.register_message_receiver(nullptr, &a), -1);
    QCOMPARE(link.transmit_message(nullptr, "x", 1, "y"), -1);
}

void TestLinkCommand::busNestedDelivery()
{
    FakeLink link;
    // Deliveries go in ascending order of the receivers' addresses.
    BusSpy pair[2];
    BusSpy inner;
    QStringList order;
    pair[0].onMessage = [&](int, const char *, const char *text) {
        order << QString("first:") + text;
        link.transmit_message("inner", "first", 1, "nested");
    };
    pair[1].onMessage = [&](int, const char *, const char *text) { order << QString("second:") + text; };
    inner.onMessage = [&](int, const char *, const char *text) { order << QString("inner:") + text; };
    // Registered in reverse order, yet pair[0] has the lower address and is served first.
    link.register_message_receiver("outer", &pair[1]);
    link.register_message_receiver("outer", &pair[0]);
    link.register_message_receiver("inner", &inner);
    QCOMPARE(link.transmit_message("outer", "x", 1, "m"), 0);
    // The nested message is delivered in full inside the first receiver's callback, before the
    // outer delivery moves on.
    QCOMPARE(order, QStringList({"first:m", "inner:nested", "second:m"}));
}

void TestLinkCommand::busChangesDuringDelivery()
{
    FakeLink link;
    BusSpy pair[2];
    BusSpy late;
    // The first receiver takes the second off the bus and adds another one.
    pair[0].onMessage = [&](int, const char *, const char *) {
        // Removal takes effect within the running delivery, so pair[1] gets nothing. The receiver
        // added here is not served the running message; it first gets m2, so late counts 1.
        link.unregister_message_receiver("outer", &pair[1]);
        link.register_message_receiver("outer", &late);
    };
    link.register_message_receiver("outer", &pair[0]);
    link.register_message_receiver("outer", &pair[1]);
    QCOMPARE(link.transmit_message("outer", "x", 1, "m"), 0);
    QCOMPARE(pair[0].count(), 1);
    QCOMPARE(pair[1].count(), 0);
    QCOMPARE(link.transmit_message("outer", "x", 1, "m2"), 0);
    QCOMPARE(late.count(), 1);
}

void TestLinkCommand::eventLineIsUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QStringLiteral("Error: Unable to get number of cameras");
    QTest::newRow("a umlaut") << QStringLiteral("Error: Unable to reset markers of K\u00e4ltepointer 1");
    QTest::newRow("degree and micro") << QStringLiteral("20\u00b0 \u00b5-Sonde");
    QTest::newRow("outside Latin-1") << QStringLiteral("5 \u20ac");
}

// The event display reads every text of "standard" as UTF-8.
void TestLinkCommand::eventLineIsUtf8()
{
    QFETCH(QString, text);
    FakeLink link;
    BusSpy standard, other;
    QList<QByteArray> raw;
    standard.onMessage = [&](int, const char *, const char *t) { raw << QByteArray(t); };
    link.register_message_receiver("standard", &standard);
    link.register_message_receiver("GlobalEvent", &other);

    // The one-text form uses the default sender checked below, and the form with a sender uses the
    // given one. Both send type 1 on "standard" only, with the text encoded as UTF-8.
    sendEventLine(&link, text);
    sendEventLine(&link, "IOManagerUdpTcp", text);
    // The receiver gets the same UTF-8 bytes from both forms. BusSpy decodes them back, so the
    // stored text equals the original even outside Latin-1.
    QCOMPARE(raw, (QList<QByteArray>{text.toUtf8(), text.toUtf8()}));
    QCOMPARE(standard.count(), 2);
    QCOMPARE(standard.messages().at(0).type, 1);
    QCOMPARE(standard.messages().at(0).sender, QString("Orvena2"));
    QCOMPARE(standard.messages().at(0).text, text);
    QCOMPARE(standard.messages().at(1).type, 1);
    QCOMPARE(standard.messages().at(1).sender, QString("IOManagerUdpTcp"));
    QCOMPARE(other.count(), 0);

    // Without a link, or a sender, nothing is sent and nothing breaks.
    sendEventLine(nullptr, text);
    sendEventLine(nullptr, "Orvena2", text);
    sendEventLine(&link, nullptr, text);
    QCOMPARE(standard.count(), 2);
}

void TestLinkCommand::listeners()
{
    FakeLink link;
    // Starting with no listener registered is not an error.
    QCOMPARE(link.send_mea_start(), 0); // nobody registered
    RequesterSpy pair[2];
    RequesterSpy never;
    QList<int> order;
    pair[0].onStarted = [&] { order << 0; };
    pair[1].onStarted = [&] { order << 1; };
    // As on the bus, listeners are served in ascending address order whatever the registration
    // order, and a duplicate registration is held once (started is 1). Removing a listener that
    // was never registered returns 0, unlike the bus's -1.
    QCOMPARE(link.register_request_mea(&pair[1]), 0);
    QCOMPARE(link.register_request_mea(&pair[0]), 0);
    QCOMPARE(link.register_request_mea(&pair[0]), 0);
    QCOMPARE(link.unregister_request_mea(&never), 0);
    QCOMPARE(link.send_mea_start(), 0);
    QCOMPARE(order, QList<int>({0, 1}));
    QCOMPARE(pair[0].started(), 1);
    QCOMPARE(link.send_mea_stop(), 0);
    QCOMPARE(pair[1].stopped(), 1);
    QCOMPARE(link.unregister_request_mea(&pair[0]), 0);
    // After pair[0] is removed only pair[1] gets the stop, so its count becomes 2 while pair[0]
    // stays at 1.
    link.send_mea_stop();
    QCOMPARE(pair[0].stopped(), 1);
    QCOMPARE(pair[1].stopped(), 2);
    QCOMPARE(never.started() + never.stopped(), 0);
}

// ---- tracking-data lines ----

void TestLinkCommand::dataLines_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QList<QByteArray>>("lines");

    // Each of CR LF, LF and CR ends a line. The breaks are not part of the line, and empty lines
    // are dropped.
    QTest::newRow("CR LF") << QByteArray("fr 12\r\n6d 1 [0 1.000]\r\n")
                           << QList<QByteArray>{"fr 12", "6d 1 [0 1.000]"};
    QTest::newRow("LF only") << QByteArray("fr 12\n6d 1\n") << QList<QByteArray>{"fr 12", "6d 1"};
    QTest::newRow("CR only") << QByteArray("fr 12\r6d 1") << QList<QByteArray>{"fr 12", "6d 1"};
    QTest::newRow("no line break") << QByteArray("3d 0") << QList<QByteArray>{"3d 0"};
    QTest::newRow("empty lines vanish") << QByteArray("\r\n\r\nfr 1\n\n\rts 2\r\n\r\n")
                                        << QList<QByteArray>{"fr 1", "ts 2"};
    // The size 12 keeps the embedded NUL, which also ends a line.
    QTest::newRow("NUL ends a line") << QByteArray("fr 1\0xx\n6d 2", 12)
                                     << QList<QByteArray>{"fr 1", "xx", "6d 2"};
    QTest::newRow("only breaks") << QByteArray("\r\n\n\r") << QList<QByteArray>{};
    QTest::newRow("empty") << QByteArray("") << QList<QByteArray>{};
}

void TestLinkCommand::dataLines()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QList<QByteArray>, lines);
    QByteArray buffer = datagram;
    // The splitter ends lines in place inside buffer, and the lines are read back as C strings. A
    // NUL after the datagram's last byte therefore ends the last line, while the length passed is
    // that of the datagram alone.
    buffer.append('\0');
    char *starts[kMaxDataLines];
    const int n = split_data_lines(buffer.data(), datagram.size(), starts, kMaxDataLines);
    QList<QByteArray> got;
    for (int i = 0; i < n; ++i)
        got << QByteArray(starts[i]);
    QCOMPARE(got, lines);
}

void TestLinkCommand::dataLinesLimit()
{
    QByteArray datagram;
    for (int i = 0; i < 250; ++i)
        datagram += "fr " + QByteArray::number(i) + "\r\n";
    QByteArray buffer = datagram + '\0';
    // One slot past the limit, set to null, shows the splitter writes no more entries than the
    // limit it is given.
    char *starts[kMaxDataLines + 1];
    starts[kMaxDataLines] = nullptr;
    const int n = split_data_lines(buffer.data(), datagram.size(), starts, kMaxDataLines);
    // With 250 lines present, exactly kMaxDataLines come back, in order from the first.
    QCOMPARE(n, kMaxDataLines);
    QCOMPARE(QByteArray(starts[0]), QByteArray("fr 0"));
    QCOMPARE(QByteArray(starts[199]), QByteArray("fr 199"));
    QVERIFY(starts[kMaxDataLines] == nullptr);
}

void TestLinkCommand::dataKeys_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("dispatched");
    QTest::addColumn<QByteArray>("key");

    // The key is the text before the first blank, or the whole line when there is no blank. A key
    // of nine characters is accepted; ten are not, and the key buffer is left as an empty string.
    // A leading blank gives an empty key, yet the line is still dispatched.
    QTest::newRow("key and values") << QByteArray("6d 1 [0 1.0]") << true << QByteArray("6d");
    QTest::newRow("no blank") << QByteArray("2dmon") << true << QByteArray("2dmon");
    QTest::newRow("nine characters") << QByteArray("abcdefghi 1") << true << QByteArray("abcdefghi");
    QTest::newRow("ten characters") << QByteArray("abcdefghij 1") << false << QByteArray("");
    QTest::newRow("long without blank") << QByteArray(5000, 'k') << false << QByteArray("");
    QTest::newRow("leading blank") << QByteArray(" 6d 1") << true << QByteArray("");
}

void TestLinkCommand::dataKeys()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, dispatched);
    QFETCH(QByteArray, key);
    // The key buffer plus eight guard bytes, all preset to 'Z', lets the loop below catch any
    // write beyond kMaxDataKey + 1 bytes, even for a 5000-byte key.
    char buffer[kMaxDataKey + 1 + 8];
    std::memset(buffer, 'Z', sizeof buffer);
    QCOMPARE(data_line_key(line.constData(), buffer), dispatched);
    QCOMPARE(QByteArray(buffer), key);
    for (size_t i = kMaxDataKey + 1; i < sizeof buffer; ++i)
        QCOMPARE(buffer[i], 'Z'); // nothing written past the key buffer
}

void TestLinkCommand::nextLine_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("next"); // -1: none

    // The result points to the first byte after the break that follows position. It is none (-1)
    // when position lies in the last line, when a NUL follows the break, or when the break ends
    // the buffer.
    QTest::newRow("after CR LF") << QByteArray("ab\r\ncd") << 0 << 4;
    QTest::newRow("from inside a line") << QByteArray("ab\ncd\nef") << 4 << 6;
    QTest::newRow("last line") << QByteArray("ab\ncd") << 3 << -1;
    QTest::newRow("NUL after the break") << QByteArray("ab\n\0cd", 6) << 0 << -1;
    QTest::newRow("break at the end") << QByteArray("ab\r\n") << 0 << -1;
}

void TestLinkCommand::nextLine()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, position);
    QFETCH(int, next);
    char *start = buffer.data();
    // The length passed is the whole buffer size, counted from start, not from the position.
    char *result = IOManagerUdpTcp::string_nextline(start, start + position, buffer.size());
    QCOMPARE(result ? int(result - start) : -1, next);
}

// ---- the interfaces plug-ins are compiled against ----

namespace {

// The vtable slot a pointer to member function calls, or -1 when it is not
// virtual (Itanium C++ ABI: a virtual member's pointer holds 1 + the byte
// offset of its slot). The virtual destructor takes slots 0 and 1.
template <typename Member>
int vtableSlot(Member member)
{
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adjustment;
    };
    // Stops the build on ABIs whose member pointers have another size, where the decoding below
    // would mean nothing.
    static_assert(sizeof(Member) == sizeof(Representation), "Itanium member pointers");
    Representation r;
    std::memcpy(&r, &member, sizeof r);
    if (!(r.ptr & 1))
        return -1;
    // Example on a 64-bit build: a word of 17 is odd, so the member is virtual, and (17 - 1) / 8
    // gives slot 2, the first after the destructor's two.
    return int((r.ptr - 1) / sizeof(void *));
}

} // namespace

void TestLinkCommand::interfaceSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("expected");
    // Each row expects the next slot in declaration order, starting at 2, so any change to the
    // order or number of virtual members before a given one makes its row fail.
    int n = 2;
    auto row = [&n](const char *name, int slot) { QTest::newRow(name) << slot << n++; };
    row("isCmdPending", vtableSlot(&IOManager::isCmdPending));
    row("configure_next_cmd", vtableSlot(&IOManager::configure_next_cmd));
    row("execute_cmd", vtableSlot(&IOManager::execute_cmd));
    row("wait_async_execute_cmd", vtableSlot(&IOManager::wait_async_execute_cmd));
    row("get_par", vtableSlot(&IOManager::get_par));
    row("get_par_i", vtableSlot(&IOManager::get_par_i));
    row("get_par_d", vtableSlot(&IOManager::get_par_d));
    row("get_par_yn", vtableSlot(&IOManager::get_par_yn));
    row("get_par_dd", vtableSlot(&IOManager::get_par_dd));
    row("get_par_ii", vtableSlot(&IOManager::get_par_ii));
    row("set_par", vtableSlot(&IOManager::set_par));
    row("register_request", vtableSlot(&IOManager::register_request));
    row("unregister_request", vtableSlot(&IOManager::unregister_request));
    row("register_request_mea", vtableSlot(&IOManager::register_request_mea));
    row("unregister_request_mea", vtableSlot(&IOManager::unregister_request_mea));
    row("transmit_message", vtableSlot(&IOManager::transmit_message));
    row("register_message_receiver", vtableSlot(&IOManager::register_message_receiver));
    row("unregister_message_receiver", vtableSlot(&IOManager::unregister_message_receiver));
    row("get_trackbox_ip", vtableSlot(&IOManager::get_trackbox_ip));
    row("parse_yn", vtableSlot(&IOManager::parse_yn));
    row("parse_int", vtableSlot(&IOManager::parse_int));
    row("parse_double", vtableSlot(&IOManager::parse_double));
    row("get_external_cmd_timeout", vtableSlot(&IOManager::get_external_cmd_timeout));
    row("set_external_cmd_timeout", vtableSlot(&IOManager::set_external_cmd_timeout));
    row("send_mea_start", vtableSlot(&IOManager::send_mea_start));
    row("send_mea_stop", vtableSlot(&IOManager::send_mea_stop));
    row("getAsyncCmdReturned", vtableSlot(&IOManager::getAsyncCmdReturned));
    row("execute_command", vtableSlot(&IOManager::execute_command));
    // The yes/no gates are helpers on top, outside the table.
    QTest::newRow("get_par_is_yes") << vtableSlot(&IOManager::get_par_is_yes) << -1;
    QTest::newRow("get_par_is_no") << vtableSlot(&IOManager::get_par_is_no) << -1;

    // Counting restarts at 2 for ModuleInterface, whose table is checked the same way.
    n = 2;
    row("about_to_exit_module", vtableSlot(&ModuleInterface::about_to_exit_module));
    row("exit_module", vtableSlot(&ModuleInterface::exit_module));
    row("get_module_name", vtableSlot(&ModuleInterface::get_module_name));
    row("get_module_version", vtableSlot(&ModuleInterface::get_module_version));
    row("get_gui_elements", vtableSlot(&ModuleInterface::get_gui_elements));
    row("set_param", vtableSlot(&ModuleInterface::set_param));
}

void TestLinkCommand::interfaceSlots()
{
    QFETCH(int, slot);
    QFETCH(int, expected);
    QCOMPARE(slot, expected);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestLinkCommand)
#include "tst_link_command.moc"
