#pragma once

#include <QDialog>
#include <QList>

class MainWindow;

namespace Ui {
class DialogStart;
}

// The designer's first window: a new project, an open project or the end.
// It owns every main window it made and deletes them, last first, when it goes.
class DialogStart : public QDialog
{
    Q_OBJECT
public:
    explicit DialogStart(QWidget *parent = nullptr);
    ~DialogStart() override;

    QList<MainWindow *> windows;

private slots:
    void on_pushButtonNewProject_clicked();
    void on_pushButtonOpenProject_clicked();
    void on_pushButtonClose_clicked();

private:
    Ui::DialogStart *ui;
};
