// Helpers of the camera monitor suites: a Controller kept in memory for the
// logic that needs no wire, "2dmon" line builders, and pixel checks.
#pragma once

#include "BackendVersions.h"
#include "FakeLink.h"
#include "LinkSpies.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPoint>
#include <QVector>

#include <cstring>

// Answers "orvena2 get P" from a map, stores "orvena2 set P V" under the
// longest known parameter (or the whole line when none is known), follows
// "orvena2 tracking start|stop" in "status active".
class MapLink : public FakeLink
{
public:
    explicit MapLink(MessageBoxProvider *provider = nullptr) : FakeLink(provider)
    {
        hook = [this](char *reply, const char *line) { return answer(reply, QByteArray(line)); };
    }

    QMap<QByteArray, QByteArray> params;
    QList<QByteArray> sets;   // the text after "orvena2 set " of every setting

    void setParam(const QByteArray &name, const QByteArray &value)
    {
        QMutexLocker lock(&mutex_);
        params.insert(name, value);
    }
    // Every line sent that starts with `prefix`.
    QList<QByteArray> linesStartingWith(const QByteArray &prefix) const
    {
        QList<QByteArray> out;
        for (const QByteArray &l : sentLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }

private:
    int answer(char *reply, const QByteArray &line)
    {
        QMutexLocker lock(&mutex_);
        QByteArray out = "orvena2 ok";
        if (line.startsWith("orvena2 get ")) {
            const QByteArray p = line.mid(12);
            if (params.contains(p))
                out = "orvena2 set " + p + ' ' + params.value(p);
            else
                out = "orvena2 err -2 \"unknown parameter\"";
        } else if (line.startsWith("orvena2 set ")) {
            const QByteArray rest = line.mid(12);
            sets << rest;
            QByteArray best;
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                if (rest.startsWith(it.key() + ' ') && it.key().size() > best.size())
                    best = it.key();
            }
            if (!best.isEmpty())
                params.insert(best, rest.mid(best.size() + 1));
        } else if (line == "orvena2 tracking start") {
            params.insert("status active", "mea");
        } else if (line == "orvena2 tracking stop") {
            params.insert("status active", "none");
        }
        copy(reply, out);
        return 0;
    }

    QMutex mutex_;
};

inline BackendVersions protocolVersions(int major, int minor)
{
    BackendVersions v;
    v.protocol_version = VersionInfo(major, minor, 0);
    v.system_version = VersionInfo(2, 14, 1);
    return v;
}

struct TestReflex {
    int id;
    int x;
    int y;
    int size;
    int grade;
};

// One "2dmon" line for a camera.
inline QByteArray line2dmon(int camera, const QVector<TestReflex> &reflexes, int intensity = 5,
                            const char *aspect = "1.333333", int frame = 1)
{
    QByteArray out = "2dmon " + QByteArray::number(frame) + " [" + QByteArray::number(camera) + ' ' + aspect + ' '
                     + QByteArray::number(intensity) + ' ' + QByteArray::number(reflexes.size()) + ']';
    for (const TestReflex &r : reflexes) {
        out += " [" + QByteArray::number(r.id) + ' ' + QByteArray::number(r.x) + ' ' + QByteArray::number(r.y) + ' '
               + QByteArray::number(r.size) + ' ' + QByteArray::number(r.grade) + ']';
    }
    return out;
}

// True when a pixel within `radius` of `p` has roughly the colour `c`.
inline bool colourNear(const QImage &image, QPoint p, QColor c, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!image.rect().contains(q))
                continue;
            const QColor got = image.pixelColor(q);
            if (qAbs(got.red() - c.red()) < 60 && qAbs(got.green() - c.green()) < 60
                && qAbs(got.blue() - c.blue()) < 60)
                return true;
        }
    }
    return false;
}
