// Feeds any bytes as lines of the message server to the viewer's window with
// a project open: every line goes through the client's line handling, and
// the port values it reports reach the pages and their items of all eight
// kinds (pictures, texts, state texts, the analog text). A refused login
// takes the client away, as it does in the viewer; the rest of the input
// then has nowhere to go, and the next input gets a window opened afresh.
// Otherwise one window serves every input, as one serves a viewer's run.
#include "kalvomsgclient.h"
#include "kvofat.h"
#include "mainwindow.h"
#include "page.h"
#include "frameupdater.h"
#include "item.h"
#include "picturefolders.h"
#include "xmlutil.h"

#include "fuzzgui.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QErrorMessage>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

namespace {

QTemporaryDir *folder = nullptr;
QString package;
MainWindow *window = nullptr;

// Ports the items are bound to; the seeds report values for them.
const char *const itemPorts[8] = {"ITM_IN3_OUT0", "ITM_IN3_OUT0", "ITM_IN3_OUT0", "ITM_AND1_OUT2",
                                  "ITM_IN3_OUT0", "ITM_TEMP1_OUT0", "ITM_IN3_IN0", "ITM_TEMP1_OUT0"};

void writePicture(const QString &path, const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    image.save(path, "PNG");
}

// The project the viewer opens for every input: one page with an item of
// each kind, each bound to a port, the pictured ones with two pictures.
bool writeProject()
{
    const QString designer = folder->filePath(QStringLiteral("designer"));
    PictureFolders::setProgramDir(designer);
    QDir().mkpath(PictureFolders::iconsProject());
    QDir().mkpath(PictureFolders::backgroundProject());
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/on.png"), Qt::red);
    writePicture(PictureFolders::iconsProject() + QStringLiteral("/off.png"), Qt::blue);

    QList<Module *> modules;
    QList<Page *> pages;
    auto *page = new Page(&modules, &pages);
    pages.append(page);
    page->setId(QStringLiteral("AAAAAAAAAAAAAAA1"));
    page->setSceneSize(1.0, 640, 400);
    for (int kind = 0; kind < 8; ++kind) {
        Item *item = page->addItem(kind);
        if (!item)
            return false;
        item->frame()->port = QString::fromLatin1(itemPorts[kind]);
        item->frame()->image_active.file = QStringLiteral("on.png");
        item->frame()->image_inactive.file = QStringLiteral("off.png");
        item->setPosition(10 + 70 * kind, 10);
    }

    QDomDocument doc(QStringLiteral("KalvoVantDesignerFile"));
    QDomElement root = doc.createElement(QStringLiteral("KalvoVantDesignerProject"));
    doc.appendChild(root);
    appendElement(doc, root, QStringLiteral("pagex"), 640);
    appendElement(doc, root, QStringLiteral("pagey"), 400);
    QDomElement pagesElement = appendElement(doc, root, QStringLiteral("Pages"), QString());
    QStringList files;
    page->save(doc, pagesElement, &files);

    KVOFat fat(nullptr);
    if (!fat.open(package, true))
        return false;
    fat.setHeader(QStringLiteral("Version"), MainWindow::version);
    fat.addString(doc.toString(1), QStringLiteral("project"));
    for (const QString &name : files)
        fat.addFile(designer + QLatin1Char('/') + name, QString(name).remove(QStringLiteral("/project")));
    bool ok = fat.write();
    while (ok && !(fat.writer() && fat.writer()->isFinished()))
        QThread::msleep(5);
    qDeleteAll(pages);
    PictureFolders::setProgramDir(folder->filePath(QStringLiteral("viewer")));
    return ok && fat.writer()->progress() == 100;
}

void closeErrorWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QErrorMessage *>(widget))
            widget->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startOffscreenApplication(argc, argv);
    folder = new QTemporaryDir;
    package = folder->filePath(QStringLiteral("p.kvod"));
    if (!folder->isValid() || !writeProject())
        __builtin_trap();
    return 0;
}

// The window with the project open and its client in place.
static MainWindow *openWindow()
{
    if (window && window->messageClient())
        return window;
    delete window;
    closeErrorWindows();
    window = new MainWindow;
    window->messagePort = 1; // nothing listens; the client never connects here
    if (!window->open(package) || window->pageList().size() != 1 || !window->messageClient())
        __builtin_trap();
    return window;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    MainWindow *shown = openWindow();
    for (const QByteArray &raw : bytes.split('\n')) {
        KalvoMsgClient *client = shown->messageClient();
        if (!client)
            break;
        client->handleLine(KalvoMsgClient::lineText(raw));
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
