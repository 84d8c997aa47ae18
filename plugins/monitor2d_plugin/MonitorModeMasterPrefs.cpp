// The monitor's preferences file: camera order and the OpenGL switch.

#include "MonitorModeMaster.h"

#include "PrefsFile.h"

#include <QDomDocument>

#include <algorithm>

QString MonitorModeMaster::preferences_path() const
{
    return settings_dir + QStringLiteral("/monitor2d-preferences.xml");
}

// The %1-%4 placeholders are filled in by PrefsFile, and its messages go to the event display. Any
// result other than Read keeps the current values. Root children are read in file order, so a
// later element overrides an earlier one of the same tag.
void MonitorModeMaster::loadXMLSettings()
{
    PrefsFile::ReadTexts texts;
    texts.openFailed = QStringLiteral("Error: Loading monitor2DOF preferences. File %1 cannot be opened for reading. "
                                      "Using built-in values");
    texts.emptyFile =
        QStringLiteral("Error: Loading loading monitor2DOF preferences while parsing %1. Using built-in values");
    texts.parseFailed = QStringLiteral("Error: Loading monitor2DOF preferences while parsing %1 (Line %2, Column %3) "
                                       ":\n%4. Using built-in values");
    texts.wrongRoot = QStringLiteral("Error: Loading monitor2DOF preferences Error while parsing %1 : The file doesn't "
                                     "look like a valid preferences file. Using built-in values");
    QDomDocument doc;
    if (PrefsFile::read(preferences_path(), &doc, texts,
                        [this](const QString &text) { send_to_event_display(text); })
        != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling())
        readXMLSettings(node.toElement());
}

// A CAM_ORDER without SEQ falls back to "0,…,49". With more than one entry, every entry must be a
// non-negative integer, and the sorted entries must be consecutive, or the identity order is used.
// For example, "0,2" fails and gives the identity. Finally, the entry count must equal the camera
// total: with 3 cameras "2,0,1" is kept, while the 50-entry default gives the identity.
void MonitorModeMaster::readXMLSettings(const QDomElement &element)
{
    if (element.isNull())
        return;
    if (element.tagName() == QLatin1String("CAM_ORDER")) {
        QString seq;
        if (element.hasAttribute(QStringLiteral("SEQ"))) {
            seq = element.attribute(QStringLiteral("SEQ"));
        } else {
            QStringList plain;
            for (int i = 0; i < 50; ++i)
                plain << QString::number(i);
            seq = plain.join(QLatin1Char(','));
        }
        const QStringList parts = seq.split(QLatin1Char(','));
        const int k = parts.size();
        const int n = getTotalNumberOfCams();
        auto plain_order = [this, n]() {
            cam_order.resize(n);
            for (int i = 0; i < n; ++i)
                cam_order[i] = i;
        };
        QVector<int> values;
        values.reserve(k);
        if (k > 1) {
            for (const QString &part : parts) {
                bool ok = false;
                const int v = part.trimmed().toInt(&ok, 10);
                // Camera indices start at 0: a run below it is no order.
                if (!ok || v < 0) {
                    plain_order();
                    return;
                }
                values.append(v);
            }
            QVector<int> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 1; i < sorted.size(); ++i) {
                if (sorted.at(i) != sorted.at(i - 1) + 1) {
                    plain_order();
                    return;
                }
            }
        }
        if (k == n) {
            cam_order.resize(n);
            for (int i = 0; i < n; ++i) {
                bool ok = false;
                const int v = parts.at(i).trimmed().toInt(&ok, 10);
                // Reached only for a single entry, where the earlier checks did not run; an
                // unparsable entry becomes 0.
                cam_order[i] = ok ? v : 0;
            }
        } else {
            plain_order();
        }
    } else if (element.tagName() == QLatin1String("OPENGL_MONITOR_MODE")) {
        // A missing attribute reads as "0" and turns OpenGL off. Values other than "0" and "1"
        // leave the setting unchanged.
        const QString enabled = element.attribute(QStringLiteral("ENABLED"), QStringLiteral("0"));
        if (enabled == QLatin1String("0"))
            opengl_setting = false;
        else if (enabled == QLatin1String("1"))
            opengl_setting = true;
    }
}

// Writes the camera order and the OpenGL switch in the layout that readXMLSettings reads back.
// get_cam_order_string also refreshes cam_order_text as a side effect. A failed commit reports the
// same text as a failed open.
void MonitorModeMaster::saveLayout()
{
    QDomDocument doc;
    QDomElement root = PrefsFile::create(&doc);
    QDomElement order = doc.createElement(QStringLiteral("CAM_ORDER"));
    order.setAttribute(QStringLiteral("SEQ"), get_cam_order_string());
    root.appendChild(order);
    QDomElement gl = doc.createElement(QStringLiteral("OPENGL_MONITOR_MODE"));
    gl.setAttribute(QStringLiteral("ENABLED"), opengl_setting ? 1 : 0);
    root.appendChild(gl);

    PrefsFile::WriteTexts texts;
    texts.noDirectory =
        QStringLiteral("Error: Writing monitor2DOF preferences. Directory %1 doesn't exist and cannot be created");
    texts.openFailed = QStringLiteral("Error: Writing monitor2DOF preferences. File %1 cannot be opened for writing");
    texts.commitFailed = texts.openFailed;
    PrefsFile::write(settings_dir, preferences_path(), doc, texts,
                     [this](const QString &text) { send_to_event_display(text); });
}
