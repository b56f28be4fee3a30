// Feeds any bytes to the picture reader as a picture file of a package: the
// walk of its structure, then the file read as an item picture and as a page
// background. It must never crash, no decoder may allocate for parts the file
// does not hold, and what it decodes never exceeds the pixel budget nor the
// size it was asked for.
#include "fuzzgui.h"
#include "picturefile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

bool fits(const QSize &size, const QSize &bound)
{
    return size.width() <= bound.width() && size.height() <= bound.height();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Drawings are rendered with the fonts of a GUI application.
    startOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for the whole run, removed when the run ends.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kalvo-fuzz-picture-XXXXXX"));
    if (!dir.isValid())
        return 0;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const PictureFile::Examined examined =
        PictureFile::examine(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    const QSize stored = PictureFile::storedSize(path);
    if ((examined.sound && examined.size.isValid()) != stored.isValid())
        __builtin_trap(); // the file and its bytes read alike
    const QSize item(50, 40);
    const QList<QSize> sizes = PictureFile::itemIcon(path, item).availableSizes();
    if (!sizes.isEmpty() && stored.isValid()
        && !fits(sizes.first(), PictureFile::itemSize(stored, item, PictureFile::isVector(path))))
        __builtin_trap();
    const QSize page(320, 240);
    const QPixmap background = PictureFile::picture(path, PictureFile::fittedSize(stored, page));
    if (qint64(background.width()) * background.height() > PictureFile::maxPixels)
        __builtin_trap();
    if (!background.isNull() && stored.isValid() && !fits(background.size(), page))
        __builtin_trap();
    // Each input is a project of its own.
    PictureFile::release();
    return 0;
}
