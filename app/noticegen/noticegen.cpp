// Build tool: writes the open-source notice document the About box links to
// ("license/BEX_OSD.pdf" next to the program). Each argument after the output
// file is "<library>|<licence>|<notice file>": the document lists every
// library the program and its plug-ins link, with its licence and the full
// copyright and licence text the system ships for it. Libraries that share
// one notice text (the Qt modules of one source) print it once.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QPainter>
#include <QVector>

#include <cstdio>

namespace {

struct Library
{
    QString name;
    QString licence;
    QString noticeFile;
};

// Notices are a few hundred kilobytes at most; anything larger is not one.
constexpr qint64 kMaxNoticeBytes = 4 * 1024 * 1024;

bool readNotice(const QString &path, QString *text)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxNoticeBytes)
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvena2-noticegen <output.pdf> <library|licence|notice file>...\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QVector<Library> libraries;
    for (int i = 2; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char('|'));
        if (parts.size() != 3) {
            std::fprintf(stderr, "orvena2-noticegen: bad entry '%s'\n", argv[i]);
            return 2;
        }
        libraries.append({parts.at(0), parts.at(1), parts.at(2)});
    }

    // The document is a list of lines, each with its style, laid out on A4
    // pages line by line (long lines wrapped).
    enum Style { Title, Heading, Plain, Mono };
    QVector<QPair<Style, QString>> lines;
    lines.append({Title, QStringLiteral("Orvena2: third-party open-source software")});
    lines.append({Plain, QString()});
    lines.append({Plain, QStringLiteral("Orvena2 and its plug-ins use the following libraries, each under its own licence.")});
    lines.append({Plain, QStringLiteral("The copyright notices and licence texts follow the list.")});
    lines.append({Plain, QString()});
    for (const Library &l : qAsConst(libraries))
        lines.append({Plain, QStringLiteral("\u2022 %1: %2").arg(l.name, l.licence)});

    QHash<QByteArray, QString> printed; // notice text digest -> library that printed it
    int missing = 0;
    for (const Library &l : qAsConst(libraries)) {
        lines.append({Plain, QString()});
        lines.append({Heading, l.name});
        lines.append({Plain, QStringLiteral("Licence: %1").arg(l.licence)});
        lines.append({Plain, QString()});
        QString text;
        if (!readNotice(l.noticeFile, &text)) {
            ++missing;
            std::fprintf(stderr, "orvena2-noticegen: no notice text for %s at '%s'\n",
                         qPrintable(l.name), qPrintable(l.noticeFile));
            lines.append({Plain, QStringLiteral("The licence text is the one published with the library.")});
            continue;
        }
        const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
        if (printed.contains(digest)) {
            lines.append({Plain, QStringLiteral("Same notice as %1.").arg(printed.value(digest))});
            continue;
        }
        printed.insert(digest, l.name);
        for (QString line : text.split(QLatin1Char('\n'))) {
            line.replace(QLatin1Char('\t'), QStringLiteral("    "));
            line.remove(QLatin1Char('\r'));
            lines.append({Mono, line});
        }
    }

    QPdfWriter pdf(output);
    pdf.setTitle(QStringLiteral("Orvena2 third-party open-source software"));
    pdf.setCreator(QStringLiteral("Orvena2"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter p;
    if (!p.begin(&pdf)) {
        std::fprintf(stderr, "orvena2-noticegen: cannot write '%s'\n", qPrintable(output));
        return 1;
    }
    const QRect page = p.viewport();
    QFont fonts[4] = {QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold),
                      QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold),
                      QFont(QStringLiteral("DejaVu Sans"), 9),
                      QFont(QStringLiteral("DejaVu Sans Mono"), 7)};
    fonts[Mono].setStyleHint(QFont::Monospace);
    int y = 0;
    for (const auto &entry : qAsConst(lines)) {
        p.setFont(fonts[entry.first]);
        const QFontMetrics fm(p.font(), &pdf);
        if (entry.first == Heading && y > page.height() / 2) {
            pdf.newPage();
            y = 0;
        }
        QString rest = entry.second;
        do {
            // Wrap at the last character that fits.
            int n = rest.size();
            while (n > 1 && fm.horizontalAdvance(rest.left(n)) > page.width())
                n = n * 9 / 10;
            if (y + fm.height() > page.height()) {
                pdf.newPage();
                y = 0;
            }
            p.drawText(0, y + fm.ascent(), rest.left(n));
            y += fm.lineSpacing();
            rest = rest.mid(n);
        } while (!rest.isEmpty());
    }
    p.end();
    if (!QFileInfo(output).isFile() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "orvena2-noticegen: cannot write '%s'\n", qPrintable(output));
        return 1;
    }
    if (missing)
        std::fprintf(stderr, "orvena2-noticegen: %d of %d notice texts not found\n", missing,
                     int(libraries.size()));
    return 0;
}
