#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// Reading the pictures of a project (item pictures and page backgrounds). A
// picture's size is read from its file before it is decoded, and it is decoded
// no larger than it is shown: a small package may hold a picture that would
// take gigabytes at the size stored in it.
namespace PictureFile {

// Decoded, a picture takes four bytes a pixel: 8192 x 8192 pixels are 256 MB,
// more than any page shows. A larger picture is treated as a missing one.
constexpr qint64 maxPixels = 8192LL * 8192;
// The largest source picture an item keeps (an icon's pixmap for 1024 x 1024).
constexpr int maxSource = 1024;

// The size stored in the file; invalid for a file that is no readable picture.
QSize storedSize(const QString &path);
// A picture whose stored size is over the budget.
bool overBudget(const QString &path);

// The size an item picture is decoded at: the stored size fitted into
// maxSource x maxSource (keeping its aspect, never enlarged), and no larger
// than it needs to be to cover `shown` in both directions (when valid).
QSize itemSize(const QSize &stored, const QSize &shown);
// The size a background is decoded at: the stored size fitted into `page`
// (keeping its aspect, never enlarged).
QSize fittedSize(const QSize &stored, const QSize &page);

// The picture decoded at `size` (the stored size when invalid); a null image
// for a file that is missing, unreadable or over the budget.
QImage read(const QString &path, const QSize &size);
// An item picture shown at `shown`, as an icon; a null icon where read gives
// a null image.
QIcon itemIcon(const QString &path, const QSize &shown);

} // namespace PictureFile
