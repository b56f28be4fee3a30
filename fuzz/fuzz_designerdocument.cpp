// Feeds any bytes to the page model's readers: once as the "project" entry of
// a package, read into pages and items the way the designer and the viewer
// build them, and once as a text pasted from the clipboard onto a page. No
// input may crash, and every size a page or an item takes must stay within
// the bounds a document may give.
#include "item.h"
#include "modules.h"
#include "page.h"
#include "picturefolders.h"
#include "projectdocument.h"
#include "xmlutil.h"

#include "fuzzgui.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QApplication *application = nullptr;
QTemporaryDir *programDir = nullptr;

void checkItems(const QList<Item *> &items)
{
    for (const Item *item : items) {
        if (item->width() < 1 || item->width() > ProjectDocument::maxExtent || item->height() < 1
            || item->height() > ProjectDocument::maxExtent)
            __builtin_trap();
    }
}

void readModules(const QDomNodeList &root)
{
    const QDomNode connection = findElement(root, QStringLiteral("Connections")).firstChild();
    const QDomNodeList list = findElement(connection.childNodes(), QStringLiteral("modules")).childNodes();
    for (int i = 0; i < list.count(); ++i) {
        const QDomNodeList fields = list.at(i).childNodes();
        Module module(findElement(fields, QStringLiteral("name")).text(), findElement(fields, QStringLiteral("id")).text(),
                      findElement(fields, QStringLiteral("type")).text(),
                      findElement(fields, QStringLiteral("busid")).text().toInt(),
                      findElement(fields, QStringLiteral("room")).text(), nullptr);
        module.loadPorts(findElement(fields, QStringLiteral("ports")).childNodes());
    }
}

void readDocument(const QByteArray &bytes)
{
    QDomDocument doc;
    if (!ProjectDocument::read(bytes, &doc))
        return;
    const QDomNodeList root = doc.documentElement().childNodes();
    const int pagex = ProjectDocument::pageSize(findElement(root, QStringLiteral("pagex")).text());
    const int pagey = ProjectDocument::pageSize(findElement(root, QStringLiteral("pagey")).text());
    readModules(root);

    QList<Module *> modules;
    QList<Page *> pages;
    const QDomNodeList pageNodes = findElement(root, QStringLiteral("Pages")).childNodes();
    for (int i = 0; i < pageNodes.count(); ++i) {
        const QDomNodeList fields = pageNodes.at(i).childNodes();
        auto *page = new Page(&modules, &pages);
        pages.append(page);
        page->setSceneSize(1.0, pagex, pagey);
        page->setName(findElement(fields, QStringLiteral("name")).text());
        page->setBackground(findElement(fields, QStringLiteral("background")).text());
        checkItems(page->addItemsFromXml(findElement(fields, QStringLiteral("components"))));
        page->setItemsLoaded();
    }
    qDeleteAll(pages);
}

void paste(const QByteArray &bytes)
{
    QList<Module *> modules;
    QList<Page *> pages;
    Page page(&modules, &pages);
    page.setSceneSize(1.0, 320, 240);
    checkItems(page.pasteText(QString::fromUtf8(bytes)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = startOffscreenApplication(argc, argv);
    // No picture a document names is found: the project folders are empty.
    programDir = new QTemporaryDir;
    PictureFolders::setProgramDir(programDir->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    readDocument(bytes);
    paste(bytes);
    return 0;
}
