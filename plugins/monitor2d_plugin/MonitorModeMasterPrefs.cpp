// The monitor's preferences file: camera order and the OpenGL switch.

#include "MonitorModeMaster.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

QString MonitorModeMaster::preferences_path() const
{
    return settings_dir + QStringLiteral("/monitor2d-preferences.xml");
}

void MonitorModeMaster::loadXMLSettings()
{
    const QString path = preferences_path();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        send_to_event_display(QStringLiteral("Error: Loading monitor2DOF preferences. File %1 cannot be opened for "
                                             "reading. Using built-in values")
                                  .arg(path));
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    if (content.isEmpty()) {
        send_to_event_display(
            QStringLiteral("Error: Loading loading monitor2DOF preferences while parsing %1. Using built-in values")
                .arg(path));
        return;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(content, false, &message, &line, &column)) {
        send_to_event_display(QStringLiteral("Error: Loading monitor2DOF preferences while parsing %1 (Line %2, "
                                             "Column %3) :\n%4. Using built-in values")
                                  .arg(path)
                                  .arg(line)
                                  .arg(column)
                                  .arg(message));
        return;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("ORVENA")) {
        send_to_event_display(QStringLiteral("Error: Loading monitor2DOF preferences Error while parsing %1 : The file "
                                             "doesn't look like a valid preferences file. Using built-in values")
                                  .arg(path));
        return;
    }
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling())
        readXMLSettings(node.toElement());
}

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
                cam_order[i] = ok ? v : 0;
            }
        } else {
            plain_order();
        }
    } else if (element.tagName() == QLatin1String("OPENGL_MONITOR_MODE")) {
        const QString enabled = element.attribute(QStringLiteral("ENABLED"), QStringLiteral("0"));
        if (enabled == QLatin1String("0"))
            opengl_setting = false;
        else if (enabled == QLatin1String("1"))
            opengl_setting = true;
    }
}

void MonitorModeMaster::saveLayout()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("ORVENA"));
    doc.appendChild(root);
    QDomElement order = doc.createElement(QStringLiteral("CAM_ORDER"));
    order.setAttribute(QStringLiteral("SEQ"), get_cam_order_string());
    root.appendChild(order);
    QDomElement gl = doc.createElement(QStringLiteral("OPENGL_MONITOR_MODE"));
    gl.setAttribute(QStringLiteral("ENABLED"), opengl_setting ? 1 : 0);
    root.appendChild(gl);

    QDir dir(settings_dir);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        send_to_event_display(
            QStringLiteral("Error: Writing monitor2DOF preferences. Directory %1 doesn't exist and cannot be created")
                .arg(settings_dir));
        return;
    }
    const QString path = preferences_path();
    // Written whole into a temporary file and then renamed: a failure never
    // leaves half a preferences file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        send_to_event_display(
            QStringLiteral("Error: Writing monitor2DOF preferences. File %1 cannot be opened for writing").arg(path));
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
    stream.flush();
    if (!file.commit()) {
        send_to_event_display(
            QStringLiteral("Error: Writing monitor2DOF preferences. File %1 cannot be opened for writing").arg(path));
    }
}
