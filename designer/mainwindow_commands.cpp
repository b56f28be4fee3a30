// The commands behind the window's menus, tool row and item palette.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "dialogprojectoptions.h"

#include "item.h"
#include "page.h"
#include "xmlutil.h"

#include <QDomDocument>
#include <QInputDialog>

// Runs the window's page, item, zoom, grid and background commands. Commands that work on one page
// ask currentPage() for it, do nothing when it is null, and leave the actual work to Page.
// on_menuPageAdd_triggered() is the common way to a new page: it connects the selection signal and
// adds the page to the tab widget and to pages, so callers such as the page copy pick it up as
// pages.last(). The tabs and the pages list describe the same set and have to change together. The
// zoom and page size are kept in the window and passed to the pages on a change.
void MainWindow::on_menuPageAdd_triggered()
{
    auto *page = new Page(&modules, &pages, ui->tabWidget);
    connect(page, &Page::selected, this, &MainWindow::selectedChanged);
    ui->tabWidget->addTab(page, page->name());
    pages.append(page);
    page->setSceneSize(zoom, pagex, pagey);
}

void MainWindow::on_menuPageOptions_triggered()
{
    auto *dialog = new DialogProjectOptions(&modules, this);
    dialog->setPageSize(pagex, pagey);
    dialog->setConnection(host, port, username, password);
    dialog->setModal(true);
    // Leaving the dialog without accepting it keeps size and connection as they were.
    if (dialog->exec() == QDialog::Accepted) {
        const QPair<int, int> size = dialog->pageSize();
        pagex = size.first;
        pagey = size.second;
        host = dialog->host();
        password = dialog->password();
        port = dialog->port();
        username = dialog->username();
        // A page takes its size when it is added, so pages that already exist have to be told
        // about the new one.
        for (Page *page : qAsConst(pages))
            page->setSceneSize(zoom, pagex, pagey);
    } else if (!ready) {
        // Before the project is ready, a cancelled dialog clears showWindow; on a ready project it
        // changes nothing.
        showWindow = false;
    }
    delete dialog;
}

void MainWindow::on_actionSetPageName_triggered()
{
    Page *page = currentPage();
    if (!page)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Seitenname"),
                                               QStringLiteral("Seitenname eingaben:"), QLineEdit::Normal,
                                               page->name(), &ok);
    // ok tells a cancelled dialog from an empty name, which is accepted when confirmed.
    if (!ok)
        return;
    // Page and tab each hold the name, so both are set.
    page->setName(name);
    ui->tabWidget->setTabText(ui->tabWidget->currentIndex(), name);
}

void MainWindow::on_actionPageCopyPaste_triggered()
{
    Page *source = currentPage();
    if (!source)
        return;
    // The copy takes the same XML path as saving and loading; the picture list is filled on the
    // way but not used here.
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KalvoVantDesignerProject"));
    doc.appendChild(root);
    QStringList files;
    source->save(doc, root, &files);

    on_menuPageAdd_triggered();
    Page *copy = pages.last();
    // Only the components are read back, so the new page keeps its own name, id and background.
    const QDomNode page = findNode(root.childNodes(), QStringLiteral("page"));
    const QDomNode components = findNode(page.childNodes(), QStringLiteral("components"));
    // The copies take page choices like items added by hand.
    const QList<Item *> items = copy->addItemsFromXml(components.toElement());
    for (Item *item : items)
        item->setLoaded(true);
}

void MainWindow::on_actionPageDelete_triggered()
{
    Page *page = currentPage();
    if (!page)
        return;
    // removeTab() does not delete the page, so it is deleted below, after it has left pages and no
    // loop can meet a dead pointer.
    ui->tabWidget->removeTab(ui->tabWidget->currentIndex());
    pages.removeOne(page);
    delete page;
}

void MainWindow::addItem(int kind)
{
    Page *page = currentPage();
    if (!page)
        return;
    // addItem() may give null; an item that was made is marked loaded at once, while open() does
    // this only after the last page.
    if (Item *item = page->addItem(kind))
        item->setLoaded(true);
}

void MainWindow::on_pushButtonAddPageChange_clicked() { addItem(0); }
void MainWindow::on_pushButtonAddPicture_clicked() { addItem(1); }
void MainWindow::on_pushButtonAddStatePicture_clicked() { addItem(2); }
void MainWindow::on_pushButtonAddButton_clicked() { addItem(3); }
void MainWindow::on_pushButtonAddStateButton_clicked() { addItem(4); }
void MainWindow::on_pushButtonAddText_clicked() { addItem(5); }
void MainWindow::on_pushButtonAddStateText_clicked() { addItem(6); }
void MainWindow::on_pushButtonAddADCText_clicked() { addItem(7); }

void MainWindow::on_pushButtonCopy_clicked()
{
    if (Page *page = currentPage())
        page->copyItem();
}

void MainWindow::on_pushButtonCut_clicked()
{
    if (Page *page = currentPage()) {
        // Copying comes first because deleting takes away the items to copy.
        page->copyItem();
        page->deleteItem();
    }
}

void MainWindow::on_pushButtonPaste_clicked()
{
    if (Page *page = currentPage())
        page->pasteItem();
}

void MainWindow::on_pushButtonDelete_clicked()
{
    if (Page *page = currentPage())
        page->deleteItem();
}

void MainWindow::align(int mode)
{
    if (Page *page = currentPage())
        page->alignSelected(mode);
}

void MainWindow::on_pushButtonOrderLeft_clicked() { align(0); }
void MainWindow::on_pushButtonOrderRight_clicked() { align(1); }
void MainWindow::on_pushButtonSelectedItemsToGrid_clicked() { align(5); }

void MainWindow::applyZoom(double newZoom, double factor)
{
    // The window remembers the absolute zoom for pages added later; existing pages also get the
    // factor of this step.
    zoom = newZoom;
    for (Page *page : qAsConst(pages))
        page->setZoom(zoom, factor);
}

// The steps multiply and do not cancel out: 1.0 goes to 0.9, and a step out then gives 0.99. Only
// the reset returns to exactly 1.0.
void MainWindow::on_pushButtonZoomIn_clicked() { applyZoom(zoom * 0.9, 0.9); }
void MainWindow::on_pushButtonZoomOut_clicked() { applyZoom(zoom * 1.1, 1.1); }
void MainWindow::on_pushButtonZoomReset_clicked() { applyZoom(1.0, 1.0); }

void MainWindow::on_actionShowGrid_toggled(bool on)
{
    for (Page *page : qAsConst(pages))
        page->showGrid(on);
}

void MainWindow::on_actionSelectBackgroundImage_triggered()
{
    if (Page *page = currentPage())
        page->selectBackground();
}

void MainWindow::on_actionBGImgDel_triggered()
{
    if (Page *page = currentPage())
        page->removeBackground();
}

void MainWindow::on_actionClose_triggered()
{
    close();
}
