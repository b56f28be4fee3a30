/*
 * Writes the negated input to the output at each step and keeps no state.
 */
#include "logicmodul_inv.h"

LogicModul_INV::LogicModul_INV(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_INV);
    addInput(0);
    addOutput(0);
}

void LogicModul_INV::execute()
{
    outputs[0]->setValue(!inputs[0]->isTrue());
}
