#pragma once

#include "http.h"

#include <QDialog>
#include <QString>
#include <QTimer>

namespace Ui {
class DialogUploadGui;
}

// Logs in to the controller's web interface and posts a saved project package
// under the project's name. A 100 ms poll of the web client drives the two
// requests and shows their progress.
class DialogUploadGui : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUploadGui(QWidget *parent = nullptr);
    ~DialogUploadGui() override;

    void setConnection(const QString &host, int port, const QString &user, const QString &password,
                       const QString &projectName, const QString &filePath);

    // Sends the login and runs the dialog modally.
    int exec() override;

public slots:
    void on_pushButtonCancel_clicked();
    void onTimeout();

private:
    void fail();
    void uploadPackage();

    Ui::DialogUploadGui *ui;
    Http web;
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString projectName;
    QString filePath;
    // 0 login under way, 1 upload under way, 2 upload accepted, -1 refused
    int step = 0;
    QTimer pollTimer;
};
