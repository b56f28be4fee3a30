/*
 * Builds request paths for the controller's web interface, reads its replies and turns the
 * client's state into a bar value and a label text. The functions keep no state of their own: the
 * calling dialog holds the client and the step number and passes them in. A dialog polls showState
 * and, once that returns Done, takes the body from replyText and tests it with isRefusal.
 */
#include "controllerweb.h"

#include "http.h"

#include <QByteArray>
#include <QLabel>
#include <QProgressBar>

namespace ControllerWeb {

namespace {

QString encoded(const QString &value)
{
    // "a&b" becomes "a%26b", so the value cannot end its parameter early.
    return QString::fromLatin1(value.toLatin1().toPercentEncoding());
}

} // namespace

QString loginPath(const QString &user, const QString &password)
{
    return QStringLiteral("/index.html?action=login&mini=1&username=") + encoded(user)
        + QStringLiteral("&password=") + encoded(password);
}

QString portListPath()
{
    return QStringLiteral("/admin.html?action=control&update=yes");
}

QString uploadPath(const QString &projectName)
{
    return QStringLiteral("/admin.html?action=guiupload&project=") + encoded(projectName);
}

QString replyText(const Http &http)
{
    QByteArray bytes = http.bodyBytes();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

bool isRefusal(const QString &body)
{
    return body.startsWith(QLatin1String("ERROR"));
}

QString failureText()
{
    return QStringLiteral("Fehler beim download der Daten!");
}

int showState(const Http &http, int step, QProgressBar *bar, QLabel *label)
{
    const int state = http.state();
    // Each request fills half of the bar. With step 1 the base is 50, so a receive progress of 40
    // gives 50 + 20 + 12 = 82.
    const int base = 50 * step;
    switch (state) {
    case Http::Failed:
        bar->setValue(100);
        label->setText(failureText());
        break;
    case Http::Connecting:
        bar->setValue(base + 5);
        label->setText(QStringLiteral("Verbindung zur MCU wird aufgebaut..."));
        break;
    case Http::RequestSent:
        bar->setValue(base + 10);
        label->setText(QStringLiteral("Verbunden zur MCU"));
        break;
    case Http::Receiving:
        bar->setValue(base + 20 + 30 * http.progress() / 100);
        label->setText(QStringLiteral("Downloade Daten"));
        break;
    case Http::Done:
        bar->setValue(base + 50);
        label->setText(QStringLiteral("Downloade Beendet"));
        break;
    // Other states leave the bar and the label as they were.
    default:
        break;
    }
    return state;
}

} // namespace ControllerWeb
