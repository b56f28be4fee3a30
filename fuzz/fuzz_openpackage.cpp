// Feeds any bytes as a package file to a program's open, with the pictures
// unpacked: the viewer's (built with KALVO_FUZZ_VIEWER) or the designer's
// MainWindow::open, which reads the head, checks the document, unpacks the
// pictures into the picture folders and builds the pages. Each input runs in
// a temporary folder of its own. No input may crash, write beside the
// picture folders, or leave two pages of one id or a page without an id.
#include "mainwindow.h"
#include "page.h"
#include "picturefolders.h"

#include "fuzzgui.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QErrorMessage>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QApplication *application = nullptr;

// The box that names the entries that could not be unpacked is modal: it is
// answered as soon as it shows.
class ModalAnswer : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isModal())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
        return false;
    }
};

void closeErrorWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QErrorMessage *>(widget))
            widget->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void checkPageIds(const QList<Page *> &pages)
{
    QSet<QString> ids;
    for (const Page *page : pages) {
        if (page->id().isEmpty() || ids.contains(page->id()) || page->toolTip() != page->id())
            __builtin_trap();
        ids.insert(page->id());
    }
}

// Only the package and the two project picture folders (with what the open
// unpacked into them, one level deep) may be in the folder afterwards.
void checkFolder(const QString &folder)
{
    const QString program = folder + QStringLiteral("/program");
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString parent = QFileInfo(path).absolutePath();
        const bool allowed = path == folder + QStringLiteral("/p.kvod") || path == program
                             || path == program + QStringLiteral("/icons")
                             || path == program + QStringLiteral("/background")
                             || path == PictureFolders::iconsProject() || path == PictureFolders::backgroundProject()
                             || (QFileInfo(path).isFile()
                                 && (parent == PictureFolders::iconsProject()
                                     || parent == PictureFolders::backgroundProject()));
        if (!allowed)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = startOffscreenApplication(argc, argv);
    application->installEventFilter(new ModalAnswer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    const QString package = folder.filePath(QStringLiteral("p.kvod"));
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    PictureFolders::setProgramDir(folder.filePath(QStringLiteral("program")));
    {
#ifdef KALVO_FUZZ_VIEWER
        MainWindow window;
        window.messagePort = 1; // nothing listens; the client is never used
        if (window.open(package))
            checkPageIds(window.pageList());
#else
        MainWindow window(true);
        if (window.open(package))
            checkPageIds(window.pages);
#endif
    }
    closeErrorWindows();
    checkFolder(folder.path());
    PictureFolders::setProgramDir(QString());
    return 0;
}
