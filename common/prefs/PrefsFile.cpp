/*
 * Reads and writes the XML preferences document whose root element must be "ORVENA". read reports
 * each failure once through the caller's texts and callback, and distinguishes a missing file from
 * a failed one. create seeds a new document with the declaration and root. write creates the
 * folder, then writes through QSaveFile so the file is replaced only on commit.
 */
#include "PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace PrefsFile {

ReadResult read(const QString &path, QDomDocument *doc, const ReadTexts &texts, const Report &report,
                QIODevice::OpenMode mode)
{
    QFile file(path);
    // Returns before any report, so a first run without a preferences file stays silent.
    if (!file.exists())
        return ReadResult::Missing;
    if (!file.open(mode)) {
        report(texts.openFailed.arg(path));
        return ReadResult::Failed;
    }
    const QByteArray content = file.readAll();
    file.close();
    // The empty-file test runs only when the caller supplied that text; otherwise the parser
    // handles the empty file.
    if (content.isEmpty() && !texts.emptyFile.isNull()) {
        report(texts.emptyFile.arg(path));
        return ReadResult::Failed;
    }
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off. The line and column fill the parse-error text's %2 and %3, and
    // the parser's message fills %4.
    if (!doc->setContent(content, false, &message, &line, &column)) {
        report(texts.parseFailed.arg(path).arg(line).arg(column).arg(message));
        return ReadResult::Failed;
    }
    if (doc->documentElement().tagName() != QLatin1String("ORVENA")) {
        report(texts.wrongRoot.arg(path));
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

QDomElement create(QDomDocument *doc)
{
    // Appends to whatever doc already holds, so it expects an empty document.
    doc->appendChild(doc->createProcessingInstruction(QStringLiteral("xml"),
                                                      QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc->createElement(QStringLiteral("ORVENA"));
    doc->appendChild(root);
    return root;
}

bool write(const QString &dir, const QString &path, const QByteArray &content, const WriteTexts &texts,
           const Report &report)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        report(texts.noDirectory.arg(dir));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report(texts.openFailed.arg(path));
        return false;
    }
    file.write(content);
    // A write error on the QSaveFile makes commit fail and discard the temporary file, so only
    // commit's result is checked.
    if (!file.commit()) {
        if (!texts.commitFailed.isNull())
            report(texts.commitFailed.arg(path));
        return false;
    }
    return true;
}

bool write(const QString &dir, const QString &path, const QDomDocument &doc, const WriteTexts &texts,
           const Report &report)
{
    // Serialises with an indent of 4 spaces, then uses the byte-array overload.
    return write(dir, path, doc.toByteArray(4), texts, report);
}

} // namespace PrefsFile
