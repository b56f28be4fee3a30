#include "portlist.h"

#include "modules.h"

#include <QDebug>
#include <QHash>

#include <limits>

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

// An optional sign and at least one digit 0-9, nothing else.
bool isDecimalText(const QString &text)
{
    const int first = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (first >= text.size())
        return false;
    for (int i = first; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The port number of a virtual input or output: the number after the id's
// prefix, minus 1; an id without a number gives -1. False, with a debug
// line, for a number that a port number cannot hold.
bool virtualPortNumber(const QString &id, int prefixLength, int *number)
{
    const QString digits = id.mid(prefixLength).trimmed();
    if (!isDecimalText(digits)) {
        *number = -1;
        return true;
    }
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || value == std::numeric_limits<int>::min()) {
        qDebug() << "Port id out of range, skipped:" << id;
        return false;
    }
    *number = value - 1;
    return true;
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

namespace PortList {

QList<Module *> modules(const QString &body)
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

        int number = 0;
        if (type == QLatin1String("DEBUGIN")) {
            if (virtualPortNumber(id, 2, &number))
                inputs->addPort(portLabel(options), number, 0, QString());
        } else if (type == QLatin1String("OUT")) {
            if (virtualPortNumber(id, 3, &number))
                outputs->addPort(portLabel(options), number, 3, QString());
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

} // namespace PortList
