#include "OrvenaParse.h"
#include "OrvenaParser.h"

#include <QtTest>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace OrvenaSDK_Datatypes;
using namespace OrvenaSDK_Parse;

namespace {

QString num(double v)
{
    return QString::number(v, 'g', 12);
}

template <typename T>
QString list(const T* values, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << num(values[i]);
    return parts.join(' ');
}

QString bits(const int* values, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QString::number(values[i]);
    return s;
}

// Every field of one record as text, keyed by a short name, so that the
// tables below can state just the fields they care about.
QMap<QString, QString> fields(OrvenaParser& p, const QString& kind, int i)
{
    QMap<QString, QString> f;
    if (kind == "body") {
        const Orvena_Body_Type_d* r = p.getBody(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
    } else if (kind == "navrod") {
        const Orvena_NavRod_Type_d* r = p.getNavRod(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["nb"] = QString::number(r->num_button); f["buttons"] = bits(r->button, r->num_button);
        f["nc"] = QString::number(r->num_controller); f["ctrl"] = list(r->controller, r->num_controller);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
    } else if (kind == "tool") {
        const Orvena_MeaTool_Type_d* r = p.getMeaTool(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["nb"] = QString::number(r->num_button); f["buttons"] = bits(r->button, 16);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
        f["radius"] = num(r->tip_radius); f["tip"] = list(r->tip, 6);
    } else if (kind == "ref") {
        const Orvena_MeaRef_Type_d* r = p.getMeaRef(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
    } else if (kind == "hand") {
        const Orvena_Hand_Type_d* r = p.getHand(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["side"] = QString::number(r->side); f["nf"] = QString::number(r->num_finger);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
        for (int k = 0; k < 5; ++k) {
            const Orvena_Finger_Type_d& fg = r->finger[k];
            const QString pre = QString("f%1.").arg(k);
            f[pre + "pos"] = list(fg.position, 3); f[pre + "rot"] = list(fg.rotation, 9);
            f[pre + "tip"] = num(fg.tip_radius); f[pre + "len"] = list(fg.phalanx_length, 3);
            f[pre + "ang"] = list(fg.phalanx_angle, 2);
        }
    } else if (kind == "human") {
        const Orvena_Human_Type_d* r = p.getHuman(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["nj"] = QString::number(r->num_joint);
        for (int k = 0; k < 20; ++k) {
            const Orvena_Joint_Type_d& j = r->joint[k];
            const QString pre = QString("j%1.").arg(k);
            f[pre + "id"] = QString::number(j.id); f[pre + "q"] = num(j.quality);
            f[pre + "pos"] = list(j.position, 3); f[pre + "ang"] = list(j.angles, 3);
            f[pre + "rot"] = list(j.rotation, 9);
        }
    } else if (kind == "inertial") {
        const Orvena_Inertial_Type_d* r = p.getInertial(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["state"] = QString::number(r->state);
        f["value"] = num(r->state_value);
        f["pos"] = list(r->position, 3); f["rot"] = list(r->rotation, 9);
    } else if (kind == "marker") {
        const Orvena_Marker_Type_d* r = p.getMarker(i);
        if (!r) return f;
        f["id"] = QString::number(r->id); f["q"] = num(r->quality);
        f["pos"] = list(r->position, 3);
    }
    return f;
}

// "nBody", "fr", "ts", "body2" (null or present), "body2.q", "hand0.f1.len" ...
QString lookup(OrvenaParser& p, const QString& path)
{
    if (path == "fr") return QString::number(p.getFrameCounter());
    if (path == "ts") return num(p.getTimeStamp());
    if (path == "nBody") return QString::number(p.getNumBody());
    if (path == "nNavRod") return QString::number(p.getNumNavRod());
    if (path == "nMeaTool") return QString::number(p.getNumMeaTool());
    if (path == "nMeaRef") return QString::number(p.getNumMeaRef());
    if (path == "nHand") return QString::number(p.getNumHand());
    if (path == "nHuman") return QString::number(p.getNumHuman());
    if (path == "nInertial") return QString::number(p.getNumInertial());
    if (path == "nMarker") return QString::number(p.getNumMarker());
    const int dot = path.indexOf('.');
    const QString head = dot < 0 ? path : path.left(dot);
    int digit = 0;
    while (digit < head.size() && !head[digit].isDigit())
        ++digit;
    const QString kind = head.left(digit);
    const int index = head.mid(digit).toInt();
    const QMap<QString, QString> f = fields(p, kind, index);
    if (dot < 0)
        return f.isEmpty() ? "null" : "present";
    const QString name = path.mid(dot + 1);
    return f.contains(name) ? f[name] : QString("<no field %1>").arg(name);
}

const char* rot = "[1 0 0 0 1 0 0 0 1]";
const char* identity = "1 0 0 0 1 0 0 0 1";

QString L(const char* text)
{
    QString s = QString::fromLatin1(text);
    s.replace("ROT", rot);
    return s;
}

} // namespace

class TestParser : public QObject
{
    Q_OBJECT

private slots:
    void blockReader_data();
    void blockReader();
    void blockReaderIgnoresLocale();
    void numberReaders();
    void realsMatchTheCLibrary();
    void lines_data();
    void lines();
    void nullArguments();
    void pointersFollowCounts();
};

void TestParser::blockReader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("end"); // offset of the result, -1 for null
    QTest::addColumn<QVector<int>>("ints");
    QTest::addColumn<QVector<double>>("reals");

    QTest::newRow("id") << QByteArray("[ 3 0.5 ]") << QByteArray("id") << 9 << QVector<int>{ 3 } << QVector<double>{ 0.5 };
    QTest::newRow("too few numbers") << QByteArray("[ 3 0.5 ]") << QByteArray("idd") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("extra numbers skipped") << QByteArray("[1 2 3 4 5 6] x") << QByteArray("ddd") << 13 << QVector<int>() << QVector<double>{ 1, 2, 3 };
    QTest::newRow("hex") << QByteArray("[0x10]") << QByteArray("i") << 6 << QVector<int>{ 16 } << QVector<double>();
    QTest::newRow("octal") << QByteArray("[010]") << QByteArray("i") << 5 << QVector<int>{ 8 } << QVector<double>();
    QTest::newRow("bad letter") << QByteArray("[1]") << QByteArray("x") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("no open bracket") << QByteArray("1 2 3]") << QByteArray("") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("no close bracket") << QByteArray("[1 2 3") << QByteArray("i") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("close before open") << QByteArray("] [1") << QByteArray("i") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("empty format, empty block") << QByteArray("[]") << QByteArray("") << 2 << QVector<int>() << QVector<double>();
    QTest::newRow("empty format skips block") << QByteArray("[1 2 x]") << QByteArray("") << 7 << QVector<int>() << QVector<double>();
    QTest::newRow("text before block passed over") << QByteArray("abc [7 8] [9]") << QByteArray("i") << 9 << QVector<int>{ 7 } << QVector<double>();
    QTest::newRow("idid shares counters") << QByteArray("[1 2.5 3 4.5]") << QByteArray("idid") << 13 << QVector<int>{ 1, 3 } << QVector<double>{ 2.5, 4.5 };
    QTest::newRow("no reading past the block") << QByteArray("[1] 2]") << QByteArray("ii") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("comma is not a separator") << QByteArray("[1,2]") << QByteArray("ii") << -1 << QVector<int>() << QVector<double>();
    QTest::newRow("signs and exponent") << QByteArray("[ -7 +2.5e3 ]") << QByteArray("id") << 13 << QVector<int>{ -7 } << QVector<double>{ 2500 };
    QTest::newRow("tabs and newlines") << QByteArray("[\t4\n\t5.25 ]") << QByteArray("id") << 11 << QVector<int>{ 4 } << QVector<double>{ 5.25 };
    QTest::newRow("word in block") << QByteArray("[1 abc]") << QByteArray("ii") << -1 << QVector<int>() << QVector<double>();
}

void TestParser::blockReader()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, format);
    QFETCH(int, end);
    QFETCH(QVector<int>, ints);
    QFETCH(QVector<double>, reals);

    QByteArray buffer = text;
    int ii[8] = { 0 };
    double dd[8] = { 0 };
    char* result = string_get_block(buffer.data(), format.constData(), ii, nullptr, dd);
    QCOMPARE(buffer, text); // the "]" is put back
    if (end < 0) {
        QVERIFY(result == nullptr);
        return;
    }
    QVERIFY(result != nullptr);
    QCOMPARE(int(result - buffer.data()), end);
    for (int i = 0; i < ints.size(); ++i)
        QCOMPARE(ii[i], ints[i]);
    for (int i = 0; i < reals.size(); ++i)
        QCOMPARE(dd[i], reals[i]);

    // "f" shares the real counter with "d".
    QByteArray mixed("[1.5 2.5]");
    float ff[2] = { 0, 0 };
    double dm[2] = { 0, 0 };
    QVERIFY(string_get_block(mixed.data(), "fd", nullptr, ff, dm));
    QCOMPARE(ff[0], 1.5f);
    QCOMPARE(dm[1], 2.5);
    // A letter whose array is missing is a failure, not a crash.
    QVERIFY(!string_get_block(mixed.data(), "i", nullptr, ff, dm));
    QCOMPARE(mixed, QByteArray("[1.5 2.5]"));
}

void TestParser::blockReaderIgnoresLocale()
{
    // Lines always use the point; a comma locale must not change that.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray restore = saved ? QByteArray(saved) : QByteArray("C");
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        QSKIP("no comma locale installed");
    QByteArray text("[2.5 0x1p4]");
    double dd[2] = { 0, 0 };
    char* end = string_get_block(text.data(), "dd", nullptr, nullptr, dd);
    std::setlocale(LC_NUMERIC, restore.constData());
    QVERIFY(end);
    QCOMPARE(dd[0], 2.5);
    QCOMPARE(dd[1], 16.0);
}

void TestParser::numberReaders()
{
    struct IntCase { const char* text; int value; int used; };
    const IntCase ints[] = {
        { "  42xyz", 42, 4 },
        { "-0x1F", -31, 5 },
        { "0x", 0, 1 },          // "x" is no hex digit: just the 0
        { "08", 0, 1 },          // octal stops at 8
        { "+17 ", 17, 3 },
        { "2147483647", INT_MAX, 10 },
        { "99999999999", INT_MAX, 11 },   // clamps, never wraps
        { "4294967297", INT_MAX, 10 },
        { "-99999999999", INT_MIN, 12 },
        { "-2147483648", INT_MIN, 11 },
        { "abc", 0, -1 },
        { "", 0, -1 },
        { "-", 0, -1 },
        { " + 1", 0, -1 },
    };
    for (const IntCase& c : ints) {
        QByteArray b(c.text);
        int v = 12345;
        char* end = string_get_i(b.data(), &v);
        QVERIFY2(v == c.value, c.text);
        QVERIFY2(c.used < 0 ? end == nullptr : end == b.data() + c.used, c.text);
    }

    struct UintCase { const char* text; unsigned value; int used; };
    const UintCase uints[] = {
        { "4294967295", 4294967295u, 10 },
        { "99999999999", UINT_MAX, 11 },
        { "0x10", 16u, 4 },
        { "x", 0u, -1 },
    };
    for (const UintCase& c : uints) {
        QByteArray b(c.text);
        unsigned v = 7;
        char* end = string_get_ui(b.data(), &v);
        QVERIFY2(v == c.value, c.text);
        QVERIFY2(c.used < 0 ? end == nullptr : end == b.data() + c.used, c.text);
    }

    struct RealCase { const char* text; double value; int used; };
    const RealCase reals[] = {
        { " -2.5e-3]", -0.0025, 8 },
        { "+1.5", 1.5, 4 },
        { ".5", 0.5, 2 },
        { "7.", 7.0, 2 },
        { "1e", 1.0, 1 },
        { "0x1p4", 16.0, 5 },
        { "1e400", HUGE_VAL, 5 },
        { "-1e400", -HUGE_VAL, 6 },
        { "326.848 1", 326.848, 7 },
        { "+-1", 0.0, -1 },
        { ".", 0.0, -1 },
        { "abc", 0.0, -1 },
    };
    for (const RealCase& c : reals) {
        QByteArray b(c.text);
        double v = 99;
        char* end = string_get_d(b.data(), &v);
        QVERIFY2(v == c.value, c.text);
        QVERIFY2(c.used < 0 ? end == nullptr : end == b.data() + c.used, c.text);
    }
    QByteArray nan("nan");
    double v = 0;
    QVERIFY(string_get_d(nan.data(), &v));
    QVERIFY(std::isnan(v));

    QByteArray f("0.1");
    float fv = 0;
    QVERIFY(string_get_f(f.data(), &fv) == f.data() + 3);
    QCOMPARE(fv, 0.1f);
}

void TestParser::realsMatchTheCLibrary()
{
    // Every real must come out bit for bit as strtod reads it (the process
    // runs in the "C" locale here), whichever internal route it takes.
    std::srand(12345);
    const char* fixed[] = { "0.1", "0.000001", "123456789012345", "1234567890123456", "12345678901234567890",
                            "9007199254740993", "0.30000000000000004", "-326.848", "1.000", "4503599627370497.5",
                            "1e22", "1e23", "2.2250738585072011e-308", "4.9e-324", "179769313486231570000000000000000000"
                            "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "00000000000000000000000000000000000000000000000000000000000000000000000000" };
    QList<QByteArray> texts;
    for (const char* f : fixed)
        texts << QByteArray(f);
    for (int i = 0; i < 5000; ++i) {
        const double v = (std::rand() - RAND_MAX / 2) * std::pow(10.0, std::rand() % 12 - 6) / 7.0;
        texts << QByteArray::number(v, 'f', std::rand() % 18);
        texts << QByteArray::number(v, 'g', 1 + std::rand() % 17);
    }
    for (const QByteArray& t : texts) {
        QByteArray b = t;
        double mine = 0;
        char* end = string_get_d(b.data(), &mine);
        char* cend = nullptr;
        const double theirs = std::strtod(t.constData(), &cend);
        QVERIFY2(end && end - b.data() == cend - t.constData(), t.constData());
        QVERIFY2(std::memcmp(&mine, &theirs, sizeof(double)) == 0, t.constData());
    }
}

void TestParser::lines_data()
{
    QTest::addColumn<QStringList>("lines"); // "<start>"/"<end>" call startFrame/endFrame
    QTest::addColumn<bool>("result");       // of the last line; all earlier ones must succeed
    QTest::addColumn<QStringList>("checks"); // "path=value"; "rest" is the text behind the pointer

    // Frame counter and time stamp.
    QTest::newRow("fr") << QStringList{ "fr 123" } << true << QStringList{ "fr=123", "rest=" };
    QTest::newRow("fr extra field") << QStringList{ "fr 0x10 77" } << true << QStringList{ "fr=16", "rest= 77" };
    QTest::newRow("fr max") << QStringList{ "fr 4294967295" } << true << QStringList{ "fr=4294967295" };
    QTest::newRow("fr non-numeric") << QStringList{ "fr 5", "fr abc" } << false << QStringList{ "fr=0" };
    QTest::newRow("fr empty") << QStringList{ "fr 5", "fr " } << false << QStringList{ "fr=0" };
    QTest::newRow("fr bare key is no line") << QStringList{ "fr 5", "fr" } << true << QStringList{ "fr=5", "rest=fr" };
    QTest::newRow("ts") << QStringList{ "ts 1234.5678" } << true << QStringList{ "ts=1234.5678" };
    QTest::newRow("ts non-numeric") << QStringList{ "ts 3", "ts abc" } << false << QStringList{ "ts=-1" };
    QTest::newRow("ts empty") << QStringList{ "ts 3", "ts " } << false << QStringList{ "ts=-1" };

    // Keys: exact word with one blank.
    QTest::newRow("2dmon ignored") << QStringList{ "2dmon 1 [0 1 2][3 4]" } << true << QStringList{ "nBody=0", "rest=2dmon 1 [0 1 2][3 4]" };
    QTest::newRow("empty line") << QStringList{ "" } << true << QStringList{ "nBody=0" };
    QTest::newRow("leading blank") << QStringList{ L(" 6d 1 [0 1][1 2 3]ROT") } << true << QStringList{ "nBody=0" };
    QTest::newRow("unknown 6dx") << QStringList{ L("6dx 1 [0 1][1 2 3]ROT") } << true << QStringList{ "nBody=0" };
    QTest::newRow("tab after key") << QStringList{ "3d\t1 [1 1][1 2 3]" } << true << QStringList{ "nMarker=0" };

    // "3d"
    QTest::newRow("3d") << QStringList{ "3d 2 [1 1.000][10 20 30][7 0.5][-1 -2 -3]" } << true
                        << QStringList{ "nMarker=2", "marker0.id=1", "marker0.q=1", "marker0.pos=10 20 30",
                                        "marker1.id=7", "marker1.q=0.5", "marker1.pos=-1 -2 -3", "rest=" };
    QTest::newRow("3d ids unchecked") << QStringList{ "3d 1 [99999 1][1 2 3]" } << true << QStringList{ "nMarker=1", "marker0.id=99999" };
    QTest::newRow("3d zero") << QStringList{ "3d 2 [1 1][1 2 3][2 1][4 5 6]", "3d 0" } << true << QStringList{ "nMarker=0", "marker0=null" };
    QTest::newRow("3d shrinks count, array kept") << QStringList{ "3d 2 [1 1][1 2 3][2 1][4 5 6]", "3d 1 [5 1][7 8 9]" } << true
                                                  << QStringList{ "nMarker=1", "marker0.id=5", "marker1=null" };
    QTest::newRow("3d extra fields") << QStringList{ "3d 1 [1 1 9][1 2 3 4] [x]" } << true << QStringList{ "marker0.pos=1 2 3", "rest= [x]" };
    QTest::newRow("3d negative count") << QStringList{ "3d 1 [1 1][1 2 3]", "3d -1" } << false << QStringList{ "nMarker=0" };
    QTest::newRow("3d huge count") << QStringList{ "3d 1 [1 1][1 2 3]", "3d 2000000000" } << false << QStringList{ "nMarker=0" };
    QTest::newRow("3d count above bound") << QStringList{ "3d 1001" } << false << QStringList{ "nMarker=0" };
    QTest::newRow("3d non-numeric") << QStringList{ "3d x" } << false << QStringList{ "nMarker=0" };
    QTest::newRow("3d truncated") << QStringList{ "3d 3 [1 1][1 2 3][2 0" } << false << QStringList{ "nMarker=3", "marker0.pos=1 2 3" };
    QTest::newRow("3d missing field") << QStringList{ "3d 1 [1 1][1 2]" } << false << QStringList{ "nMarker=1" };

    // "6d"
    QTest::newRow("6d grows to highest id") << QStringList{ L("6d 1 [2 0.9][1 2 3 0 0 0]ROT") } << true
                                            << QStringList{ "nBody=3", "body0.q=-1", "body0.id=0", "body1.q=-1", "body2.q=0.9",
                                                            "body2.pos=1 2 3", QString("body2.rot=") + identity, "rest=" };
    QTest::newRow("6d angles skipped, rotation column order")
        << QStringList{ "6d 1 [0 1][4 5 6 7 8 9][1 2 3 4 5 6 7 8 9]" } << true
        << QStringList{ "body0.pos=4 5 6", "body0.rot=1 2 3 4 5 6 7 8 9" };
    QTest::newRow("6d zero resets all") << QStringList{ L("6d 2 [0 1][1 2 3]ROT[1 0.5][4 5 6]ROT"), "6d 0" } << true
                                        << QStringList{ "nBody=2", "body0.q=-1", "body1.q=-1", "body1.pos=0 0 0", "rest=" };
    QTest::newRow("6d negative count ends the line") << QStringList{ L("6d 1 [0 1][1 2 3]ROT"), "6d -3" } << true
                                                     << QStringList{ "nBody=1", "body0.q=-1" };
    QTest::newRow("6d count never shrinks") << QStringList{ L("6d 1 [3 1][1 2 3]ROT"), L("6d 1 [0 0.7][1 2 3]ROT") } << true
                                            << QStringList{ "nBody=4", "body0.q=0.7", "body3.q=-1" };
    QTest::newRow("6d huge id") << QStringList{ L("6d 1 [0 1][1 2 3]ROT"), L("6d 1 [2000000000 1][1 2 3]ROT") } << false
                                << QStringList{ "nBody=1", "body0.q=-1" };
    QTest::newRow("6d id at bound") << QStringList{ L("6d 1 [1000 1][1 2 3]ROT") } << false << QStringList{ "nBody=0" };
    QTest::newRow("6d id below bound") << QStringList{ L("6d 1 [999 1][1 2 3]ROT") } << true << QStringList{ "nBody=1000", "body999.q=1" };
    QTest::newRow("6d negative id") << QStringList{ L("6d 1 [-1 1][1 2 3]ROT") } << false << QStringList{ "nBody=0" };
    QTest::newRow("6d huge count") << QStringList{ L("6d 5000 [0 1][1 2 3]ROT") } << false << QStringList{ "nBody=0" };
    QTest::newRow("6d non-numeric count resets anyway") << QStringList{ L("6d 1 [0 1][1 2 3]ROT"), "6d abc" } << false
                                                        << QStringList{ "nBody=1", "body0.q=-1" };
    QTest::newRow("6d truncated rotation") << QStringList{ "6d 1 [0 1][1 2 3][1 0 0]" } << false << QStringList{ "nBody=1", "body0.q=1" };
    QTest::newRow("6d truncated line") << QStringList{ "6d 1 [0 1][1 2 3][1 0 0 0 1" } << false << QStringList{ "nBody=1" };
    QTest::newRow("6d fewer items than count") << QStringList{ L("6d 2 [0 1][1 2 3]ROT") } << false << QStringList{ "nBody=1" };
    QTest::newRow("6d bare key") << QStringList{ L("6d 1 [0 1][1 2 3]ROT"), "6d" } << true << QStringList{ "body0.q=1" };
    QTest::newRow("6d key and blank only") << QStringList{ "6d " } << false << QStringList{ "nBody=0" };
    QTest::newRow("6d non-numeric field") << QStringList{ L("6d 1 [0 1][1 x 3]ROT") } << false << QStringList{ "nBody=1" };

    // "6df"
    QTest::newRow("6df button word 0x20") << QStringList{ L("6df 1 [0 1.000 0x20][1 2 3]ROT") } << true
                                          << QStringList{ "nNavRod=1", "navrod0.nb=8", "navrod0.buttons=00000100", "navrod0.nc=2",
                                                          "navrod0.ctrl=-1 0", "navrod0.pos=1 2 3", QString("navrod0.rot=") + identity };
    QTest::newRow("6df button word 0x80") << QStringList{ L("6df 1 [0 1 128][1 2 3]ROT") } << true
                                          << QStringList{ "navrod0.buttons=00000001", "navrod0.ctrl=1 0" };
    QTest::newRow("6df joystick y") << QStringList{ L("6df 2 [0 1 16][1 2 3]ROT[1 1 64][1 2 3]ROT") } << true
                                    << QStringList{ "nNavRod=2", "navrod0.ctrl=0 -1", "navrod1.ctrl=0 1", "navrod1.buttons=00000010" };
    QTest::newRow("6df all directions") << QStringList{ L("6df 1 [0 1 0xF3][1 2 3]ROT") } << true
                                        << QStringList{ "navrod0.buttons=11001111", "navrod0.ctrl=-1 -1" };
    QTest::newRow("6df ids out of order") << QStringList{ L("6df 1 [1 1 0][1 2 3]ROT") } << false << QStringList{ "nNavRod=1" };
    QTest::newRow("6df negative count") << QStringList{ "6df -1" } << false << QStringList{ "nNavRod=0" };
    QTest::newRow("6df huge count") << QStringList{ "6df 1000000" } << false << QStringList{ "nNavRod=0" };
    QTest::newRow("6df shrinks") << QStringList{ L("6df 2 [0 1 0][1 2 3]ROT[1 1 0][1 2 3]ROT"), L("6df 1 [0 1 1][1 2 3]ROT") } << true
                                 << QStringList{ "nNavRod=1", "navrod1=null", "navrod0.buttons=10000000" };
    QTest::newRow("6df missing item") << QStringList{ L("6df 2 [0 1 0][1 2 3]ROT") } << false << QStringList{ "nNavRod=2" };

    // "6df2"
    QTest::newRow("6df2") << QStringList{ L("6df2 2 1 [0 0.9 3 2][1 2 3]ROT[5 -0.5 0.25]") } << true
                          << QStringList{ "nNavRod=2", "navrod0.q=0.9", "navrod0.nb=3", "navrod0.buttons=101", "navrod0.nc=2",
                                          "navrod0.ctrl=-0.5 0.25", "navrod0.pos=1 2 3", "navrod1.nb=0", "rest=" };
    QTest::newRow("6df2 hex word, 8 buttons") << QStringList{ L("6df2 1 1 [0 1 8 0][1 2 3]ROT[0x81]") } << true
                                              << QStringList{ "navrod0.buttons=10000001", "navrod0.nc=0" };
    QTest::newRow("6df2 8 controllers") << QStringList{ L("6df2 1 1 [0 1 0 8][1 2 3]ROT[1 2 3 4 5 6 7 8]") } << true
                                        << QStringList{ "navrod0.ctrl=1 2 3 4 5 6 7 8" };
    QTest::newRow("6df2 empty fourth block") << QStringList{ L("6df2 1 1 [0 1 0 0][1 2 3]ROT[]") } << true << QStringList{ "navrod0.nb=0" };
    QTest::newRow("6df2 missing fourth block") << QStringList{ L("6df2 1 1 [0 1 0 0][1 2 3]ROT") } << false << QStringList{ "nNavRod=1" };
    QTest::newRow("6df2 first id 1") << QStringList{ L("6df2 2 1 [1 1 0 0][1 2 3]ROT[]") } << false << QStringList{ "nNavRod=2" };
    QTest::newRow("6df2 9 buttons") << QStringList{ L("6df2 1 1 [0 1 9 0][1 2 3]ROT[511]") } << false << QStringList{};
    QTest::newRow("6df2 negative buttons") << QStringList{ L("6df2 1 1 [0 1 -1 0][1 2 3]ROT[]") } << false << QStringList{};
    QTest::newRow("6df2 9 controllers") << QStringList{ L("6df2 1 1 [0 1 0 9][1 2 3]ROT[1 2 3 4 5 6 7 8 9]") } << false << QStringList{};
    QTest::newRow("6df2 huge controllers") << QStringList{ L("6df2 1 1 [0 1 0 99999999][1 2 3]ROT[]") } << false << QStringList{};
    QTest::newRow("6df2 lists more than defined") << QStringList{ L("6df2 1 2 [0 1 0 0][1 2 3]ROT[][1 1 0 0][1 2 3]ROT[]") } << false
                                                  << QStringList{ "nNavRod=1" };
    QTest::newRow("6df2 defined count huge") << QStringList{ "6df2 100000 0" } << false << QStringList{ "nNavRod=0" };
    QTest::newRow("6df2 defined count negative") << QStringList{ "6df2 -2 0" } << false << QStringList{ "nNavRod=0" };
    QTest::newRow("6df2 none listed keeps records") << QStringList{ L("6df2 2 1 [0 0.9 1 0][7 8 9]ROT[1]"), "6df2 3 0" } << true
                                                    << QStringList{ "nNavRod=3", "navrod0.q=0.9", "navrod0.pos=7 8 9", "navrod2.q=0" };
    QTest::newRow("6df2 missing listed count") << QStringList{ "6df2 2" } << false << QStringList{ "nNavRod=2" };

    // "6dmt"
    QTest::newRow("6dmt") << QStringList{ L("6dmt 1 [0 0.8 0xF5][1 2 3]ROT") } << true
                          << QStringList{ "nMeaTool=1", "tool0.q=0.8", "tool0.nb=4", "tool0.buttons=1010000000000000",
                                          "tool0.radius=0", "tool0.tip=0 0 0 0 0 0", "tool0.pos=1 2 3" };
    QTest::newRow("6dmt clears 6dmt2 extras") << QStringList{ L("6dmt2 1 1 [0 1 16 2][1 2 3]ROT[65535][1 2 3 4 5 6]"),
                                                              L("6dmt 1 [0 1 1][1 2 3]ROT") } << true
                                              << QStringList{ "tool0.buttons=1000000000000000", "tool0.radius=0", "tool0.tip=0 0 0 0 0 0" };
    QTest::newRow("6dmt id mismatch") << QStringList{ L("6dmt 1 [3 1 0][1 2 3]ROT") } << false << QStringList{ "nMeaTool=1" };
    QTest::newRow("6dmt negative count") << QStringList{ "6dmt -5" } << false << QStringList{ "nMeaTool=0" };
    QTest::newRow("6dmt zero") << QStringList{ L("6dmt 1 [0 1 0][1 2 3]ROT"), "6dmt 0" } << true << QStringList{ "nMeaTool=0", "tool0=null" };

    // "6dmt2"
    QTest::newRow("6dmt2") << QStringList{ L("6dmt2 2 1 [0 1.0 3 1.5][1 2 3]ROT[6][1 2 3 4 5 6]") } << true
                           << QStringList{ "nMeaTool=1", "tool0.nb=3", "tool0.buttons=0110000000000000", "tool0.radius=1.5",
                                           "tool0.tip=1 2 3 4 5 6", "tool0.pos=1 2 3", "rest=" };
    QTest::newRow("6dmt2 20 buttons stored as 16") << QStringList{ L("6dmt2 1 1 [0 1 20 0.5][1 2 3]ROT[0xFFFFF][0 0 0 0 0 0]") } << true
                                                   << QStringList{ "tool0.nb=16", "tool0.buttons=1111111111111111" };
    QTest::newRow("6dmt2 no buttons") << QStringList{ L("6dmt2 1 1 [0 1 0 0.5][1 2 3]ROT[][0 0 0 0 0 1]") } << true
                                      << QStringList{ "tool0.nb=0", "tool0.tip=0 0 0 0 0 1" };
    QTest::newRow("6dmt2 negative buttons") << QStringList{ L("6dmt2 1 1 [0 1 -4 0.5][1 2 3]ROT[][0 0 0 0 0 0]") } << false << QStringList{};
    QTest::newRow("6dmt2 missing tip block") << QStringList{ L("6dmt2 1 1 [0 1 2 0.5][1 2 3]ROT[3]") } << false << QStringList{ "nMeaTool=1" };
    QTest::newRow("6dmt2 follows listed count") << QStringList{ L("6dmt2 1 1 [0 1 0 0][1 2 3]ROT[][0 0 0 0 0 0]"), "6dmt2 4 0" } << true
                                                << QStringList{ "nMeaTool=0" };
    QTest::newRow("6dmt2 huge listed count") << QStringList{ "6dmt2 1 5000" } << false << QStringList{ "nMeaTool=0" };
    QTest::newRow("6dmt2 negative defined") << QStringList{ "6dmt2 -1 0" } << false << QStringList{ "nMeaTool=0" };

    // "6dmtr"
    QTest::newRow("6dmtr") << QStringList{ L("6dmtr 3 1 [1 0.7][1 2 3]ROT") } << true
                           << QStringList{ "nMeaRef=3", "ref0.q=-1", "ref0.id=0", "ref1.q=0.7", "ref1.id=1", "ref1.pos=1 2 3",
                                           "ref2.q=-1", "ref2.id=2" };
    QTest::newRow("6dmtr id equal to defined") << QStringList{ L("6dmtr 3 1 [3 0.7][1 2 3]ROT") } << false << QStringList{ "nMeaRef=3" };
    QTest::newRow("6dmtr negative id") << QStringList{ L("6dmtr 3 1 [-1 0.7][1 2 3]ROT") } << false << QStringList{ "nMeaRef=3" };
    QTest::newRow("6dmtr none listed keeps positions") << QStringList{ L("6dmtr 2 1 [1 0.7][1 2 3]ROT"), "6dmtr 2 0" } << true
                                                       << QStringList{ "ref1.q=-1", "ref1.pos=1 2 3" };
    QTest::newRow("6dmtr huge defined") << QStringList{ "6dmtr 1000000 0" } << false << QStringList{ "nMeaRef=0" };
    QTest::newRow("6dmtr negative defined") << QStringList{ "6dmtr -3 0" } << false << QStringList{ "nMeaRef=0" };

    // "gl"
    QTest::newRow("gl") << QStringList{ L("gl 1 [0 0.9 1 1][1 2 3]ROT[10 20 30]ROT[4 50 10 30 20 15]") } << true
                        << QStringList{ "nHand=1", "hand0.q=0.9", "hand0.side=1", "hand0.nf=1", "hand0.pos=1 2 3",
                                        "hand0.f0.pos=10 20 30", QString("hand0.f0.rot=") + identity, "hand0.f0.tip=4",
                                        "hand0.f0.len=50 30 15", "hand0.f0.ang=10 20", "rest=" };
    QTest::newRow("gl grows to id") << QStringList{ L("gl 1 [2 1 0 0][1 2 3]ROT") } << true
                                    << QStringList{ "nHand=3", "hand0.q=-1", "hand1.q=-1", "hand1.id=1", "hand2.q=1" };
    QTest::newRow("gl 6 fingers") << QStringList{ L("gl 1 [0 1 0 6][1 2 3]ROT") } << false << QStringList{ "nHand=1" };
    QTest::newRow("gl negative fingers") << QStringList{ L("gl 1 [0 1 0 -1][1 2 3]ROT") } << false << QStringList{};
    QTest::newRow("gl huge id") << QStringList{ L("gl 1 [123456789 1 0 0][1 2 3]ROT") } << false << QStringList{ "nHand=0" };
    QTest::newRow("gl truncated finger") << QStringList{ L("gl 1 [0 1 0 2][1 2 3]ROT[1 2 3]ROT[1 2 3 4 5 6][1 2 3]ROT") } << false
                                         << QStringList{ "hand0.f0.pos=1 2 3" };
    QTest::newRow("gl zero resets") << QStringList{ L("gl 1 [0 1 0 0][1 2 3]ROT"), "gl 0" } << true << QStringList{ "nHand=1", "hand0.q=-1" };

    // "6dj"
    QTest::newRow("6dj") << QStringList{ L("6dj 2 1 [1 2][3 0.9][1 2 3 10 20 30]ROT[4 0.8][4 5 6 40 50 60][1 2 3 4 5 6 7 8 9]") } << true
                         << QStringList{ "nHuman=2", "human0.nj=0", "human0.id=0", "human1.nj=2", "human1.j0.id=3", "human1.j0.q=0.9",
                                         "human1.j0.pos=1 2 3", "human1.j0.ang=10 20 30", "human1.j1.rot=1 2 3 4 5 6 7 8 9", "rest=" };
    QTest::newRow("6dj id not below defined") << QStringList{ "6dj 1 1 [1 0]" } << false << QStringList{ "nHuman=1" };
    QTest::newRow("6dj 21 joints") << QStringList{ "6dj 1 1 [0 21]" } << false << QStringList{};
    QTest::newRow("6dj negative joints") << QStringList{ "6dj 1 1 [0 -1]" } << false << QStringList{};
    QTest::newRow("6dj resets listed models") << QStringList{ L("6dj 1 1 [0 1][3 0.9][1 2 3 10 20 30]ROT"), "6dj 1 0" } << true
                                              << QStringList{ "human0.nj=0", "human0.j0.q=0" };
    QTest::newRow("6dj huge defined") << QStringList{ "6dj 99999 0" } << false << QStringList{ "nHuman=0" };

    // "6di"
    QTest::newRow("6di") << QStringList{ L("6di 1 [1 2 0.5][1 2 3]ROT") } << true
                         << QStringList{ "nInertial=2", "inertial0.id=0", "inertial0.state=0", "inertial0.value=0",
                                         "inertial1.state=2", "inertial1.value=0.5", "inertial1.pos=1 2 3" };
    QTest::newRow("6di zero resets") << QStringList{ L("6di 1 [0 2 0.5][1 2 3]ROT"), "6di 0" } << true
                                     << QStringList{ "nInertial=1", "inertial0.state=0", "inertial0.pos=0 0 0" };
    QTest::newRow("6di huge id") << QStringList{ L("6di 1 [5000 2 0.5][1 2 3]ROT") } << false << QStringList{ "nInertial=0" };
    QTest::newRow("6di negative id") << QStringList{ L("6di 1 [-7 2 0.5][1 2 3]ROT") } << false << QStringList{ "nInertial=0" };

    // Frames.
    QTest::newRow("frame: 6dcal covers old formats")
        << QStringList{ "<start>", "6dcal 5", L("6df 2 [0 1 0][1 2 3]ROT[1 1 0][1 2 3]ROT"), L("6dmt 1 [0 1 0][1 2 3]ROT"), "<end>" }
        << true << QStringList{ "nBody=2", "body0.q=-1", "body1.q=-1", "body1.id=1" };
    QTest::newRow("frame: 6dmt2 is not an old format")
        << QStringList{ "<start>", "6dcal 3", L("6dmt 1 [0 1 0][1 2 3]ROT"), L("6dmt2 1 1 [0 1 0 0][1 2 3]ROT[][0 0 0 0 0 0]"), "<end>" }
        << true << QStringList{ "nBody=3" };
    QTest::newRow("frame: glcal") << QStringList{ "<start>", "glcal 2", "<end>" } << true
                                  << QStringList{ "nHand=2", "hand0.q=-1", "hand1.q=-1", "hand1.id=1" };
    QTest::newRow("frame: calibrated count cuts") << QStringList{ L("6d 1 [4 1][1 2 3]ROT"), "<start>", "6dcal 2", "<end>" } << true
                                                  << QStringList{ "nBody=2", "body2=null" };
    QTest::newRow("frame: cut then grow again") << QStringList{ L("6d 1 [4 1][1 2 3]ROT"), "<start>", "6dcal 2", "<end>", "<start>", "6dcal 4", "<end>" }
                                                << true << QStringList{ "nBody=4", "body3.q=-1", "body3.pos=0 0 0" };
    QTest::newRow("frame: without cal counts") << QStringList{ L("6d 1 [4 1][1 2 3]ROT"), "<start>", "<end>" } << true
                                               << QStringList{ "nBody=5", "body4.q=1" };
    QTest::newRow("frame: negative difference") << QStringList{ L("6d 1 [1 1][1 2 3]ROT"), "<start>", "6dcal 1",
                                                                L("6df 2 [0 1 0][1 2 3]ROT[1 1 0][1 2 3]ROT"), "<end>" }
                                                << true << QStringList{ "nBody=0", "body0=null" };
    QTest::newRow("frame: start clears per-frame values") << QStringList{ "fr 7", "ts 1.5", "<start>" } << true
                                                          << QStringList{ "fr=0", "ts=-1" };
    QTest::newRow("frame: start keeps records") << QStringList{ L("6d 1 [0 0.5][1 2 3]ROT"), "<start>" } << true
                                                << QStringList{ "nBody=1", "body0.q=0.5" };
    QTest::newRow("frame: malformed 6dcal counts 0") << QStringList{ L("6d 1 [2 1][1 2 3]ROT"), "<start>", "6dcal x" } << false
                                                     << QStringList{};
    QTest::newRow("frame: negative 6dcal") << QStringList{ "<start>", "6dcal -4" } << false << QStringList{};
    QTest::newRow("frame: huge glcal") << QStringList{ "<start>", "glcal 1000000000" } << false << QStringList{};
}

void TestParser::lines()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, result);
    QFETCH(QStringList, checks);

    OrvenaParser parser;
    QByteArray rest;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == "<start>") { parser.startFrame(); continue; }
        if (line == "<end>") { parser.endFrame(); continue; }
        const QByteArray original = line.toLatin1();
        QByteArray buffer = original;
        char* position = buffer.data();
        const bool ok = parser.parseLine(&position);
        QCOMPARE(buffer, original); // brackets restored
        const bool last = (i == lines.size() - 1);
        QVERIFY2(ok == (last ? result : true), qPrintable(line));
        if (ok) {
            QVERIFY(position >= buffer.data() && position <= buffer.data() + buffer.size());
            rest = QByteArray(position);
        } else {
            QVERIFY(position == nullptr);
        }
    }
    for (const QString& check : checks) {
        const int eq = check.indexOf('=');
        const QString path = check.left(eq);
        const QString expected = check.mid(eq + 1);
        const QString actual = path == "rest" ? QString::fromLatin1(rest) : lookup(parser, path);
        QVERIFY2(actual == expected, qPrintable(QString("%1: got '%2', expected '%3'").arg(path, actual, expected)));
    }

    // Follow-up frames after a malformed one.
    if (QByteArray(QTest::currentDataTag()) == "frame: malformed 6dcal counts 0"
        || QByteArray(QTest::currentDataTag()) == "frame: negative 6dcal") {
        parser.endFrame();
        QCOMPARE(parser.getNumBody(), 0);
    }
}

void TestParser::nullArguments()
{
    OrvenaParser parser;
    QVERIFY(!parser.parseLine(nullptr));
    char* line = nullptr;
    QVERIFY(!parser.parseLine(&line));
    QVERIFY(line == nullptr);
    QVERIFY(!string_get_block(nullptr, "i", nullptr, nullptr, nullptr));
    int i = 5;
    QVERIFY(!string_get_i(nullptr, &i));
    QCOMPARE(i, 0);
    // A fresh parser.
    QCOMPARE(parser.getFrameCounter(), 0u);
    QCOMPARE(parser.getTimeStamp(), -1.0);
    QCOMPARE(parser.getNumBody() + parser.getNumNavRod() + parser.getNumMeaTool() + parser.getNumMeaRef()
                 + parser.getNumHand() + parser.getNumHuman() + parser.getNumInertial() + parser.getNumMarker(),
             0);
    QVERIFY(!parser.getBody(0));
    // Frame functions on a fresh parser change no counts.
    parser.startFrame();
    parser.endFrame();
    QCOMPARE(parser.getNumBody(), 0);
    QCOMPARE(parser.getNumHand(), 0);
}

void TestParser::pointersFollowCounts()
{
    OrvenaParser parser;
    QByteArray line = L("6d 1 [2 0.9][1 2 3]ROT 6dmtr").toLatin1();
    char* p = line.data();
    QVERIFY(parser.parseLine(&p));
    QCOMPARE(QByteArray(p), QByteArray(" 6dmtr"));
    QVERIFY(parser.getBody(2));
    QVERIFY(!parser.getBody(3));
    QVERIFY(!parser.getBody(-1));
    QVERIFY(!parser.getBody(INT_MIN));
    const OrvenaParser& constParser = parser;
    QCOMPARE(constParser.getBody(2)->quality, 0.9);
    QVERIFY(!constParser.getMeaTool(0));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(parser.getBody(i)->id, i);
}

QTEST_APPLESS_MAIN(TestParser)
#include "tst_parser.moc"
