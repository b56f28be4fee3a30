#include "statedialog.h"

#include "ui_statedialog.h"

#include <QCoreApplication>

StateDialog::StateDialog(QWidget *parent) : QDialog(parent), ui(new Ui::StateDialog)
{
    ui->setupUi(this);
}

StateDialog::~StateDialog()
{
    delete ui;
}

void StateDialog::setProgress(int value)
{
    ui->progressBar->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StateDialog::setText(const QString &text)
{
    setWindowTitle(text);
    ui->label->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
