#pragma once

#include "http.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>

class Module;

namespace Ui {
class DialogDownloadPorts;
}

// Logs in to the controller's web interface, fetches the port list of the
// logic that runs there and turns it into the project's module list. A 100 ms
// poll of the web client drives the two requests and shows their progress.
class DialogDownloadPorts : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDownloadPorts(QWidget *parent = nullptr);
    ~DialogDownloadPorts() override;

    // The module list is emptied and refilled when the port list has arrived.
    void setConnection(const QString &host, int port, QList<Module *> *modules, const QString &user,
                       const QString &password);

    // Sends the login and runs the dialog modally.
    int exec() override;

    // The modules of a port-list reply: "Virtual Inputs", "Virtual Outputs",
    // then one module per bus-module record. The caller owns them.
    static QList<Module *> modulesFromPortList(const QString &body);

public slots:
    void onTimeout();
    void on_pushButtonCancel_clicked();

private:
    void storePortList(const QString &body);
    void fail();

    Ui::DialogDownloadPorts *ui;
    QTimer pollTimer;
    Http web;
    QString host;
    int port = 0;
    QList<Module *> *modules = nullptr;
    QString user;
    QString password;
    // 0 login under way, 1 port list under way, 2 port list stored, -1 refused
    int step = 0;
};
