#pragma once

// The start shared by the targets that drive the logic editor's diagram view:
// an offscreen GUI (fuzzgui.h) with the editor's block pictures, controller
// settings in an empty folder of our own, and a timer that answers every box
// the editor shows. Start such a target in an empty folder, as
// scripts/fuzz.sh does: it links the pictures in as gfx/icon. It defines the
// target's LLVMFuzzerInitialize: include it in one source of a target only.
#include "appdir.h"
#include "creatorapp.h"
#include "graphicslink.h"
#include "graphicsview.h"
#include "link.h"
#include "passwordstore.h"
#include "projectfile.h"
#include "systempaths.h"

#include "fuzzgui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace FuzzCreator {

inline QApplication *application = nullptr;
inline QTemporaryDir *workDir = nullptr;
inline QTimer *boxCloser = nullptr;

// The editor's boxes are modal and wait in a loop of their own: this timer
// runs in that loop and answers each one. The progress window is left alone.
inline void closeBoxes()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->done(0);
}

// The block items take their pictures from gfx/icon under the working folder.
inline void providePictures()
{
    if (QFile::exists(appDir + QStringLiteral("gfx/icon")))
        return;
    QDir().mkpath(appDir + QStringLiteral("gfx"));
    QFile::link(QStringLiteral(KALVO_CREATOR_ICON_DIR), appDir + QStringLiteral("gfx/icon"));
}

inline void start(int *argc, char ***argv)
{
    initCreatorResources();
    application = startOffscreenApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    PasswordStore::setKeyringEnabled(false);
    // Blocks read their controller settings when made, and the GPIO block
    // exports its pins then: all of it goes to an empty folder of our own.
    workDir = new QTemporaryDir;
    SystemPaths::setConfigRoot(workDir->filePath(QStringLiteral("cfg")));
    SystemPaths::setUsbRoot(workDir->filePath(QStringLiteral("usb")));
    SystemPaths::setGpioRoot(workDir->filePath(QStringLiteral("gpio")));
    SystemPaths::setSoundPlayer(workDir->filePath(QStringLiteral("no-player")));
    providePictures();
    boxCloser = new QTimer;
    QObject::connect(boxCloser, &QTimer::timeout, closeBoxes);
    boxCloser->start(0);
}

// The bytes after the first, the content of a project file.
inline QByteArray fileBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1));
}

// The project text of such a file, in the form bit 0 of the first byte picks.
inline QString projectText(const uint8_t *data, size_t size)
{
    const QString name = (data[0] & 1) ? QStringLiteral("p.kvo") : QStringLiteral("p.kvox");
    return ProjectFile::decode(name, fileBytes(data, size));
}

// Every wire must stay one polyline: each segment starts where the one
// before it ends.
inline bool joined(const Link *link)
{
    for (int i = 0; i + 1 < link->segments.size(); ++i) {
        if (link->segments.at(i)->line().p2() != link->segments.at(i + 1)->line().p1())
            return false;
    }
    return true;
}

// The end of every run: each wire is still one polyline, the diagram saves,
// and the view goes with everything it made.
inline void finish(GraphicsView *view)
{
    for (const Link *link : qAsConst(view->links)) {
        if (!joined(link))
            __builtin_trap();
    }
    view->save(QString(), false, false);
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace FuzzCreator

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzCreator::start(argc, argv);
    return 0;
}
