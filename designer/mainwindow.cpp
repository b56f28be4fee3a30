#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "designersettings.h"

#include "item.h"
#include "modules.h"
#include "page.h"
#include "picturefolders.h"

#include <QDir>
#include <QErrorMessage>

void showDesignerError(const QString &text)
{
    auto *box = new QErrorMessage(nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog shows rich text; the line breaks and blanks of the text stay.
    box->showMessage(QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
                     + QStringLiteral("</p>"));
}

MainWindow::MainWindow(bool openMode, QWidget *parent)
    : QMainWindow(parent), pagex(320), pagey(240), ready(false), showWindow(true), zoom(1.0),
      port(80), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    while (ui->tabWidget->count() > 0) {
        QWidget *placeholder = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete placeholder;
    }

    const ControllerDefaults defaults = controllerDefaults();
    host = defaults.host;
    port = defaults.port;
    username = defaults.username;
    password = defaults.password;
    projectName = QStringLiteral("newProject");

    // The picture folders hold the pictures of the project in hand only.
    QDir(PictureFolders::backgroundProject()).removeRecursively();
    QDir(PictureFolders::iconsProject()).removeRecursively();
    QDir().mkpath(PictureFolders::iconsProject());
    QDir().mkpath(PictureFolders::backgroundProject());

    if (!openMode) {
        on_menuPageOptions_triggered();
        on_menuPageAdd_triggered();
        ready = true;
    }
}

MainWindow::~MainWindow()
{
    // The pages go first: a frame hosted in the property area belongs to its
    // item and must be destroyed by it, not a second time with the area.
    const QList<Page *> all = pages;
    pages.clear();
    qDeleteAll(all);
    // Nothing else refers to the project's modules; the pages that pointed to
    // them are gone.
    qDeleteAll(modules);
    modules.clear();
    delete ui;
}

void MainWindow::showIfConfirmed()
{
    if (showWindow)
        show();
}

Page *MainWindow::currentPage() const
{
    return qobject_cast<Page *>(ui->tabWidget->currentWidget());
}

void MainWindow::refit()
{
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (auto *page = qobject_cast<Page *>(ui->tabWidget->widget(i)))
            page->updateViewSize(zoom);
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    refit();
    if (event)
        QMainWindow::resizeEvent(event);
}

void MainWindow::showEvent(QShowEvent *)
{
    refit();
}

void MainWindow::on_tabWidget_currentChanged(int)
{
    for (Page *page : qAsConst(pages))
        page->deselectAll();
    if (ready)
        refit();
}

void MainWindow::selectedChanged(Item *itm)
{
    // The property area edits the current page only: a page built in the
    // background (a duplicate) selects its items as it makes them.
    if (sender() && sender() != currentPage())
        return;
    if (itm)
        itm->showFrame(ui->frameOptions);
}
