/*
 * ANDs the connected inputs; unconnected ones are skipped, so with nothing connected the output is
 * true.
 */
#include "logicmodul_in.h"

LogicModul_IN::LogicModul_IN(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_IN);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(0);
}

void LogicModul_IN::execute()
{
    bool r = true;
    for (int i = 0; i < inputCount; ++i) {
        if (inputs[i]->isConnected())
            r = r && inputs[i]->isTrue();
    }
    outputs[0]->setValue(r);
}
