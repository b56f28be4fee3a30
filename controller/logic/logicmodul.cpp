/*
 * Gives blocks their common base: they own their ports and option descriptors, hold options as
 * texts and can tell cheaply when those changed. addOption records a descriptor and stores the
 * default through setOption, which raises the revision. The holder of an OptionStamp asks
 * optionsChangedSince and needs to reread its numbers only on true; NumberOption writes a number
 * back and renews that stamp.
 */
#include "logicmodul.h"

#include "optionvalue.h"

#include <QDebug>

#include <atomic>

namespace {

std::atomic<quint64> renames{0};

} // namespace

LogicModul::LogicModul(QString name, int a, int b, QObject *parent, int)
    : QObject(parent), m_name(std::move(name)), m_a(a), m_b(b)
{
}

LogicModul::~LogicModul()
{
    // Ports are created without a QObject parent, so nothing else in this class frees them.
    for (int i = 0; i < inputCount; ++i)
        delete inputs[i];
    for (int i = 0; i < outputCount; ++i)
        delete outputs[i];
    qDeleteAll(descriptors);
}

void LogicModul::setName(const QString &name)
{
    m_name = name;
    renames.fetch_add(1, std::memory_order_relaxed);
}

quint64 LogicModul::renameCount()
{
    return renames.load(std::memory_order_relaxed);
}

Port *LogicModul::input(int i) const
{
    return (i >= 0 && i < inputCount) ? inputs[i] : nullptr;
}

Port *LogicModul::output(int i) const
{
    return (i >= 0 && i < outputCount) ? outputs[i] : nullptr;
}

Port *LogicModul::addInput(int type, int flag)
{
    Q_ASSERT(inputCount < maxPorts);
    Port *p = new Port(type, flag, nullptr);
    inputs.append(p);
    ++inputCount;
    return p;
}

Port *LogicModul::addOutput(int type, int flag)
{
    Q_ASSERT(outputCount < maxPorts);
    Port *p = new Port(type, flag, nullptr);
    outputs.append(p);
    ++outputCount;
    return p;
}

void LogicModul::addOption(const QString &key, const QString &defaultValue, int kind, const QString &label,
                           const QMap<int, QString> &choices)
{
    // The default replaces a value already stored under this key.
    descriptors.append(new OptionDescriptor{key, defaultValue, kind, label, choices});
    setOption(key, defaultValue);
}

bool LogicModul::optionsChangedSince(OptionStamp &stamp) const
{
    // The size catches keys added to or removed from the public map without setOption. A new stamp
    // (revision 0, size -1) matches no block, so its first check returns true.
    if (stamp.revision == m_optionRevision && stamp.size == options.size())
        return false;
    stamp.revision = m_optionRevision;
    stamp.size = options.size();
    return true;
}

QString LogicModul::optionQuery() const
{
    QString text;
    int position = 0;
    // Skipped keys still use up a position: with keys A, MSG and Z the text holds VAR0 and VAR2,
    // but no VAR1.
    for (auto it = options.constBegin(); it != options.constEnd(); ++it, ++position) {
        const QString &key = it.key();
        if (key == QLatin1String("MSG") || key.startsWith(QLatin1Char('*')))
            continue;
        const QString n = QString::number(position);
        text += "VAR" + n + "_NAME=" + key + "&VAR" + n + "_VALUE=" + it.value() + "&";
    }
    return text;
}

void LogicModul::reset()
{
    halt = false;
    haltMessage.clear();
}

void LogicModul::onBusData(uchar, QString) {}
void LogicModul::onEvent(QString, QString) {}

QString LogicModul::typeNameFromClassName(const QString &className)
{
    const int underscore = className.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return QStringLiteral("UNKNOWN");
    QString type = className.mid(underscore + 1);
    type.replace(QLatin1Char('_'), QLatin1Char('-'));
    return type;
}

void NumberOption::read(const LogicModul &block)
{
    const QString text = block.option(m_key);
    m_value = OptionValue::toInt(text);
    // "007" reads as 7 but is not exact, so writing 7 still replaces the text with "7".
    m_exact = text == QString::number(m_value);
}

void NumberOption::write(LogicModul &block, int value, OptionStamp &stamp)
{
    if (m_exact && value == m_value)
        return;
    block.setOption(m_key, QString::number(value));
    m_value = value;
    m_exact = true;
    // This also marks earlier option changes as seen, so check the stamp before writing.
    block.optionsChangedSince(stamp);
}
