// The project package: the project document, open and save.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "version.h"

#include "kvofat.h"
#include "modules.h"
#include "page.h"
#include "picturefolders.h"
#include "projectdocument.h"
#include "xmlutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

// Turns a project package into the window's state and back. open() reads the document first, then
// unpacks the pictures, and fills size, connection, modules and pages in that order, since a page
// is built on the page size and on the module list. save() goes the other way: projectDocument()
// writes the state as XML and collects the used pictures, both go into a package under a second
// name, and a writer thread does the work while the window only repaints. The finished package
// then replaces the file at the target path. Both directions have to agree on the element names.
QString MainWindow::projectNameFromPath(const QString &path)
{
    QString name = path;
    // With one kind of separator a single search finds the last folder. Without a separator
    // lastIndexOf() gives -1, and mid(0) keeps the whole text.
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    // The first dot counts, not the last: "C:/plans/house.v2.kvod" becomes "house".
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool MainWindow::openProject()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Designer Datei Öffnen"), QString(),
                                                      tr("Kalvo Designer Datei (*.kvod)"));
    // A cancelled dialog gives an empty path, which goes to open() like any other.
    return open(path);
}

bool MainWindow::open(const QString &path)
{
    // A package whose document cannot be read is refused before the window
    // or the picture folders change.
    KVOFat fat(nullptr);
    QDomDocument doc;
    // The flag false opens for reading; save() passes true for writing. The document is read only
    // if the package could be opened.
    if (!fat.open(path, false) || !ProjectDocument::readPackage(fat, &doc)) {
        showDesignerError(QStringLiteral("Datei kann nicht geöffnet werden!"));
        return false;
    }
    projectName = projectNameFromPath(path);

    const QString version = fat.header(QStringLiteral("Version"));
    // Another version only brings up a note; loading goes on.
    if (version != designerVersion) {
        showDesignerError(QStringLiteral("Hinweis:\n Diese Datei wurde mit der Version \"") + version
                          + QStringLiteral("\" erstellt.\n\n Dies ist die Version \"") + designerVersion
                          + QStringLiteral("\"\n\nEinige Funktionen können sich verändert haben!"));
    }

    // The pictures are unpacked before the pages are built, because backgrounds and items refer to
    // them. Refused pictures are reported but do not stop the opening.
    const QStringList refused = PictureFolders::unpackProject(fat);
    if (!refused.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, QString(), PictureFolders::unpackFailureText(refused),
                        QMessageBox::Ok);
        box.exec();
    }

    const QDomNodeList root = doc.documentElement().childNodes();

    pagex = ProjectDocument::pageSize(findElement(root, QStringLiteral("pagex")).text());
    pagey = ProjectDocument::pageSize(findElement(root, QStringLiteral("pagey")).text());

    // Only the first connection is read, and projectDocument() writes just one. Without one, the
    // connection fields and modules stay as they are.
    const QDomNode connection = findElement(root, QStringLiteral("Connections")).firstChild();
    if (connection.isElement()) {
        const QDomNodeList fields = connection.childNodes();
        host = findElement(fields, QStringLiteral("host")).text();
        password = findElement(fields, QStringLiteral("password")).text();
        // A missing or unreadable port becomes 0, the result of a failed toInt().
        port = findElement(fields, QStringLiteral("port")).text().toInt();
        username = findElement(fields, QStringLiteral("username")).text();
        const QDomNodeList list = findElement(fields, QStringLiteral("modules")).childNodes();
        for (int i = 0; i < list.count(); ++i) {
            // Child nodes can also be comments or text; only elements describe a module.
            if (!list.at(i).isElement())
                continue;
            const QDomNodeList m = list.at(i).childNodes();
            auto *module = new Module(findElement(m, QStringLiteral("name")).text(),
                                      findElement(m, QStringLiteral("id")).text(),
                                      findElement(m, QStringLiteral("type")).text(),
                                      findElement(m, QStringLiteral("busid")).text().toInt(),
                                      findElement(m, QStringLiteral("room")).text(), nullptr);
            module->loadPorts(findElement(m, QStringLiteral("ports")).childNodes());
            // From here on the window owns the module.
            modules.append(module);
        }
    }

    const QDomNodeList pageNodes = findElement(root, QStringLiteral("Pages")).childNodes();
    for (int i = 0; i < pageNodes.count(); ++i) {
        if (!pageNodes.at(i).isElement())
            continue;
        const QDomNodeList fields = pageNodes.at(i).childNodes();
        // The menu command does the full set-up of a page, including its signal and its scene size
        // from the pagex and pagey read above. The new page is then the last in pages and the last
        // tab.
        on_menuPageAdd_triggered();
        Page *page = pages.last();
        page->setName(findElement(fields, QStringLiteral("name")).text());
        page->setId(findElement(fields, QStringLiteral("id")).text());
        page->setToolTip(page->id());
        page->setBackground(findElement(fields, QStringLiteral("background")).text());
        // The tab was created with the page's initial name, so the text is set again once the
        // stored name is known.
        ui->tabWidget->setTabText(ui->tabWidget->count() - 1, page->name());
        page->addItemsFromXml(findElement(fields, QStringLiteral("components")));
        page->clearSelection();
    }
    // Ids can only be compared once the last page has been read.
    Page::giveUniqueIds(pages);

    doc.clear();
    ready = true;
    // Items are marked loaded only now, when the pages are complete and their ids final.
    for (Page *page : qAsConst(pages))
        page->setItemsLoaded();
    return true;
}

void MainWindow::on_actionSave_triggered()
{
    saveProject();
}

void MainWindow::saveProject()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Designer Datei Speichern"), QString(),
                                                      tr("Kalvo Designer Datei (*.kvod)"));
    // After a cancelled dialog the path is empty, and save() refuses it with its error message.
    save(path, false);
}

QString MainWindow::projectDocument(QStringList *files) const
{
    QDomDocument doc(QStringLiteral("KalvoVantDesignerFile"));
    QDomElement root = doc.createElement(QStringLiteral("KalvoVantDesignerProject"));
    doc.appendChild(root);
    appendElement(doc, root, QStringLiteral("pagex"), pagex);
    appendElement(doc, root, QStringLiteral("pagey"), pagey);

    // An element with empty text serves as a container; the returned element takes the children
    // added below it.
    QDomElement info = appendElement(doc, root, QStringLiteral("TypeInfo"), QString());
    appendElement(doc, info, QStringLiteral("Version"), designerVersion);
    appendElement(doc, info, QStringLiteral("CompileDate"), designerCompileDate);
    appendElement(doc, info, QStringLiteral("CompileTime"), designerCompileTime);
    appendElement(doc, info, QStringLiteral("SaveDateTime"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    QDomElement connections = appendElement(doc, root, QStringLiteral("Connections"), QString());
    QDomElement connection = appendElement(doc, connections, QStringLiteral("Connection"), QString());
    connection.setAttribute(QStringLiteral("type"), QStringLiteral("KalvoVANTConnection"));
    appendElement(doc, connection, QStringLiteral("host"), host);
    appendElement(doc, connection, QStringLiteral("port"), port);
    appendElement(doc, connection, QStringLiteral("password"), password);
    appendElement(doc, connection, QStringLiteral("username"), username);
    appendElement(doc, connection, QStringLiteral("name"), QStringLiteral("localConnection"));
    QDomElement moduleList = appendElement(doc, connection, QStringLiteral("modules"), QString());
    for (const Module *module : modules)
        module->save(doc, moduleList);

    QDomElement pageList = appendElement(doc, root, QStringLiteral("Pages"), QString());
    // Each page adds its element and also appends its pictures to files, which save() needs for
    // packing.
    for (Page *page : pages)
        page->save(doc, pageList, files);
    return doc.toString(1);
}

// The pictures the pages use that are not in the used-files list: found in
// neither picture folder, they cannot go into the package.
static QStringList unpackedPictures(const QList<Page *> &pages, const QStringList &files)
{
    QStringList missing;
    for (const Page *page : pages) {
        for (const QString &name : page->usedPictures()) {
            // A picture used several times is listed once.
            if (!files.contains(name) && !missing.contains(name))
                missing.append(name);
        }
    }
    return missing;
}

// A picture's source path as the used-files list names it: relative to the
// program folder.
static QString pictureName(const QString &source)
{
    // The slash belongs to the prefix, so that a folder whose name merely starts the same does not
    // match. With "/opt/app" as program folder, "/opt/app/pics/a.png" becomes "pics/a.png"; a path
    // outside it is returned unchanged.
    const QString folder = PictureFolders::programDir() + QLatin1Char('/');
    return source.startsWith(folder) ? source.mid(folder.size()) : source;
}

namespace {

// How often the waiting window repaints and looks at the writer's progress.
constexpr unsigned long saveStepMs = 50;

// While a save runs the window only repaints: no user input, no timers and
// no sockets, so nothing can change the project or start another save.
constexpr QEventLoop::ProcessEventsFlags paintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

// Holds back a request to close the window until the save has ended; the
// window system's close is no input event and would get through.
class CloseHeldBack : public QObject
{
public:
    explicit CloseHeldBack(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~CloseHeldBack() override
    {
        // The filter has to go first, or it would catch the close() below as well.
        m_window->removeEventFilter(this);
        if (m_asked)
            m_window->close();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Several requests end in a single close().
        m_asked = true;
        // ignore() tells the sender that the window stays open, and returning true keeps the event
        // from the window itself.
        event->ignore();
        return true;
    }

private:
    QWidget *m_window;
    bool m_asked = false;
};

} // namespace

bool MainWindow::save(const QString &path, bool temporary)
{
    // The package is written under a second name and takes the place of the
    // old one only when it is complete, so a failed save loses nothing.
    const QString partPath = path + QStringLiteral(".~part");
    KVOFat fat(nullptr);
    // The empty path is tested on its own because partPath would still be ".~part", a usable file
    // name.
    if (path.isEmpty() || !fat.open(partPath, true)) {
        showDesignerError(QStringLiteral("Datei kann nicht zum schreiben geöffnet werden!"));
        return false;
    }
    // The temporary copies are named "temp.~tmp", which would otherwise rename the project to
    // "temp".
    if (!temporary)
        projectName = projectNameFromPath(path);

    fat.setHeader(QStringLiteral("Version"), designerVersion);
    fat.setHeader(QStringLiteral("CompileDate"), designerCompileDate);
    fat.setHeader(QStringLiteral("CompileTime"), designerCompileTime);
    fat.setHeader(QStringLiteral("SaveDateTime"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    QStringList files;
    // This call fills files, so it has to come before the loop that packs them.
    fat.addString(projectDocument(&files), QStringLiteral("project"));
    for (const QString &name : qAsConst(files)) {
        const QString source = PictureFolders::programDir() + QLatin1Char('/') + name;
        qDebug().nospace() << "Save: " << source;
        // The file is read from its real place but stored without the project folder:
        // "pics/project/a.png" goes in as "pics/a.png". replace() changes its string, hence the
        // copy of name.
        fat.addFile(source, QString(name).replace(QStringLiteral("/project/"), QStringLiteral("/")));
    }

    // Kept so that a failed save can put the title back after the progress display.
    const QString titleBefore = windowTitle();
    if (!fat.write()) {
        QFile::remove(partPath);
        showDesignerError(QStringLiteral("Die Datei \"") + path
                          + QStringLiteral("\" konnte nicht gespeichert werden!"));
        return false;
    }
    // The writer works on the package; this thread only reads its progress
    // and lets the window repaint meanwhile. Input waits until the save ends.
    auto finished = [&fat] {
        // isFinished() ends the waiting when the writer stops early and never gets beyond 99. A
        // null writer counts as not finished.
        const KVOFatThread *writer = fat.writer();
        return writer && (writer->progress() > 99 || writer->isFinished());
    };
    {
        const CloseHeldBack holdClose(this);
        int shown = -1;
        while (!finished()) {
            const KVOFatThread *writer = fat.writer();
            const int progress = writer ? writer->progress() : -1;
            // The title is set only when the number changes. The -1 for a null writer equals the
            // starting value of shown and is not displayed.
            if (progress <= 100 && progress != shown) {
                shown = progress;
                setWindowTitle(QStringLiteral("Speichern: ") + QString::number(progress) + QStringLiteral(" %"));
            }
            QCoreApplication::processEvents(paintOnly);
            QThread::msleep(saveStepMs);
        }
    }
    KVOFatThread *writer = fat.writer();
    // Progress can reach 100 while the thread is still running, so its end is awaited before the
    // result is read and the file renamed.
    writer->wait();
    bool ok = !writer->failed() && writer->error() == 0 && writer->progress() == 100;
    // On POSIX systems std::rename() replaces an existing file in one step, while QFile::rename()
    // refuses to overwrite one.
    if (ok)
        ok = std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) == 0;
    if (ok) {
        // The writer may have ended between the last title and the last check.
        setWindowTitle(QStringLiteral("Speichern: 100 %"));
        // Missing pictures do not make the save fail: the package is in place, and the user only
        // learns what it lacks.
        const QStringList missing = unpackedPictures(pages, files);
        if (!missing.isEmpty())
            showDesignerError(QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im Projekt:\n")
                              + missing.join(QLatin1Char('\n')));
    } else {
        // This also covers a failed rename; the part file goes, and the earlier package at path is
        // untouched.
        QFile::remove(partPath);
        setWindowTitle(titleBefore);
        QString text = QStringLiteral("Die Datei \"") + path + QStringLiteral("\" konnte nicht gespeichert werden!");
        const int failed = writer->failedEntry();
        // The picture is named only when the index points to an entry; otherwise the general
        // message has to do.
        if (failed >= 0 && failed < fat.entries().size())
            text += QStringLiteral("\nDieses Bild kann nicht gelesen werden: ")
                    + pictureName(fat.entries().at(failed)->sourcePath);
        showDesignerError(text);
    }
    return ok;
}
