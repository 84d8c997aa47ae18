/*
 * Dialog showing the front end's release pages from the "whats_new" folder of the application
 * directory. onSendFEVersion must run first: until it stores a parseable front-end version,
 * search_dir finds nothing. search_dir keeps the pages whose version is not newer than the front
 * end and orders them newest first. load_html joins their bodies into one HTML text and marks
 * releases that the Controller's system version does not reach yet. update_and_exec shows only the
 * newest page, and Show more shows all of them.
 */
#include "NewFeatureDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "BackendVersions.h"
#include "ObxAppDir.h"

namespace {

const char *const kFolder = "whats_new";

// major, minor, patch of a page name's version text; *first tells whether
// the first part was a number. Parts that are no number read 0.
void parseVersion(const QString &text, int *major, int *minor, int *patch, bool *first)
{
    // Parts beyond the third are ignored. For example, "3.10" gives 3, 10, 0 with *first true, and
    // "x.2.1" gives 0, 2, 1 with *first false.
    const QStringList parts = text.split(QLatin1Char('.'));
    int *out[3] = {major, minor, patch};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts.value(i).toInt(&ok);
        *out[i] = ok ? v : 0;
        if (i == 0 && first)
            *first = ok;
    }
}

// Compares lexicographically by major, minor and patch, returning -1, 0 or 1.
int compare3(int a1, int a2, int a3, int b1, int b2, int b3)
{
    if (a1 != b1)
        return a1 < b1 ? -1 : 1;
    if (a2 != b2)
        return a2 < b2 ? -1 : 1;
    if (a3 != b3)
        return a3 < b3 ? -1 : 1;
    return 0;
}

// The version text of a page: its base name, underscores turned into points,
// first character ("v") dropped.
QString pageVersionText(const QString &name)
{
    // For example, "v3_10_2.html" is cut at its first point to "v3_10_2", becomes "v3.10.2" and is
    // returned as "3.10.2".
    QString base = QFileInfo(name).fileName();
    const int dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    base.replace(QLatin1Char('_'), QLatin1Char('.'));
    return base.mid(1);
}

} // namespace

// Strict ordering for std::sort by the three numbers only. Records with equal numbers are
// equivalent whatever their names.
bool versionIsLessThen(Versions *a, Versions *b)
{
    return compare3(a->major, a->minor, a->patch, b->major, b->minor, b->patch) < 0;
}

NewFeatureDialog::NewFeatureDialog(QWidget *parent, BackendVersions *versions)
    : QDialog(parent), backendVersions(versions), triggerAtStart(false), feMajor(-1), feMinor(-1), fePatch(-1)
{
    setupUi(this);
}

NewFeatureDialog::~NewFeatureDialog() = default;

void NewFeatureDialog::onSendFEVersion(QString version)
{
    int a = -1, b = -1, c = -1;
    bool first = false;
    // Drops the leading character, so "v3.10.2" gives 3, 10, 2.
    parseVersion(version.mid(1), &a, &b, &c, &first);
    if (first) {
        feMajor = a;
        feMinor = b;
        fePatch = c;
    } else {
        // An unparseable version resets all three to -1, and search_dir then returns nothing.
        feMajor = feMinor = fePatch = -1;
    }
}

QStringList NewFeatureDialog::search_dir(const QString &directory, const QString &folder)
{
    QStringList result;
    QDir dir(directory + QLatin1Char('/') + folder);
    if (!dir.exists() || feMajor < 0)
        return result;
    // The reversed name order is replaced afterwards by sortAccordingVersions, which sorts by
    // number.
    const QStringList names = dir.entryList(QStringList() << QStringLiteral("v*_*_*.html"), QDir::Files,
                                            QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        int a, b, c;
        bool first = false;
        parseVersion(pageVersionText(name), &a, &b, &c, &first);
        if (!first)
            continue;
        // With front end 3.10.2, a page v3_10_2 is kept and a page v3_11_0 is dropped.
        if (compare3(a, b, c, feMajor, feMinor, fePatch) <= 0)
            result << name;
    }
    sortAccordingVersions(&result);
    return result;
}

void NewFeatureDialog::sortAccordingVersions(QStringList *names)
{
    QList<Versions *> records;
    for (const QString &name : *names) {
        Versions *v = new Versions;
        QString text = name;
        // Every 'v' is removed, not only the leading one, before the underscores become points.
        text.remove(QLatin1Char('v'));
        text.replace(QLatin1Char('_'), QLatin1Char('.'));
        parseVersion(text, &v->major, &v->minor, &v->patch, nullptr);
        v->name = name;
        records << v;
    }
    qtSort(&records);
    names->clear();
    // The records are sorted ascending, so reading them backwards gives newest first; the records
    // are then freed.
    for (int i = records.size() - 1; i >= 0; --i)
        names->append(records.at(i)->name);
    qDeleteAll(records);
}

void NewFeatureDialog::qtSort(QList<Versions *> *list)
{
    std::sort(list->begin(), list->end(), versionIsLessThen);
}

bool NewFeatureDialog::is_version_available(int major, int minor, int patch)
{
    if (backendVersions) {
        const VersionInfo &s = backendVersions->system_version;
        // A page newer than the Controller's system version is not available. Without backend
        // versions, only the front-end version is compared.
        if (compare3(major, minor, patch, s.major, s.minor, s.patch) > 0)
            return false;
    }
    return compare3(major, minor, patch, feMajor, feMinor, fePatch) <= 0;
}

void NewFeatureDialog::load_html(QStringList names, bool all)
{
    const QString red = tr("<h4><font color=\"red\">%1</font></h4>");
    QString html = tr("<html><body>");
    if (names.isEmpty())
        html += QStringLiteral("<br>") + red.arg(tr("No new feature available!"));
    for (const QString &name : names) {
        QFile file(QStringLiteral("%1/%2/%3").arg(obxAppDirPath(), QLatin1String(kFolder), name));
        // Non-HTML names and files that cannot be opened are skipped silently.
        if (!name.endsWith(QLatin1String(".html")) || !file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        const QString versionText = pageVersionText(name);
        html += QStringLiteral("<h2>%1</h2>").arg(QStringLiteral("Orvena2 v") + versionText);
        // A page without a body is shown whole.
        const int begin = content.indexOf(QLatin1String("<body>"));
        const int end = content.indexOf(QLatin1String("</body>"));
        if (begin >= 0 && end > begin)
            html += content.mid(begin + 6, end - begin - 6);
        else
            html += content;
        int a, b, c;
        bool first = false;
        parseVersion(versionText, &a, &b, &c, &first);
        if (!is_version_available(a, b, c))
            html += red.arg(tr("The features are only available when the Controller is up-to-date."));
        // Without all, only the first name is shown, which is the newest after search_dir.
        if (!all)
            break;
        html += QStringLiteral("<hr>");
    }
    html += tr("</body></html>");
    textEdit->setHtml(html);
}

int NewFeatureDialog::update_and_exec()
{
    const QStringList list = search_dir(obxAppDirPath(), QLatin1String(kFolder));
    pushButton_show_more->setEnabled(!list.isEmpty());
    // When started automatically with no pages, the dialog is not shown and returns 0.
    if (triggerAtStart && list.isEmpty())
        return 0;
    load_html(list, false);
    return exec();
}

void NewFeatureDialog::on_pushButton_show_more_clicked()
{
    load_html(search_dir(obxAppDirPath(), QLatin1String(kFolder)), true);
}

void NewFeatureDialog::on_pushButton_exit_clicked()
{
    reject();
}
