/*
 * Sets the output false at the first connected input that is true, and true otherwise, so a block
 * with nothing connected gives true.
 */
#include "logicmodul_nor.h"

LogicModul_NOR::LogicModul_NOR(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_NOR);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(0);
}

void LogicModul_NOR::execute()
{
    for (int i = 0; i < inputCount; ++i) {
        if (inputs[i]->isConnected() && inputs[i]->isTrue()) {
            outputs[0]->setValue(false);
            return;
        }
    }
    outputs[0]->setValue(true);
}
