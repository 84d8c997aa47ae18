// Counting the pixels of one colour in a grabbed view: how many there are and
// where their centre lies, for the OpenGL view suites.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

struct PixelSpot
{
    int count = 0;
    double cx = 0.0, cy = 0.0; // centroid of the matching pixels
};

// The pixels of `img` inside `area` (or in the whole image) that `match` accepts.
PixelSpot pixelSpot(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &match);
PixelSpot pixelSpot(const QImage &img, const std::function<bool(const QColor &)> &match);
