#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// A picture file of one colour at any size, cheap to make: one bit a pixel
// while it is written, and it compresses to a few hundred KB even at sizes
// that would take gigabytes decoded.
inline bool writeLargePicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, colour.rgb());
    image.setColor(1, colour.rgb());
    image.fill(0);
    return image.save(path, "PNG");
}
