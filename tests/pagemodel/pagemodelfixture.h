/*
 * Gives the page model tests a temporary program folder, one-colour pictures, a factory for the
 * item kinds and helpers that compare pixmaps. Constructing a fixture points the picture folders
 * at its directory and destroying it resets them, so two must not be alive at once. Items receive
 * pointers to the fixture's lists and are destroyed before it.
 */
#pragma once

#include "items.h"
#include "modules.h"
#include "picturefolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTemporaryDir>

class Page;

// A program folder with the four picture folders in a temporary directory,
// and the designer window's module and page lists.
struct PageModelFixture
{
    PageModelFixture()
    {
        QDir(dir.path()).mkpath("icons/project");
        QDir(dir.path()).mkpath("background/project");
        PictureFolders::setProgramDir(dir.path());
    }
    ~PageModelFixture()
    {
        // Modules in the list belong to the fixture; pages do not, so a test that adds pages must
        // free them itself. The directory goes after this body, as a member.
        qDeleteAll(modules);
        PictureFolders::setProgramDir(QString());
    }

    QString path(const QString &rel) const { return dir.path() + "/" + rel; }

    // A picture file of one colour.
    void picture(const QString &rel, const QColor &color, int size = 20) const
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(path(rel), "PNG");
    }

    // The tests' data tables rely on this numbering, 0 to 7; another number gives null.
    static Item *make(int kind, QList<Module *> *modules, QList<Page *> *pages)
    {
        switch (kind) {
        case 0: return new ItemPageChange(modules, pages);
        case 1: return new ItemPicture(modules, pages);
        case 2: return new ItemStatePicture(modules, pages);
        case 3: return new ItemButton(modules, pages);
        case 4: return new ItemStateButton(modules, pages);
        case 5: return new ItemText(modules, pages);
        case 6: return new ItemStateText(modules, pages);
        case 7: return new ItemADCText(modules, pages);
        }
        return nullptr;
    }
    Item *make(int kind) { return make(kind, &modules, &pages); }

    QTemporaryDir dir;
    QList<Module *> modules;
    QList<Page *> pages;
};

// The colour in the middle of a pixmap.
inline QColor centreColor(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

inline bool samePicture(const QPixmap &a, const QPixmap &b)
{
    // Both sides get one pixel format first, so only size and pixels decide.
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}
