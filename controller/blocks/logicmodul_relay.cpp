/*
 * Copies one of two analog inputs to the output on every execute, chosen by the digital third
 * input.
 */
#include "logicmodul_relay.h"

LogicModul_RELAY::LogicModul_RELAY(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_RELAY);
    addInput(1);
    addInput(1);
    addInput(0);
    addOutput(1);
}

void LogicModul_RELAY::execute()
{
    outputs[0]->setValue(inputs[2]->isTrue() ? inputs[0]->value() : inputs[1]->value());
}
