/*
 * Scans the area, clipped to the image, counting the pixels the predicate accepts and averaging
 * their coordinates. With no match, the count and both centre values stay 0.
 */
#include "PixelSpot.h"

PixelSpot pixelSpot(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &match)
{
    PixelSpot s;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (match(img.pixelColor(x, y))) {
                ++s.count;
                s.cx += x;
                s.cy += y;
            }
    // Pixels at (2,3) and (4,5) give a count of 2 and a centre of (3,4).
    if (s.count) {
        s.cx /= s.count;
        s.cy /= s.count;
    }
    return s;
}

PixelSpot pixelSpot(const QImage &img, const std::function<bool(const QColor &)> &match)
{
    return pixelSpot(img, img.rect(), match);
}
