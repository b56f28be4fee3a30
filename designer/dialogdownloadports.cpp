/*
 * Fetches the controller's port list in two requests and replaces the content of the caller's
 * module list with it. exec sends the login; after that a timer calls onTimeout, which looks at
 * the client's state and moves step from 0 over 1 to 2, or to -1 on a refusal. setConnection must
 * come before exec, because the login uses the values stored there, and the module list must
 * outlive the run.
 */
#include "dialogdownloadports.h"
#include "ui_dialogdownloadports.h"

#include "controllerweb.h"
#include "modules.h"
#include "portlist.h"

#include <QMessageBox>

DialogDownloadPorts::DialogDownloadPorts(QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogDownloadPorts), web(nullptr)
{
    ui->setupUi(this);
    pollTimer.setInterval(100);
    connect(&pollTimer, &QTimer::timeout, this, &DialogDownloadPorts::onTimeout);
    // However the dialog ends, no poll step may follow (it could still show
    // the success message for a dialog that is gone).
    connect(this, &QDialog::finished, &pollTimer, &QTimer::stop);
}

DialogDownloadPorts::~DialogDownloadPorts()
{
    delete ui;
}

void DialogDownloadPorts::setConnection(const QString &newHost, int newPort, QList<Module *> *newModules,
                                        const QString &newUser, const QString &newPassword)
{
    host = newHost;
    port = newPort;
    modules = newModules;
    user = newUser;
    password = newPassword;
}

int DialogDownloadPorts::exec()
{
    step = 0;
    // A login that cannot be sent still opens the dialog, so the user gets to see the failure
    // text.
    if (!web.get(host, port, ControllerWeb::loginPath(user, password)))
        fail();
    else
        pollTimer.start(100);
    return QDialog::exec();
}

void DialogDownloadPorts::fail()
{
    pollTimer.stop();
    ui->progressBar->setValue(100);
    ui->labelState->setText(ControllerWeb::failureText());
}

void DialogDownloadPorts::onTimeout()
{
    // The timer runs on after a refusal. Returning here keeps the refusal text, which showState
    // would overwrite.
    if (step == -1)
        return;
    if (step == 2) {
        // The box runs its own event loop, so a running timer would call this method again and
        // open a second box.
        pollTimer.stop();
        QMessageBox box;
        box.setText(QStringLiteral("Modul- und Port-Daten erfolgreich heruntergeladen."));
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
    if (state != Http::Done)
        return;

    const QString body = ControllerWeb::replyText(web);
    if (step == 0) {
        if (ControllerWeb::isRefusal(body)) {
            ui->labelState->setText(QStringLiteral("Login fehlgeschlagen!"));
            step = -1;
            return;
        }
        if (!web.get(host, port, ControllerWeb::portListPath())) {
            fail();
            return;
        }
        // Set only once the request is on its way; from here on a finished reply is taken as the
        // port list.
        step = 1;
        return;
    }
    if (ControllerWeb::isRefusal(body)) {
        ui->labelState->setText(QStringLiteral("Download gescheitert (Cookie wrong?)!"));
        step = -1;
        return;
    }
    ui->labelState->setText(QStringLiteral("Download fertig!"));
    storePortList(body);
    step = 2;
}

void DialogDownloadPorts::on_pushButtonCancel_clicked()
{
    reject();
}

void DialogDownloadPorts::storePortList(const QString &body)
{
    if (!modules)
        return;
    // The new modules are built before the old ones are deleted. The list object itself stays, so
    // pointers to the list remain valid while pointers to its old modules do not.
    const QList<Module *> downloaded = modulesFromPortList(body);
    // Items refer to ports by their key only, so nothing points into the old list.
    qDeleteAll(*modules);
    *modules = downloaded;
}

QList<Module *> DialogDownloadPorts::modulesFromPortList(const QString &body)
{
    return PortList::modules(body);
}
