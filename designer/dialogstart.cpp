#include "dialogstart.h"
#include "ui_dialogstart.h"

#include "mainwindow.h"
#include "version.h"

#include <QPixmap>

DialogStart::DialogStart(QWidget *parent) : QDialog(parent), ui(new Ui::DialogStart)
{
    ui->setupUi(this);

    QPalette pal = palette();
    const QBrush logo(QPixmap(QStringLiteral(":/images/logo")));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Window, logo);
    setPalette(pal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("Kalvo-Vant-Designer (Version: ") + designerVersion + QStringLiteral(")"));
}

DialogStart::~DialogStart()
{
    while (!windows.isEmpty())
        delete windows.takeLast();
    delete ui;
}

void DialogStart::on_pushButtonNewProject_clicked()
{
    auto *window = new MainWindow(false, nullptr);
    windows.append(window);
    // The window is shown before the dialog goes, so the program does not end
    // for a moment without a window; a cancelled new project shows nothing, and
    // closing the dialog then ends the program.
    window->showIfConfirmed();
    close();
}

void DialogStart::on_pushButtonOpenProject_clicked()
{
    auto *window = new MainWindow(true, nullptr);
    if (!window->openProject()) {
        delete window;
        return;
    }
    windows.append(window);
    window->showIfConfirmed();
    close();
}

void DialogStart::on_pushButtonClose_clicked()
{
    close();
}
