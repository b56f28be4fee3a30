/*
 * A rising trigger reads the settings, gives the mail to a new SMTP object and keeps that object
 * in m_pending. Every execute then polls the objects and deletes those that report StatusSent. The
 * list is thus both the owner of the senders and the limit on mails under way.
 */
#include "logicmodul_mail.h"

#include "inisettings.h"
#include "systempaths.h"

const char *const MailSettings::defaultServer = "127.0.0.1";
const char *const MailSettings::defaultPassword = "trosal";

MailSettings MailSettings::read(const QString &path)
{
    const IniSettings ini(path);
    MailSettings s;
    // Words other than "tls" and "ssl" end as no encryption, as does a missing entry.
    const QString type = ini.text(QStringLiteral("type"), QStringLiteral("none"));
    if (type == QLatin1String("tls"))
        s.type = SMTP::ENCRYP_TLS;
    else if (type == QLatin1String("ssl"))
        s.type = SMTP::ENCRYP_SSL;
    else
        s.type = SMTP::ENCRYP_NONE;
    s.from = ini.text(QStringLiteral("from"), QStringLiteral("NOONE"));
    s.password = ini.text(QStringLiteral("password"), QLatin1String(defaultPassword));
    s.username = ini.text(QStringLiteral("username"), QLatin1String(defaultServer));
    s.port = ini.integer(QStringLiteral("port"), 25);
    s.server = ini.text(QStringLiteral("server"), QLatin1String(defaultServer));
    return s;
}

LogicModul_MAIL::LogicModul_MAIL(QString id, int a, int b) : LogicModul(std::move(id), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_MAIL);
    // Port 0 is the trigger; ports 1 to 4 match the placeholder numbers in body.
    addInput(0);
    for (int i = 0; i < 4; ++i)
        addInput(1);
    addOption(QStringLiteral("TO"), QString(), 0, QStringLiteral("Empfänger"));
    addOption(QStringLiteral("SUBJECT"), QString(), 0, QStringLiteral("Betreff"));
    addOption(QStringLiteral("MSG"), QString(), 0, QStringLiteral("Nachricht"));
}

LogicModul_MAIL::~LogicModul_MAIL()
{
    qDeleteAll(m_pending);
}

QString LogicModul_MAIL::body() const
{
    QString text = option(QStringLiteral("MSG"));
    // Replaces each occurrence, with two decimals: a value of 21.456 on port 1 turns {IN1} into
    // 21.46. Other text in braces, such as {IN5}, stays as it is.
    for (int k = 1; k <= 4; ++k)
        text.replace("{IN" + QString::number(k) + "}", QString::asprintf("%.2f", input(k)->value()));
    return text;
}

void LogicModul_MAIL::execute()
{
    // Runs before sending and clean-up, so the option shows the count left by the previous
    // execute.
    setOption(QStringLiteral("MAIL_COUNT"), QString::number(m_pending.size()));

    const bool trigger = input(0)->isTrue();
    // With five senders pending the edge is dropped, not queued: m_lastTrigger takes it over all
    // the same.
    if (!m_lastTrigger && trigger && m_pending.size() < maxPending) {
        SMTP *sender = new SMTP(nullptr);
        const MailSettings s = MailSettings::read(SystemPaths::configFile(QStringLiteral("smtp")));
        sender->sendMail(s.server, s.port, s.username, s.password, s.type, option(QStringLiteral("TO")), s.from,
                         option(QStringLiteral("SUBJECT")), body());
        m_pending.append(sender);
    }
    m_lastTrigger = trigger;

    // Runs backwards so that removing an entry does not shift those still to be checked.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending.at(i)->status() == SMTP::StatusSent)
            delete m_pending.takeAt(i);
    }
}
