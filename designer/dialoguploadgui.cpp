/*
 * Sends a package file to the controller in two requests, a login and then a post. exec starts the
 * timer and sends the login; each tick of onTimeout shows the client's state and acts once a reply
 * is complete. After the login it calls uploadPackage, after the post it sets step to 2, and the
 * next tick reports success and closes the dialog. setConnection must be called before exec,
 * because both requests use its values.
 */
#include "dialoguploadgui.h"
#include "ui_dialoguploadgui.h"

#include "controllerweb.h"

#include <QFile>
#include <QMessageBox>

namespace {

QString refusedText()
{
    return QStringLiteral("Upload gescheitert (Cookie wrong?)!");
}

} // namespace

DialogUploadGui::DialogUploadGui(QWidget *parent) : QDialog(parent), ui(new Ui::DialogUploadGui), web(nullptr)
{
    ui->setupUi(this);
    pollTimer.setInterval(100);
    connect(&pollTimer, &QTimer::timeout, this, &DialogUploadGui::onTimeout);
    // However the dialog ends, no poll step may follow (it could still show
    // the success message for a dialog that is gone).
    connect(this, &QDialog::finished, &pollTimer, &QTimer::stop);
}

DialogUploadGui::~DialogUploadGui()
{
    delete ui;
}

void DialogUploadGui::setConnection(const QString &newHost, int newPort, const QString &newUser,
                                    const QString &newPassword, const QString &newProjectName,
                                    const QString &newFilePath)
{
    host = newHost;
    port = newPort;
    user = newUser;
    password = newPassword;
    projectName = newProjectName;
    filePath = newFilePath;
}

int DialogUploadGui::exec()
{
    pollTimer.start(100);
    step = 0;
    // fail stops the timer started above, and the dialog still opens to show the failure text.
    if (!web.get(host, port, ControllerWeb::loginPath(user, password)))
        fail();
    return QDialog::exec();
}

void DialogUploadGui::fail()
{
    pollTimer.stop();
    ui->progressBar->setValue(100);
    ui->labelState->setText(ControllerWeb::failureText());
}

void DialogUploadGui::on_pushButtonCancel_clicked()
{
    pollTimer.stop();
    reject();
}

void DialogUploadGui::onTimeout()
{
    // Ticks go on after a refusal or an unreadable package; leaving here keeps the message on the
    // label.
    if (step == -1)
        return;
    if (step == 2) {
        // Without this stop, ticks during the box's own event loop would open further boxes.
        pollTimer.stop();
        QMessageBox box;
        box.setText(QStringLiteral("Daten erfolgreich hochgeladen."));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        accept();
        return;
    }
    pollTimer.start(100);
    const int state = ControllerWeb::showState(web, step, ui->progressBar, ui->labelState);
    if (state == Http::Failed) {
        pollTimer.stop();
        return;
    }
    // Until the reply is complete, a tick only updates the display.
    if (state != Http::Done)
        return;

    const QString body = ControllerWeb::replyText(web);
    if (step == 0) {
        if (ControllerWeb::isRefusal(body)) {
            ui->labelState->setText(QStringLiteral("Login fehlgeschlagen!"));
            step = -1;
            return;
        }
        // step is still 0 here; uploadPackage sets it to 1 once the post is under way.
        uploadPackage();
        return;
    }
    if (ControllerWeb::isRefusal(body)) {
        ui->labelState->setText(refusedText());
        step = -1;
        return;
    }
    ui->labelState->setText(QStringLiteral("Upload fertig!"));
    step = 2;
}

void DialogUploadGui::uploadPackage()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // An empty body could replace the controller's pages by nothing.
        ui->progressBar->setValue(100);
        ui->labelState->setText(refusedText());
        // No post was sent, so later ticks must not take the finished login reply for a new one
        // and try again.
        step = -1;
        return;
    }
    const QByteArray package = file.readAll();
    file.close();
    // If the post cannot be sent, step stays 0, but fail stops the timer, so no further tick
    // repeats the attempt.
    if (!web.post(host, port, ControllerWeb::uploadPath(projectName), package)) {
        fail();
        return;
    }
    step = 1;
}
