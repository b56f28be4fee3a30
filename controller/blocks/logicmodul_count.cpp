/*
 * Counts rising edges in the option "CUR_COUNTER", so the count lives among the block's options
 * and not in a plain member.
 */
#include "logicmodul_count.h"

#include "optionvalue.h"

LogicModul_COUNT::LogicModul_COUNT(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_COUNT);
    addInput(0);
    addInput(0);
    addOutput(0);
    setOption(QStringLiteral("CUR_COUNTER"), QStringLiteral("0"));
    addOption(QStringLiteral("COUNT"), QStringLiteral("5"), 1, QStringLiteral("Zähler"));
}

void LogicModul_COUNT::readOptions()
{
    if (!optionsChangedSince(m_read))
        return;
    m_counter.read(*this);
    m_limit = OptionValue::toInt(option(QStringLiteral("COUNT")));
}

void LogicModul_COUNT::execute()
{
    readOptions();
    const bool in1 = inputs[0]->isTrue();
    // Stops at the limit: with "COUNT" at 5 the sixth edge changes nothing.
    if (in1 && !lastIn1 && m_counter.value() < m_limit)
        m_counter.write(*this, m_counter.value() + 1, m_read);
    lastIn1 = in1;
    // Comes after the counting, so a clear wins over an edge in the same step.
    if (inputs[1]->isTrue())
        m_counter.write(*this, 0, m_read);
    outputs[0]->setValue(m_counter.value() == m_limit);
}
