/*
 * Reads settings through QSettings but goes back to the file itself when QSettings has turned a
 * value with commas into a list. Text lookups ask QSettings first and scan the file only in that
 * case; integer lookups build on the text lookup.
 */
#include "inisettings.h"

#include "optionvalue.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

IniSettings::IniSettings(const QString &path) : m_path(path), m_settings(path, QSettings::IniFormat) {}

bool IniSettings::contains(const QString &key) const { return m_settings.contains(key); }

QString IniSettings::text(const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings.value(key, defaultValue);
    if (value.type() == QVariant::StringList) {
        // QSettings split an unquoted value at its commas (and trimmed the
        // pieces): take the value as it stands in the file instead.
        const QString raw = rawValue(key);
        // Joining is the fallback when the scan finds no line or the file cannot be opened. It
        // loses the spaces around commas: "a, b" comes back as "a,b".
        return raw.isNull() ? value.toStringList().join(QLatin1Char(',')) : raw;
    }
    return value.toString();
}

int IniSettings::integer(const QString &key, int defaultValue) const
{
    // Testing for the key first keeps the two cases apart: with a default of 5, a missing key
    // gives 5 but "abc" gives 0.
    if (!m_settings.contains(key))
        return defaultValue;
    return OptionValue::toInt(text(key).trimmed());
}

QString IniSettings::rawValue(const QString &key) const
{
    QString section = QStringLiteral("General");
    QString name = key;
    // "mail/host" looks for host in [mail]; a key without a slash belongs to General.
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        section = key.left(slash);
        name = key.mid(slash + 1);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Lines ahead of the first section header count as General, as QSettings treats them.
    QString current = QStringLiteral("General");
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // An "=" at position 0 has no key before it, and -1 means there is none, as in blank
        // lines.
        if (eq <= 0 || current != section || line.left(eq).trimmed() != name)
            continue;
        found = line.mid(eq + 1).trimmed(); // a later line for the same key wins, as in QSettings
    }
    return found;
}
