/*
 * Sets the output by comparing the two inputs' truth values, whether or not they are connected.
 */
#include "logicmodul_xor.h"

LogicModul_XOR::LogicModul_XOR(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_XOR);
    addInput(0);
    addInput(0);
    addOutput(0);
}

void LogicModul_XOR::execute()
{
    outputs[0]->setValue(inputs[0]->isTrue() != inputs[1]->isTrue());
}
