// The window's project commands: close, open, import, save, macros, download.
#include "mainwindow.h"

#include "graphicsview.h"
#include "ui_mainwindow.h"

#include <QMessageBox>

void MainWindow::on_pushButtonClose_clicked()
{
    GraphicsView *view = currentView();
    if (!view)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Projekt schließen"),
                    QStringLiteral("Projekt wirklich schließen?"), QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::Yes) {
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(view));
        delete view;
    }
    updateButtons();
}

void MainWindow::on_pushButtonOpen_clicked() {}
void MainWindow::on_pushButtonSave_clicked() {}
void MainWindow::on_pushButtonImportProject_clicked() {}
void MainWindow::on_pushButtonSaveAsMakro_clicked() {}
void MainWindow::on_pushButtonDownload_clicked() {}
