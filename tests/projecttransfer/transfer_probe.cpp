// The two ends of the UDP project transfer as programs of their own, for the
// hand-run scripts/lossy-download.py, which puts a lossy network between them.
//   transfer_probe serve <package> <project name>
//       the designer's project server, serving the package until killed
//   transfer_probe fetch <host> <port> <program folder>
//       the viewer's download into <program folder>/projects; prints
//       "stored <ms>" or "failed <ms>" and ends with 0 or 1; with
//       KALVO_PROBE_GRAB set, saves a picture of the dialog there first
#include "dialogselectproject.h"
#include "dialogsendprojecttocontrol.h"
#include "udppeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

// A download that neither ends nor fails in this time counts as failed.
static const int fetchLimitMs = 600000;

static int serve(const QString &package, const QString &name)
{
    // The transfer tests use the same fixed ports; they wait while this runs.
    TransferPortLock lock;
    if (!waitForFreePort(DialogSendProjectToControl::serverPort, 10000)
        || !waitForFreePort(DialogSelectProject::clientPort, 10000)) {
        std::fprintf(stderr, "the transfer ports are taken\n");
        return 3;
    }
    DialogSendProjectToControl dialog;
    // The dialog does not say whether it got its port: a socket that may
    // share none gets it only if the dialog did not.
    QUdpSocket check;
    if (check.bind(QHostAddress::Any, DialogSendProjectToControl::serverPort, QAbstractSocket::DontShareAddress)) {
        std::fprintf(stderr, "the server's port is taken\n");
        return 3;
    }
    dialog.setProject(name, package);
    std::printf("serving\n");
    std::fflush(stdout);
    return dialog.exec();
}

static int fetch(const QString &host, const QString &port, const QString &folder)
{
    DialogSelectProject dialog(nullptr, folder);
    auto *list = dialog.findChild<QListWidget *>("listWidget");
    const int rowsBefore = list->count();
    dialog.findChild<QLineEdit *>("lineEditHost")->setText(host);
    dialog.findChild<QLineEdit *>("lineEditPort")->setText(port);
    QElapsedTimer clock;
    clock.start();
    int result = 2;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (list->count() > rowsBefore) {
            result = 0;
        } else if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->done(0);
            result = 1;
        } else if (clock.elapsed() > fetchLimitMs) {
            result = 1;
        } else {
            return;
        }
        // KALVO_PROBE_GRAB names a picture file for the dialog as it ended.
        if (!qEnvironmentVariableIsEmpty("KALVO_PROBE_GRAB"))
            dialog.grab().save(qEnvironmentVariable("KALVO_PROBE_GRAB"));
        std::printf("%s %lld\n", result == 0 ? "stored" : "failed", static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
        QApplication::exit(result);
    });
    watch.start(5);
    dialog.show();
    dialog.findChild<QPushButton *>("pushButtonDownload")->click();
    return QApplication::exec();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "serve")
        return serve(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == "fetch")
        return fetch(args.at(2), args.at(3), args.at(4));
    std::fprintf(stderr, "usage: transfer_probe serve <package> <name> | fetch <host> <port> <folder>\n");
    return 2;
}
