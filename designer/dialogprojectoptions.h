#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class Module;

namespace Ui {
class DialogProjectOptions;
}

// Page size and controller connection of a project. The caller fills it,
// runs it and reads the values back when it was accepted.
class DialogProjectOptions : public QDialog
{
    Q_OBJECT
public:
    DialogProjectOptions(QList<Module *> *modules, QWidget *parent = nullptr);
    ~DialogProjectOptions() override;

    void setPageSize(int width, int height);
    void setConnection(const QString &host, int port, const QString &username, const QString &password);

    // Texts that are not decimal numbers read back as 0.
    QPair<int, int> pageSize() const;
    QString host() const;
    int port() const;
    QString username() const;
    QString password() const;

    // The project's module list, for the port-list download.
    QList<Module *> *modules;

private slots:
    void on_pushButtonSave_clicked();
    // Downloads the controller's port list into the module list with the
    // connection as typed; the download stays even when this dialog is
    // cancelled afterwards.
    void on_pushButtonDownloadPortlist_clicked();

private:
    Ui::DialogProjectOptions *ui;
};
