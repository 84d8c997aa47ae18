// The XML preferences files of the program and the plug-ins: one document
// under the root element "ORVENA". Each caller keeps its own element names
// and its own report texts; this reads and writes the file around them.
#pragma once

#include <QDomDocument>
#include <QIODevice>
#include <QString>

#include <functional>

namespace PrefsFile {

// Where a report goes: an event line, a box; each caller decides.
using Report = std::function<void(const QString &text)>;

// The report texts of a reader. %1 is the file's path in each; the parse
// error text has the line in %2, the column in %3 and the parser's message
// in %4.
struct ReadTexts {
    QString openFailed;
    QString parseFailed;
    QString wrongRoot;
    // Null: an empty file goes to the parser, which reports it.
    QString emptyFile = QString();
};

enum class ReadResult { Read, Missing, Failed };

// Reads `path` into `doc`. A missing file is no error and is not reported;
// a file that cannot be opened, is empty (where `emptyFile` is set), does
// not parse or has another root element is reported once, and `doc` is then
// not to be used.
ReadResult read(const QString &path, QDomDocument *doc, const ReadTexts &texts, const Report &report,
                QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Starts a new document: the XML declaration and the root element, which
// is returned for the caller's elements.
QDomElement create(QDomDocument *doc);

// The report texts of a writer: %1 is the folder in `noDirectory` and the
// file's path in the others.
struct WriteTexts {
    QString noDirectory;
    QString openFailed;
    // Null: a failed commit is not reported.
    QString commitFailed;
};

// Writes `content` as the file `path` in `dir`, creating the folder where
// it is missing. Written whole to a temporary file and renamed, so a failure
// keeps the previous file. False after a reported failure.
bool write(const QString &dir, const QString &path, const QByteArray &content, const WriteTexts &texts,
           const Report &report);

// The same with the document's text, indented by 4.
bool write(const QString &dir, const QString &path, const QDomDocument &doc, const WriteTexts &texts,
           const Report &report);

} // namespace PrefsFile
