// Opens a package in the viewer's window and prints what it built, so a test
// that holds the designer's page model can check the viewer's side too (the
// two page-model builds do not go into one program).
//   viewer_open_probe <package> <program folder>
#include "frameupdater.h"
#include "item.h"
#include "mainwindow.h"
#include "page.h"
#include "picturefolders.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    PictureFolders::setProgramDir(QString::fromLocal8Bit(argv[2]));
    MainWindow window;
    window.messagePort = 1; // nothing listens there
    const bool opened = window.open(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "opened " << opened << " size " << window.pageWidth() << "x" << window.pageHeight() << "\n";
    for (Page *page : window.pageList()) {
        out << "page " << page->name() << " " << (page->isHidden() ? "hidden" : "shown");
        for (Item *item : page->items())
            out << " [" << item->frame()->port << (item->pixmap().isNull() ? " no picture" : " picture") << "]";
        out << "\n";
    }
    return opened ? 0 : 1;
}
