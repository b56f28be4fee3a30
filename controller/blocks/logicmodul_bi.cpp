/*
 * Flips its output on each rising input edge. The output value itself is the stored toggle state.
 */
#include "logicmodul_bi.h"

LogicModul_BI::LogicModul_BI(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_BI);
    addInput(0);
    addOutput(0);
}

void LogicModul_BI::execute()
{
    const bool in = inputs[0]->isTrue();
    if (in && !lastIn1)
        outputs[0]->setValue(!outputs[0]->isTrue());
    lastIn1 = in;
}
