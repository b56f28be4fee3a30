// Feeds any bytes to the logic editor's project loader: blocks, option values
// and wires are built in a fresh diagram view, as an open does. The first byte
// picks the file form (bit 0) and whether the same project is then merged
// into the view a second time as an import or a macro (bits 1 and 2), which
// clears, clashes and renumbers; the rest is the file's content. Every wire
// must come out as one joined polyline, and the diagram must save.
//
// It starts a GUI (an offscreen application with the editor's block
// pictures) and answers every box the loader shows. Start it in an empty
// folder, as scripts/fuzz.sh does: it links the pictures in as gfx/icon.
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

#include <cstdlib>

namespace {

QApplication *application = nullptr;
QTemporaryDir *controllerDir = nullptr;
QTimer *boxCloser = nullptr;

// The loader's boxes are modal and wait in a loop of their own: this timer
// runs in that loop and answers each one. The progress window is left alone.
void closeBoxes()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->done(0);
}

// The block items take their pictures from gfx/icon under the working folder.
void providePictures()
{
    if (QFile::exists(appDir + QStringLiteral("gfx/icon")))
        return;
    QDir().mkpath(appDir + QStringLiteral("gfx"));
    QFile::link(QStringLiteral(KALVO_CREATOR_ICON_DIR), appDir + QStringLiteral("gfx/icon"));
}

bool joined(const Link *link)
{
    for (int i = 0; i + 1 < link->segments.size(); ++i) {
        if (link->segments.at(i)->line().p2() != link->segments.at(i + 1)->line().p1())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    initCreatorResources();
    application = startOffscreenApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    PasswordStore::setKeyringEnabled(false);
    // Blocks read their controller settings when made, and the GPIO block
    // exports its pins then: all of it goes to an empty folder of our own.
    controllerDir = new QTemporaryDir;
    SystemPaths::setConfigRoot(controllerDir->filePath(QStringLiteral("cfg")));
    SystemPaths::setUsbRoot(controllerDir->filePath(QStringLiteral("usb")));
    SystemPaths::setGpioRoot(controllerDir->filePath(QStringLiteral("gpio")));
    SystemPaths::setSoundPlayer(controllerDir->filePath(QStringLiteral("no-player")));
    providePictures();
    boxCloser = new QTimer;
    QObject::connect(boxCloser, &QTimer::timeout, closeBoxes);
    boxCloser->start(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString name = (data[0] & 1) ? QStringLiteral("p.kvo") : QStringLiteral("p.kvox");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QString text = ProjectFile::decode(name, bytes);
    static const char *const merges[] = {nullptr, "Import", "MAKRO", nullptr};
    const char *merge = merges[(data[0] >> 1) & 3];

    auto *view = new GraphicsView;
    view->load(text, true, QString());
    if (merge)
        view->load(text, false, QString::fromLatin1(merge));
    for (const Link *link : qAsConst(view->links)) {
        if (!joined(link))
            __builtin_trap();
    }
    view->save(QString(), false, false);
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
