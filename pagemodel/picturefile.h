#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Reading the pictures of a project (item pictures, page backgrounds and the
// picker's thumbnails). A picture file is taken as what it holds, not as what
// it says of itself: its structure is walked before any decoder sees it, and
// a file whose parts claim more bytes, or a larger picture, than the file
// holds is unreadable. A picture is decoded no larger than it is shown: a
// small package may hold a picture that would take gigabytes at its size.
//
// While a project is open, every file is read once for its size, decoded once
// for each size shown and shared by all its users; a file that failed is not
// read again. All of it is forgotten with the project (release()).
namespace PictureFile {

// Decoded, a picture takes four bytes a pixel: 8192 x 8192 pixels are 256 MB,
// more than any page shows. A larger picture is treated as a missing one.
constexpr qint64 maxPixels = 8192LL * 8192;
// The largest source picture an item keeps (an icon's pixmap for 1024 x 1024).
constexpr int maxSource = 1024;
// A picture file is read whole before it is decoded; one larger than its
// budget decoded is no picture a page can show.
constexpr qint64 maxFileBytes = maxPixels * 4;
// A compressed drawing is inflated to be checked; beyond this it is a
// compression bomb rather than a drawing.
constexpr qint64 maxDrawingBytes = 64LL * 1024 * 1024;
// A drawing may hold pictures that are drawings again; deeper is refused so
// that the check of a file always ends.
constexpr int maxNesting = 4;
// Decoded pictures that no item shows any more are kept up to this many
// bytes for the next item that shows them; the rest is decoded again.
constexpr qint64 maxCachedBytes = 128LL * 1024 * 1024;

// What a picture's bytes hold, found without decoding them.
struct Examined
{
    // Unset for bytes that are no picture, whose structure is unsound or
    // whose embedded pictures are over the budget.
    bool sound = false;
    // A drawing: rendered at any size, as sharp as it is shown.
    bool vector = false;
    // The size the decoder allocates for the picture.
    QSize size;
};
Examined examine(const QByteArray &bytes);

// The size stored in the file; invalid for a file that is no readable picture.
QSize storedSize(const QString &path);
// Whether the file is a drawing (see Examined::vector).
bool isVector(const QString &path);

// The size an item picture is decoded at, for a picture stored at `stored`
// shown at `shown` (when valid). A raster picture: the stored size fitted
// into maxSource x maxSource (keeping its aspect, never enlarged), and no
// larger than it needs to be to cover `shown` in both directions. A drawing:
// `shown` itself, fitted into maxSource x maxSource.
QSize itemSize(const QSize &stored, const QSize &shown, bool vector = false);
// The size a background is decoded at: the stored size fitted into `page`
// (keeping its aspect, never enlarged).
QSize fittedSize(const QSize &stored, const QSize &page);

// The picture decoded at `size` (the stored size when invalid); a null pixmap
// for a file that is missing, unreadable or over the budget. Shared with every
// other user of the same file at the same size.
QPixmap picture(const QString &path, const QSize &size);
// A background for a page of size `page`: the picture decoded at its stored
// size fitted into the page (fittedSize), or a null pixmap as picture() gives.
QPixmap fittedPicture(const QString &path, const QSize &page);
// An item picture shown at `shown`, as an icon; a null icon where picture()
// gives a null pixmap.
QIcon itemIcon(const QString &path, const QSize &shown);

// Forgets every size, decode and failure: the project they belong to is gone.
void release();
// How many times a picture file has been read so far (for tests).
int fileReads();

} // namespace PictureFile
