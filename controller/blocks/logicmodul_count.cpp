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

void LogicModul_COUNT::execute()
{
    const bool in1 = inputs[0]->isTrue();
    if (in1 && !lastIn1) {
        const int count = OptionValue::toInt(option(QStringLiteral("CUR_COUNTER")));
        const int limit = OptionValue::toInt(option(QStringLiteral("COUNT")));
        if (count < limit)
            setOption(QStringLiteral("CUR_COUNTER"), QString::number(count + 1));
    }
    lastIn1 = in1;
    if (inputs[1]->isTrue())
        setOption(QStringLiteral("CUR_COUNTER"), QStringLiteral("0"));
    outputs[0]->setValue(OptionValue::toInt(option(QStringLiteral("CUR_COUNTER")))
                         == OptionValue::toInt(option(QStringLiteral("COUNT"))));
}
