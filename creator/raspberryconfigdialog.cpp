/*
 * Fills four line edits from the RaspberryConfig it is given and, on save, copies them back into
 * that same object, which must outlive the dialog.
 */
#include "raspberryconfigdialog.h"

#include "raspberryconfig.h"
#include "ui_raspberryconfigdialog.h"

RaspberryConfigDialog::RaspberryConfigDialog(RaspberryConfig *cfg, QWidget *parent)
    : QDialog(parent), ui(new Ui::RaspberryConfigDialog), config(cfg)
{
    ui->setupUi(this);
    ui->lineEditHost->setText(config->host);
    ui->lineEditPort->setText(QString::number(config->port));
    ui->lineEditUsername->setText(config->username);
    ui->lineEditPassword->setText(config->password);
}

RaspberryConfigDialog::~RaspberryConfigDialog()
{
    delete ui;
}

// setupUi connects this slot by its name to the clicked signal of pushButtonSave, so renaming
// either one breaks the link.
void RaspberryConfigDialog::on_pushButtonSave_clicked()
{
    config->host = ui->lineEditHost->text();
    // Not a number reads 0; a larger number keeps its low 16 bits.
    config->port = quint16(ui->lineEditPort->text().toLongLong() & 0xFFFF);
    config->username = ui->lineEditUsername->text();
    config->password = ui->lineEditPassword->text();
    accept();
}
