/*
 * Raises its output when a mail event passes all filters that are set and lets execute end the
 * pulse. init copies the filters from the options and must run again before changed ones count.
 * onEvent leaves at the first filter that fails, and subject and text are decoded only when their
 * own filter is set.
 */
#include "logicmodul_imap.h"

#include <QByteArray>
#include <QDebug>

namespace {

// Base64 of UTF-8 bytes; the text ends at the first zero byte.
QString decodeField(const QString &field)
{
    const QByteArray bytes = QByteArray::fromBase64(field.toLatin1());
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

} // namespace

LogicModul_IMAP::LogicModul_IMAP(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_IMAP);
    addOutput(0);
    addOption(QStringLiteral("TO"), QString(), 0, QStringLiteral("Empfänger enthält"));
    addOption(QStringLiteral("FROM"), QString(), 0, QStringLiteral("Absender enthält"));
    addOption(QStringLiteral("SUBJECT"), QString(), 0, QStringLiteral("Betreff enthält"));
    addOption(QStringLiteral("TEXT"), QString(), 0, QStringLiteral("Text enthält"));
}

void LogicModul_IMAP::init()
{
    to = option(QStringLiteral("TO"));
    from = option(QStringLiteral("FROM"));
    subject = option(QStringLiteral("SUBJECT"));
    text = option(QStringLiteral("TEXT"));
}

void LogicModul_IMAP::onEvent(QString type, QString data)
{
    if (type != QLatin1String("IMAP"))
        return;
    // Fields: 0 recipient, 1 sender, 2 subject and 3 text in Base64.
    const QStringList fields = data.split(QLatin1Char(';'));
    // Keeps the at() calls below inside the list; fields after the fourth are ignored.
    if (fields.size() < 4) {
        qDebug() << "Mail event with" << fields.size() << "fields ignored";
        return;
    }
    if (!to.isEmpty() && !fields.at(0).contains(to))
        return;
    if (!from.isEmpty() && !fields.at(1).contains(from))
        return;
    if (!subject.isEmpty() && !decodeField(fields.at(2)).contains(subject))
        return;
    if (!text.isEmpty() && !decodeField(fields.at(3)).contains(text))
        return;
    outputs[0]->setValue(true);
}

// An event holds output 1 through the first step after it.
void LogicModul_IMAP::execute()
{
    // lastOut is the output as the previous step left it: the first step after a mail finds it
    // false and keeps the output, the second clears it.
    if (lastOut && outputs[0]->isTrue())
        outputs[0]->setValue(false);
    lastOut = outputs[0]->isTrue();
}
