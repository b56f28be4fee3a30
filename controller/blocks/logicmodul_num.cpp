/*
 * Writes the constant in init alone; execute is empty, so a VALUE changed during a run has no
 * effect until the next init.
 */
#include "logicmodul_num.h"

#include "optionvalue.h"

LogicModul_NUM::LogicModul_NUM(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_NUM);
    addOutput(1);
    addOption(QStringLiteral("VALUE"), QStringLiteral("200"), 1, QStringLiteral("Ausgabewert ( 1/0 für Digital )"));
}

void LogicModul_NUM::init()
{
    outputs[0]->setValue(OptionValue::toDouble(option(QStringLiteral("VALUE"))));
}

void LogicModul_NUM::execute() {}
