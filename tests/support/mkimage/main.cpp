// orvena2-mkimage: writes test update images (no real firmware inside).
//
//   orvena2-mkimage controller OUT.ov2img --system A.B.C --controller A.B
//       [--min-system A.B.C] [--min-controller A.B] [--image A.B.C]
//       [--firmware FROM TO PACKETS] [--ctupdt FROM TO PACKETS] ...
//   orvena2-mkimage camera OUT.ov2obimg --new A.B.C [--min A.B.C]
//       --model 0xWXYZ [--model ...] [--block PACKETS] ...
// Packets are 120 bytes of a counting pattern. Versions of system blocks
// (--ctupdt) have two parts.
#include "ObxImageBuilder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

bool parseVersion(const QString &text, TestVersion *v)
{
    const QStringList p = text.split(QLatin1Char('.'));
    if (p.size() < 2 || p.size() > 3)
        return false;
    // c starts true so that a missing third part does not fail the check.
    bool a = false, b = false, c = true;
    v->major = p.at(0).toInt(&a);
    v->minor = p.at(1).toInt(&b);
    v->patch = p.size() == 3 ? p.at(2).toInt(&c) : 0;
    return a && b && c && v->major >= 0 && v->minor >= 0 && v->patch >= 0 && v->major < 65536
           && v->minor < 65536 && v->patch < 65536;
}

int usage()
{
    std::fprintf(stderr, "usage: orvena2-mkimage controller OUT --system A.B.C --controller A.B "
                         "[--min-system A.B.C] [--min-controller A.B] [--image A.B.C] "
                         "[--firmware FROM TO PACKETS] [--ctupdt FROM TO PACKETS]...\n"
                         "       orvena2-mkimage camera OUT --new A.B.C [--min A.B.C] --model 0xWXYZ... "
                         "[--block PACKETS]...\n");
    // Every bad command line exits with 2; a write failure exits with 1 instead.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name; the first two remaining arguments are always the image kind and the
    // output path.
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString kind = args.takeFirst();
    const QString out = args.takeFirst();
    // Running packet count across all blocks, passed as each block's start so the pattern
    // continues. For example, --firmware 1.0.0 1.1.0 3 followed by --ctupdt 1.0 1.1 2 gives starts
    // of 0 and 3.
    int seed = 0;
    // Moves the next n arguments into values. With fewer left it takes nothing and returns false,
    // so the option falls through to the usage branch.
    auto take = [&](int n, QStringList *values) {
        if (args.size() < n)
            return false;
        for (int i = 0; i < n; ++i)
            values->append(args.takeFirst());
        return true;
    };
    QByteArray bytes;
    if (kind == QLatin1String("controller")) {
        TestControllerImage img;
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            QStringList v;
            if ((opt == "--system" || opt == "--min-system" || opt == "--image") && take(1, &v)) {
                // --system sets the new system version, --image sets the image version, and
                // --min-system is the remaining case.
                TestVersion *t = opt == "--system" ? &img.newSystem : opt == "--image" ? &img.image : &img.minSystem;
                if (!parseVersion(v.at(0), t))
                    return usage();
            } else if ((opt == "--controller" || opt == "--min-controller") && take(1, &v)) {
                if (!parseVersion(v.at(0), opt == "--controller" ? &img.newController : &img.minController))
                    return usage();
            } else if ((opt == "--firmware" || opt == "--ctupdt") && take(3, &v)) {
                TestImageBlock b;
                // Block type 1 is firmware and 2 is system.
                b.type = opt == "--firmware" ? 1 : 2;
                b.name = opt == "--firmware" ? "firmware" : "system";
                bool ok = false;
                const int packets = v.at(2).toInt(&ok);
                // Controller blocks need 1 to 10,000,000 packets; camera blocks below also allow
                // 0.
                if (!ok || packets < 1 || packets > 10000000 || !parseVersion(v.at(0), &b.from)
                    || !parseVersion(v.at(1), &b.to))
                    return usage();
                b.packets = testPackets(packets, 120, seed);
                seed += packets;
                img.blocks << b;
            } else {
                // Unknown options, and known ones missing their values, end with the usage text.
                return usage();
            }
        }
        bytes = img.build();
    } else if (kind == QLatin1String("camera")) {
        TestCameraImage img;
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            QStringList v;
            if ((opt == "--new" || opt == "--min") && take(1, &v)) {
                if (!parseVersion(v.at(0), opt == "--new" ? &img.newVersion : &img.minVersion))
                    return usage();
            } else if (opt == "--model" && take(1, &v)) {
                bool ok = false;
                // Parsed as hexadecimal; values above 0xFFFF are refused.
                const uint m = v.at(0).toUInt(&ok, 16);
                if (!ok || m > 0xFFFF)
                    return usage();
                img.models << quint16(m);
            } else if (opt == "--block" && take(1, &v)) {
                bool ok = false;
                const int packets = v.at(0).toInt(&ok);
                if (!ok || packets < 0 || packets > 10000000)
                    return usage();
                TestCameraBlock b;
                b.packets = testPackets(packets, 120, seed);
                seed += packets;
                img.blocks << b;
            } else {
                return usage();
            }
        }
        bytes = img.build();
    } else {
        return usage();
    }
    // Reached only when every option parsed, so no file is written for a bad command line.
    if (!writeTestFile(out, bytes)) {
        std::fprintf(stderr, "orvena2-mkimage: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
