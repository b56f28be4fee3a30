/*
 * Passes the toolbar's commands on to the project view in the current tab. Each slot asks
 * currentView at the moment of the click and does nothing when no tab is open. Which buttons can
 * be pressed is worked out anew in updateButtons, after tab changes, simulation commands and the
 * view's own state signal.
 */
#include "mainwindow.h"

#include "appdir.h"
#include "graphicsview.h"
#include "ui_mainwindow.h"
#include "version.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), makroDir(appDir + QStringLiteral("makro/"))
{
    // Comes first, as everything below uses the widgets it makes. It also connects the on_..._...
    // slots by their names, so renaming such a slot breaks its link without a compile error.
    ui->setupUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" (Version: ") + QStringLiteral(KALVO_CREATOR_VERSION) +
                   QStringLiteral(")"));
    // removeTab takes the page out without deleting it, so the page is fetched first and deleted
    // afterwards. The rest move up, which is why index 0 serves in every round.
    while (ui->tabWidget->count() > 0) {
        QWidget *page = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete page;
    }
    on_pushButtonNew_clicked();
    buildPalette();
}

MainWindow::~MainWindow()
{
    // The categories are members: take them out of the tree before it goes.
    while (ui->treeWidget->topLevelItemCount() > 0)
        ui->treeWidget->takeTopLevelItem(0);
    // Frees just the struct of pointers; the widgets are children of the window and go in the base
    // class destructor, after the member items are gone.
    delete ui;
}

GraphicsView *MainWindow::currentView() const
{
    // Null when no tab is open; callers test for it.
    return qobject_cast<GraphicsView *>(ui->tabWidget->currentWidget());
}

void MainWindow::updateButtons()
{
    GraphicsView *view = currentView();
    const bool open = view != nullptr;
    // The casts give the list one element type, whatever class each button has.
    for (QWidget *button :
         {static_cast<QWidget *>(ui->pushButtonClose), static_cast<QWidget *>(ui->pushButtonSave),
          static_cast<QWidget *>(ui->pushButtonImportProject), static_cast<QWidget *>(ui->pushButtonSaveAsMakro),
          static_cast<QWidget *>(ui->pushButton), static_cast<QWidget *>(ui->pushButton_2),
          static_cast<QWidget *>(ui->pushButtonSimulationInfo), static_cast<QWidget *>(ui->pushButtonUpload),
          static_cast<QWidget *>(ui->pushButtonConfig), static_cast<QWidget *>(ui->pushButtonShowDebugInfo),
          static_cast<QWidget *>(ui->pushButtonExportAsImage)})
        button->setEnabled(open);
    // Without a view there is no simulation state to ask, so all three stay off.
    if (!view) {
        ui->pushButtonSimulationStart->setEnabled(false);
        ui->pushButtonLiveView->setEnabled(false);
        ui->pushButtonSimulationStop->setEnabled(false);
        return;
    }
    // State 2 counts as idle: start and live view are offered in it, stop in any other.
    const bool idle = view->simulationState() == 2;
    ui->pushButtonSimulationStart->setEnabled(idle);
    ui->pushButtonLiveView->setEnabled(idle);
    ui->pushButtonSimulationStop->setEnabled(!idle);
}

void MainWindow::simualtionStateChanged()
{
    updateButtons();
}

void MainWindow::on_pushButtonNew_clicked()
{
    auto *view = new GraphicsView(ui->tabWidget);
    const int index = ui->tabWidget->addTab(view, QStringLiteral("Neues Projekt"));
    connect(view, &GraphicsView::simualtionStateChanged, this, &MainWindow::simualtionStateChanged);
    ui->tabWidget->setCurrentIndex(index);
    updateButtons();
}

void MainWindow::on_pushButton_clicked()
{
    if (GraphicsView *view = currentView())
        view->zoom(1.15);
}

void MainWindow::on_pushButton_2_clicked()
{
    if (GraphicsView *view = currentView())
        view->zoom(-1.15);
}

void MainWindow::on_pushButtonSimulationStart_clicked()
{
    if (GraphicsView *view = currentView()) {
        view->startSimulation();
        // Updated here as well, so the buttons fit the new state without relying on the view's
        // signal.
        updateButtons();
    }
}

void MainWindow::on_pushButtonSimulationStop_clicked()
{
    if (GraphicsView *view = currentView()) {
        view->stopSimulation();
        updateButtons();
    }
}

void MainWindow::on_pushButtonLiveView_clicked()
{
    if (GraphicsView *view = currentView()) {
        view->startLiveView();
        updateButtons();
    }
}

void MainWindow::on_pushButtonShowDebugInfo_clicked()
{
    if (GraphicsView *view = currentView()) {
        view->showDebugInfo();
        updateButtons();
    }
}

void MainWindow::on_pushButtonSimulationInfo_clicked()
{
    if (GraphicsView *view = currentView())
        view->showSimulationInfo();
}

void MainWindow::on_pushButtonConfig_clicked()
{
    if (GraphicsView *view = currentView())
        view->showConfig();
}

void MainWindow::on_pushButtonUpload_clicked()
{
    if (GraphicsView *view = currentView())
        view->upload();
}

void MainWindow::on_pushButtonPrintPortList_clicked()
{
    if (GraphicsView *view = currentView())
        view->printPortList();
}

void MainWindow::on_pushButtonExportAsImage_clicked()
{
    if (GraphicsView *view = currentView())
        view->exportAsImage();
}

void MainWindow::on_pushButtonRecalculate_clicked()
{
    if (GraphicsView *view = currentView())
        view->recalculate();
}

// The index is not needed, as updateButtons asks the tab widget itself; after the last tab is gone
// it finds no view and switches the buttons off.
void MainWindow::on_tabWidget_currentChanged(int index)
{
    Q_UNUSED(index)
    updateButtons();
}
