/*
 * Shows a project's page size and controller connection in line edits, which are also their only
 * store: the setters write texts into them and the getters convert them back. The module list
 * belongs to the caller and is handed on to the port-list download, which changes it directly.
 */
#include "dialogprojectoptions.h"
#include "ui_dialogprojectoptions.h"

#include "dialogdownloadports.h"

#include <QCoreApplication>

DialogProjectOptions::DialogProjectOptions(QList<Module *> *modules, QWidget *parent)
    : QDialog(parent), modules(modules), ui(new Ui::DialogProjectOptions)
{
    ui->setupUi(this);
}

DialogProjectOptions::~DialogProjectOptions()
{
    delete ui;
}

void DialogProjectOptions::setPageSize(int width, int height)
{
    ui->lineEditWidth->setText(QString::number(width));
    ui->lineEditHeight->setText(QString::number(height));
}

void DialogProjectOptions::setConnection(const QString &host, int port, const QString &username,
                                         const QString &password)
{
    ui->lineEditHost->setText(host);
    ui->lineEditPort->setText(QString::number(port));
    ui->lineEditUsername->setText(username);
    ui->lineEditPassword->setText(password);
}

QPair<int, int> DialogProjectOptions::pageSize() const
{
    // "320" and "240" give (320, 240); an empty field or "12px" gives 0.
    return qMakePair(ui->lineEditWidth->text().toInt(), ui->lineEditHeight->text().toInt());
}

QString DialogProjectOptions::host() const
{
    return ui->lineEditHost->text();
}

int DialogProjectOptions::port() const
{
    return ui->lineEditPort->text().toInt();
}

QString DialogProjectOptions::username() const
{
    return ui->lineEditUsername->text();
}

QString DialogProjectOptions::password() const
{
    return ui->lineEditPassword->text();
}

void DialogProjectOptions::on_pushButtonSave_clicked()
{
    // Nothing is copied here. The caller reads the getters afterwards, while the dialog still
    // exists.
    accept();
}

void DialogProjectOptions::on_pushButtonDownloadPortlist_clicked()
{
    auto *download = new DialogDownloadPorts(this);
    download->setConnection(ui->lineEditHost->text(), ui->lineEditPort->text().toInt(), modules,
                            ui->lineEditUsername->text(), ui->lineEditPassword->text());
    download->exec();
    download->hide();
    // Handles pending events, such as the repaint of the area the dialog covered, before the
    // dialog is deleted.
    QCoreApplication::processEvents();
    // As a child it would otherwise live until this dialog is destroyed, one more for each
    // download.
    delete download;
}
