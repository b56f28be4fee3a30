#include "picturefile.h"

#include <QImageReader>
#include <QPixmap>
#include <cmath>

namespace PictureFile {

namespace {

bool withinBudget(const QSize &size)
{
    return qint64(size.width()) * size.height() <= maxPixels;
}

// The picture of an open reader decoded at the size `sizeFor` gives for its
// stored size. A format that cannot tell its size before decoding is decoded
// and then measured.
template <typename SizeFor> QImage decode(QImageReader &reader, SizeFor sizeFor)
{
    if (!reader.canRead())
        return QImage();
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (stored.isEmpty() || !withinBudget(stored))
            return QImage();
        const QSize size = sizeFor(stored);
        if (size != stored)
            reader.setScaledSize(size);
    }
    const QImage image = reader.read();
    return withinBudget(image.size()) ? image : QImage();
}

} // namespace

QSize storedSize(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

bool overBudget(const QString &path)
{
    const QSize size = storedSize(path);
    return size.isValid() && !withinBudget(size);
}

QSize fittedSize(const QSize &stored, const QSize &page)
{
    if (!page.isValid() || page.isEmpty() || (stored.width() <= page.width() && stored.height() <= page.height()))
        return stored;
    return stored.scaled(page, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize itemSize(const QSize &stored, const QSize &shown)
{
    const QSize source = fittedSize(stored, QSize(maxSource, maxSource));
    if (!shown.isValid() || shown.isEmpty())
        return source;
    // The item stretches its picture to its own size, so the picture needs as
    // many pixels as the item in each direction, no more.
    const double factor = qMax(double(shown.width()) / source.width(), double(shown.height()) / source.height());
    if (factor >= 1.0)
        return source;
    return QSize(qMax(1, int(std::ceil(source.width() * factor))), qMax(1, int(std::ceil(source.height() * factor))));
}

QImage read(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    return decode(reader, [&size](const QSize &stored) { return size.isValid() ? size : stored; });
}

QIcon itemIcon(const QString &path, const QSize &shown)
{
    QImageReader reader(path);
    const QImage image = decode(reader, [&shown](const QSize &stored) { return itemSize(stored, shown); });
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace PictureFile
