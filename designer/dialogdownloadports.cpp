#include "dialogdownloadports.h"
#include "ui_dialogdownloadports.h"

#include "controllerweb.h"
#include "modules.h"

#include <QDebug>
#include <QHash>
#include <QMessageBox>

namespace {

using Fields = QHash<QString, QString>;

// "key=value" fields separated by "&"; a second "=" ends the value, a field
// without "=" is no field, and a later key replaces an earlier one.
Fields recordFields(const QString &record)
{
    Fields fields;
    const QStringList parts = record.split(QLatin1Char('&'));
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString value = part.mid(eq + 1);
        const int second = value.indexOf(QLatin1Char('='));
        if (second >= 0)
            value.truncate(second);
        fields.insert(part.left(eq), value);
    }
    return fields;
}

// The block options: VAR<k>_NAME / VAR<k>_VALUE for k = 0, 1, ... up to the
// first missing name.
Fields recordOptions(const Fields &fields)
{
    Fields options;
    for (int k = 0;; ++k) {
        const QString nameKey = QStringLiteral("VAR%1_NAME").arg(k);
        if (!fields.contains(nameKey))
            break;
        options.insert(fields.value(nameKey), fields.value(QStringLiteral("VAR%1_VALUE").arg(k)));
    }
    return options;
}

// A decimal integer with blanks around it allowed; anything else is 0.
int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString portLabel(const Fields &options)
{
    const QString label = options.value(QStringLiteral("BESCHRIFTUNG"));
    return label.isEmpty() ? options.value(QStringLiteral("NAME")) : label;
}

// The output or input channels of a bus module, up to the first missing status.
void addChannels(Module *module, const Fields &fields, const Fields &options, const QString &direction,
                 int digitalType, int analogType)
{
    for (int n = 0; fields.contains(direction + QString::number(n) + QStringLiteral("_STATUS")); ++n) {
        const bool digital =
            fields.value(direction + QString::number(n) + QStringLiteral("_TYPE")).startsWith(QLatin1Char('D'));
        module->addPort(options.value(QStringLiteral("NAME%1").arg(n + 1)), n, digital ? digitalType : analogType,
                        options.value(QStringLiteral("DEV%1").arg(n + 1)));
    }
}

} // namespace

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
    if (step == -1)
        return;
    if (step == 2) {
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
    const QList<Module *> downloaded = modulesFromPortList(body);
    // Items refer to ports by their key only, so nothing points into the old list.
    qDeleteAll(*modules);
    *modules = downloaded;
}

QList<Module *> DialogDownloadPorts::modulesFromPortList(const QString &body)
{
    auto *inputs = new Module(QStringLiteral("Virtual Inputs"), QStringLiteral("IN"), QStringLiteral("IN"), -1,
                              QStringLiteral("---"));
    auto *outputs = new Module(QStringLiteral("Virtual Outputs"), QStringLiteral("OUT"), QStringLiteral("OUT"), -1,
                               QStringLiteral("---"));
    QList<Module *> list{inputs, outputs};

    const QStringList records = body.split(QLatin1Char('|'));
    for (const QString &record : records) {
        const Fields fields = recordFields(record);
        if (!fields.contains(QStringLiteral("ID")))
            continue;
        const QString id = fields.value(QStringLiteral("ID"));
        const QString type = fields.value(QStringLiteral("TYPE"));
        qDebug() << "Type" << type;
        const Fields options = recordOptions(fields);

        if (type == QLatin1String("DEBUGIN")) {
            inputs->addPort(portLabel(options), decimal(id.mid(2)) - 1, 0, QString());
        } else if (type == QLatin1String("OUT")) {
            outputs->addPort(portLabel(options), decimal(id.mid(3)) - 1, 3, QString());
        } else {
            const int busid =
                options.contains(QStringLiteral("BUSID")) ? decimal(options.value(QStringLiteral("BUSID"))) : -1;
            auto *module = new Module(options.value(QStringLiteral("NAME")), id, type, busid,
                                      options.value(QStringLiteral("ROOM")));
            list.append(module);
            addChannels(module, fields, options, QStringLiteral("OUT"), 0, 2);
            addChannels(module, fields, options, QStringLiteral("IN"), 1, 3);
        }
    }
    return list;
}
