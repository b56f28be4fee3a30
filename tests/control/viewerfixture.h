#pragma once

#include "frameupdater.h"
#include "items.h"
#include "kvofat.h"
#include "modules.h"
#include "page.h"
#include "picturefolders.h"
#include "xmlutil.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QErrorMessage>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QThread>

// A designer's program folder and a viewer's program folder in one temporary
// directory. Projects are built from page-model pages, as the designer window
// holds them, and saved into a package the way the designer saves it.
struct ViewerFixture
{
    ViewerFixture()
    {
        QDir(dir.path()).mkpath("designer/icons/project");
        QDir(dir.path()).mkpath("designer/background/project");
        QDir(dir.path()).mkpath("viewer");
        PictureFolders::setProgramDir(viewerDir());
    }
    ~ViewerFixture()
    {
        qDeleteAll(designerPages);
        PictureFolders::setProgramDir(QString());
        closeErrorWindows();
    }

    QString path(const QString &rel) const { return dir.path() + "/" + rel; }
    QString viewerDir() const { return path("viewer"); }
    QString designerDir() const { return path("designer"); }

    // A picture of one colour in the designer's folders ("icons/project/a.png").
    void designerPicture(const QString &rel, const QColor &color) const
    {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(color);
        image.save(designerDir() + "/" + rel, "PNG");
    }

    // A page of the designer's project with the given name and id.
    Page *addPage(const QString &name, const QString &id)
    {
        PictureFolders::setProgramDir(designerDir());
        auto *page = new Page(&modules, &designerPages);
        page->setName(name);
        page->setId(id);
        page->setSceneSize(1.0, pagex, pagey);
        designerPages.append(page);
        PictureFolders::setProgramDir(viewerDir());
        return page;
    }
    // An item of a kind bound to a port and/or a page, at a place.
    Item *addItem(Page *page, int kind, const QString &port, int x, int y, const QString &pageId = QString())
    {
        Item *item = page->addItem(kind);
        item->frame()->port = port;
        item->frame()->page_id = pageId;
        item->setPosition(x, y);
        return item;
    }

    // Saves the project as the designer does: the four header values, the
    // project document as the first entry, then every picture it uses.
    bool save(const QString &file, const QString &version = "2.01c")
    {
        PictureFolders::setProgramDir(designerDir());
        KVOFat fat(nullptr);
        bool ok = fat.open(file, true);
        if (ok) {
            if (!version.isNull())
                fat.setHeader("Version", version);
            fat.setHeader("CompileDate", "Jul  8 2015");
            fat.setHeader("CompileTime", "10:56:15");
            fat.setHeader("SaveDateTime", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
            QDomDocument doc("KalvoVantDesignerFile");
            QDomElement root = doc.createElement("KalvoVantDesignerProject");
            doc.appendChild(root);
            appendElement(doc, root, "pagex", pagex);
            appendElement(doc, root, "pagey", pagey);
            QDomElement info = appendElement(doc, root, "TypeInfo", QString());
            appendElement(doc, info, "Version", QString("2.01c"));
            QDomElement connections = appendElement(doc, root, "Connections", QString());
            QDomElement connection = appendElement(doc, connections, "Connection", QString());
            connection.setAttribute("type", "KalvoVANTConnection");
            appendElement(doc, connection, "host", host);
            appendElement(doc, connection, "port", 80);
            appendElement(doc, connection, "password", password);
            appendElement(doc, connection, "username", username);
            appendElement(doc, connection, "name", QString("localConnection"));
            appendElement(doc, connection, "modules", QString());
            QDomElement pagesElement = appendElement(doc, root, "Pages", QString());
            QStringList files;
            for (Page *page : designerPages)
                page->save(doc, pagesElement, &files);
            for (const QString &name : alsoPacked) {
                if (!files.contains(name))
                    files.append(name);
            }
            fat.addString(doc.toString(1), "project");
            for (const QString &name : files)
                fat.addFile(designerDir() + "/" + name, QString(name).remove("/project"));
            fat.write();
            ok = waitForWriter(fat);
        }
        PictureFolders::setProgramDir(viewerDir());
        return ok;
    }

    static bool waitForWriter(KVOFat &fat)
    {
        for (int i = 0; i < 500; ++i) {
            if (fat.writer() && fat.writer()->isFinished())
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // The error windows (not modal) that are on screen, by text.
    static QStringList errorTexts()
    {
        QStringList texts;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QErrorMessage *>(w)) {
                if (box->isVisible())
                    texts << box->findChild<QTextEdit *>()->toPlainText().replace(QChar(0xa0), QChar(0x20)).simplified();
            }
        }
        return texts;
    }
    static void closeErrorWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QErrorMessage *>(w))
                w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    QList<Module *> modules;
    QList<Page *> designerPages;
    // Pictures of the designer's folders packed whether or not the pages list them.
    QStringList alsoPacked;
    int pagex = 640;
    int pagey = 400;
    QString host = "127.0.0.1";
    QString username = "admin";
    QString password = "geheim";
};
